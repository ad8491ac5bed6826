/*
 * Checks that packs of named members are written, found and read back correctly, and that damaged
 * ones fail in a controlled way. Packs are built in a temporary folder that serves as the game
 * root, then read along two routes: a YFPackMemberReader, which hands out one open byte source at
 * a time, and YFPackManager::ReadMember, which copies a member into the caller's buffer. Both rest
 * on directories that the manager singleton caches by path, so the cache has to be cleared between
 * tests. A failed check reaches source users as a YFFileException, and ReadMember callers as a
 * negative result.
 */
#include <gtest/gtest.h>

#include <thread>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_member_reader.h"
#include "io/pack_writer.h"
#include "io/source_input_stream.h"
#include "pack_fixture.h"

using namespace yf::test;

namespace {

// Gives each test its own folder and an empty directory cache. Without the clearing, a test would
// be handed the directory of an earlier "data\\t.pak", since nearly all tests use that one path.
class PackTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
    }
    // Undoes the process-wide state, because the root and the manager outlive the fixture while
    // m_dir and its files do not.
    void TearDown() override {
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
    }
    // The file is written with a forward slash, while the tests ask for it as "data\\t.pak"; the
    // game path code has to bring the two together below the root.
    void WritePack(const std::vector<RawMember>& members, const std::string& name = "data/t.pak") {
        m_dir.Write(name, BuildRawPack(members));
    }
    // Reads the whole member through a reader, 1024 bytes at a time.
    static std::vector<uint8_t> ReadAll(YFByteSource& source) {
        std::vector<uint8_t> all;
        uint8_t buffer[1024];
        for (;;) {
            // With an item size of 1 the result is a byte count, and a count below 1024 marks the
            // end. A member of 2048 bytes therefore takes three reads: 1024, 1024 and 0. A failed
            // check leaves this loop as an exception.
            const int32_t n = source.Read(buffer, 1, 1024);
            all.insert(all.end(), buffer, buffer + n);
            if (n < 1024)
                break;
        }
        return all;
    }

    TempDir m_dir;
};

TEST_F(PackTest, MembersReadBackWholeAtEverySize) {
    // The sizes lie on and around multiples of 1024, the amount ReadAll asks for, where an end
    // that falls exactly on a full read is easiest to get wrong.
    const size_t sizes[] = {0, 1, 1023, 1024, 2048, 2500};
    std::vector<RawMember> members;
    for (size_t n : sizes)
        members.push_back({"m" + std::to_string(n) + ".dat", Pattern(n, static_cast<uint8_t>(n))});
    WritePack(members);
    YFPackMemberReader reader("data\\t.pak");
    for (const RawMember& m : members) {
        std::string upper = m.name;
        upper[0] = 'M'; // names are looked up without regard to case
        YFByteSource* source = reader.Open(upper);
        ASSERT_NE(source, nullptr) << m.name;
        EXPECT_EQ(source->Remaining(), static_cast<int64_t>(m.data.size()));
        EXPECT_EQ(ReadAll(*source), m.data) << m.name;
        uint8_t b;
        EXPECT_EQ(source->Read(&b, 1, 1), 0) << m.name; // and nothing more, also at multiples of 1024
        EXPECT_TRUE(source->IsEnd());
        // The reader holds one member at a time, so without this Close the next Open would return
        // null.
        reader.Close();
    }
    EXPECT_EQ(reader.Open("absent.dat"), nullptr);
}

// Requests of every shape on one member: whole chunks straight to the caller, then the rest
// through the buffer, whole items only, and nothing past the end.
TEST_F(PackTest, MemberReadsOfMixedSizesGiveTheBytesInOrder) {
    const std::vector<uint8_t> data = Pattern(2510, 7);
    WritePack({{"m.dat", data}});
    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* source = reader.Open("m.dat");
    ASSERT_NE(source, nullptr);
    // The 16 spare bytes keep the third 4-byte item of the last step inside the vector, even if
    // the source delivered more than it should.
    std::vector<uint8_t> got(data.size() + 16);
    size_t at = 0;
    struct Step {
        int32_t size, count, expected;
    };
    // The position after each step is 2000, 2120, 2500 and 2508. The last step asks for 12 bytes
    // with 10 left, so it gets two whole items of 4 and the odd 2 bytes stay unread.
    for (const Step& step : {Step{1, 2000, 2000}, Step{4, 30, 30}, Step{1, 380, 380}, Step{4, 3, 2}}) {
        EXPECT_EQ(source->Read(got.data() + at, step.size, step.count), step.expected)
            << step.size << " x " << step.count;
        at += static_cast<size_t>(step.size * step.expected);
    }
    EXPECT_FALSE(source->IsEnd()) << "two bytes of an incomplete item stay";
    EXPECT_EQ(source->Remaining(), 2);
    EXPECT_EQ(source->Read(got.data() + at, 1, 2), 2);
    at += 2;
    got.resize(at);
    EXPECT_EQ(got, data);
    EXPECT_TRUE(source->IsEnd());
    EXPECT_EQ(source->Read(got.data(), 1, 1), 0);
}

