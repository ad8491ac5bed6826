#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/item_database.h"
#include "game/data/magic_table.h"
#include "game/data/special_table.h"
#include "game/rules/battle_map_grid.h"
#include "game/rules/random_int.h"
#include "game/rules/unit_param.h"

class YFBinaryArchive;

// One thing that happened in a rule: the unit, the event code (0 marks a free entry) and a value.
struct YFQmBattleEvent {
    int32_t m_unit = 0;
    int32_t m_code = 0;
    int32_t m_value = 0;
};

// Battle event codes.
namespace yf::battle_event {
constexpr int kHpRestored = 1;
constexpr int kFellAsleep = 2;
constexpr int kPoisoned = 3;
constexpr int kFrightened = 4;
constexpr int kConfused = 5;
constexpr int kCharmed = 6;
constexpr int kJewelLevelUp = 7;
constexpr int kDamage = 8;
constexpr int kDied = 9;
constexpr int kEvaded = 13;
constexpr int kItemObtained = 15;
constexpr int kResisted = 16;
constexpr int kWokeUp = 22;
constexpr int kPoisonWoreOff = 23;
constexpr int kFearWoreOff = 24;
constexpr int kConfusionWoreOff = 25;
constexpr int kCharmWoreOff = 26;
constexpr int kHealthy = 27;
} // namespace yf::battle_event

// Actions the computer side chooses for a unit.
namespace yf::computer_action {
constexpr int kNothing = 11;
constexpr int kMove = 12;
constexpr int kAttack = 13;
constexpr int kMagic = 14;
constexpr int kDefence = 15;
constexpr int kSpecial = 16;
} // namespace yf::computer_action

// Everything a battle is fought on: the 36 unit records (slots 0..17 the player's side, 18..35
// the enemy side, in groups of three with the commander first), the party's inventory counters,
// each unit's range layers, the battle event queue, the skill names and the victory condition.
// Its methods are the battle rules. Unit arguments are slot numbers; 40 means no unit.
class YFQmBattleField {
public:
    static constexpr int kUnitCount = 36;
    static constexpr int kNoUnit = 40;
    static constexpr int kEventCount = 50;
    static constexpr int kKeyUnitCount = 6;
    static constexpr int kSkillCount = 17;
    static constexpr int kPathSize = 20;

    YFQmBattleField();
    virtual ~YFQmBattleField();
    YFQmBattleField(const YFQmBattleField&) = delete;
    YFQmBattleField& operator=(const YFQmBattleField&) = delete;

    static bool ValidUnit(int unit) { return unit >= 0 && unit < kUnitCount; }

    // --- set-up ---
    void AttachGrid(std::unique_ptr<YFQmBattleMapGrid> grid);
    void AttachItemDatabase(std::unique_ptr<YFQmItemDatabase> database);
    YFQmBattleMapGrid* Grid() const { return m_grid.get(); }
    YFQmItemDatabase* Items() const { return m_items.get(); }
    // The record of a slot, null outside 0..35.
    YFQmUnitParam* Unit(int unit);
    const YFQmUnitParam* Unit(int unit) const;
    // The stage situation the stat bonuses read: terrain and weather as the stage codes; the time
    // of day 0..3 (morning, daytime, evening, night) becomes the time word (1 evening, 2 night).
    void SetStageSituation(int terrain, int timeOfDay, int weather);
    // Back to no stage (all three words 0), as outside a battle: no situation term, and the
    // indoor skill counts for the COM-LV modifier.
    void ClearStageSituation() { SetStageSituation(0, 0, 0); }
    int GetTerrainWord() const { return m_terrain; }
    int GetTimeWord() const { return m_timeOfDay; }
    int GetWeatherWord() const { return m_weather; }

    // --- unit records and parameter access ---
    int GetParam(int unit, int kind) const;
    int SetParam(int unit, int kind, int value);
    bool GetParamFlag(int unit, int kind) const;
    void GetUnitName(int unit, char* buffer) const;
    bool HasMoved(int unit) const;
    bool HasActed(int unit) const;
    bool IsAlly(int unit) const;
    bool GetUnitParam(int unit, YFQmUnitParam* record) const;
    bool SetUnitParam(int unit, const YFQmUnitParam& record);
    // The "QMPARAM" set of 36 records: 1. The archive's file exception (a wrong tag, a short set)
    // passes to the caller; a wrong tag changes no slot, a short set leaves the records read before
    // the damage. The records are kept as read, codes outside their tables included.
    int32_t SerializeUnitSet(YFBinaryArchive& archive);
    int GetActionCount(int unit) const;
    int GetWaitTurns(int unit) const;
    void SetWaitTurns(int unit, int turns);
    void SetKeyman(int slot, int unit);
    int GetKeyman(int slot) const; // -1 outside 0..5
    bool HasEquipmentProperty(int unit, int field) const;
    bool IsAilmentImmune(int unit) const;
    void FillTestUnits();

