#pragma once
// The status sub-windows over an empty window manager with the three fonts: the program's
// battle state with a cleared inventory and one commander of the party, "hero", in slot 0 (its
// group's leader, from the params stock), and a window standing in for the status window that
// records what the sub-windows tell it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "game/data/item_database.h"
#include "game/data/params_stock.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/message_box_window.h"
#include "gui/windows/picture_window.h"
#include "platform/text/sjis.h"
#include "screens/party/status_sub_windows.h"
#include "widget_fixture.h"

namespace partytest {

class StatusSubWindowTest : public yf::test::WidgetTest {
protected:
    static constexpr int32_t kHero = 0;

    void SetUp() override {
        WidgetTest::SetUp();
        for (const auto& [name, size] : {std::pair{"12dot", 12}, std::pair{"14dot", 14}}) {
            auto* font = new YFFont();
            font->Configure(size, size, size, size + 2, 256, 256, false, false);
            sprites.RegisterFont(font, name);
        }
        YFQmBattleState& state = State();
        if (!state.IsCreated()) {
            ASSERT_EQ(state.CreateBattleObjects(), 1);
        }
        ResetParty();
        YFQmUnitParam hero;
        std::memset(&hero, 0, sizeof(hero));
        std::strncpy(hero.m_name, "hero", sizeof(hero.m_name) - 1);
        std::strncpy(hero.m_unitType, "sol1", sizeof(hero.m_unitType) - 1);
        hero.m_maxHp = hero.m_hp = 40;
        hero.m_side = 1;
        hero.m_alive = 1;
        hero.m_onField = 1;
        hero.m_magicCapable = 1;
        hero.m_attribute = 1; // light
        hero.m_jewel = 2;
        ASSERT_EQ(state.StoreParamsStockEntry("hero", &hero), 1);
        YFQmParamsStockEntry* entry = state.ParamsStock().Find("hero");
        ASSERT_NE(entry, nullptr);
        for (const int32_t kind : {1, 3}) // swords and axes
            entry->m_weaponKinds.emplace_back(kind);
        entry->m_armorKinds.emplace_back(0); // light armour
        ASSERT_GT(state.JoinAllyCommander("hero", kHero, false, false, true), 0);
        state.RebuildUnitGroups();
        std::string source;
        ASSERT_EQ(GetUnitSourceName(state, kHero, &source), 1);

        owner = Recorder(root, 0.0f, 0.0f, 800.0f, 600.0f);
    }
    void TearDown() override {
        WidgetTest::TearDown();
        ResetParty();
        // The item database is the program's: what a test changed goes back.
        for (auto it = m_changedFields.rbegin(); it != m_changedFields.rend(); ++it)
            Items().SetField(it->category, it->item, it->field, it->value);
    }
    // Sets a field of the item database until the test ends.
    void SetItemField(YFQmItemDatabase::Category category, int item, int field, int value) {
        m_changedFields.push_back({category, item, field, FieldOf(category, item, field)});
        Items().SetField(category, item, field, value);
    }
    static void ResetParty() {
        YFQmBattleState& state = State();
        for (int32_t unit = 0; unit < 36; ++unit)
            state.ClearUnit(unit);
        state.ParamsStock().Clear();
        state.RebuildUnitGroups();
        Field().ClearInventory();
        int none[20] = {};
        Field().SetJewels(none);
    }

    static YFQmBattleState& State() { return YFQmBattleState::Instance(); }
    static YFQmBattleField& Field() { return *State().BattleField(); }
    static YFQmItemDatabase& Items() { return *Field().Items(); }
    static int32_t Count(int32_t category, int32_t item) {
        int32_t count = -1;
        GetInventoryCount(State(), category, item, &count);
        return count;
    }
    static void SetCount(int32_t category, int32_t item, int32_t count) {
        ASSERT_EQ(SetInventoryCount(State(), category, item, count), 1);
    }