// The size argument works both ways: it brings in the buffer's capacity and, when the result is
// -11, takes back the size needed. The other results are 1 for success and -6 for a name that is
// not in the directory.
TEST_F(PackTest, ReadMemberResults) {
    WritePack({{"ev\\init.lua", Text("return function() end")}, {"empty", {}}});
    auto dir = YFPackManager::Instance().GetDirectory("data\\t.pak");
    ASSERT_TRUE(dir);
    char buffer[64] = {};
    int32_t size = 64;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "ev\\init.lua", buffer, &size), 1);
    EXPECT_EQ(size, 64); // unchanged
    EXPECT_EQ(std::string(buffer, 21), "return function() end");
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "EV\\INIT.LUA", buffer, &size),
              -6); // exact names
    // One byte less than the 21 the script takes, so the call refuses and reports 21 rather than
    // copying a part.
    size = 20;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "ev\\init.lua", buffer, &size), -11);
    EXPECT_EQ(size, 21);
    // An empty member succeeds and sets the size to 0, unlike the successful read above, which
    // leaves the capacity standing.
    size = 10;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "empty", buffer, &size), 1);
    EXPECT_EQ(size, 0);
    YFPackDirectory none;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", none, "empty", buffer, &size), -6);
}

// The reader ignores case, so of several names that fold together it finds the first in the pack,
// whichever spelling is asked for. ReadMember compares exactly and can still reach the second.
TEST_F(PackTest, NamesDifferingInCase) {
    // 0x83 0x41 and 0x83 0x61 differ only in a trail byte that lower-casing folds together.
    WritePack({{"Same.dat", Text("first")},
               {"same.dat", Text("second")},
               {"\x83\x41.dat", Text("sjis1")},
               {"\x83\x61.dat", Text("sjis2")}});
    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* source = reader.Open("SAME.DAT");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ReadAll(*source), Text("first"));
    reader.Close();
    // Asks for the second name byte for byte and still gets the first: folding turns 0x41 into
    // 0x61 without regard to the lead byte 0x83 before it.
    source = reader.Open("\x83\x61.dat");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ReadAll(*source), Text("sjis1"));
    reader.Close();

    auto dir = YFPackManager::Instance().GetDirectory("data\\t.pak");
    char buffer[16];
    int32_t size = 16;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "same.dat", buffer, &size), 1);
    EXPECT_EQ(std::string(buffer, 6), "second");
}

TEST_F(PackTest, OpenTwiceKeepsTheFirstMember) {
    WritePack({{"a", Text("aaaa")}, {"b", Text("bbbb")}});
    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* first = reader.Open("a");
    ASSERT_NE(first, nullptr);
    // A second Open is refused, not queued, and must leave the source already handed out readable
    // from its start.
    EXPECT_EQ(reader.Open("b"), nullptr);
    EXPECT_EQ(ReadAll(*first), Text("aaaa"));
}

TEST_F(PackTest, DamagedHeadersAreNotRemembered) {
    std::vector<uint8_t> pack = BuildRawPack({{"a", Text("aaaa")}});
    // Only the first 20 bytes are kept, so the directory cannot be read to its end. The failure
    // must not enter the cache, or the whole file written next under the same path would never be
    // looked at.
    m_dir.Write("data/t.pak", std::vector<uint8_t>(pack.begin(), pack.begin() + 20));
    EXPECT_EQ(YFPackManager::Instance().GetDirectory("data\\t.pak"), nullptr);
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 0);
    m_dir.Write("data/t.pak", pack);
    EXPECT_NE(YFPackManager::Instance().GetDirectory("data\\t.pak"), nullptr); // read again
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 1);
}

