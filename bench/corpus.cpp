// The corpus, in the proportions of a quiz content pack:
//   3,000,000 bytes of French quiz text: XML-like question records and prose,
//   1,000,000 bytes of little-endian score and index tables,
//     786,432 bytes of a 24-bit bitmap (gradients with noise),
//     262,144 bytes of incompressible bytes (like already-compressed media).
// A linear congruential generator with fixed seeds makes every byte; nothing is downloaded.
#include "bench/corpus.h"
#include <cstdint>

namespace {

// Builds pseudo-random text, tables, pixels and noise in memory and joins them into one string.
// Each of the four builders starts its own generator from a fixed seed, and every draw advances
// that state. An added or dropped draw therefore changes the later bytes of its own part and
// leaves the other parts alone.
struct Random {
    uint32_t State;
    uint32_t Next() {
        State = State * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps (the lowest 8 within 256), so
        // they are dropped and 24 bits remain.
        return State >> 8;
    }
    // n must not be 0; the result is 0 to n - 1.
    uint32_t Below(uint32_t n) { return Next() % n; }
};

// The order matters: Sentence picks words near the start more often.
const char* const Words[] = {
    "la",      "le",       "les",     "une",    "des",       "du",       "de",       "question",
    "réponse", "joueur",   "quiz",    "niveau", "score",     "partie",   "histoire", "géographie",
    "musique", "cinéma",   "science", "sport",  "est",       "sont",     "quelle",   "quel",
    "combien", "pourquoi", "dans",    "avec",   "pour",      "capitale", "pays",     "année",
    "fleuve",  "montagne", "auteur",  "roman",  "film",      "chanson",  "équipe",   "champion",
    "monde",   "Europe",   "France",  "Paris",  "Vardeline", "première", "dernière", "grande",
    "petite",  "célèbre",  "nommé",   "appelé", "trouve",    "commence", "finit",    "et",
    "ou",      "en",       "au",      "sur",    "par",       "plus",     "moins",
};
constexpr uint32_t WordCount = sizeof Words / sizeof Words[0];

std::string Sentence(Random& random) {
    std::string text;
    const uint32_t length = 5 + random.Below(12);
    for (uint32_t i = 0; i < length; i++) {
        if (i > 0) text += ' ';
        // Common words far more often than rare ones, as in real text.
        const uint32_t pick = random.Below(WordCount) * random.Below(WordCount) / WordCount;
        // Two middling draws of 31 give 31 * 31 / 63 = 15; the largest pick, 62 * 62 / 63 = 61,
        // stays inside the table.
        text += Words[pick];
        if (random.Below(20) == 0) text += " " + std::to_string(1800 + random.Below(225));
    }
    // At least five words were added, so text[0] exists. An accented first letter is outside a to
    // z and stays as it is.
    text[0] = char(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
    return text;
}

std::string QuizText(size_t size) {
    Random random{20240517};
    std::string text;
    // Prose uses up an id too, so the question numbers have gaps.
    for (uint32_t id = 1; text.size() < size; id++) {
        if (random.Below(4) == 0) {
            text += Sentence(random) + ". " + Sentence(random) + ".\r\n";
            continue;
        }
        text += "<question id=\"" + std::to_string(id) + "\" niveau=\"" +
                std::to_string(1 + random.Below(5)) + "\">" + Sentence(random) +
                " ?</question>\r\n";
        const uint32_t right = random.Below(4);
        for (uint32_t answer = 0; answer < 4; answer++)
            text += std::string("  <reponse") + (answer == right ? " correcte=\"oui\"" : "") + ">" +
                    Sentence(random) + "</reponse>\r\n";
    }
    // The last record usually overshoots the size and is cut wherever the limit falls.
    text.resize(size);
    return text;
}

// Lowest byte first on any host: 0x3F800000 becomes 00 00 80 3F.
void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; i++) out += char(value >> (8 * i));
}

std::string Tables(size_t size) {
    Random random{7};
    std::string out;
    uint32_t score = 0;
    // A row is 16 bytes, so 1,000,000 bytes are exactly 62,500 rows.
    for (uint32_t row = 0; out.size() < size; row++) {
        score += random.Below(50);
        Put32(out, row);
        Put32(out, score);
        Put32(out, random.Below(8) == 0 ? random.Next() : 0);
        // The added bits reach at most 0x3FF000, so the values run from 1.0 to just under 1.5; a
        // draw of 512 gives 1.25.
        Put32(out, 0x3F800000u + (random.Below(1024) << 12)); // floats near 1.0
    }
    out.resize(size);
    return out;
}

std::string Bitmap(uint32_t width, uint32_t height) {
    Random random{99};
    std::string out;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            // One draw serves the first two channels of a pixel; the third is a smooth gradient.
            const uint32_t noise = random.Below(6);
            out += char((x * 255 / width + noise) & 0xFF);
            out += char((y * 255 / height + noise) & 0xFF);
            out += char(((x + y) * 127 / (width + height) + 64) & 0xFF);
        }
    return out;
}

std::string Incompressible(size_t size) {
    Random random{31337};
    std::string out(size, '\0');
    for (char& c : out) c = char(random.Next());
    return out;
}

} // namespace

std::string BenchCorpus() {
    return QuizText(3000000) + Tables(1000000) + Bitmap(512, 512) + Incompressible(262144);
}