    // Opens the sub-window over the stand-in status window.
    template <typename W> W* Open(YFQmStatusSubWindow which, int32_t unit = kHero) {
        const int32_t id = OpenStatusSubWindow(owner->m_nId, which, unit);
        EXPECT_NE(id, 0);
        auto* window = dynamic_cast<W*>(wm.FindWindow(id));
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The button's click as it reaches its owner, delivered.
    void Press(const YFGuiWindow& window, int32_t button) {
        ASSERT_NE(button, 0);
        wm.PostEvent(window.m_nId, button, WE_CLICKED, 0, 0, 0, 0);
        wm.DispatchEvents();
    }
    // How many "changed" events the status window got (taken).
    int32_t TakeChanges() {
        int32_t n = 0;
        for (const YFWindowEvent& event : owner->events)
            n += event.code == kEventSubWindowChanged ? 1 : 0;
        owner->events.clear();
        return n;
    }

    // The Shift-JIS bytes of a text part as UTF-8.
    std::string PartText(int32_t spriteId) const {
        const YFFontText* text = Text(spriteId);
        std::string bytes;
        for (const char16_t code : text->m_codes) {
            if (code > 0xFF)
                bytes += static_cast<char>(code >> 8);
            bytes += static_cast<char>(code & 0xFF);
        }
        return yf::platform::SjisToUtf8(bytes);
    }
    // "x,y:text" (UTF-8) of the given parts that are texts, in order.
    std::vector<std::string> TextsOf(YFPictureWindow& window, const std::vector<int32_t>& parts) const {
        std::vector<std::string> out;
        for (const int32_t id : parts) {
            const YFPicturePart* part = window.FindPart(id);
            if (part && part->m_nKind == YFPicturePart::kText)
                out.push_back(std::to_string(static_cast<int>(part->m_fX)) + "," +
                              std::to_string(static_cast<int>(part->m_fY)) + ":" + PartText(id));
        }
        return out;
    }
    // Every text part of the window.
    std::vector<std::string> AllTexts(YFPictureWindow& window) const {
        std::vector<int32_t> parts;
        for (const YFPicturePart& part : window.m_parts)
            parts.push_back(part.m_nSpriteId);
        return TextsOf(window, parts);
    }
    // The lines of every notice box open, then closes them.
    std::vector<std::string> TakeNotices() {
        std::vector<std::string> lines;
        std::vector<int32_t> boxes;
        wm.SortWindowsByDepth();
        for (int32_t i = 0; i < wm.GetSortedWindowCount(); ++i)
            if (auto* box = dynamic_cast<YFMessageBox*>(wm.GetSortedWindow(i))) {
                boxes.push_back(box->m_nId);
                for (const YFPicturePart& part : box->m_parts)
                    if (part.m_nKind == YFPicturePart::kText)
                        lines.push_back(PartText(part.m_nSpriteId));
            }
        for (const int32_t id : boxes)
            wm.DestroyWindow(id);
        return lines;
    }
    // Whether the window exists and is shown.
    bool Shown(int32_t id) const {
        const YFGuiWindow* window = wm.FindWindow(id);
        return window && window->IsShown();
    }

    yf::test::RecordingWindow* owner = nullptr;

private:
    static int FieldOf(YFQmItemDatabase::Category category, int item, int field) {
        const YFQmItemDatabase& items = Items();
        switch (category) {
        case YFQmItemDatabase::kConsumable:
            return items.GetConsumableField(item, field);
        case YFQmItemDatabase::kWeapon:
            return items.GetWeaponField(item, field);
        case YFQmItemDatabase::kArmor:
            return items.GetArmorField(item, field);
        case YFQmItemDatabase::kJewel:
            return items.GetJewelField(item, field);
        case YFQmItemDatabase::kAccessory:
            return items.GetAccessoryField(item, field);
        case YFQmItemDatabase::kScroll:
            return items.GetScrollField(item, field);
        }
        return 0;
    }
    struct ChangedField {
        YFQmItemDatabase::Category category;
        int item, field, value;
    };
    std::vector<ChangedField> m_changedFields;
};

} // namespace partytest
