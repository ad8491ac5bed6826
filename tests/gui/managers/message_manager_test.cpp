/*
 * Checks the face configuration that message windows draw on and the manager that loads it and
 * runs message commands. Faces are built in memory, stored to bytes and read back, either directly
 * or through files laid out in a temporary game folder, and some tests damage the bytes first to
 * see what survives. The manager tests then follow the load from pack member to loose file and
 * step the command runner one Update() at a time. The debug log flag is shared by the whole
 * process, so the two tests that depend on it skip themselves if it is already on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game_folder.h"
#include "gui/message/face_config.h"
#include "gui/message/message_manager.h"
#include "io/debug_log.h"
#include "io/file_exception.h"
#include "record_bytes.h"

namespace {

using yf::test::LoadRecord;
using yf::test::StoreRecord;

// Gives chips values that tell them apart after a round trip: eye chip i starts at i * 16, so the
// third has 32, and only the first mouth chip is empty. With base false the base chip stays null.
std::unique_ptr<YFFaceEmotion> Face(const std::string& picture, int eyes, int mouths, bool base) {
    auto face = std::make_unique<YFFaceEmotion>();
    face->m_strLabel = "label";
    face->m_strTextureGroup = "face";
    face->m_strPictureFile = picture;
    face->m_fBlinkInterval = 4.5f;
    for (int i = 0; i < eyes; ++i) {
        auto chip = std::make_unique<YFFaceChip>();
        chip->m_fSrcX = static_cast<float>(i * 16);
        chip->m_fDuration = 0.05f;
        face->m_eyeChips.push_back(std::move(chip));
    }
    for (int i = 0; i < mouths; ++i) {
        auto chip = std::make_unique<YFFaceChip>();
        chip->m_bEmpty = i == 0;
        chip->m_fY = 32.0f;
        face->m_mouthChips.push_back(std::move(chip));
    }
    if (base) {
        face->m_pBaseChip = std::make_unique<YFFaceChip>();
        face->m_pBaseChip->m_fWidth = 96.0f;
        face->m_pBaseChip->m_fHeight = 128.0f;
    }
    return face;
}

// One face has chips and a base, the other has neither, so both the filled and the absent form of
// the optional data pass through the format.
std::vector<uint8_t> SampleConfigBytes() {
    YFFaceConfig config;
    config.AddFace(Face("tam_face.pic", 3, 2, true), "tam_normal");
    config.AddFace(Face("ren_face.pic", 0, 0, false), "ren_smile");
    return StoreRecord(config);
}

TEST(FaceConfigTest, ANewChipIsFortyFourBytes) {
    YFFaceChip chip;
    const std::vector<uint8_t> bytes = StoreRecord(chip);
    ASSERT_EQ(bytes.size(), 44u);
    // Four bytes come before the tag. Its 11 characters fill offsets 4 to 14 and a zero ends it at
    // 15, which leaves 28 of the 44 bytes for the rest of the record.
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 15), "MESFACECHIP");
    EXPECT_EQ(bytes[15], 0);
}

TEST(FaceConfigTest, WritingAndReadingKeepsFacesChipsAndOrder) {
    YFFaceConfig read;
    ASSERT_EQ(LoadRecord(SampleConfigBytes(), read), 1);
    // Index order is the order in which the faces were added, and it must survive the file.
    ASSERT_EQ(read.GetFaceCount(), 2);
    EXPECT_EQ(read.GetName(0), "tam_normal");
    EXPECT_EQ(read.GetName(1), "ren_smile");
    YFFaceEmotion* tam = read.FindFace("tam_normal");
    ASSERT_NE(tam, nullptr);
    EXPECT_EQ(tam->m_strPictureFile, "tam_face.pic");
    EXPECT_EQ(tam->m_strTextureGroup, "face");
    EXPECT_FLOAT_EQ(tam->m_fBlinkInterval, 4.5f);
    ASSERT_EQ(tam->m_eyeChips.size(), 3u);
    EXPECT_FLOAT_EQ(tam->m_eyeChips[2]->m_fSrcX, 32.0f);
    EXPECT_FLOAT_EQ(tam->m_eyeChips[2]->m_fDuration, 0.05f);
    ASSERT_EQ(tam->m_mouthChips.size(), 2u);
    EXPECT_TRUE(tam->m_mouthChips[0]->m_bEmpty);
    EXPECT_FALSE(tam->m_mouthChips[1]->m_bEmpty);
    ASSERT_NE(tam->m_pBaseChip, nullptr);
    EXPECT_FLOAT_EQ(tam->m_pBaseChip->m_fHeight, 128.0f);
    YFFaceEmotion* ren = read.FindFace("ren_smile");
    ASSERT_NE(ren, nullptr);
    EXPECT_TRUE(ren->m_eyeChips.empty());
    // A missing base chip comes back as null, not as a chip with default values.
    EXPECT_EQ(ren->m_pBaseChip, nullptr);
    EXPECT_EQ(read.FindFace("nobody"), nullptr);
}

TEST(FaceConfigTest, ALaterFaceOfTheSameNameReplacesTheFirst) {
    // Two faces under one name, as a file may hold them.
    YFFaceConfig twice;
    twice.AddFace(Face("first.pic", 1, 0, false), "a");
    twice.AddFace(Face("other.pic", 1, 0, false), "b");
    std::vector<uint8_t> bytes = StoreRecord(twice);
    // Rename "b" to "a" in the stored bytes (same length), so the file holds the name twice.
    const std::string key = std::string("\x01\x00\x00\x00", 4) + "b";
    auto it = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(it, bytes.end());
    *(it + 4) = 'a';

    YFFaceConfig read;
    ASSERT_EQ(LoadRecord(bytes, read), 1);
    // The second record takes over the entry of the first, so the count stays at one and the
    // picture is the later one.
    ASSERT_EQ(read.GetFaceCount(), 1);
    EXPECT_EQ(read.GetName(0), "a");
    EXPECT_EQ(read.FindFace("a")->m_strPictureFile, "other.pic");
}

TEST(FaceConfigTest, AWrongTagStopsTheReadingAndKeepsTheFacesBefore) {
    std::vector<uint8_t> bytes = SampleConfigBytes();
    // The second face's tag "MESFACEEMOTION" is damaged.
    const std::string tag = "MESFACEEMOTION";
    auto first = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(first, bytes.end());
    // The search restarts one byte after the first hit; from the same place it would find the
    // first face again.
    auto second = std::search(first + 1, bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(second, bytes.end());
    *(second + 3) = 'X';

    YFFaceConfig read;
    // This face was there before the load. Reading clears the configuration first, so it is gone
    // even though the load fails.
    read.AddFace(Face("old.pic", 0, 0, false), "old");
    // The exception does not roll anything back: the first face was complete before the bad tag
    // and stays.
    EXPECT_THROW(LoadRecord(bytes, read), YFFileException);
    ASSERT_EQ(read.GetFaceCount(), 1);
    EXPECT_EQ(read.GetName(0), "tam_normal");
    EXPECT_EQ(read.FindFace("old"), nullptr);
}

TEST(MessageManagerTest, LoadFaceConfigSwitchesTheDebugLogOnAndFailsWithoutAFile) {
    // The flag lives for the whole process; each test runs in a process of its own under CTest.
    if (yf::IsDebugLogEnabled())
        GTEST_SKIP() << "the debug log was switched on by an earlier test of this process";
    yf::test::GameFolder folder;
    YFMessageManager manager;
    // Neither the pack nor the loose file exists yet. The load fails, but the flag was already
    // switched on before that.
    EXPECT_EQ(manager.LoadFaceConfig(), -1);
    EXPECT_TRUE(yf::IsDebugLogEnabled());
    EXPECT_EQ(manager.GetFaceConfig()->GetFaceCount(), 0);

    // Without its configuration object there is nothing to read into.
    manager.m_pFaceConfig.reset();
    EXPECT_EQ(manager.LoadFaceConfig(), -1);
}

TEST(MessageManagerTest, WithoutAConfigurationObjectNothingIsSwitchedOn) {
    if (yf::IsDebugLogEnabled())
        GTEST_SKIP() << "the debug log was switched on by an earlier test of this process";
    YFMessageManager manager;
    manager.m_pFaceConfig.reset();
    // The missing object is noticed before the debug log is touched, unlike a missing file, which
    // is noticed after.
    EXPECT_EQ(manager.LoadFaceConfig(), -1);
    EXPECT_FALSE(yf::IsDebugLogEnabled());
}

TEST(MessageManagerTest, LoadFaceConfigReadsThePackMemberFirst) {
    yf::test::GameFolder folder;
    YFFaceConfig loose;
    loose.AddFace(Face("loose.pic", 0, 0, false), "loose_only");
    folder.Write("data/dat/faceconfig.dat", StoreRecord(loose));

    YFMessageManager manager;
    // No pack exists yet, so the loose file is used.
    ASSERT_EQ(manager.LoadFaceConfig(), 1);
    EXPECT_NE(manager.GetFaceConfig()->FindFace("loose_only"), nullptr);

    // With both files present the pack member wins, and its two faces replace the one loaded
    // before instead of joining it.
    folder.WritePack("data/cfg.pak", {{"faceconfig.dat", SampleConfigBytes()}});
    ASSERT_EQ(manager.LoadFaceConfig(), 1);
    EXPECT_EQ(manager.GetFaceConfig()->GetFaceCount(), 2);
    EXPECT_EQ(manager.GetFaceConfig()->FindFace("loose_only"), nullptr);
}

TEST(MessageManagerTest, ADamagedPackMemberFallsBackToTheLooseFile) {
    yf::test::GameFolder folder;
    std::vector<uint8_t> damaged = SampleConfigBytes();
    // Half of the bytes end in the middle of the data. The manager reports this as -1 and lets no
    // exception out.
    damaged.resize(damaged.size() / 2);
    folder.WritePack("data/cfg.pak", {{"faceconfig.dat", damaged}});
    YFMessageManager manager;
    EXPECT_EQ(manager.LoadFaceConfig(), -1);

    folder.Write("data/dat/faceconfig.dat", SampleConfigBytes());
    // The pack is still damaged, so this success comes from the loose file. Exactly two faces
    // means that nothing from the broken attempt was left over.
    ASSERT_EQ(manager.LoadFaceConfig(), 1);
    EXPECT_EQ(manager.GetFaceConfig()->GetFaceCount(), 2);
}

TEST(MessageManagerTest, StartsIdleAndRunsAWaitToTheEnd) {
    YFMessageManager manager;
    EXPECT_EQ(manager.m_nRunnerState, MR_IDLE);
    EXPECT_EQ(manager.m_nChoiceResult, -1);
    EXPECT_FLOAT_EQ(manager.m_fDefaultMessageSpeed, 5.0f);
    EXPECT_FLOAT_EQ(manager.m_fDesignWidth, 800.0f);

    // Without an engine the game time stands at 0: a wait of 0 s ends at the next frame.
    manager.AddWait(0.0f);
    // The first update only starts the wait and leaves its command in the queue; the second finds
    // the time reached, removes the command and goes idle.
    manager.Update();
    EXPECT_EQ(manager.m_nRunnerState, MR_WAITING);
    EXPECT_EQ(manager.m_commands.size(), 1u);
    manager.Update();
    EXPECT_EQ(manager.m_nRunnerState, MR_IDLE);
    EXPECT_TRUE(manager.m_commands.empty());

    // A longer wait keeps the runner busy while the clock stands still.
    manager.AddWait(2.0f);
    manager.Update();
    manager.Update();
    EXPECT_EQ(manager.m_nRunnerState, MR_WAITING);

    // Skipping without a current message window does nothing.
    manager.SkipTyping();
    EXPECT_EQ(manager.m_nRunnerState, MR_WAITING);
}

// The rest is length minus dv, dropped when it is small or negative and held to 30 at most. For
// example 47 - 2 = 45 becomes 30, and 5 - 6 = -1 becomes 0.
TEST(MessageManagerTest, SkippedVoiceRestIsCappedAndIgnoredWhenShort) {
    struct Case {
        float length, dv, rest;
    };
    const Case cases[] = {
        {10.0f, 2.0f, 8.0f},  // the rest of the voice
        {10.0f, 9.6f, 0.0f},  // 0.4 s left: no jump
        {47.0f, 2.0f, 30.0f}, // at most 30 s
        {0.0f, 0.0f, 0.0f},   // no voice
        {5.0f, 6.0f, 0.0f},   // already over
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(YFMessageManager::SkippedVoiceRest(c.length, c.dv), c.rest)
            << c.length << " " << c.dv;
}

} // namespace
