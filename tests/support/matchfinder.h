// Longest-match search for the tests' LZ77 encoders (reducer and imploder): hash chains over
// the first MinLength bytes (2 or 3), a bounded number of candidates per search. The text
// may begin with a prefix that the encoder does not send (zero bytes standing for the
// output before the member's start), which matches may reach into.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

struct Match {
    uint32_t Length = 0; // 0: none of at least MinLength bytes
    uint32_t Distance = 0;
};

class MatchFinder {
  public:
    MatchFinder(std::string_view text, uint32_t minLength, uint32_t maxLength,
                uint32_t maxDistance);
    // The longest match for position pos among the positions inserted so far.
    Match Find(size_t pos) const;
    // Makes pos a candidate for later searches; positions are inserted in ascending order.
    void Insert(size_t pos);

  private:
    uint32_t Hash(size_t pos) const;

    std::string_view Text;
    uint32_t MinLength, MaxLength, MaxDistance;
    std::vector<int64_t> Head;  // last position inserted with each hash, -1 for none
    std::vector<int64_t> Chain; // the position inserted before pos with the same hash
};
