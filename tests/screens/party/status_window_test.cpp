// The status window: its buttons and what a battle allows, the page's gauges, orbs and texts,
// cycling through the commanders, the return to the owner, and the sub-windows it opens.
#include <algorithm>
#include <filesystem>

#include "battle_ui_fixture.h"
#include "game/rules/unit_queries.h"
#include "game/saves/save_files.h"
#include "gui/windows/color_fade_window.h"
#include "io/game_path.h"
#include "picture_files.h"
#include "platform/gfx/recording_device.h"
#include "screens/party/equip_window.h"
#include "screens/party/item_list_window.h"
#include "screens/party/soldier_panel_window.h"
#include "screens/party/special_detail_window.h"
#include "screens/party/status_window.h"

namespace {

using battleui::Unit;
using Texts = std::vector<std::string>;

class StatusWindowTest : public battleui::BattleUiTest {
protected:
    YFQmStatusWindow* Open(int32_t unit, int32_t restricted = 0, int32_t turn = 0) {
        owner = Recorder(root, 0.0f, 0.0f, 1.0f, 1.0f);
        const int32_t id = OpenCommanderStatusWindow(owner->m_nId, unit, restricted, turn);
        return dynamic_cast<YFQmStatusWindow*>(wm.FindWindow(id));
    }
    bool Shown(int32_t id) const { return wm.FindWindow(id) && wm.FindWindow(id)->IsShown(); }
    void Press(YFQmStatusWindow* window, int32_t sender) {
        window->OnNotify(YFWindowEvent{sender, window->m_nId, WE_CLICKED, 0, 0, 0, 0});
        wm.DispatchEvents();
    }
    // Image parts of the window at that row (y) in x order: "x+width".
    std::vector<std::string> Row(const YFQmStatusWindow& window, float y) const {
        std::vector<std::string> out;
        for (const int32_t id : window.m_pageParts) {
            const YFPicturePart* part = const_cast<YFQmStatusWindow&>(window).FindPart(id);
            if (part && part->m_nKind == YFPicturePart::kImage && part->m_fY == y)
                out.push_back(std::to_string(static_cast<int>(part->m_fX)) + "+" +
                              std::to_string(static_cast<int>(part->m_fWidth)));
        }
        return out;
    }
    yf::test::RecordingWindow* owner = nullptr;
};

TEST_F(StatusWindowTest, ButtonsAndWhatABattleAllows) {
    Commander("Tam", 0, "tam");
    Commander("Kor", 3, "kor");
    YFQmStatusWindow* window = Open(3, 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_nReturnButton)->m_fLocalX, 704.0f);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_nItemListButton)->m_fLocalY, 132.0f);
    ASSERT_NE(window->m_nMaskId, 0);
    EXPECT_EQ(wm.FindWindow(window->m_nMaskId)->m_nDepthOffset, 10);
    // Kor's group has no turn: no changes, only the item list.
    EXPECT_FALSE(Shown(window->m_nWeaponButton));
    EXPECT_FALSE(Shown(window->m_nLearnSkillButton));
    EXPECT_TRUE(Shown(window->m_nItemListButton));
    // Cycling to the turn's commander shows them.
    Press(window, window->m_nRightButton);
    EXPECT_EQ(window->m_nUnit, 0);
    EXPECT_TRUE(Shown(window->m_nWeaponButton));
    EXPECT_TRUE(dynamic_cast<YFColorFadeWindow*>(wm.FindWindow(window->m_nMaskId))->IsShown());
}

TEST_F(StatusWindowTest, CyclingSkipsGroupsOfScriptsAndComesBackAlone) {
    Commander("Tam", 0, "tam");
    Place(3, Unit("Guest", true, 3, "kor"));
    YFQmStatusWindow* window = Open(0);
    Press(window, window->m_nLeftButton);
    EXPECT_EQ(window->m_nUnit, 0);
    Press(window, window->m_nRightButton);
    EXPECT_EQ(window->m_nUnit, 0);
    EXPECT_NE(FindText(*window, "Tam"), nullptr);
}

