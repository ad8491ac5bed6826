#pragma once
// A battle state of its own with a game folder in a temporary directory, and unit records made
// by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "game/data/battle_files.h"
#include "game/rules/battle_field.h"
#include "game_folder.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace battletest {

// A record on the field: alive, on the given side, led by commander, of the given type.
inline YFQmUnitParam Record(const char* name, bool ally, int16_t commander, const char* type = "sol1",
                            bool large = false) {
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
    u.m_large = large ? 1 : 0;
    return u;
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

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_state.CreateBattleObjects(), 1);
        m_field = m_state.BattleField();
    }
    // Writes the record into the slot, cells included.
    void Place(int32_t slot, const YFQmUnitParam& record) { *m_field->Unit(slot) = record; }
    void DefineSoldier(const char* id, const char* file, const YFQmUnitParam& record) {
        m_folder.Write(std::string("data/btl_param/") + file, RecordFile(record));
        YFQmSoldierInfo info;
        info.m_soldierId = id;
        info.m_parameterFile = file;
        m_state.AddSoldierInfo(info);
    }

    yf::test::GameFolder m_folder;
    YFQmBattleState m_state;
    YFQmBattleField* m_field = nullptr;
};

} // namespace battletest