    // --- battle start, turns, events, end ---
    void ResetUnitsForBattle();
    void PlaceUnitsOnField();
    void PlaceAllUnits();
    // The on-field commander whose group acts now, or -1 after the charges grew (call again;
    // -1 every time only when no commander is on the field).
    int NextActingCommander();
    void TickStatusCounters(int commander);
    bool CheckBattleEnd(bool* victory) const;
    bool IsGroupDone(int commander) const;
    int FindUncontrolledUnit() const;
    bool IsUncontrolled(int unit) const;
    bool IsAlive(int unit) const;
    bool IsCommander(int unit) const;
    bool IsMagicCapable(int unit) const;
    bool IsActiveOnField(int unit) const;
    void Defend(int unit);
    // Marks the unit as moved and acted and sets its action flag (it guards): a defending unit.
    void MarkActed(int unit) { Defend(unit); }
    void MarkMovedAndActed(int unit);
    void ClearBattleEvents();
    void PushBattleEvent(int unit, int code, int value);
    bool PopBattleEvent(int* unit, int* code, int* value);
    void SetVictoryCondition(int type);
    int GetVictoryCondition() const { return m_victoryType; }

    // --- inventory counters used by the rules ---
    // Adds one of an item number (0..7 potions, 10..56 weapons, 60..75 armour, 80..96
    // accessories, 100..115 books, 120..127 jewels) to its counter, at most 99.
    void AddItem(int number);
    int GetJewelExp(int jewel) const;
    void SetJewelExp(int jewel, int value);
    int GetConsumableCount(int index) const;
    int GetWeaponCount(int index) const;
    int GetArmorCount(int index) const;
    int GetAccessoryCount(int index) const;
    int GetJewelCount(int index) const;

    // --- skills ---
    void InitSkillNames();
    bool HasSkill(int unit, int skill) const;
    void GetUnitSkills(int unit, int* out) const;
    void SetUnitSkills(int unit, const int* in);
    void GetSkillName(int skill, char* buffer) const;

    // --- stat bonuses, command range and movement ---
    int GetStrBonus(int unit) const;
    int GetDefBonus(int unit) const;
    int GetAglBonus(int unit) const;
    int GetMagBonus(int unit) const;
    int GetCommandBonus(int unit) const;
    int GetComLvBonus(int unit) const;
    int GetMoveRange(int unit) const;
    int GetMoveBonus(int unit) const;
    int GetMoveClass(int unit) const;

    // --- movement and ranges ---
    void ComputeMoveRange(int unit);
    void MarkMoveRange(int unit);
    // A cell the unit may end its move on (a large unit: its 3 x 3 area from the corner).
    bool IsMoveDestination(int unit, int x, int y) const;
    void GetMovePath(int unit, int x, int y, int* steps) const;
    void MoveUnit(int unit, int x, int y);
    void RemoveFromGrid(int unit);
    void ComputeAttackRange(int unit, int range);
    void ComputeAttackRangeFrom(int unit, int range, int x, int y);
    void ComputeCounterRange(int unit, int range);
    void ComputeCounterRangeFrom(int unit, int range, int x, int y);
    void MarkAttackRange(int unit);
    void MarkAttackRangeFrom(int unit, int x, int y);
    void FlagUnitsInRange(int unit);
    void ShowRange(int unit);
    bool CollectSimultaneousAttackers(int commander, int target);
    int PopSimultaneousAttacker();
    // A unit's range layers at a cell: cost (-1 unreached), mark, stop. 0 outside the grid.
    int GetRangeCost(int unit, int x, int y) const;
    int GetRangeMarkOf(int unit, int x, int y) const;
    int GetRangeStop(int unit, int x, int y) const;
    int GetScratchMark(int x, int y) const;

