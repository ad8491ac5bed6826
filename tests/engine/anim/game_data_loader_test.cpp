/*
 * Checks where LoadGameData finds its data, what it leaves behind on failure, and that
 * SaveGameData writes a file it can read. The fixture puts a pack, a loose file, both or neither
 * into a game folder, then loads with stderr captured. Three things are then compared: the result
 * (1 or -1), the reported source and the log text. The number of Spare calls shows how many
 * sources were really tried. The last test uses the built demo folder instead of the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "anim_fixtures.h"
#include "game_folder.h"
#include "io/debug_log.h"
#include "io/game_path.h"
#include "io/pack_manager.h"

namespace yf::test {
namespace {

// Counts the loader's calls of the spare operation: one per load attempt.
class CountingGameData : public YFGameData {
public:
    // LoadGameData gets the data as a YFGameData, so the count works because this overrides a
    // virtual method. It is never reset, so each load that is counted needs a new object.
    void Spare(int32_t value) override {
        EXPECT_EQ(value, 0);
        ++m_spareCalls;
    }
    int m_spareCalls = 0;
};

// A game folder of its own, with the debug log on.
class GameDataLoader : public ::testing::Test {
protected:
    // Without the log on, an empty captured log would prove nothing about what the loader reports.
    void SetUp() override { EnableDebugLog(); }

    // Data holding one object under the given name.
    static std::vector<uint8_t> DataNamed(const std::string& objectName) {
        YFGameData data;
        auto* object = new YFAnimObject;
        object->m_name = objectName;
        // The list name equals the object's own name, so FindObject("from_pack") or
        // FindObject("from_loose") tells which source was read.
        data.m_objects.Add(object, objectName);
        return StoreRecord(data);
    }

    void WritePack(const std::string& member, std::vector<uint8_t> bytes) {
        m_dir.WritePack("data/cfg.pak", {{member, std::move(bytes)}});
    }
    void WriteLoose(const std::vector<uint8_t>& bytes) { m_dir.Write("data/dat/cfgmodel.dat", bytes); }

    // Loads with the debug log captured.
    int32_t Load(YFGameData& data, LoadedFrom* from, std::string* log) {
        ::testing::internal::CaptureStderr();
        // Nothing between starting and ending the capture may return early: gtest allows one
        // stderr capture at a time, and the next one would abort the run. The caller may pass a
        // null source pointer.
        const int32_t result = LoadGameData(data, from);
        *log = ::testing::internal::GetCapturedStderr();
        return result;
    }

    // gtest builds a new fixture object for each test, so files written by one test are not in the
    // folder of the next.
    GameFolder m_dir;
};

TEST_F(GameDataLoader, PackMemberComesFirst) {
    WritePack("cfgmodel.dat", DataNamed("from_pack"));
    WriteLoose(DataNamed("from_loose"));
    CountingGameData data;
    LoadedFrom from;
    std::string log;
    ASSERT_EQ(Load(data, &from, &log), 1);
    EXPECT_EQ(from, LoadedFrom::Pack);
    EXPECT_NE(data.FindObject("from_pack"), nullptr);
    EXPECT_EQ(data.FindObject("from_loose"), nullptr);
    EXPECT_EQ(data.m_spareCalls, 1);
    EXPECT_EQ(log, "");
}

TEST_F(GameDataLoader, MemberNameIsFoundWithoutRegardToCase) {
    WritePack("CfgModel.DAT", DataNamed("from_pack"));
    YFGameData data;
    LoadedFrom from;
    std::string log;
    ASSERT_EQ(Load(data, &from, &log), 1);
    EXPECT_EQ(from, LoadedFrom::Pack);
}

TEST_F(GameDataLoader, LooseFileWhenThereIsNoPackOrNoMember) {
    WriteLoose(DataNamed("from_loose"));
    for (bool withPack : {false, true}) {
        if (withPack)
            WritePack("faceconfig.dat", DataNamed("other"));
        // The pack manager is one instance shared by the whole process. Clearing it keeps anything
        // it holds from the pass without a pack out of the pass with one.
        YFPackManager::Instance().Clear();
        CountingGameData data;
        LoadedFrom from;
        std::string log;
        ASSERT_EQ(Load(data, &from, &log), 1) << withPack;
        EXPECT_EQ(from, LoadedFrom::Loose);
        EXPECT_NE(data.FindObject("from_loose"), nullptr);
        EXPECT_EQ(data.m_spareCalls, 1); // no attempt was made on the pack
        EXPECT_EQ(log, "") << "this loader writes no line for a missing member";
    }
}

TEST_F(GameDataLoader, DamagedMemberFallsBackToTheLooseFile) {
    auto damaged = DataNamed("from_pack");
    // The record ends with the 4-byte sequence count, so the cut leaves one byte of it and the
    // object before it still reads whole. The later count of 1 thus shows that "from_pack" was
    // removed before the loose file was read.
    damaged.resize(damaged.size() - 3);
    WritePack("cfgmodel.dat", damaged);
    WriteLoose(DataNamed("from_loose"));
    CountingGameData data;
    LoadedFrom from;
    std::string log;
    ASSERT_EQ(Load(data, &from, &log), 1);
    EXPECT_EQ(from, LoadedFrom::Loose);
    EXPECT_EQ(data.m_objects.GetCount(), 1);
    EXPECT_NE(data.FindObject("from_loose"), nullptr);
    EXPECT_EQ(data.m_spareCalls, 2); // after each attempt
}

// A failed load leaves what it read: every object and sequence read whole before the damage, not
// the one cut short, and nothing the data held before. Lookups of the rest answer null.
TEST_F(GameDataLoader, DamagedEverywhereFailsAndKeepsTheWholeRecordsRead) {
    YFGameData sample;
    FillSampleData(sample);
    auto bytes = StoreRecord(sample);
    bytes.resize(bytes.size() - 5); // cut in the last marker: everything before it reads whole
    WritePack("cfgmodel.dat", bytes);
    for (const bool looseToo : {false, true}) {
        SCOPED_TRACE(looseToo ? "the loose file damaged too" : "no loose file");
        if (looseToo)
            WriteLoose(bytes);
        CountingGameData data;
        // This entry must vanish even though the load fails, which shows that old contents are
        // dropped before reading, not after success.
        data.m_objects.Add(new YFAnimObject, "held");
        LoadedFrom from;
        std::string log;
        EXPECT_EQ(Load(data, &from, &log), -1);
        EXPECT_EQ(from, LoadedFrom::Nothing);
        EXPECT_EQ(data.m_spareCalls, looseToo ? 2 : 1);
        EXPECT_EQ(data.FindObject("held"), nullptr);
        // Still 2 when both sources are damaged: the second attempt starts from empty lists
        // instead of adding to what the first one left.
        ASSERT_EQ(data.m_objects.GetCount(), 2);
        ASSERT_NE(data.FindObject("tam"), nullptr);
        EXPECT_EQ(data.FindObject("tam")->m_anims.size(), 2u);
        EXPECT_NE(data.FindObject("prop_key"), nullptr);
        ASSERT_EQ(data.m_sequences.GetCount(), 1);
        EXPECT_NE(data.FindSequence("walk"), nullptr);
        EXPECT_EQ(data.FindSequence("attack"), nullptr) << "the sequence cut short is not listed";
    }
}

TEST_F(GameDataLoader, NothingToReadLogsTheLoosePath) {
    CountingGameData data;
    LoadedFrom from;
    std::string log;
    EXPECT_EQ(Load(data, &from, &log), -1);
    EXPECT_EQ(from, LoadedFrom::Nothing);
    EXPECT_EQ(data.m_spareCalls, 0);
    char expected[256];
    // The constant serves as the printf format, and the path is expected with backslashes although
    // the test writes files with forward slashes. Comparing the whole log also rules out a second
    // line.
    std::snprintf(expected, sizeof expected, kLogFileOpenFailed, "data\\dat\\cfgmodel.dat");
    EXPECT_EQ(log, expected);
}

TEST_F(GameDataLoader, SaveGameDataWritesWhatTheLoaderReads) {
    YFGameData original;
    FillSampleData(original);
    // SaveGameData does not create missing folders, as the failing save at the end of this test
    // shows.
    std::filesystem::create_directories(m_dir.File("data/dat"));
    std::string error;
    ASSERT_TRUE(SaveGameData(original, m_dir.File("data/dat/cfgmodel.dat"), &error)) << error;
    EXPECT_TRUE(yf::test::TemporaryFilesOf(m_dir.File("data/dat/cfgmodel.dat")).empty());
    YFGameData loaded;
    std::string log;
    ASSERT_EQ(Load(loaded, nullptr, &log), 1);
    ExpectSameData(original, loaded);

    EXPECT_FALSE(SaveGameData(original, m_dir.File("no/such/folder/cfgmodel.dat"), &error));
    EXPECT_NE(error.find("cannot"), std::string::npos);
}

// The demo's game folder, laid out by the build, holds the hero's data in its pack.
TEST(DemoGameData, LoadsFromTheDemoPack) {
    const char* binaryDir = std::getenv("YF_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr) << "YF_BINARY_DIR is not set";
    SetGameRoot(std::string(binaryDir) + "/game");
    YFPackManager::Instance().Clear();
    YFGameData data;
    LoadedFrom from = LoadedFrom::Nothing;
    const int32_t result = LoadGameData(data, &from);
    // The game root and the pack manager outlive this test. Both are reset before the assertions
    // on the result, because a failing ASSERT returns at once and would leave the demo folder set
    // for later tests.
    SetGameRoot("");
    YFPackManager::Instance().Clear();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(from, LoadedFrom::Pack);
    EXPECT_NE(data.FindObject("tam"), nullptr);
    ASSERT_NE(data.FindSequence("tam:attack"), nullptr);
    // at(0) throws if there are no markers, which gtest reports as a failure; operator[] would be
    // undefined behaviour.
    EXPECT_TRUE(data.FindSequence("tam:attack")->m_markers.at(0)->IsAfterImage());
}

} // namespace
} // namespace yf::test