TEST_F(StatusWindowTest, ThePageGaugesOrbsAndTexts) {
    Commander("Tam", 0, "tam");
    YFQmUnitParam& tam = *Field().Unit(0);
    tam.m_maxHp = 200;
    tam.m_hp = 150;
    tam.m_mp = 5;
    tam.m_str = 60;
    tam.m_skills[0] = 12; // -10 STR, +10 AGL
    YFQmStatusWindow* window = Open(0);
    // 150 of 200 HP: 96 pixels filled, 32 empty from x 370.
    EXPECT_EQ(Row(*window, 81.0f), (Texts{"274+96", "370+32"}));
    // Five orbs from x 177 to x 305.
    const Texts orbs = Row(*window, 108.0f);
    ASSERT_EQ(orbs.size(), 5u);
    EXPECT_EQ(orbs.front(), "177+48");
    EXPECT_EQ(orbs.back(), "305+48");
    // STR 60 with a bonus of -10: the value 50 and (-10); green 60 points, no blue, the dark 30
    // points from 50 (inside the green).
    EXPECT_NE(FindText(*window, " 50 (-10)"), nullptr);
    EXPECT_EQ(Row(*window, 184.0f), (Texts{"138+64", "202+56", "238+60"}));
    // AGL 10 with +10: green 20 px, blue 20 px from x 158, dark 120 px from 178.
    EXPECT_NE(FindText(*window, " 20 (+10)"), nullptr);
    EXPECT_EQ(Row(*window, 262.0f), (Texts{"138+20", "158+20", "178+64", "242+56"}));
    EXPECT_NE(FindText(*window, "武器未装備"), nullptr);
    EXPECT_NE(FindText(*window, "防具未装備"), nullptr);
    EXPECT_NE(FindText(*window, "アクセサリ未装備"), nullptr);
    EXPECT_NE(FindText(*window, "歩行"), nullptr);
    // Each point of MP has its orb, past five too: twelve from x 177 to x 529, each a 48 x 48
    // part of its own; 0 MP shows none.
    Field().Unit(0)->m_mp = 12;
    window->BuildPage();
    const Texts twelve = Row(*window, 108.0f);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve[5], "337+48");
    EXPECT_EQ(twelve.back(), "529+48");
    Field().Unit(0)->m_mp = 0;
    window->BuildPage();
    EXPECT_TRUE(Row(*window, 108.0f).empty());
    // A rebuild replaces the page rather than adding to it.
    const size_t parts = window->m_parts.size();
    window->OnNotify(YFWindowEvent{0, window->m_nId, kEventStatusChanged, 0, 0, 0, 0});
    EXPECT_EQ(window->m_parts.size(), parts);
}

// A face named outside the game folder, as the face setter stores it, is saved and loads again;
// the page reads nothing outside the game folder, though a picture lies there under that name.
TEST_F(StatusWindowTest, AFaceNamedOutsideTheGameFolderLoadsWithTheSaveAndIsNeverRead) {
    yf::gfx::RecordingDevice device;
    textures.SetDevice(&device);
    yf::SetGameRoot(folder.File("game")); // the test's folder holds the game folder and more
    folder.Write("outside.pic", yf::test::SolidPicRgba(2, 2, 0xFF0000FFu));
    folder.Write("game/modelpic/face/inside.pic", yf::test::SolidPicRgba(2, 2, 0x00FF00FFu));
    std::filesystem::create_directory(folder.File("game/savedata"));
    const std::string outside = "../../../outside.pic"; // from modelpic/face to the test's folder
    Commander("Tam", 0, "tam");
    State().ParamsStock().Find("Tam")->m_faceTexture = outside;
    ASSERT_EQ(WriteSaveFile(State(), yf::SaveFileName(0)), 1);
    State().ParamsStock().Find("Tam")->m_faceTexture = "inside.pic";
    ASSERT_EQ(LoadSaveFile(State(), yf::SaveFileName(0)), 1);
    EXPECT_EQ(State().ParamsStock().Find("Tam")->m_faceTexture, outside);

    YFQmStatusWindow* window = Open(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textures.FindByName(outside), 0);
    EXPECT_EQ(textures.GetCount(), 0);
    // The same page shows a face inside the game folder.
    State().ParamsStock().Find("Tam")->m_faceTexture = "inside.pic";
    window->BuildPage();
    EXPECT_NE(textures.FindByName("inside.pic"), 0);
    wm.DestroyWindow(window->m_nId);
    sprites.ReleaseAll();
    textures.SetDevice(nullptr);
    yf::SetGameRoot(folder.Path());
}