    // --- attacks, damage and experience ---
    int ResolveAttack(int attacker, int defender, int* critical);
    void ApplyDamage(int unit, int damage);
    void AwardJewelExperience(int victim);
    int GetDefenceAttribute(int unit) const;
    bool CanAttackTwice(int attacker, int defender) const;
    bool CanCounterAttack(int defender, int attacker);
    void ForecastAttack(int attacker, int defender, int* damage, int* hit, int* critical) const;

    // --- spells ---
    void InitMagicTable();
    const YFQmMagicTable& MagicTable() const { return m_magicTable; }
    // Copies the records of the unit's non-empty slots (out holds at least 10); returns the count.
    int GetUnitSpells(YFQmMagicInfo* out, int unit) const;
    bool GetSpellSlots(int* out, int unit) const; // ten slots
    bool SetSpellSlots(const int* in, int unit);
    void MarkSpellAimRange(int unit, int spell);
    void MarkSpellArea(int unit, int spell, int x, int y);
    void CastSpell(int unit, int spell);
    void GetSpellName(int spell, char* buffer) const; // at most 32 bytes
    int GetSpellAttribute(int spell) const;           // 0 outside 0..19
    void ClearRangeLayers(int unit);
    void ShowCostLayer(int unit);
    // Marks the unit's mark layer from (x, y) within budget steps over terrain below 2; filter
    // 0 spares the caster's side, 1 all but the starting cell's unit, 2 the other side, 3 none.
    void MarkRangeFlood(int x, int y, int unit, int budget, int from, int filter);

    // --- inventory blocks, item names and items in battle ---
    // Whole categories copied to and from a caller's array of the category's size.
    void GetConsumables(int* out) const; // 30
    void SetConsumables(const int* in);
    void GetWeapons(int* out) const; // 100
    void SetWeapons(const int* in);
    void GetArmours(int* out) const; // 30
    void SetArmours(const int* in);
    void GetAccessories(int* out) const; // 30
    void SetAccessories(const int* in);
    void GetJewels(int* out) const; // 20
    void SetJewels(const int* in);
    void GetScrolls(int* out) const; // 30
    void SetScrolls(const int* in);
    void ClearInventory();
    // The "QMEQUIP" record; a damaged record throws the archive's file exception and changes
    // no counter.
    int32_t SerializeInventory(YFBinaryArchive& archive);
    // Copies the name of an item number (buffer of at least 30 bytes) and returns its category
    // code 0..5; "Error" and 0 for a number that names no item.
    int GetItemName(int number, char* buffer) const;
    void MarkItemTargets(int user);
    void UseItem(int user, int consumable, int target);

    // --- special techniques ---
    // Only commanders and large units use techniques; the rules do nothing for other units.
    void InitSpecialTable();
    const YFQmSpecialTable& SpecialTable() const { return m_specialTable; }
    // Copies the techniques the unit may use (out holds 20) and ends the list with number 0.
    int ListSpecials(YFQmSpecialInfo* out, int unit) const;
    void MarkSpecialAimRange(int unit, int technique);
    void MarkSpecialArea(int unit, int technique, int x, int y);
    void UseSpecial(int unit, int technique);
    void GetSpecialName(int technique, char* buffer) const; // 1..30, at most 32 bytes

    // --- computer side's choices ---
    // The unit that acts next, -1 when none waits.
    int PickNextActingUnit() const;
    // The action the computer takes for a unit (yf::computer_action); 15 outside 0..35.
    int ChooseComputerAction(int unit);
    // The spell slot 0..9 the last ChooseComputerAction chose, -1 for none.
    int GetComputerSpellChoice() const { return m_computerSpell; }
    bool ChooseComputerMoveTarget(int unit, int* x, int* y);
    bool FindComputerAttackTarget(int unit, int* target);
    bool ChooseComputerSpellTarget(int unit, int spell, int* x, int* y);
    bool ChooseComputerSpecial(int unit, int* x, int* y);
    bool HasAdjacentEnemy(int unit) const;
    bool HasAdjacentEnemyAt(int unit, int x, int y) const;
    bool CanAttackFrom(int unit, int x, int y);
    bool IsWithinCommandRange(int unit, int x, int y) const;
    bool IsFreeOfAilments(int unit) const;
    bool HasOwnTechnique(int unit) const;
    bool UnitTypeIs(int unit, const char* code) const;
    void BuildMoveCandidates(int unit);
    int GetMoveCandidate(int x, int y) const; // 0 outside the grid
    bool ChooseSpecialApproachCell(int unit, int* x, int* y);
    bool ChooseSpellArea(int unit, int area, int* x, int* y);
    bool ChooseSpecialTarget(int unit, int technique, int* x, int* y);
    bool UnitOnCellSide(int unit, int x, int y, int* same) const;

private:
    struct RangeLayers {
        int32_t cost[YFQmBattleMapGrid::kCells];
        int32_t mark[YFQmBattleMapGrid::kCells];
        uint8_t stop[YFQmBattleMapGrid::kCells];
    };
    struct SkillName {
        int32_t id;
        char name[20];
    };

