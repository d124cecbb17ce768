// The extractor with the host platform's hooks: the busy guard and its clock, progress and
// abort, flush sizes, injected read, write, delete and move failures, and re-installs over
// an installed file.
#include "platform/errors.h"
#include "platform/posix/hooks.h"
#include "tests/host/output_watch.h"
#include "tests/support/sandbox.h"
#include "tests/support/zipwriter.h"
#include "unzip/input.h"
#include "unzip/unzip.h"
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace Hooks = Platform::Hooks;

namespace {

// Both path strings are temporaries that live until the call returns. With the last two arguments
// left at 0 there is neither a receiver nor an abort key. A window with an id gets the
// notifications; window 0 with a nonzero id makes the id a key code to sample.
UnzipResult Extract(const Sandbox& box, const std::string& archive, const std::string& output,
                    uint16_t notifyWindow = 0, int16_t notifyId = 0) {
    return ExtractMember(box.Path(archive).c_str(), box.Path(output).c_str(), 0, 0, notifyWindow,
                         notifyId);
}

TEST(BusyGuard, RefusesWhileTheRunningExtractionHasPumpedRecently) {
    Sandbox box;
    box.Write("b.zip", BuildZip({StoredMember("b", "busy")}));
    uint32_t now = 0;
    Hooks::Tick = [&] { return now; };
    // The limit of 30 s is inclusive: after 30000 ms the call is still refused, after 31000 ms it
    // goes through. A LastPump of 0 means that no pump has happened yet, not a time 999 s ago. The
    // last case holds only with unsigned subtraction: 296 ms up to the wrap at 4294967296 and 500
    // ms after it make 796.
    struct Case {
        const char* What;
        uint32_t LastPump, Now;
        UnzipResult Expected;
    } cases[] = {
        {"pumped 5 s ago", 100000, 105000, ResultBusy},
        {"never pumped", 0, 999999, ResultBusy},
        {"pumped exactly 30 s ago", 100000, 130000, ResultBusy},
        {"pumped 31 s ago: stale", 100000, 131000, ResultOk},
        {"tick count wrapped, 796 ms ago", 4294967000u, 500, ResultBusy},
    };
    for (const Case& c : cases) {
        // Stages the state of another run by hand. Aborted starts as true so that the check below
        // can see it being cleared.
        Unzip.Busy = true;
        Unzip.LastPump = c.LastPump;
        Unzip.Aborted = true;
        now = c.Now;
        // Now differs in every case, so a file from an earlier case cannot pass for the output of
        // this one.
        const std::string output = std::string("b-") + std::to_string(c.Now) + ".txt";
        EXPECT_EQ(Extract(box, "b.zip", output), c.Expected) << c.What;
        EXPECT_FALSE(Unzip.Aborted) << c.What; // cleared even by a refused call
        // A refused call must leave Busy set, because the flag belongs to the run in progress. The
        // stale case takes the guard over and releases it when it ends.
        EXPECT_EQ(Unzip.Busy, c.Expected == ResultBusy) << c.What;
        EXPECT_EQ(box.Exists(output), c.Expected == ResultOk) << c.What;
        // Unzip outlives the test, so a Busy flag left by a refused case would block the next
        // extraction.
        Unzip.Busy = false;
    }
}

TEST(BusyGuard, ACallFromTheMessagePumpIsRefused) {
    Sandbox box;
    box.Write("n.zip", BuildZip({StoredMember("n", PatternBytes(70000))}));
    std::vector<UnzipResult> nested;
    // Calls the extractor again from inside its own pump. The nested call has to be refused before
    // it pumps, or it would enter this hook again without end.
    Hooks::OnPump = [&] { nested.push_back(Extract(box, "n.zip", "nested.bin")); };
    EXPECT_EQ(Extract(box, "n.zip", "outer.bin"), ResultOk);
    // With an empty list the loop below would pass without having checked a single nested call.
    ASSERT_FALSE(nested.empty());
    for (UnzipResult r : nested) EXPECT_EQ(r, ResultBusy);
    EXPECT_FALSE(box.Exists("nested.bin"));
}

TEST(Progress, NotificationsAndTheirAbort) {
    Sandbox box;
    box.Write("p.zip", BuildZip({StoredMember("p", PatternBytes(100000)), StoredMember("e", "")}));
    std::vector<uint16_t> seen;
    uint16_t stopAt = 0xFFFF; // the percentage at which the receiver asks to stop
    Hooks::OnProgress = [&](uint16_t window, int16_t id, uint16_t* percent) {
        EXPECT_EQ(window, 7);
        EXPECT_EQ(id, -3);
        // Recorded before the answer goes into the same variable, so the list holds the
        // percentages sent and not the 0xFFFF sent back.
        seen.push_back(*percent);
        if (*percent == stopAt) *percent = 0xFFFF;
    };
    ASSERT_EQ(Extract(box, "p.zip", "p.bin", 7, -3), ResultOk);
    // Chunks of 32768 bytes out of 100000 give 32, 65 and 98 percent, and the rest of 1696 bytes
    // gives 100. The leading 0 comes before the data, the second 100 is the closing notification.
    EXPECT_EQ(seen, (std::vector<uint16_t>{0, 32, 65, 98, 100, 100}));

    // A stop request counts from the first data on: the answer to the opening 0 is ignored, while
    // one at 100 still discards a member whose data is complete. StopAt has to be a percentage
    // that this member really reports, or nothing stops.
    struct Case {
        uint16_t StopAt;
        UnzipResult Expected;
    } cases[] = {{0, ResultOk}, {32, ResultAborted}, {100, ResultAborted}};
    for (const Case& c : cases) {
        seen.clear();
        stopAt = c.StopAt;
        const std::string output = "stop-" + std::to_string(c.StopAt) + ".bin";
        EXPECT_EQ(Extract(box, "p.zip", output, 7, -3), c.Expected) << c.StopAt;
        EXPECT_EQ(box.Exists(output), c.Expected == ResultOk) << c.StopAt;
    }
}

TEST(Progress, AnEmptyStoredMemberSendsTheFirstAndTheLastNotification) {
    Sandbox box;
    std::vector<uint32_t> offsets;
    box.Write("e.zip", BuildZip({StoredMember("e", "")}, {}, &offsets));
    std::vector<uint16_t> seen;
    Hooks::OnProgress = [&](uint16_t, int16_t, uint16_t* percent) { seen.push_back(*percent); };
    EXPECT_EQ(Extract(box, "e.zip", "e.bin", 1, 1), ResultOk);
    EXPECT_EQ(box.Read("e.bin"), "");
    // One 100 and not two: without data there is no chunk to report it, so just the closing
    // notification does.
    EXPECT_EQ(seen, (std::vector<uint16_t>{0, 100}));
}

TEST(Progress, TheAbortKeyIsSampledWhenThePercentageChanges) {
    Sandbox box;
    box.Write("k.zip", BuildZip({StoredMember("k", PatternBytes(100000))}));
    std::vector<int16_t> asked;
    // Reports the key as down at the second question. A third entry in the list would mean that
    // the extraction went on after the abort.
    Hooks::KeyDown = [&](int16_t key) {
        asked.push_back(key);
        return asked.size() == 2;
    };
    EXPECT_EQ(Extract(box, "k.zip", "k.bin", 0, 0x1B), ResultAborted);
    EXPECT_EQ(asked, (std::vector<int16_t>{0x1B, 0x1B}));
    EXPECT_FALSE(box.Exists("k.bin"));
    // The hook stays installed, and clearing the list restarts its count. If id 0 were sampled
    // too, the second question would abort this run as well.
    asked.clear();
    EXPECT_EQ(Extract(box, "k.zip", "k.bin", 0, 0), ResultOk);
    EXPECT_TRUE(asked.empty());
}

// Calls PollProgress directly on the shared state. With window and id at 0 nobody is notified and
// no key is sampled, which leaves the arithmetic alone. Results are cut, not rounded (1999999 of
// 2000000 is 99.99995 and gives 99), and capped: 2048 of 2000 is 102.4 and gives 100.
TEST(Progress, PercentagesInIntegerAndFloatingPoint) {
    Unzip.NotifyWindow = 0;
    Unzip.NotifyId = 0;
    struct Case {
        int32_t BytesRead, CompressedSize;
        int16_t Expected;
    } cases[] = {
        {1000000, 3000000, 33},
        {1000001, 2000000, 50},
        {2048, 2000, 100},
        {3000000, 1000000, 100},
        {0, 10, 0},
        {1999999, 2000000, 99},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so the case with 0 bytes read proves that Percent was
        // written.
        Unzip.Percent = -1;
        Unzip.BytesRead = c.BytesRead;
        Unzip.CompressedSize = c.CompressedSize;
        PollProgress();
        EXPECT_EQ(Unzip.Percent, c.Expected) << c.BytesRead << " of " << c.CompressedSize;
    }
    // A compressed size of 0 allows no division, so the previous percentage has to stay as it is.
    Unzip.Percent = 7;
    Unzip.CompressedSize = 0;
    PollProgress();
    EXPECT_EQ(Unzip.Percent, 7);
}

TEST(Flushes, AStoredMemberIsWrittenWholeAndPumpsForEveryChunk) {
    Sandbox box;
    const std::string content = PatternBytes(100000);
    box.Write("w.zip", BuildZip({StoredMember("w", content)}));
    OutputWatch watch;
    ASSERT_EQ(Extract(box, "w.zip", "w.bin"), ResultOk);
    EXPECT_EQ(watch.Written(), content.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print 100000 bytes of pattern.
    EXPECT_TRUE(box.Read("w.bin") == content);
    // One pump before decoding, then one for each of the four chunks of at most 32 KiB.
    EXPECT_GE(watch.Pumps, 5);
}

TEST(Faults, FailuresMidMemberLeaveNoOutput) {
    Sandbox box;
    box.Write("f.zip", BuildZip({StoredMember("f", PatternBytes(100000))}));
    // A hook's return value is the error code, 0 for success, and lowering its argument makes the
    // transfer short without an error. Read call 1 fetches the header and calls 2 and 3 the first
    // two chunks, so "> 1" fails at the first chunk and "== 3" shortens the second.
    struct Case {
        const char* What;
        std::function<uint32_t(uint32_t&)> Read, Write;
        UnzipResult Expected;
    } cases[] = {
        {"write error", nullptr, [](uint32_t&) { return 112u; }, ResultWriteFailed},
        {"short write", nullptr,
         [](uint32_t& n) {
             n /= 2;
             return 0u;
         },
         ResultWriteFailed},
        {"read error after the header",
         [calls = 0](uint32_t&) mutable { return ++calls > 1 ? 23u : 0u; }, nullptr,
         ResultReadFailed},
        {"short read in the second chunk",
         [calls = 0](uint32_t& n) mutable {
             if (++calls == 3) n -= 1;
             return 0u;
         },
         nullptr, ResultReadFailed},
    };
    for (const Case& c : cases) {
        // Assigning copies the function with its call counter, so counting starts at 0 here. A
        // null entry also removes the hook of the case before.
        Hooks::OnRead = c.Read;
        Hooks::OnWrite = c.Write;
        EXPECT_EQ(Extract(box, "f.zip", "f.bin"), c.Expected) << c.What;
        EXPECT_FALSE(box.Exists("f.bin")) << c.What;
        EXPECT_FALSE(Unzip.Busy) << c.What;
    }
}

// A write error makes the extractor delete its temporary file, and that deletion fails too. The
// second failure is raised as an exception in place of a result, and the state must be released on
// that way out as well.
TEST(Faults, AFailedDeletionIsRaisedAndReleasesTheExtractor) {
    Sandbox box;
    box.Write("g.zip", BuildZip({StoredMember("g", PatternBytes(40000))}));
    Hooks::OnWrite = [](uint32_t&) { return 112u; };
    Hooks::OnDelete = [](const char*) { return 5u; };
    try {
        Extract(box, "g.zip", "g.bin");
        FAIL() << "no error raised";
    } catch (const Platform::IoError& error) {
        EXPECT_EQ(error.Code, 5u);
        // The box names the temporary file that stays behind, beside the output.
        EXPECT_EQ(std::string(error.what()),
                  box.Path("~00.tmp") + "\u00A0: Accès au fichier refusé");
    }
    EXPECT_FALSE(Unzip.Busy);
    EXPECT_EQ(Unzip.Window, nullptr);
    Hooks::OnWrite = nullptr;
    Hooks::OnDelete = nullptr;
    // The same extraction works again once the hooks are gone, although the temporary file of the
    // failed run is still in the folder.
    EXPECT_EQ(Extract(box, "g.zip", "g.bin"), ResultOk);
}

TEST(Faults, ACrcMismatchIgnoresAFailedDeletion) {
    Sandbox box;
    ZipMember member = StoredMember("h", "content");
    // One flipped bit in the recorded checksum: the data itself is intact, so the mismatch shows
    // up at the end of the member.
    member.Crc ^= 0x80;
    box.Write("h.zip", BuildZip({member}));
    Hooks::OnDelete = [](const char*) { return 5u; };
    // Unlike after a write error, the failed deletion must not raise here: an exception would hide
    // the mismatch from the caller.
    EXPECT_EQ(Extract(box, "h.zip", "h.bin"), ResultCrcMismatch);
}

// The installed file before a re-install, with a time of its own.
const auto InstalledTime = std::chrono::floor<std::chrono::seconds>(
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(9000));

// Each case breaks the run at another stage: reading after the first chunk, writing, the final
// move, and an abort at 65 or 100 percent. Both percentages come from the 32768-byte steps through
// 100000 bytes, so another member size needs other values.
TEST(Reinstall, EveryFailureLeavesTheInstalledFileAndNoOther) {
    Sandbox box;
    box.Write("r.zip", BuildZip({StoredMember("r", PatternBytes(100000))}));
    std::vector<std::string> moves;
    struct Case {
        const char* What;
        std::function<uint32_t(uint32_t&)> Read, Write;
        std::function<uint32_t(const char*, const char*)> Move;
        uint16_t StopAt; // the percentage at which the receiver asks to stop; 0xFFFF: never
        UnzipResult Expected;
    } cases[] = {
        {"read error", [calls = 0](uint32_t&) mutable { return ++calls > 2 ? 23u : 0u; }, nullptr,
         nullptr, 0xFFFF, ResultReadFailed},
        {"disk full", nullptr, [](uint32_t&) { return 112u; }, nullptr, 0xFFFF, ResultWriteFailed},
        {"file held by another program", nullptr, nullptr,
         [](const char*, const char*) { return 32u; }, 0xFFFF, ResultWriteFailed},
        {"aborted at the last notification", nullptr, nullptr, nullptr, 100, ResultAborted},
        {"aborted midway", nullptr, nullptr, nullptr, 65, ResultAborted},
    };
    for (const Case& c : cases) {
        // Written again for every case together with its time, so damage done by one case cannot
        // carry over into the next.
        box.Write("keep.txt", "installed before");
        std::filesystem::last_write_time(box.Native("keep.txt"), InstalledTime);
        Hooks::OnRead = c.Read;
        Hooks::OnWrite = c.Write;
        Hooks::OnMove = c.Move;
        Hooks::OnProgress = [&](uint16_t, int16_t, uint16_t* percent) {
            if (*percent == c.StopAt) *percent = 0xFFFF;
        };
        EXPECT_EQ(Extract(box, "r.zip", "keep.txt", 1, 1), c.Expected) << c.What;
        EXPECT_EQ(box.Read("keep.txt"), "installed before") << c.What;
        // The time betrays a file that was replaced or rewritten with equal content, which the
        // text comparison alone would miss.
        EXPECT_EQ(std::filesystem::last_write_time(box.Native("keep.txt")), InstalledTime)
            << c.What;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(box.Native("")))
            left.push_back(entry.path().filename().string());
        // Directory iteration has no defined order. A temporary file left behind would appear as a
        // third name.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"keep.txt", "r.zip"})) << c.What;
    }
}

TEST(Reinstall, TheTemporaryFileLiesBesideTheOutputAndIsMovedWhole) {
    Sandbox box;
    const std::string content = PatternBytes(70000, 3);
    box.Write("m.zip", BuildZip({StoredMember("m", content)}));
    std::string from, to, atMove;
    // Returning 0 lets the real move go ahead. The source is read at this moment because it is
    // gone afterwards, and the sandbox prefix is cut off since Read takes a path relative to it.
    Hooks::OnMove = [&](const char* source, const char* target) {
        from = source;
        to = target;
        atMove = box.Read(from.substr(box.Path().size()));
        return 0u;
    };
    ASSERT_EQ(Extract(box, "m.zip", "sub\\m.bin"), ResultOk);
    EXPECT_EQ(to, box.Path("sub\\m.bin"));
    // Sharing the output's folder keeps the move a plain rename within one directory.
    EXPECT_EQ(from.substr(0, from.rfind('\\')), box.Path("sub"));
    EXPECT_TRUE(atMove == content); // complete and checked before the move
    EXPECT_TRUE(box.Read("sub\\m.bin") == content);
}

TEST(Reinstall, AFailedDeletionOfTheTemporaryFileKeepsTheInstalledFile) {
    Sandbox box;
    box.Write("d.zip", BuildZip({StoredMember("d", PatternBytes(40000))}));
    box.Write("keep.txt", "installed before");
    Hooks::OnWrite = [](uint32_t&) { return 112u; };
    Hooks::OnDelete = [](const char*) { return 5u; };
    // Raises as in the case without an installed file; since writing went to the temporary file,
    // the old content is untouched.
    EXPECT_THROW(Extract(box, "d.zip", "keep.txt"), Platform::IoError);
    EXPECT_EQ(box.Read("keep.txt"), "installed before");
}

TEST(Reinstall, TemporaryNamesAreCutToTheRoomLeftAndNeverTakeAnotherFile) {
    // The folder leaves one character of the 259: the temporary name is "~" alone.
    Sandbox box;
    box.Write("x.zip", BuildZip({StoredMember("x", "cut name")}));
    // Makes the sandbox path, the folder and one separator 258 characters long. With a sandbox
    // path of 40 the folder gets 217: 40 + 217 + 1 = 258.
    const std::string folder(259 - box.Path().size() - 2, 'f');
    ASSERT_EQ(Extract(box, "x.zip", folder + "\\x"), ResultOk);
    EXPECT_EQ(box.Read(folder + "\\x"), "cut name");
    // The temporary file was moved onto the output, so its name is free again.
    EXPECT_FALSE(box.Exists(folder + "\\~"));
    // With "~" taken by another file there is no name left: refused, both files kept.
    box.Write(folder + "\\~", "someone else's");
    box.Write(folder + "\\x", "installed before");
    // The refusal comes back as a write failure, with no attempt to borrow or overwrite the
    // existing "~".
    EXPECT_EQ(Extract(box, "x.zip", folder + "\\x"), ResultWriteFailed);
    EXPECT_EQ(box.Read(folder + "\\~"), "someone else's");
    EXPECT_EQ(box.Read(folder + "\\x"), "installed before");
}

} // namespace