// A commander whose every code lies outside its table, as a parameter file or a save may hold
// it: the page reads each as its readers answer, an empty name, fields of 0, no icon of its own.
TEST_F(StatusWindowTest, EveryCodeOutsideItsTableReadsAsNothing) {
    Commander("Tam", 0, "tam");
    YFQmUnitParam& tam = *Field().Unit(0);
    battleui::PutEveryCodeOutsideItsTable(tam);
    YFQmStatusWindow* window = Open(0);
    ASSERT_NE(window, nullptr);
    const Texts lines = TextLines(*window);
    const auto has = [&](const char* line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // No technique for an attribute outside the table; spells outside the table are empty slots.
    EXPECT_TRUE(has("456,180:なし"));
    EXPECT_TRUE(has("672,250:なし"));
    // The skills above 0 (17, 150, 32767) with the name that GetSkillName does not copy.
    EXPECT_TRUE(has("32,484:"));
    EXPECT_TRUE(has("32,503:"));
    EXPECT_TRUE(has("32,522:"));
    EXPECT_FALSE(has("32,541:"));
    // The secret stone: no name, no experience, no growth.
    EXPECT_TRUE(has("424,344:"));
    EXPECT_TRUE(has("424,366:Exp   0/  0"));
    EXPECT_TRUE(has("536,296:HPmax +0"));
    // Weapon, armour and accessory: carried (not 0), without names, every field 0.
    EXPECT_TRUE(has("436,416:"));
    EXPECT_TRUE(has("436,432:STR0/R0/H0%/C0%"));
    EXPECT_TRUE(has("436,482:"));
    EXPECT_TRUE(has("436,498:DEF0"));
    EXPECT_TRUE(has("424,548:"));
    EXPECT_FALSE(has("436,424:武器未装備"));
    // Icons: none for the own attribute (7), the defence attribute (7 again: the armour has none),
    // the class, the weapon kind and the stone; field 8 of the weapon and armour reads 0, "none";
    // field 22 of the armour reads 0, light armour.
    const auto icon = [&](float x, float y) {
        for (const int32_t id : window->m_pageParts) {
            const YFPicturePart* part = window->FindPart(id);
            if (part && part->m_nKind == YFPicturePart::kImage && part->m_fX == x && part->m_fY == y)
                return true;
        }
        return false;
    };
    for (const auto& [x, y] : {std::pair{500.0f, 20.0f},
                               {500.0f, 84.0f},
                               {375.0f, 15.0f},
                               {375.0f, 45.0f},
                               {392.0f, 416.0f},
                               {420.0f, 276.0f}})
        EXPECT_FALSE(icon(x, y)) << x << "," << y;
    for (const auto& [x, y] :
         {std::pair{500.0f, 52.0f}, {416.0f, 424.0f}, {392.0f, 482.0f}, {416.0f, 490.0f}, {392.0f, 548.0f}})
        EXPECT_TRUE(icon(x, y)) << x << "," << y;
}

TEST_F(StatusWindowTest, SoldierPanelsForTheGroupsMembers) {
    Commander("Tam", 0, "tam");
    Place(1, Unit("First", true, 0, "sol1"), 1, "sol1");
    Place(2, Unit("Second", true, 0, "sol1"), 1, "sol1");
    YFQmStatusWindow* window = Open(0);
    ASSERT_EQ(window->m_soldierWindows.size(), 2u);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_soldierWindows[0])->m_fLocalY, 4.0f);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_soldierWindows[1])->m_fLocalX, 664.0f);
    EXPECT_FLOAT_EQ(wm.FindWindow(window->m_soldierWindows[1])->m_fLocalY, 84.0f);
}

TEST_F(StatusWindowTest, TheReturnTellsTheOwnerAndCloses) {
    Commander("Tam", 0, "tam");
    YFQmStatusWindow* window = Open(0);
    const int32_t id = window->m_nId;
    Press(window, window->m_nReturnButton);
    ASSERT_EQ(owner->events.size(), 1u);
    EXPECT_EQ(owner->events[0].code, kEventStatusReturned);
    EXPECT_EQ(wm.FindWindow(id), nullptr);
}

TEST_F(StatusWindowTest, SubWindowsOpenOneAtATimeAndTheirChangesRebuildThePage) {
    Commander("Tam", 0, "tam");
    State().ParamsStock().Find("Tam")->m_weaponKinds.emplace_back(3); // axes
    ASSERT_EQ(SetInventoryCount(State(), kInventoryWeapons, 3, 1), 1);
    YFQmStatusWindow* window = Open(0);
    EXPECT_EQ(FindText(*window, "銅の斧"), nullptr);
    Press(window, window->m_nWeaponButton);
    ASSERT_EQ(window->m_subWindows.size(), 1u);
    auto* weapons = dynamic_cast<YFQmEquipWindow*>(wm.FindWindow(window->m_subWindows[0]));
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->m_nParentId, window->m_nId);
    ASSERT_EQ(weapons->m_wearButtons.size(), 1u);
    // The axe is worn: the window tells the status window, whose page names it.
    wm.PostEvent(weapons->m_nId, weapons->m_wearButtons[0], WE_CLICKED, 0, 0, 0, 0);
    wm.DispatchEvents();
    EXPECT_EQ(Field().GetParam(0, 60), 3);
    EXPECT_NE(FindText(*window, "銅の斧"), nullptr);
    // Another sub-window replaces it; so does a technique's detail.
    const int32_t weaponsId = weapons->m_nId;
    Press(window, window->m_nItemListButton);
    EXPECT_EQ(wm.FindWindow(weaponsId), nullptr);
    ASSERT_EQ(window->m_subWindows.size(), 1u);
    const int32_t listId = window->m_subWindows[0];
    EXPECT_NE(dynamic_cast<YFQmItemListWindow*>(wm.FindWindow(listId)), nullptr);
    window->OpenSpecialDetail(1, 6);
    EXPECT_EQ(wm.FindWindow(listId), nullptr);
    ASSERT_EQ(window->m_subWindows.size(), 1u);
    EXPECT_NE(dynamic_cast<YFQmSpecialDetailWindow*>(wm.FindWindow(window->m_subWindows[0])), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