// Entries load as they stand: a member whose size or offset is negative fails when it is read
// (the streams refuse a negative length, a seek before the file's start fails, and the header's
// bytes fail a member's check), while every other member of the pack reads as ever.
TEST_F(PackTest, NegativeSizeOrOffsetFailsThatMemberOnly) {
    struct Case {
        const char* what;
        RawMember bad;
        bool opens; // Open gives a source, and reading it fails its check
    };
    // The numbers in each row are the stored size and then the stored offset, with -1000 in the
    // one the row is not about. An offset of -8 still lands on bytes of the file, so Open succeeds
    // and only the check exposes it; -1000000 lands before the file's start, so the seek already
    // fails.
    const Case cases[] = {
        {"negative size", RawMember{"a", Text("aaaa"), -4, -1000}, false},
        {"offset into the header", RawMember{"a", Text("aaaa"), -1000, -8}, true},
        {"offset before the file", RawMember{"a", Text("aaaa"), -1000, -1000000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes to the same path, so the directory of the case before has to be
        // dropped first.
        YFPackManager::Instance().Clear();
        WritePack({{"ok", Text("fine")}, c.bad});
        const auto dir = YFPackManager::Instance().GetDirectory("data\\t.pak");
        ASSERT_NE(dir, nullptr);
        ASSERT_EQ(dir->m_entries.size(), 2u);

        YFPackMemberReader reader("data\\t.pak");
        YFByteSource* ok = reader.Open("ok");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ReadAll(*ok), Text("fine"));
        reader.Close();
        YFByteSource* bad = reader.Open("a");
        if (c.opens) {
            ASSERT_NE(bad, nullptr);
            EXPECT_THROW(ReadAll(*bad), YFFileException);
        } else {
            EXPECT_EQ(bad, nullptr);
        }
        // Set whether the failure came at Open or during reading, which tells a broken member from
        // one that is not there.
        EXPECT_TRUE(reader.Damaged());
        reader.Close();

        char buffer[16] = {};
        int32_t size = sizeof buffer;
        EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "a", buffer, &size), -1);
        // The size is both input and output, so it is set afresh after the failed call.
        size = sizeof buffer;
        ASSERT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "ok", buffer, &size), 1);
        EXPECT_EQ(std::string(buffer, 4), "fine");

        // ReadPackMember takes an index, not a name: 1 is the bad member and 0 the good one.
        // Reading the bad one first shows that a failure leaves the vector empty and the same FILE
        // usable for the next member.
        FILE* f = std::fopen(m_dir.File("data/t.pak").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> member;
        std::string error;
        EXPECT_EQ(yf::ReadPackMember(f, *dir, 1, member, &error), -1);
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(member.empty());
        EXPECT_EQ(yf::ReadPackMember(f, *dir, 0, member, &error), 1);
        EXPECT_EQ(member, Text("fine"));
        std::fclose(f);
    }
}

// A negative member count reads no entry: the pack is there, with no members, and is remembered.
TEST_F(PackTest, NegativeMemberCountIsAnEmptyDirectory) {
    // Builds the header by hand: start tag, count, end tag and no entries between them. The loader
    // finds the end tag only if it takes -3 as nothing to read.
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFScrambledFileOutputStream stream(out.Get(), yf::kPackDirectoryStartKey);
        YFBinaryArchive ar(stream);
        ar.SerializeTag("QMPACKHEAD");
        int32_t count = -3;
        ar.SerializeInt(&count);
        ar.SerializeTag("QMPACKHEADEND");
    }
    m_dir.Write("data/t.pak", out.Bytes());
    const auto dir = YFPackManager::Instance().GetDirectory("data\\t.pak");
    ASSERT_NE(dir, nullptr);
    EXPECT_TRUE(dir->m_entries.empty());
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 1);
    YFPackMemberReader reader("data\\t.pak");
    EXPECT_EQ(reader.Open("a"), nullptr);
    EXPECT_FALSE(reader.Damaged()); // no such member: the loader takes the loose file quietly
    char buffer[4];
    int32_t size = sizeof buffer;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "a", buffer, &size), kResultNotFound);
}

TEST_F(PackTest, ForeignFileIsNoPack) {
    m_dir.Write("data/t.pak", Pattern(500));
    std::string error;
    FILE* f = std::fopen(m_dir.File("data/t.pak").c_str(), "rb");
    YFPackDirectory dir;
    // Pattern bytes carry no start tag, so loading must stop with -1 and a message.
    EXPECT_EQ(yf::LoadPackDirectory(f, dir, &error), -1);
    EXPECT_FALSE(error.empty());
    std::fclose(f);
}

TEST_F(PackTest, DamagedMemberThrowsToTheReader) {
    const std::vector<uint8_t> data = Pattern(3000);
    std::vector<uint8_t> pack = BuildRawPack({{"m", data}});
    // The last 4 bytes are the check, so going back 1500 more hits byte 1500 of the 3000. Open
    // does not see the damage, because the check can only be compared once the whole member has
    // been decoded.
    pack[pack.size() - 4 - 1500] ^= 0x55; // a byte inside the member's coded block
    m_dir.Write("data/t.pak", pack);

    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* source = reader.Open("m");
    ASSERT_NE(source, nullptr);
    EXPECT_THROW(ReadAll(*source), YFFileException);
    reader.Close();

    auto dir = YFPackManager::Instance().GetDirectory("data\\t.pak");
    std::vector<char> buffer(3000);
    int32_t size = 3000;
    EXPECT_EQ(YFPackManager::ReadMember("data\\t.pak", *dir, "m", buffer.data(), &size), -1);
}

