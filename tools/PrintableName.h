// Member names as zipcheck prints them: a name is the archive author's text, and a terminal
// obeys the control characters in it (an escape sequence may set the window's title or hide
// the rest of the output; a bidirectional control may show the name's end reversed).
#pragma once
#include <string>
#include <string_view>

// The UTF-8 text with every control character escaped: C0 controls and DEL as "\x1B", C1
// controls and the bidirectional embeddings, overrides and isolates (U+202A to U+202E,
// U+2066 to U+2069) as "\u202E". A byte that is not part of valid UTF-8 is escaped as "\xNN".
std::string PrintableName(std::string_view name);
