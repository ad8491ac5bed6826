// The party between battles and the stage set-up: moving commanders and soldiers between the
// stocks and the unit slots of the battle field.
#include <cstring>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"

namespace {
// Slots go in threes with the commander first: 6, 7 and 8 all give 6. Callers check the slot
// beforehand.
int32_t TrioCommander(int32_t slot) {
    return slot - slot % 3;
}
} // namespace

int32_t YFQmBattleData::SerializeParamsStock(YFBinaryArchive& archive) {
    return m_paramsStock.Serialize(archive);
}

int32_t YFQmBattleData::StoreParamsStockEntry(const std::string& name, const YFQmUnitParam* record) {
    if (!record)
        return -1;
    // Only the record of an existing entry is overwritten, which keeps its soldier assignment
    // across a write-back.
    if (YFQmParamsStockEntry* entry = m_paramsStock.Find(name)) {
        entry->m_record = *record;
        return 1;
    }
    auto entry = std::make_unique<YFQmParamsStockEntry>();
    entry->m_record = *record;
    m_paramsStock.Add(std::move(entry), name);
    return 1;
}

// Copies a unit's current record from the field into the stock. When the field cannot supply the
// record, the stock stays as it was.
int32_t YFQmBattleData::WriteBackUnit(const std::string& name, int32_t slot) {
    YFQmUnitParam record;
    if (!m_battleField || !m_battleField->GetUnitParam(slot, &record))
        return -1;
    return StoreParamsStockEntry(name, &record);
}

// Indexes without a check, so the caller must pass a valid index. The remaining fields, such as
// the name, keep their values.
void YFQmBattleData::ResetInfoSource(int32_t index) {
    YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(index)];
    info.m_sourceKind = YFQmBattleUnitInfo::kNone;
    info.m_sourceName.clear();
    info.m_onField = 0;
}

// Only takes units off the field and forgets their sources; the unit records keep their other
// values. The groups are cleared last through a virtual that does nothing in this class.
int32_t YFQmBattleData::ResetStage() {
    if (!m_battleField)
        return -1;
    for (int32_t slot = 0; slot < YFQmBattleField::kUnitCount; ++slot)
        m_battleField->Unit(slot)->m_onField = 0;
    for (int32_t index = 0; index < kUnitInfoCount; ++index)
        ResetInfoSource(index);
    ClearUnitGroups();
    return 1;
}

// Does not regroup, so existing unit groups are left as they are.
int32_t YFQmBattleData::ClearUnit(int32_t slot) {
    if (!m_battleField || !YFQmBattleField::ValidUnit(slot))
        return -1;
    m_battleField->Unit(slot)->m_onField = 0;
    ResetInfoSource(slot);
    return 1;
}

int32_t YFQmBattleData::PlaceUnit(int32_t slot, const YFQmUnitParam* record, int32_t sourceKind,
                                  const std::string& sourceName) {
    if (!m_battleField || !record || !YFQmBattleField::ValidUnit(slot))
        return -1;
    // A copy, because the commander depends on the slot and the caller's record must not change:
    // slot 7 gets commander 6.
    YFQmUnitParam copy = *record;
    copy.m_commander = static_cast<int16_t>(TrioCommander(slot));
    if (!m_battleField->SetUnitParam(slot, copy))
        return -1;
    // Reached only once the field has accepted the record, so a refused unit keeps its old source.
    // The entry's m_onField is not set here.
    YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(slot)];
    info.m_sourceKind = sourceKind;
    info.m_sourceName = sourceName;
    return 1;
}

int32_t YFQmBattleData::JoinAllyCommander(const std::string& name, int32_t slot, bool useSoldiers,
                                          bool indoor, bool writeRecord) {
    YFQmParamsStockEntry* entry = m_paramsStock.Find(name);
    if (!m_battleField || !entry || !YFQmBattleField::ValidUnit(slot))
        return -1;
    // Without writeRecord the unit on the field keeps its present values; DeploySoldier relies on
    // this so that the older stock record does not replace them.
    if (writeRecord) {
        entry->m_record.m_commander = static_cast<int16_t>(TrioCommander(slot));
        if (!m_battleField->SetUnitParam(slot, entry->m_record))
            return -1;
    }
    YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(slot)];
    info.m_sourceKind = YFQmBattleUnitInfo::kFromParamsStock;
    info.m_sourceName = name;
    if (!useSoldiers)
        return 1;

    // The soldier's record, when its definition and parameter file can be read.
    YFQmUnitParam soldier;
    // Fills the shared soldier record and is true only when the id is not empty, has a definition
    // and its parameter file loads.
    auto readSoldier = [&](const std::string& id) {
        const YFQmSoldierInfo* def = id.empty() ? nullptr : FindSoldierInfo(id);
        return def && LoadUnitParamFile(def->m_parameterFile, &soldier) > 0;
    };
    // A copy, so the id still names the soldier after the slot is emptied below.
    const std::string id = entry->GetSoldier(0);
    if (indoor && readSoldier(id) && soldier.m_large) {
        // Large soldiers never enter an indoor stage: back to the stock.
        if (!m_soldierStock)
            return -1;
        entry->SetSoldierSlot(0, "");
        m_soldierStock->Add(id);
    }
    // Read again because the indoor check may have emptied the slot; an empty id then places
    // nobody. On an outdoor stage this is the first time the record is loaded.
    const std::string kept = entry->GetSoldier(0);
    // The soldier takes the slot after the commander, so slot has to be the first of its three:
    // commander 6, soldier 7. The return value covers the commander only.
    if (readSoldier(kept))
        PlaceUnit(slot + 1, &soldier, YFQmBattleUnitInfo::kFromSoldierStock, kept);
    return 1;
}