TEST_F(PackTest, MemberCutShortThrowsToTheReader) {
    std::vector<uint8_t> pack = BuildRawPack({{"m", Pattern(3000)}});
    // Of the 3000 coded bytes and 4 check bytes, 2004 remain. The first 1024 can be read, but the
    // next 1024 would need 2048, so the failure comes in the middle of reading and not at Open.
    pack.resize(pack.size() - 1000);
    m_dir.Write("data/t.pak", pack);
    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* source = reader.Open("m");
    ASSERT_NE(source, nullptr);
    EXPECT_THROW(ReadAll(*source), YFFileException);
}

TEST_F(PackTest, StringLengthIsCheckedAgainstTheMember) {
    // The member promises a 1000-byte string but holds 10 bytes; the pack goes on after it.
    std::vector<uint8_t> bogus = {0xE8, 0x03, 0, 0};
    // Four length bytes, 0x03E8 or 1000 in little-endian order, and ten of text. The 5000 bytes of
    // the next member mean the file itself could supply 1000, so only a check against the member's
    // own remainder refuses. The limit of 0xFFFF is not what fails here, as that would give -11.
    bogus.resize(14, 'x');
    WritePack({{"m", bogus}, {"next", Pattern(5000)}});
    YFPackMemberReader reader("data\\t.pak");
    YFByteSource* source = reader.Open("m");
    ASSERT_NE(source, nullptr);
    YFSourceInputStream stream(*source);
    std::string text;
    EXPECT_EQ(stream.ReadString(&text, 0xFFFF), -1);
}

// Both spellings open the same file, but the cache compares the path as given, so they yield two
// separate directory objects and two entries.
TEST_F(PackTest, PackPathsAreExactCacheKeys) {
    WritePack({{"a", Text("a")}});
    auto lower = YFPackManager::Instance().GetDirectory("data\\t.pak");
    auto upper = YFPackManager::Instance().GetDirectory("DATA\\T.PAK");
    ASSERT_TRUE(lower);
    ASSERT_TRUE(upper);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 2);
    EXPECT_EQ(YFPackManager::Instance().GetDirectory("data\\t.pak"), lower);
}

TEST_F(PackTest, TwoThreadsShareOneDirectory) {
    WritePack({{"a", Pattern(10)}});
    // Each thread writes only its own slot and the slots are read after the joins, so the test
    // needs no lock of its own.
    std::shared_ptr<const YFPackDirectory> seen[4];
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s] { s = YFPackManager::Instance().GetDirectory("data\\t.pak"); });
    for (auto& t : threads)
        t.join();
    for (auto& s : seen)
        EXPECT_EQ(s, seen[0]);
    // Four null pointers would also be equal to each other, so the comparison above proves nothing
    // without this.
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 1);
}

TEST_F(PackTest, ClearingTheCacheLeavesAnOpenReaderWorking) {
    WritePack({{"a", Pattern(3000)}, {"b", Pattern(5)}});
    YFPackMemberReader reader("data\\t.pak");
    ASSERT_NE(reader.Open("a"), nullptr);
    // Clears while "a" is still open. The reader must not depend on the manager keeping the
    // directory alive.
    YFPackManager::Instance().Clear();
    reader.Close();
    YFByteSource* source = reader.Open("b"); // the reader still knows its directory
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ReadAll(*source), Pattern(5));
}

TEST_F(PackTest, WriterRoundTripAndRefusals) {
    yf::PackWriter writer;
    std::string error;
    EXPECT_TRUE(writer.AddMember("dir\\One.bin", Pattern(1024), &error));
    EXPECT_TRUE(writer.AddMember("two", {}, &error));
    // Refused because readers ignore case and could never tell this name from "dir\\One.bin". A
    // refused member leaves the writer usable, as the Write below shows.
    EXPECT_FALSE(writer.AddMember("DIR\\one.BIN", {1}, &error));
    EXPECT_NE(error.find("case"), std::string::npos);
    EXPECT_FALSE(writer.AddMember("", {1}, &error));
    // Writing any file here creates the data folder. The writer does not create folders itself,
    // which the failing call for "missing/folder" confirms.
    m_dir.Write("data/placeholder", "");
    ASSERT_TRUE(writer.Write(m_dir.File("data/w.pak"), &error)) << error;
    EXPECT_FALSE(writer.Write(m_dir.File("missing/folder/w.pak"), &error));

    YFPackMemberReader reader("data\\w.pak");
    YFByteSource* source = reader.Open("dir\\one.bin");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ReadAll(*source), Pattern(1024));
}

} // namespace
