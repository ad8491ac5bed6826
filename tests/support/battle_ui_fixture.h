#pragma once
// The battle windows over an empty window manager with the three fonts and a texture manager,
// and the program's battle state reset for each test: the stage, the party, the soldier stock,
// the test units and the groups. Message boxes are recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "battle/battle_state.h"
#include "engine/render/texture_manager.h"
#include "game/data/battle_files.h"
#include "game/data/game_enums.h"
#include "game/rules/battle_field.h"
#include "game_folder.h"
#include "gui/sprites/font.h"
#include "gui/windows/picture_window.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "memory_file.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "script_probes.h"
#include "widget_fixture.h"

namespace battleui {

// A record on the field: alive, on the given side, led by commander, of the given type.
inline YFQmUnitParam Unit(const char* name, bool ally, int16_t commander, const char* type = "sol1") {
    YFQmUnitParam u;
    std::memset(&u, 0, sizeof(u));
    std::strncpy(u.m_name, name, sizeof(u.m_name) - 1);
    std::strncpy(u.m_unitType, type, sizeof(u.m_unitType) - 1);
    u.m_maxHp = u.m_hp = 40;
    u.m_maxMp = 4;
    u.m_str = u.m_def = u.m_agl = u.m_mag = 10;
    u.m_mov = 4;
    u.m_comLv = 3;
    u.m_side = ally ? 1 : 0;
    u.m_alive = 1;
    u.m_onField = 1;
    u.m_commander = commander;
    return u;
}

// Every code of a record outside its table, below, at and beyond the tables' ends: weapon,
// armour, accessory, secret stone, attribute, class, weapon kind, the ten spells and five skills;
// the record may use magic, so that its spell slots are read.
inline void PutEveryCodeOutsideItsTable(YFQmUnitParam& u) {
    u.m_weapon = 150;
    u.m_armor = 30;
    u.m_accessory = -1;
    u.m_jewel = 20;
    u.m_attribute = 7;
    u.m_class = 5;
    u.m_weaponKind = 6;
    u.m_magicCapable = 1;
    const int16_t spells[10] = {20, -1, 150, 32767, -32768, 21, 99, 1000, -2, 20};
    const int16_t skills[5] = {17, -1, 150, 32767, -32768};
    std::memcpy(u.m_spells, spells, sizeof(spells));
    std::memcpy(u.m_skills, skills, sizeof(skills));
}

// The single-record parameter file of a record, as datakit writes it.
inline std::vector<uint8_t> RecordFile(const YFQmUnitParam& u) {
    yf::test::MemoryFile file = yf::test::MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        YFQmBattleFiles::WriteUnitParamRecord(archive, &u);
    }
    return file.Bytes();
}

inline std::string Sjis(const char* utf8) {
    return yf::platform::Sjis(utf8);
}

class BattleUiTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        for (const auto& [name, w, h] : {std::tuple{"12dot", 12, 14}, std::tuple{"14dot", 14, 16}}) {
            auto* font = new YFFont();
            font->Configure(w, h, w, h, 256, 256, false, false);
            sprites.RegisterFont(font, name);
        }
        sprites.SetTextureManager(&textures);
        yf::platform::SetMessageBoxSink(&boxes);
        YFQmBattleState& state = State();
        state.CreateBattleObjects(); // once for the program
        state.EndBattle();
        state.ParamsStock().Clear();
        state.SoldierStock()->Clear();
        Field().FillTestUnits();
        for (int32_t unit = 0; unit < 36; ++unit)
            State().ClearUnit(unit);
        Field().ClearInventory();
        state.SetVictoryConditionText(Sjis("敵の全滅"));
        state.SetStageCodes(kWeatherFine, kTimeMorning, kTerrainSteep);
        state.RebuildUnitGroups();
    }
    void TearDown() override {
        WidgetTest::TearDown();
        sprites.ReleaseAll();
        sprites.SetTextureManager(nullptr);
        yf::platform::SetMessageBoxSink(nullptr);
        for (int32_t unit = 0; unit < 36; ++unit)
            State().ClearUnit(unit);
        State().RebuildUnitGroups();
    }

    static YFQmBattleState& State() { return YFQmBattleState::Instance(); }
    static YFQmBattleField& Field() { return *State().BattleField(); }

    // Writes the record into the slot with its source, then regroups.
    void Place(int32_t slot, const YFQmUnitParam& record, int32_t sourceKind = 2, const char* source = "") {
        ASSERT_EQ(State().PlaceUnit(slot, &record, sourceKind, source), 1);
        State().RebuildUnitGroups();
    }

    // The Shift-JIS text of a text part.
    std::string PartText(int32_t spriteId) const {
        const YFFontText* text = Text(spriteId);
        std::string bytes;
        for (const char16_t code : text->m_codes) {
            if (code > 0xFF)
                bytes += static_cast<char>(code >> 8);
            bytes += static_cast<char>(code & 0xFF);
        }
        return bytes;
    }
    // The first text part of the window with that text (given in UTF-8), or null.
    const YFPicturePart* FindText(const YFPictureWindow& window, const std::string& utf8) const {
        const std::string wanted = yf::platform::Sjis(utf8);
        for (const YFPicturePart& part : window.m_parts)
            if (part.m_nKind == YFPicturePart::kText && PartText(part.m_nSpriteId) == wanted)
                return &part;
        return nullptr;
    }
    // Every text part of the window as "x,y:text" in UTF-8, in part order.
    std::vector<std::string> TextLines(const YFPictureWindow& window) const {
        std::vector<std::string> out;
        for (const YFPicturePart& part : window.m_parts) {
            if (part.m_nKind != YFPicturePart::kText)
                continue;
            out.push_back(std::to_string(static_cast<int>(part.m_fX)) + "," +
                          std::to_string(static_cast<int>(part.m_fY)) + ":" +
                          yf::platform::SjisToUtf8(PartText(part.m_nSpriteId)));
        }
        return out;
    }
    std::vector<std::string> Boxes() { return yf::test::BoxTexts(boxes, true); }

    // A commander of the party joined to the slot (its group leader), as the stage script does.
    void Commander(const char* name, int32_t slot, const char* type) {
        YFQmUnitParam record = Unit(name, true, static_cast<int16_t>(slot), type);
        ASSERT_EQ(State().StoreParamsStockEntry(name, &record), 1);
        ASSERT_GT(State().JoinAllyCommander(name, slot, true, false, true), 0);
        State().RebuildUnitGroups();
    }
    // A soldier type with its parameter file in the game folder.
    void SoldierType(const char* id, const char* display, const YFQmUnitParam& record) {
        const std::string file = std::string(id) + ".par";
        folder.Write("data/btl_param/" + file, RecordFile(record));
        YFQmSoldierInfo info;
        info.m_soldierId = id;
        info.m_parameterFile = file;
        info.m_displayName = Sjis(display);
        info.m_iconWidth = info.m_iconHeight = 32;
        State().AddSoldierInfo(info);
    }

    yf::test::GameFolder folder;
    YFTextureManager textures;
    yf::platform::RecordingMessageBoxSink boxes;
};

} // namespace battleui
