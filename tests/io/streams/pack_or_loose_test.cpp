/*
 * Checks LoadFromPackOrLoose and ReadFromPackOrLoose, which try a pack member first and fall back
 * to a loose file. Packs come from BuildRawPack and are damaged by changing bytes near the end;
 * the pack and the loose file hold different contents, so the loaded value shows which source was
 * used. The game root and YFPackManager are shared by the process, so both are reset around each
 * test, and the manager is cleared again whenever a pack file is replaced.
 */
#include <gtest/gtest.h>

#include "io/debug_log.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"
#include "pack_fixture.h"

using namespace yf::test;

namespace {

// A record as the loaders read them: a tag and a text.
struct Note : YFSerializable {
    std::string text;
    int32_t Serialize(YFBinaryArchive& ar) override {
        ar.SerializeTag("TESTNOTE");
        ar.SerializeString(&text);
        return 1;
    }
};

// Stores a Note through a plain stream; the result serves as a loose file as it is, or as the data
// of a pack member.
std::vector<uint8_t> NoteBytes(const std::string& text) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive ar(stream);
        Note n;
        n.text = text;
        n.Serialize(ar);
    }
    return out.Bytes();
}

class PackOrLooseTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        // The manager is a single instance that outlives the test, so a pack it still knew from an
        // earlier one could affect the next.
        YFPackManager::Instance().Clear();
    }
    void TearDown() override {
        // Done before the root is reset and before m_dir goes away, so that the manager lets go of
        // the packs while their folder still exists.
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
    }
    // Loads a note the way every loader does; the result text or "" on failure.
    std::string Load(const yf::PackOrLoose& where, yf::LoadedFrom* from, int32_t* result) {
        // Filled in only after Serialize has returned, so an attempt that throws partway
        // contributes nothing, and with no good source the result stays empty.
        std::string loaded;
        *result = yf::LoadFromPackOrLoose(
            where,
            [&](YFBinaryArchive& ar) {
                Note n; // fresh for each attempt: a failed one leaves nothing behind
                n.Serialize(ar);
                loaded = n.text;
                return 1;
            },
            from);
        return loaded;
    }
    // The same pack, member and loose file for most tests; only the way the loose file is read
    // varies.
    static yf::PackOrLoose Where(yf::LooseReader reader = yf::LooseReader::File) {
        yf::PackOrLoose where;
        where.packPath = "data\\dat.pak";
        where.memberName = "note.dat";
        where.loosePath = "data\\dat\\note.dat";
        where.looseReader = reader;
        return where;
    }

    TempDir m_dir;
};

TEST_F(PackOrLooseTest, PackMemberFirst) {
    // Stored as NOTE.DAT but asked for as note.dat: member names match without regard to case.
    m_dir.Write("data/dat.pak", BuildRawPack({{"NOTE.DAT", NoteBytes("from the pack")}}));
    m_dir.Write("data/dat/note.dat", NoteBytes("loose"));
    yf::LoadedFrom from;
    int32_t result;
    EXPECT_EQ(Load(Where(), &from, &result), "from the pack");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(from, yf::LoadedFrom::Pack);
}

TEST_F(PackOrLooseTest, LooseFileWhenThePackFails) {
    struct Case {
        const char* what;
        std::vector<uint8_t> pack; // empty: no pack file
    };
    // BuildRawPack leaves four bytes after each member, so a byte ten from the end still lies in
    // the text, well behind the tag and the length.
    std::vector<uint8_t> damaged = BuildRawPack({{"note.dat", NoteBytes("a long enough text in the pack")}});
    damaged[damaged.size() - 10] ^= 0x01; // flipped byte inside the member: its check fails
    const Case cases[] = {
        {"no pack", {}},
        {"no such member", BuildRawPack({{"other.dat", NoteBytes("x")}})},
        {"member fails its check", damaged},
        {"member holds no note", BuildRawPack({{"note.dat", Text("garbage")}})},
    };
    // Written with other capitals than the path asked for, so the fallback must also find the file
    // without regard to case.
    m_dir.Write("data/DAT/Note.Dat", NoteBytes("loose"));
    for (const Case& c : cases) {
        // The pack of the previous case must be forgotten before its file is removed and replaced,
        // or the old contents could still be used.
        YFPackManager::Instance().Clear();
        std::remove(m_dir.File("data/dat.pak").c_str());
        if (!c.pack.empty())
            m_dir.Write("data/dat.pak", c.pack);
        // The second reader runs without another Clear, so the fallback must also work when the
        // manager has already met this pack.
        for (auto reader : {yf::LooseReader::File, yf::LooseReader::Buffered}) {
            yf::LoadedFrom from;
            int32_t result;
            EXPECT_EQ(Load(Where(reader), &from, &result), "loose") << c.what;
            EXPECT_EQ(result, 1) << c.what;
            EXPECT_EQ(from, yf::LoadedFrom::Loose) << c.what;
        }
    }
}