    // Item fields of a unit's equipment; 0 without an item database.
    int WeaponField(int unit, int field) const;
    int ArmorField(int unit, int field) const;
    int AccessoryField(int unit, int field) const;
    int EquipmentSum(int unit, int field) const; // weapon + armour + accessory
    // The valid commander slot of a unit, or -1 when its record names none.
    int CommanderOf(int unit) const;
    int StatBonus(int unit, int favouredStat) const;
    int SituationTerm(int unit) const;
    void PlaceUnit(int unit);
    void TickTimedState(int unit, int state, int wearOffEvent);

    void MoveFlood(int unit, int x, int y, int points, int direction, int side, int moveClass);
    void LargeMoveFlood(int unit, int x, int y, int points, int direction);
    void RangeFlood(int unit, int32_t* cost, int32_t* mark, int x, int y, int range, int direction,
                    bool start);
    void LargeRing(int unit, int32_t* mark, int x, int y);
    void AttackRangeInto(int unit, int32_t* cost, int32_t* mark, int range, int x, int y, bool fromCell);
    bool IsTargetOf(int unit, int other, bool start) const;
    bool RangeCoversUnit(const int32_t* mark, int target) const;
    void SetAilment(int unit, int state, int event, int damage);

    // Spells.
    bool FloodMarksOccupant(int unit, int other, int from, int filter) const;
    // A straight line of up to length cells from the unit's cell, ending before other terrain.
    void MarkLine(int unit, int dx, int dy, int length);
    void MarkSideUnits(int unit, bool ownSide);
    bool TrySpellAilment(int unit, int ailment);

    // Special techniques.
    bool CanUseSpecials(int unit) const;
    void ResetSpecialLayers(int unit);
    void MarkBand(int unit, int side, int length);
    void MarkThinLine(int unit, int side);
    void SpecialEffect(int unit, int technique, int target, int factor, bool hold);

    // Computer side.
    int ChooseComputerSpell(int unit);
    int EffectiveSide(int unit) const;
    bool IsAimedAt(int unit, int other) const;
    bool NeedsHelp(int unit, bool heal) const;
    void CountCell(int unit, int x, int y, int* own, int* other) const;

    // Inventory counters (they belong to the party and outlive battles).
    int32_t m_consumables[30];
    int32_t m_weapons[100];
    int32_t m_armors[30];
    int32_t m_jewels[20];
    int32_t m_accessories[30];
    int32_t m_scrolls[30];
    int32_t m_jewelExp[20];
    // Stage situation words.
    int32_t m_terrain = 0;
    int32_t m_timeOfDay = 0;
    int32_t m_weather = 0;
    int32_t m_victoryType = 0;
    std::array<int32_t, kKeyUnitCount> m_keyUnits;
    std::array<int32_t, kUnitCount> m_waitTurns;
    std::array<int32_t, kUnitCount> m_actionCounts;
    std::string m_startupFolder;
    std::array<uint8_t, kUnitCount> m_simultaneous;
    YFQmUnitParam m_units[kUnitCount];
    std::unique_ptr<YFQmBattleMapGrid> m_grid;
    std::unique_ptr<YFQmItemDatabase> m_items;
    std::vector<RangeLayers> m_layers; // one set per slot
    std::array<YFQmBattleEvent, kEventCount> m_events;
    std::array<SkillName, kSkillCount> m_skillNames;
    std::vector<int32_t> m_scratchCost;
    std::vector<int32_t> m_scratchMark;
    YFQmMagicTable m_magicTable;
    YFQmSpecialTable m_specialTable;
    std::array<int32_t, YFQmBattleMapGrid::kCells> m_candidates{}; // computer move and aim candidates
    int32_t m_computerSpell = -1;
};
