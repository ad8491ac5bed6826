// The save and load list: the slot rows from the files there are (empty, damaged, foreign or
// complete), saving into a slot, a failed save that keeps the previous file, a save into a game
// folder without its saves' folder, loading that resumes the game's flags, a failed load that
// changes nothing, and the events to the owner.
#include <cstdio>
#include <filesystem>

#include "file_size_limit.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "memory_file.h"
#include "screen_fixture.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/world_map_data.h"
#include "world_map_reset.h"

namespace {

using yf::test::ScreenFixture;

// A window that records what it is told.
class Owner : public YFGuiWindow {
public:
    bool OnNotify(const YFWindowEvent& event) override {
        events.push_back(event);
        return true;
    }
    std::vector<YFWindowEvent> events;
};

class SaveListTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The game folder holds the saves' folder, which the game never makes.
        std::filesystem::create_directory(m_dir.File("savedata"));
        YFQmFlagStore::Instance().ClearGameInts();
        yf::test::EmptyWorldMapData();
    }
    void TearDown() override {
        YFQmFlagStore::Instance().ClearGameInts();
        yf::test::EmptyWorldMapData();
        ScreenFixture::TearDown();
    }
    static float RowY(int slot) { return 114.0f + 40.0f * static_cast<float>(slot); }
    static void ClickNamed(const char* name) { ClickWindow(FindNamed(name)); }
    int32_t MakeOwner() {
        auto owner = std::make_unique<Owner>();
        m_owner = owner.get();
        const int32_t id = YFWindowManager::Instance().RegisterWindow(owner, "owner");
        YFWindowManager::Instance().GetRootWindow()->AddChild(id, 0.0f, 0.0f);
        return id;
    }
    // Saves the current flags into the slot through the list, as a player does.
    void SaveThroughList(int slot) {
        OpenSaveListWindow(MakeOwner(), YFQmSaveListWindow::kModeSave);
        ClickAt(2, 400.0f, RowY(slot));
        At(6, [] { ClickNamed("mbox_button"); });
        ASSERT_TRUE(FramesUntil([] { return IsSaveListFinished(); }, 60));
        Frames(2);
    }
    static int32_t GameInt(const char* name) {
        int32_t value = -999;
        YFQmFlagStore::Instance().GetGameInt(name, &value);
        return value;
    }

    Owner* m_owner = nullptr;
};

TEST_F(SaveListTest, ASaveMadeThroughTheListLoadsBackItsFlags) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    flags.InitGameInt("scenario", 250);
    flags.InitGameInt("seen_opening", 1);
    SaveThroughList(0);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("savedata/save01.dat")));
    ASSERT_FALSE(m_owner->events.empty());
    EXPECT_EQ(m_owner->events.back().code, YFQmSaveListWindow::kEventFinished);
    EXPECT_EQ(m_owner->events.back().param3, YFQmSaveListWindow::kResultSaved);
    EXPECT_EQ(GetSaveListResult(), YFQmSaveListWindow::kResultSaved);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse07.wvc"});

    // The row shows the time the file's header holds and the chapter in full-width digits.
    const YFQmSaveListWindow::SlotText slot = YFQmSaveListWindow::ReadSlot(0);
    EXPECT_TRUE(slot.usable);
    EXPECT_EQ(slot.chapter, Sjis("第３章"));
    YFQmSaveHeader header;
    ASSERT_EQ(ReadSaveHeader("savedata\\save01.dat", &header), 1);
    ASSERT_GE(header.m_year, 2000);
    char label[64];
    std::snprintf(label, sizeof(label), " 1. %04d/%02d/%02d %02d:%02d", header.m_year, header.m_month,
                  header.m_day, header.m_hour, header.m_minute);
    EXPECT_EQ(slot.label, label);

    // A script builds its world map and the shop once, then starts a new game and loads the save:
    // the load gives the saved flags back and the world map stays as the script left it.
    flags.ClearGameInts();
    flags.InitGameInt("seen_opening", 0);
    Exec("yfQmWorldMapAddPoint('castle', 'c', 10, 20) yfQmWorldMapAddRoute('castle', 'town') "
         "yfQmWorldMapEnableShop() yfGameInitEquipments() yfGameInitCharParams()");
    ClickAt(3, 400.0f, RowY(0));
    Exec("r = yfGameLoadWait()");
    EXPECT_EQ(Global("r"), "success");
    EXPECT_EQ(GameInt("seen_opening"), 1);
    EXPECT_EQ(GameInt("scenario"), 250);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse07.wvc"});
    EXPECT_TRUE(Boxes().empty());
    const YFQmWorldMapData& map = YFQmWorldMapData::Instance();
    ASSERT_NE(map.FindPoint("castle"), nullptr);
    EXPECT_EQ(map.FindPoint("castle")->z, 20.0f);
    EXPECT_NE(map.FindRoute("town", "castle"), nullptr);
    EXPECT_EQ(map.m_bShopAvailable, 1);
    // Adding the point again is refused, as for any name the map holds.
    Exec("yfQmWorldMapAddPoint('castle', 'c', 0, 0)");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"Script Err at qm_world_map_add_point : add world map point error"});
    EXPECT_EQ(map.FindPoint("castle")->z, 20.0f);
}