TEST_F(PackOrLooseTest, NeitherPackNorLooseFile) {
    // The loose file exists but holds no note, and there is no pack, so both sources fail.
    m_dir.Write("data/dat/note.dat", Text("not a note"));
    yf::LoadedFrom from;
    int32_t result;
    EXPECT_EQ(Load(Where(), &from, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(from, yf::LoadedFrom::Nothing);
    // With the file gone as well, the outcome is the same as with an unusable one.
    std::remove(m_dir.File("data/dat/note.dat").c_str());
    EXPECT_EQ(Load(Where(yf::LooseReader::Buffered), &from, &result), "");
    EXPECT_EQ(result, -1);
}

TEST_F(PackOrLooseTest, LoaderResultBelowOneIsAFailure) {
    m_dir.Write("data/dat.pak", BuildRawPack({{"note.dat", NoteBytes("pack")}}));
    int attempts = 0;
    // The comma expression counts the attempt and then returns -1, so failure is reported by
    // result alone, with no exception. The last argument is left out here: a caller need not ask
    // where the data came from.
    EXPECT_EQ(yf::LoadFromPackOrLoose(Where(), [&](YFBinaryArchive&) { return ++attempts, -1; }), -1);
    EXPECT_EQ(attempts, 1); // the pack attempt; the loose file does not exist
}

TEST_F(PackOrLooseTest, ByteSourceReadersTakeTheLooseFileAfterADamagedMember) {
    std::vector<uint8_t> pack = BuildRawPack({{"title.pic", Pattern(4000)}});
    // Inverts one byte 100 from the end, inside the 4000 bytes of the only member.
    pack[pack.size() - 100] ^= 0xFF;
    m_dir.Write("data/pic.pak", pack);
    m_dir.Write("modelpic/title.pic", Pattern(300, 9));
    yf::PackOrLoose where;
    where.packPath = "data\\pic.pak";
    where.memberName = "title.pic";
    where.loosePath = "modelpic\\title.pic";
    std::vector<uint8_t> got;
    yf::LoadedFrom from;
    const int32_t result = yf::ReadFromPackOrLoose(
        where,
        [&](YFByteSource& source) {
            // The loader can run twice. Without this, bytes delivered by the damaged member before
            // the failure was noticed would stay in front of the 300 from the loose file.
            got.clear();
            uint8_t buffer[256];
            int32_t n;
            while ((n = source.Read(buffer, 1, 256)) > 0)
                got.insert(got.end(), buffer, buffer + n);
            // The loader has no failure result of its own, so the fallback depends on
            // ReadFromPackOrLoose noticing the damage.
            return 1;
        },
        &from);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(from, yf::LoadedFrom::Loose);
    EXPECT_EQ(got, Pattern(300, 9));
}

// Damage is said once per member (once per pack with an unreadable directory), whatever the
// debug log's state and wherever the loader stopped; a missing pack or member, or a member that
// is not what the loader wants, is no damage.
TEST_F(PackOrLooseTest, DamagedPackIsSaidOnceNamingPackAndMember) {
    // Static, so that the lambda below can use it without a capture.
    static std::vector<std::string> notices;
    yf::SetNoticeWriter([](const char* text) { notices.emplace_back(text); });
    struct Case {
        const char* what;
        std::vector<uint8_t> pack; // empty: no pack file
        const char* notice;        // null: none
    };
    std::vector<uint8_t> flipped = BuildRawPack({{"note.dat", NoteBytes(std::string(3000, 'n'))}});
    flipped[flipped.size() - 10] ^= 0x01;
    std::vector<uint8_t> cut =
        BuildRawPack({{"other.dat", NoteBytes("x")}, {"note.dat", NoteBytes(std::string(3000, 'n'))}});
    // Takes 700 bytes off the end, all from note.dat with its text of 3000; the directory and
    // other.dat stay whole.
    cut.resize(cut.size() - 700);
    // A member that is no note from its first bytes on (its tag differs) and is damaged near its
    // end: the loader stops at the tag, long before the check.
    std::vector<uint8_t> wrongTag = NoteBytes(std::string(3000, 'n'));
    wrongTag[4] ^= 0x20;
    std::vector<uint8_t> stoppedEarly = BuildRawPack({{"note.dat", wrongTag}});
    stoppedEarly[stoppedEarly.size() - 10] ^= 0x01;
    // The first four cases are damage and name the pack, the member and the fallback; the last
    // three are ordinary misses and must stay silent.
    const Case cases[] = {
        {"check fails", flipped,
         "data/dat.pak: member note.dat is damaged or cut short; the loose file data/dat/note.dat is used "
         "if "
         "there is one\n"},
        {"cut short", cut,
         "data/dat.pak: member note.dat is damaged or cut short; the loose file data/dat/note.dat is used "
         "if "
         "there is one\n"},
        {"loader stops before the damage", stoppedEarly,
         "data/dat.pak: member note.dat is damaged or cut short; the loose file data/dat/note.dat is used "
         "if there is one\n"},
        {"directory unreadable", Text("not a pack at all"),
         "data/dat.pak: the pack is damaged (its directory cannot be read), so note.dat cannot be read from "
         "it; "
         "the loose file data/dat/note.dat is used if there is one\n"},
        {"no pack", {}, nullptr},
        {"no such member", BuildRawPack({{"other.dat", NoteBytes("x")}}), nullptr},
        {"member holds no note", BuildRawPack({{"note.dat", Text("garbage")}}), nullptr},
    };
    m_dir.Write("data/dat/note.dat", NoteBytes("loose"));
    int folder = 0;
    for (const Case& c : cases) {
        // Each case in a folder of its own: what was said is remembered for the pack file.
        yf::SetGameRoot(m_dir.File(std::to_string(++folder)));
        m_dir.Write(std::to_string(folder) + "/data/dat/note.dat", NoteBytes("loose"));
        if (!c.pack.empty())
            m_dir.Write(std::to_string(folder) + "/data/dat.pak", c.pack);
        YFPackManager::Instance().Clear();
        // The list is shared by all cases, so notices from the previous one are dropped before
        // loading.
        notices.clear();
        // Three loads of the same note: each must still deliver the loose text, but the notice may
        // come only the first time.
        for (int i = 0; i < 3; ++i) {
            yf::LoadedFrom from;
            int32_t result;
            EXPECT_EQ(Load(Where(), &from, &result), "loose") << c.what;
            EXPECT_EQ(from, yf::LoadedFrom::Loose) << c.what;
        }
        // Comparing with a list of one checks the wording and the number of notices together.
        if (c.notice)
            EXPECT_EQ(notices, std::vector<std::string>{c.notice}) << c.what;
        else
            EXPECT_TRUE(notices.empty()) << c.what << ": " << (notices.empty() ? "" : notices[0]);
    }
    // Takes the lambda out again, so later tests do not write into this test's list.
    yf::SetNoticeWriter(nullptr);
}

TEST_F(PackOrLooseTest, DebugLogLines) {
    yf::EnableDebugLog();
    m_dir.Write("data/dat/note.dat", NoteBytes("loose"));
    // This test writes no pack, so the load goes through the failed pack attempt to the loose
    // file, and the log should name the pack, the member and the loose path.
    yf::PackOrLoose where = Where();
    where.log.fileLoaded = yf::kLogFileLoaded;
    ::testing::internal::CaptureStderr();
    int32_t result;
    yf::LoadedFrom from;
    // The result does not matter here, only what the load writes to standard error.
    Load(where, &from, &result);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("PAK<data\\dat.pak>"), std::string::npos) << log;
    EXPECT_NE(log.find("<note.dat>"), std::string::npos) << log;
    EXPECT_NE(log.find("<data\\dat\\note.dat>"), std::string::npos) << log;

    // Loaders that write no line when the member cannot be opened.
    where.log = yf::PackLoadLog{};
    where.log.memberOpenFailed = nullptr;
    ::testing::internal::CaptureStderr();
    Load(where, &from, &result);
    // The pack is still missing, but with these settings the whole load must write nothing, not
    // just leave out one line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
