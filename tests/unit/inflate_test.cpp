// Inflate through the extractor, on streams crafted bit by bit: stored, fixed and dynamic
// blocks, the codes and headers the decoder must refuse, matches at the window's edges, and
// the reader's position for a data descriptor. Every stream runs through the exact decoding
// paths and through the fast ones, which must agree in output and result.
#include "tests/support/deflatewriter.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include "unzip/inflate.h"
#include "unzip/state.h"
#include "unzip/unzip.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

// The decoder that the extractions below run; OnBothPaths sets it.
MemberDecoder Decoder = DecodeByMethod;

// Runs the body once with the exact paths and once with the fast ones.
void OnBothPaths(const std::function<void()>& body) {
    // A fatal assertion inside the body returns from the body alone, so the second path still runs
    // after the first has failed, and Decoder is still set back below.
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast paths" : "exact paths");
        Decoder = DecoderWithInflatePaths(fast);
        body();
    }
    Decoder = DecodeByMethod;
}

// Wraps the stream as the one member "m" of an archive, stored under method 8 (Deflate), and
// extracts it with whatever Decoder holds at the time of the call. A call from outside OnBothPaths
// would therefore run DecodeByMethod. Flag value 8 is the zip format's mark for sizes and CRC that
// follow the data in a descriptor.
UnzipResult ExtractDeflated(const Sandbox& box, const std::string& stream,
                            std::string_view content = {}, bool descriptor = false) {
    ZipMember member = PackedMember("m", 8, stream, content);
    if (descriptor) {
        member.Flags = 8;
        member.ZeroLocalSizes = true;
    }
    box.Write("a.zip", BuildZip({member}));
    // The streams of a test share one sandbox and each is extracted twice. Without the removal,
    // output left by an earlier success would break the check that a refused stream leaves no
    // out.bin.
    std::filesystem::remove(box.Native("out.bin")); // a failed member keeps an earlier one
    return ExtractMember(box.Path("a.zip").c_str(), box.Path("out.bin").c_str(), 0, 0, 0, 0,
                         nullptr, Decoder);
}

// Write puts the bits into the writer, whose Expected is then compared with the extracted file.
// For a refused stream only Result and the absence of the file are checked.
struct Crafted {
    const char* What;
    std::function<void(DeflateWriter&)> Write;
    UnzipResult Result;
};

// Takes the lengths by value, so the caller's set stays as it was. The symbol must lie within the
// set, as the index is not checked.
std::vector<int> WithLength(std::vector<int> lengths, size_t symbol, int length) {
    lengths[symbol] = length;
    return lengths;
}