// Writes units that came from the params stock back to it and drops their fallen soldiers. One
// failure makes the result -1, but the loop still handles the remaining units.
int32_t YFQmBattleData::WriteBackParams() {
    if (!m_battleField)
        return -1;
    int32_t result = 1;
    for (int32_t index = 0; index < kUnitInfoCount; ++index) {
        YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(index)];
        if (!info.m_onField || info.m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock ||
            info.m_sourceName.empty())
            continue;
        if (WriteBackUnit(info.m_sourceName, index) <= 0)
            result = -1;
        // Marks the unit as written, so a second call skips it. CommanderEntryOf then gives null
        // for it too, and soldiers cannot be deployed or withdrawn there until it joins again. The
        // source name stays, as the lookup below needs it.
        info.m_sourceKind = YFQmBattleUnitInfo::kNone;
        if (!info.m_leader)
            continue;
        int32_t members[2] = {-1, -1};
        // Looked up after the write-back, which may just have added the entry.
        YFQmParamsStockEntry* entry = m_paramsStock.Find(info.m_sourceName);
        if (!GetGroupMembers(index, members) || !entry) {
            result = -1;
            continue;
        }
        // A soldier lost in battle does not return to the stock; a survivor stays assigned.
        for (int32_t member : members) {
            // Skips the -1 that stands for no member.
            if (!ValidInfo(member))
                continue;
            const YFQmBattleUnitInfo& soldier = m_unitInfos[static_cast<size_t>(member)];
            if (soldier.m_sourceKind == YFQmBattleUnitInfo::kFromSoldierStock && !soldier.m_alive)
                entry->ClearSoldier(soldier.m_sourceName);
        }
    }
    return result;
}

YFQmParamsStockEntry* YFQmBattleData::CommanderEntryOf(int32_t index) {
    if (!ValidInfo(index))
        return nullptr;
    const YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(index)];
    if (!info.m_leader || !info.m_onField || !info.m_alive ||
        info.m_sourceKind != YFQmBattleUnitInfo::kFromParamsStock || info.m_sourceName.empty())
        return nullptr;
    return m_paramsStock.Find(info.m_sourceName);
}

int32_t YFQmBattleData::DeploySoldier(int32_t index, const std::string& soldierId) {
    if (!m_battleField || !m_soldierStock)
        return -1;
    YFQmParamsStockEntry* entry = CommanderEntryOf(index);
    if (!entry)
        return -1;
    if (entry->HasSoldier())
        return -10;
    // The slot is filled first and emptied again when the stock cannot give the soldier, so a
    // refusal leaves the commander without one.
    entry->SetSoldierSlot(0, soldierId);
    if (m_soldierStock->Take(soldierId) <= 0) {
        entry->SetSoldierSlot(0, "");
        return -1;
    }
    // A copy, because JoinAllyCommander assigns to the very field this name comes from.
    const std::string name = m_unitInfos[static_cast<size_t>(index)].m_sourceName;
    const int32_t joined = JoinAllyCommander(name, index, true, m_terrain == kTerrainIndoor, false);
    // Runs even when the join failed, so the groups are rebuilt from whatever is on the field now.
    const int32_t rebuilt = RebuildUnitGroups();
    return joined > 0 && rebuilt > 0 ? 1 : -1;
}

// Takes a living soldier off the field and returns it to the stock. The commander is found through
// the unit's own record, and it must still be a living leader on the field. These checks come
// before the first change.
int32_t YFQmBattleData::WithdrawSoldier(int32_t index) {
    if (!m_battleField || !m_soldierStock || !ValidInfo(index))
        return -1;
    YFQmBattleUnitInfo& info = m_unitInfos[static_cast<size_t>(index)];
    if (info.m_leader || !info.m_onField || !info.m_alive ||
        info.m_sourceKind != YFQmBattleUnitInfo::kFromSoldierStock || info.m_sourceName.empty())
        return -1;
    YFQmUnitParam record;
    if (!m_battleField->GetUnitParam(index, &record))
        return -1;
    YFQmParamsStockEntry* commander = CommanderEntryOf(record.m_commander);
    if (!commander)
        return -1;
    record.m_onField = 0;
    if (!m_battleField->SetUnitParam(index, record))
        return -1;
    // Starts the entry afresh but keeps both names; the source name is still needed to clear the
    // commander's slot and refill the stock.
    YFQmBattleUnitInfo reset;
    reset.m_name = info.m_name;
    reset.m_sourceName = info.m_sourceName;
    info = reset;
    // The stock gets the soldier only after the commander has given it up, so it is not counted in
    // both places.
    if (commander->ClearSoldier(info.m_sourceName) != 1)
        return -1;
    m_soldierStock->Add(info.m_sourceName);
    return RebuildUnitGroups() > 0 ? 1 : -1;
}
