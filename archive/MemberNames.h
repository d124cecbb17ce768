// The rule for member names that may be written below the destination folder. The payload
// is always bound for Windows, so the rule is Windows' on every platform: a name is refused
// when it would leave the folder, or when Windows would send its bytes to a device or write
// them under another name than the one listed.
#pragma once
#include <string>
#include <string_view>

// Why the name is unsafe, as a short text, or nullptr when it is safe. Both "\" and "/"
// separate components; a trailing separator (a folder entry) is allowed.
const char* UnsafeNameReason(std::string_view name);

// Orders names as Windows compares file names, without regard to case
// (Platform::CompareNamesIgnoringCase): two names are equivalent exactly when they are one
// file on Windows.
struct WindowsNameOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