// Code-length symbols that send each length as itself.
std::vector<DeflateWriter::LengthSymbol> AsThemselves(const std::vector<int>& lengths) {
    // Holds for lengths 0 to 15 only, which are their own code-length symbols in Deflate; 16, 17
    // and 18 are the repeat codes.
    std::vector<DeflateWriter::LengthSymbol> symbols;
    for (int length : lengths) symbols.push_back({length});
    return symbols;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Text(size_t size) {
    return PatternBytes(size, 7);
}

const Crafted Streams[] = {
    // Stored blocks.
    {"one final stored block of LEN 0", [](DeflateWriter& w) { w.Stored(true, ""); }, ResultOk},
    {"a stored block of LEN 0 before further blocks",
     [](DeflateWriter& w) {
         // An empty block that is not marked final must not be taken for the end of the stream:
         // the literals after it have to come out.
         w.Stored(false, "");
         w.BlockHeader(true, 1);
         w.Literals("after");
         w.EndOfBlock();
     },
     ResultOk},
    {"stored blocks starting mid-byte, across refills and the output's first block",
     [](DeflateWriter& w) {
         // This block takes 3 + 8 + 8 + 7 = 26 bits, so the stored block's header starts at bit 2
         // of a byte and padding has to be skipped before LEN.
         w.BlockHeader(false, 1);
         w.Literals("ab");
         w.EndOfBlock();
         w.Stored(false, Text(5000));
         w.Stored(false, Text(40000));
         w.BlockHeader(false, 1);
         // 45,002 bytes are out by now, so the source starts at 15,002, inside the second stored
         // block: stored bytes must enter the history as decoded ones do.
         w.Match(258, 30000);
         w.EndOfBlock();
         w.Stored(true, "z");
     },
     ResultOk},
    {"NLEN is not the complement of LEN",
     [](DeflateWriter& w) {
         // The complement of 5 would be 0xFFFA. The 40 zero bits that follow are the five bytes
         // LEN promises, so the block lacks nothing but a matching NLEN.
         w.StoredHeader(true, 5, 5);
         w.Out.Bits(0, 20);
         w.Out.Bits(0, 20);
     },
     ResultBadData},
    {"block type 3", [](DeflateWriter& w) { w.BlockHeader(true, 3); }, ResultBadData},

    // Fixed blocks.
    {"fixed literals and matches",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literals("quiz quiz ");
         // Distances and lengths on each side of the sizes the copy works with (1, 4, 8,
         // 16), and every period that it repeats in a register (2 to 7), each match copying
         // from bytes that are all different.
         for (int distance : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 40})
             for (int length : {3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 33, 258}) {
                 // These 41 different characters outreach the largest distance, 40, so each source
                 // starts inside the fresh run. A match longer than its distance repeats its own
                 // output: distance 3 and length 8 give CDECDECD.
                 w.Literals("0123456789abcdefghijklmnopqrstuvwxyzABCDE");
                 w.Match(length, distance);
             }
         w.Literals("end");
         w.EndOfBlock();
     },
     ResultOk},
    {"fixed literal/length symbol 286",
     [](DeflateWriter& w) {
         // The fixed code has 288 lengths, so 286 and 287 own real codes and the table lookup
         // succeeds. They stand for no match length, so the refusal has to come from the symbol's
         // meaning.
         w.BlockHeader(true, 1);
         w.Literals("abc");
         w.LiteralSymbol(286);
     },
     ResultBadData},
    {"fixed literal/length symbol 287",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.LiteralSymbol(287);
     },
     ResultBadData},
    {"fixed distance symbol 30",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literals("abc");
         // Symbol 257 is length 3 without extra bits, so the distance code follows it at once. The
         // fixed distance code leaves the five-bit patterns 30 and 31 without a distance.
         w.LiteralSymbol(257);
         w.DistanceSymbol(30);
     },
     ResultBadData},
    {"fixed distance symbol 31",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literals("abc");
         w.LiteralSymbol(257);
         w.DistanceSymbol(31);
     },
     ResultBadData},

    // Matches at the window's edges.
    {"a literal and a match of distance 1, length 258",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literal('x');
         w.Match(258, 1);
         w.EndOfBlock();
     },
     ResultOk},
    {"output of exactly 32,768 bytes",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literal('a');
         // 1 + 127 * 258 + 1 = 32,768: the last literal fills the window to the byte, with nothing
         // after it.
         for (int i = 0; i < 127; i++) w.Match(258, 1);
         w.Literal('b');
         w.EndOfBlock();
     },
     ResultOk},
    {"a match of distance 32,768, and matches across the output's first block",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         // The positions run 32,700, then 32,900, 33,158 and 33,416. The sources of the four
         // matches thus start at 32,600, 132, 32,858 and 1,416, on both sides of the 32,768 mark.
         w.Literals(Text(32700));
         w.Match(200, 100);   // the destination crosses the block's end
         w.Match(258, 32768); // the farthest distance, into the first block
         w.Match(258, 300);   // the source lies wholly after the first block
         w.Match(150, 32000);
         w.EndOfBlock();
     },
     ResultOk},
    {"matches across the write-out of the gathered output reach the history kept",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         // The text stops 100 bytes short of OutBufSize - WindowSize, so the next match puts 100
         // bytes before that position and 158 after it.
         w.Literals(Text(OutBufSize - WindowSize - 100));
         w.Match(258, 32768); // crosses the write-out
         w.Match(258, 32768); // reads bytes from before it
         w.Match(130, 1);
         w.EndOfBlock();
     },
     ResultOk},
    {"matches reaching before the first byte read zero bytes",
     [](DeflateWriter& w) {
         w.BlockHeader(true, 1);
         w.Literal('A');
         // The source starts two bytes before the output, so the match gives 0, 0, A, 0, 0: the
         // two zeros, the literal, then the zeros just written. The next match, at position 6,
         // lies wholly before the start and gives 258 zeros.
         w.Match(5, 3);
         w.Match(258, 32768);
         w.EndOfBlock();
     },
     ResultOk},
    {"far matches after overrunning short ones read zero bytes, whatever the distance's class",
     [](DeflateWriter& w) {
         // Each short copy writes words past its end; each far match after it reaches before
         // the first byte.
         w.BlockHeader(true, 1);
         // The far distances are 32,768 less 3, 2 and 1. With the window seen as a ring, their
         // sources begin 3, 2 and 1 bytes past the write position, just where a short copy's
         // overrun leaves bytes. Those leftovers must not show up in place of the zeros.
         w.Literals("ABCD");
         w.Match(3, 1);
         w.Match(8, 32765);
         w.Literals(Text(20));
         w.Match(9, 8);
         w.Match(4, 32766);
         w.Match(5, 2);
         w.Match(6, 32767);
         w.EndOfBlock();
     },
     ResultOk},

    // Dynamic blocks.
    {"288 literal/length and 32 distance codes declared",
     [](DeflateWriter& w) {
         // The largest counts that the header's five-bit fields can declare. Declaring codes for
         // symbols 286, 287, 30 and 31 is accepted; only meeting one of them in the data is an
         // error, as the next four streams show.
         w.DynamicHeader(true, CompleteLengths(288), CompleteLengths(32));
         w.Literals("dynamic ");
         w.Match(16, 8);
         // Only 24 bytes are out here, so this match reads before the first byte and gives three
         // zeros.
         w.Match(3, 29000);
         w.EndOfBlock();
     },
     ResultOk},
    {"dynamic literal/length symbol 286",
     [](DeflateWriter& w) {
         // With 287 lengths symbol 286 has a code of its own, so the header passes and the refusal
         // falls on the symbol.
         w.DynamicHeader(true, CompleteLengths(287), CompleteLengths(30));
         w.LiteralSymbol(286);
     },
     ResultBadData},
    {"dynamic literal/length symbol 287",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, CompleteLengths(288), CompleteLengths(30));
         w.LiteralSymbol(287);
     },
     ResultBadData},
    {"dynamic distance symbol 30",
     [](DeflateWriter& w) {
         // 31 lengths are the fewest that give distance symbol 30 a code.
         w.DynamicHeader(true, CompleteLengths(286), CompleteLengths(31));
         w.Literals("abc");
         w.LiteralSymbol(257);
         w.DistanceSymbol(30);
     },
     ResultBadData},
    {"dynamic distance symbol 31",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, CompleteLengths(286), CompleteLengths(32));
         w.Literals("abc");
         w.LiteralSymbol(257);
         w.DistanceSymbol(31);
     },
     ResultBadData},
    {"a single one-bit distance code",
     [](DeflateWriter& w) {
         // Length 20 needs symbol 269, the last of the 270 declared. The lone distance code is the
         // bit 0 for distance 1.
         w.DynamicHeader(true, CompleteLengths(270), {1});
         w.Literal('r');
         w.Match(20, 1);
         w.EndOfBlock();
     },
     ResultOk},
    {"the other one-bit pattern of a single distance code",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, CompleteLengths(258), {1});
         w.Literal('r');
         w.LiteralSymbol(257);
         w.Out.Bits(1, 1);
     },
     ResultBadData},
    {"an incomplete distance code, its codes in use",
     [](DeflateWriter& w) {
         // Lengths 1 and 2 give the codes 0 and 10 and leave 11 spare. The distance code may be
         // incomplete as long as the stream keeps to the codes that exist.
         w.DynamicHeader(true, CompleteLengths(258), {1, 2});
         w.Literals("ab");
         w.Match(3, 1);
         w.Match(3, 2);
         w.EndOfBlock();
     },
     ResultOk},
    {"an incomplete distance code, its spare code met",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, CompleteLengths(258), {1, 2});
         w.Literals("ab");
         w.LiteralSymbol(257);
         w.Out.Code(3, 2);
     },
     ResultBadData},
    {"literals only, every distance length 0",
     [](DeflateWriter& w) {
         // A header always sends at least one distance length, so a block without matches sends a
         // 0. That is accepted until a length symbol asks for a distance, as in the next stream.
         w.DynamicHeader(true, CompleteLengths(257), {0});
         w.Literals("no match here");
         w.EndOfBlock();
     },
     ResultOk},
    {"a length code with every distance length 0",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, CompleteLengths(258), {0});
         w.Literals("abc");
         w.LiteralSymbol(257);
     },
     ResultBadData},
    {"every literal/length length 0",
     [](DeflateWriter& w) {
         // The two repeats give 138 + 120 = 258 zeros, exactly the 257 + 1 lengths declared, so
         // the count is in order. BuildHuffman returns 0 for a set of zeros but gives no table, so
         // its result alone does not tell this case apart.
         w.DynamicHeader(true, 257, 1, AllCodeLengthSymbols(), {{18, 127}, {18, 109}});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"an over-subscribed literal/length code",
     [](DeflateWriter& w) {
         // A complete code has no room left, so shortening any one of its codes over-subscribes
         // it.
         w.DynamicHeader(true, WithLength(CompleteLengths(257), 0, 1), {1});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"an incomplete literal/length code",
     [](DeflateWriter& w) {
         // A longer code for symbol 256 leaves patterns that no symbol owns. What is tolerated in
         // a distance code is refused here.
         w.DynamicHeader(true, WithLength(CompleteLengths(257), 256, 10), {1});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"a literal/length code whose only code has one bit",
     [](DeflateWriter& w) {
         // The exception to the rule above: BuildHuffman counts a single one-bit code as complete.
         // The block is nothing but its end, so the output is empty.
         std::vector<int> lengths(257, 0);
         lengths[256] = 1;
         w.DynamicHeader(true, lengths, {1});
         w.EndOfBlock();
     },
     ResultOk},
    {"an over-subscribed code-length code",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, 257, 1, std::vector<int>(19, 1), {});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"an incomplete code-length code",
     [](DeflateWriter& w) {
         w.DynamicHeader(true, 257, 1, WithLength(AllCodeLengthSymbols(), 18, 6), {});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"an empty code-length code",
     [](DeflateWriter& w) {
         // As with the literal/length lengths, BuildHuffman returns 0 for this set and leaves no
         // table to read the lengths with.
         w.DynamicHeader(true, 257, 1, std::vector<int>(19, 0), {});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"the spare code of a code-length code whose only code has one bit",
     [](DeflateWriter& w) {
         // Symbol 8 is code 0; code 1 is spare. Read as a length of 0 it would give literals
         // 1 to 256 eight bits each and no distance code: a decodable block.
         std::vector<int> codeLengths(19, 0);
         codeLengths[8] = 1;
         w.DynamicHeader(true, 257, 1, codeLengths, {});
         w.Out.Bits(1, 1);
         for (int i = 0; i < 256; i++) w.Out.Bits(0, 1);
         w.Out.Bits(1, 1);
         // The writer goes on with the codes that reading the spare code as 0 would lead to. 256
         // codes of 8 bits are a complete set, so nothing later in the block would give the error
         // away.
         w.UseCodes(WithLength(std::vector<int>(257, 8), 0, 0), {0});
         w.Literal('s');
         w.EndOfBlock();
     },
     ResultBadData},
    {"repeat code 16 as the very first length stores zeros",
     [](DeflateWriter& w) {
         // Symbols 0 to 2 have length 0 and the 256 real codes belong to symbols 3 to 258. Code 16
         // with extra 0 means three repeats, which replace the three leading zeros although no
         // length comes before them.
         const std::vector<int> literals = Concat({0, 0, 0}, CompleteLengths(256));
         auto symbols = AsThemselves(literals);
         symbols.erase(symbols.begin(), symbols.begin() + 3);
         symbols.insert(symbols.begin(), DeflateWriter::LengthSymbol{16, 0});
         symbols.push_back({1});
         w.DynamicHeader(true, 259, 1, AllCodeLengthSymbols(), symbols);
         w.UseCodes(literals, {1});
         w.Literals("Az");
         // Length 4 is symbol 258, the last one declared, so a slip in the count of leading zeros
         // would show here.
         w.Match(4, 1);
         w.EndOfBlock();
     },
     ResultOk},
    {"repeat code 16 that runs past the declared lengths",
     [](DeflateWriter& w) {
         auto symbols = AsThemselves(CompleteLengths(257));
         symbols.push_back({16, 0}); // 3 more where only the distance length is left
         w.DynamicHeader(true, 257, 1, AllCodeLengthSymbols(), symbols);
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"repeat code 17 that runs past the declared lengths",
     [](DeflateWriter& w) {
         auto symbols = AsThemselves(CompleteLengths(256));
         symbols.push_back({17, 0}); // 3 zeros where 2 lengths are left
         w.DynamicHeader(true, 257, 1, AllCodeLengthSymbols(), symbols);
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"repeat code 18 that runs past the declared lengths",
     [](DeflateWriter& w) {
         // 138 + 121 = 259 zeros for 258 lengths, one too many.
         w.DynamicHeader(true, 257, 1, AllCodeLengthSymbols(), {{18, 127}, {18, 110}});
         w.Out.Bits(0, 16);
     },
     ResultBadData},
    {"a repeat that crosses from literal/length into distance lengths",
     [](DeflateWriter& w) {
         const std::vector<int> literals = CompleteLengths(258); // ends in codes of 9 bits
         auto symbols = AsThemselves(literals);
         symbols.pop_back();
         symbols.push_back({16, 0}); // 9 for the last literal/length and both distances
         w.DynamicHeader(true, 258, 2, AllCodeLengthSymbols(), symbols);
         w.UseCodes(literals, {9, 9});
         w.Literals("xy");
         // Uses symbol 257 and distance symbol 1, whose lengths both came from the repeat, so the
         // match decodes only if the repeat carried on across the boundary.
         w.Match(3, 2);
         w.EndOfBlock();
     },
     ResultOk},
};

TEST(Inflate, CraftedStreams) {
    Sandbox box;
    for (const Crafted& c : Streams) {
        SCOPED_TRACE(c.What);
        DeflateWriter w;
        ASSERT_NO_THROW(c.Write(w));
        // The stream is written once, before this, so both paths decode the same bits. Each is
        // held to the same result and output, which makes them agree with each other too.
        OnBothPaths([&] {
            ASSERT_EQ(ExtractDeflated(box, w.Stream(), w.Expected), c.Result);
            if (c.Result == ResultOk)
                EXPECT_EQ(box.Read("out.bin"), w.Expected);
            else
                EXPECT_FALSE(box.Exists("out.bin"));
        });
    }
}

TEST(Inflate, TheDataDescriptorIsReadWhereTheLastBlockEnds) {
    Sandbox box;
    // Final blocks ending at each bit position of a byte, and with input to spare in InBuf.
    for (int extra = 0; extra < 8; extra++) {
        for (size_t size : {1u, 3000u}) {
            DeflateWriter w;
            // The padding in a stored block makes the final block start on a byte boundary,
            // whatever the size.
            w.Stored(false, Text(size));
            w.BlockHeader(true, 1);
            for (int i = 0; i < extra; i++) w.Literal('0' + i % 3);
            // With no literals before it, this match repeats the last stored byte, so even the
            // size of 1 gives it a source.
            w.Match(3, 1);
            w.EndOfBlock();
            SCOPED_TRACE(testing::Message() << "literals " << extra << ", stored " << size);
            OnBothPaths([&] {
                // A descriptor follows the member's data directly, so whole bytes that the decoder
                // has taken in beyond the last block must still count as unread when the
                // descriptor is looked for.
                ASSERT_EQ(ExtractDeflated(box, w.Stream(), w.Expected, true), ResultOk);
                EXPECT_EQ(box.Read("out.bin"), w.Expected);
            });
        }
    }
}

TEST(Inflate, InputEndingBeforeTheLastBlock) {
    Sandbox box;
    DeflateWriter w;
    w.BlockHeader(true, 1);
    w.Literals(Text(6000));
    w.EndOfBlock();
    const std::string stream = w.Stream();
    // The archive ends inside the member's data: no central directory, nothing after.
    const std::string archive = BuildZip({PackedMember("m", 8, stream, w.Expected)});
    // 30 bytes of local header, 1 of name, then half of the stream. Fixed literals take at least 8
    // bits, so 6,000 of them leave about 3,000 bytes or more before the cut, which falls among the
    // literals.
    box.Write("cut.zip", archive.substr(0, 30 + 1 + stream.size() / 2));
    OnBothPaths([&] {
        // Input that runs out is told apart from bad data: the bits up to the cut are all valid,
        // so the result is a failed read. What was decoded before it must not remain as out.bin.
        EXPECT_EQ(ExtractMember(box.Path("cut.zip").c_str(), box.Path("out.bin").c_str(), 0, 0, 0,
                                0, nullptr, Decoder),
                  ResultReadFailed);
        EXPECT_FALSE(box.Exists("out.bin"));
    });
}

} // namespace