TEST_F(SaveListTest, SlotsAreListedByTheirHeaderAndADamagedLoadChangesNothing) {
    YFQmFlagStore::Instance().InitGameInt("scenario", 99);
    ASSERT_EQ(WriteSaveFile(yf::screens::ScreenGameData(), "savedata\\save02.dat"), 1);
    // Slot 3 cut short after its header, slot 4 of another program.
    const std::vector<uint8_t> good = yf::test::ReadWholeFile(m_dir.File("savedata/save02.dat"));
    m_dir.Write("savedata/save03.dat", std::vector<uint8_t>(good.begin(), good.begin() + 120));
    m_dir.Write("savedata/save04.dat", std::string("not a save of this game"));

    const std::string listed = YFQmSaveListWindow::ReadSlot(1).label;
    ASSERT_EQ(listed.size(), std::string(" 2. 2026/12/15 09:00").size()) << listed;
    const struct {
        int slot;
        std::string label;
        bool usable;
    } cases[] = {{0, Sjis(" 1. 未 使 用"), false},
                 {2, " 3." + listed.substr(3), true}, // its header reads: listed like slot 2
                 {3, Sjis(" 4. 未 使 用"), false},
                 {9, Sjis("10. 未 使 用"), false}};
    for (const auto& c : cases) {
        const YFQmSaveListWindow::SlotText slot = YFQmSaveListWindow::ReadSlot(c.slot);
        EXPECT_EQ(slot.label, c.label) << c.slot;
        EXPECT_EQ(slot.usable, c.usable) << c.slot;
        EXPECT_EQ(slot.chapter, c.usable ? Sjis("第１章") : "") << c.slot;
    }

    // In load mode the empty slot is grey and takes no click; the damaged one can be clicked, its
    // load fails with a box and the game is as it was; the list stays open for another choice.
    YFQmFlagStore::Instance().SetGameInt("scenario", 500);
    bool said = false;
    bool stillOpen = false;
    ClickAt(3, 400.0f, RowY(0));
    ClickAt(5, 400.0f, RowY(2));
    At(8, [&] {
        if (const auto* box = dynamic_cast<YFPictureWindow*>(FindNamed("messagebox")))
            for (const YFPicturePart& part : box->m_parts)
                said = said || SpriteText(part.m_nSpriteId) == Sjis("ロードに失敗しました。");
        stillOpen = FindSaveListWindow() != nullptr && !IsSaveListFinished();
        ClickNamed("mbox_button");
    });
    ClickAt(11, 582.0f, 522.0f); // "キャンセル"
    Exec("r = yfGameLoadWait()");
    EXPECT_TRUE(said);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Global("r"), "cancel");
    EXPECT_EQ(GameInt("scenario"), 500);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"qmse03.wvc"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SaveListTest, AFailedSaveSaysSoAndKeepsThePreviousFile) {
    YFQmFlagStore::Instance().InitGameInt("scenario", 100);
    ASSERT_EQ(WriteSaveFile(yf::screens::ScreenGameData(), "savedata\\save01.dat"), 1);
    const std::vector<uint8_t> before = yf::test::ReadWholeFile(m_dir.File("savedata/save01.dat"));
    YFQmFlagStore::Instance().SetGameInt("scenario", 900);
    for (int i = 0; i < 200; ++i)
        YFQmFlagStore::Instance().InitGameInt("filler" + std::to_string(i), i);

    OpenSaveListWindow(MakeOwner(), YFQmSaveListWindow::kModeSave);
    {
        yf::test::FileSizeLimit limit(before.size() / 2);
        ASSERT_TRUE(limit.Active());
        At(2, [] { PostClick(400.0f, RowY(0)); });
        Frames(6);
    }
    EXPECT_EQ(yf::test::ReadWholeFile(m_dir.File("savedata/save01.dat")), before);
    YFGuiWindow* box = FindNamed("messagebox");
    ASSERT_NE(box, nullptr);
    const auto* picture = dynamic_cast<YFPictureWindow*>(box);
    ASSERT_NE(picture, nullptr);
    bool said = false;
    for (const YFPicturePart& part : picture->m_parts)
        said = said || SpriteText(part.m_nSpriteId) == Sjis("セーブに失敗しました。");
    EXPECT_TRUE(said);
    EXPECT_FALSE(IsSaveListFinished()); // the list stays open for another try
    EXPECT_TRUE(m_owner->events.empty());
    ClickNamed("mbox_button");
    Frames(3);
    CloseSaveListWindow();
    Frames(2);
    EXPECT_TRUE(IsSaveListFinished());
    EXPECT_EQ(FindSaveListWindow(), nullptr);
}

// Without the saves' folder a save through the list fails with its box, makes no folder and
// says on stderr, in one line, which folder is missing; the list stays open.
TEST_F(SaveListTest, ASaveIntoAGameFolderWithoutItsSavesFolderSaysSo) {
    std::filesystem::remove(m_dir.File("savedata"));
    OpenSaveListWindow(MakeOwner(), YFQmSaveListWindow::kModeSave);
    testing::internal::CaptureStderr();
    At(2, [] { PostClick(400.0f, RowY(0)); });
    Frames(6);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string missing =
        "(the folder savedata does not exist in the game folder " + m_dir.Path() + ")\n";
    size_t lines = 0;
    for (size_t at = said.find(missing); at != std::string::npos; at = said.find(missing, at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_NE(said.find(Sjis("ファイル<savedata\\save01.dat>のセーブに失敗しました。 ") + missing),
              std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("savedata")));
    const auto* box = dynamic_cast<YFPictureWindow*>(FindNamed("messagebox"));
    ASSERT_NE(box, nullptr);
    bool failed = false;
    for (const YFPicturePart& part : box->m_parts)
        failed = failed || SpriteText(part.m_nSpriteId) == Sjis("セーブに失敗しました。");
    EXPECT_TRUE(failed);
    EXPECT_FALSE(IsSaveListFinished());
    EXPECT_TRUE(m_owner->events.empty());
    EXPECT_TRUE(TakeSounds().empty());
    ClickNamed("mbox_button");
    Frames(3);
    CloseSaveListWindow();
    Frames(2);
    EXPECT_TRUE(IsSaveListFinished());
}

TEST_F(SaveListTest, OpeningTwiceMakesOneList) {
    OpenSaveListWindow(0, YFQmSaveListWindow::kModeLoad);
    YFQmSaveListWindow* list = FindSaveListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_rowButtonIds.size(), 10u);
    OpenSaveListWindow(0, YFQmSaveListWindow::kModeSave);
    EXPECT_EQ(FindSaveListWindow(), list);
    EXPECT_EQ(list->m_nMode, YFQmSaveListWindow::kModeLoad);
    EXPECT_FALSE(IsSaveListFinished());
    CloseSaveListWindow();
    CloseSaveListWindow(); // nothing open: nothing happens
    Frames(1);
    EXPECT_EQ(SaveSlotFileName(9), "savedata\\save10.dat");
    EXPECT_EQ(SaveSlotFileName(10), "");
}

} // namespace
