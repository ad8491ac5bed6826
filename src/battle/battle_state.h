#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/battle_data.h"

class YFGuiWindow;
class YFQmArrangeState;
class YFQmBattleCharacterSet;
class YFQmBattleMessageStock;
class YFQmBattleScreenState;
class YFStateWindow;
namespace yf {
class ScopedBattleState;
}

// One commander group: its leader, up to two members (-1 for none), its place in its side's
// list and whether that list is the enemy's.
struct YFQmUnitGroup {
    int32_t m_leader = -1;
    int32_t m_members[2] = {-1, -1};
    int32_t m_groupNumber = 0;
    uint8_t m_enemy = 0;
};

// The battle module's state, one for the program, reached through Instance(). On top of the
// game data of the battle module it holds what a battle needs between script calls: the
// commander groups of both sides, the battle characters, the message stock of the current
// action, the stage's set-up and whether a battle runs. Main thread only.
class YFQmBattleState : public YFQmBattleData {
public:
    static constexpr uint32_t kStageFlagsAtInit = 3; // soldiers in use, set by a stage's start

    static YFQmBattleState& Instance();

    YFQmBattleState();
    ~YFQmBattleState() override;

    // Creates the objects of the battle module once, at start-up after the engine root: the
    // message stock, the battle characters (none made yet) and the game data (battle field with
    // map grid and item database, unit types, soldier stock, weapon infos). 1; -1 when already
    // created or when an object cannot be made.
    int32_t CreateBattleObjects();

    YFQmBattleMessageStock* MessageStock() const { return m_messages.get(); }
    YFQmBattleCharacterSet* Characters() const { return m_characters.get(); }
    bool IsRunning() const { return m_running; }

    int32_t GetActingAllyCommander() const { return m_actingAllyCommander; }
    // How many turns so far, over all battles, handed the player the commands of a group.
    uint64_t PlayerTurnsTaken() const { return m_playerTurnsTaken; }
    void SetActingAllyCommander(int32_t unit) { m_actingAllyCommander = unit; }

    // --- stage ---
    // Starts a stage's set-up: stage flags 3, every unit off the field, the unit info reset and
    // no groups. 1; -1 without battle objects, or (after its box) while a battle runs.
    int32_t InitBattleStage();
    // Stores the stage's weather, time of day and terrain and hands them to the battle field,
    // whose stat bonuses read them as the situation panel tells the player, through the
    // deployment and the battle until EndBattle.
    void SetStageCodes(int32_t weather, int32_t timeOfDay, int32_t terrain);
    // Begins the battle on the stage set up (battle_start.cpp): loads the named parameter set
    // and battle map when given, places the units, makes the battle screen the current state
    // window with its windows, the grid, the camera "camera_battle" and the battle characters,
    // and sets the running flag. 1; -1 without battle objects or (after its box) when a battle
    // runs or its screen is still recorded.
    int32_t BeginBattleState(const std::string& paramSetName, const std::string& mapName);
    // Takes a battle down: running flag cleared, the battle field's stage situation cleared (the
    // battle state keeps the stage's codes), grid hidden, the screen's sub-state ended, no state
    // window, camera "default", battle characters removed. 1.
    int32_t EndBattle();

    // The battle screen of the running battle (remembered once found), or null.
    YFQmBattleScreenState* FindBattleScreenState();
    int32_t GetBattleScreenStateId() const { return m_battleScreenStateId; }

    // --- turns (battle_turn_loop.cpp) ---
    // One group's turn: "", "win", "lose", "quit", "title" or "error".
    std::string RunOneTurn();
    std::string ShowPhaseBanner(YFQmBattleScreenState* screen);
    std::string RunPlayerCommands(YFQmBattleScreenState* screen, int32_t commander);
    std::string RunComputerAction(YFQmBattleScreenState* screen, int32_t unit, const std::string& action);
    std::string RunPlayerMove(YFQmBattleScreenState* screen, int32_t unit);
    std::string ShowCommanderStatus(YFQmBattleScreenState* screen, int32_t unit, int32_t commander);
    bool IsGroupActed(int32_t commander) const;

    // --- the battle actions: "", "attacked", "cancel", "quit", "win" or "lose" ---
    // Attacks (battle_attack_actions.cpp): the player's commands 2 and 3, the computer's
    // "attack"; one blow with its log line, animation, death and banners.
    std::string RunPlayerAttack(YFQmBattleScreenState* screen, int32_t unit, bool simultaneous);
    std::string RunComputerAttack(YFQmBattleScreenState* screen, int32_t unit);
    std::string ExecuteAttack(YFQmBattleScreenState* screen, int32_t attacker, int32_t target,
                              const std::string& banner);
    std::string PlayAttackAnimation(YFQmBattleScreenState* screen, int32_t actor, int32_t target,
                                    int32_t damage, bool targetDead, bool critical);
    std::string PlayDeathAnimation(YFQmBattleScreenState* screen, int32_t unit);
    // Magic, techniques and items (battle_magic_actions.cpp, battle_special_actions.cpp).
    std::string RunPlayerMagic(YFQmBattleScreenState* screen, int32_t unit, int32_t spell);
    std::string RunComputerMagic(YFQmBattleScreenState* screen, int32_t unit);
    std::string PlayMagicAnimation(YFQmBattleScreenState* screen, int32_t actor, int32_t target,
                                   int32_t effect, int32_t damage, bool targetDead, bool special);
    std::string RunPlayerSpecial(YFQmBattleScreenState* screen, int32_t unit, int32_t technique);
    std::string RunComputerSpecial(YFQmBattleScreenState* screen, int32_t unit);
    std::string RunPlayerItem(YFQmBattleScreenState* screen, int32_t unit, int32_t item);
    // Spells and techniques after their rule is known: effect cell and targets to the screen,
    // cast, animation and the end of the action.
    // A non-empty casting name shows the computer's casting banner before the animation.
    std::string CastAndFinish(YFQmBattleScreenState* screen, int32_t unit, int32_t number,
                              const std::vector<int32_t>& targets, int32_t cellX, int32_t cellY, bool special,
                              const std::string& castingName);

    // --- waits and banners (battle_waits.cpp); false on quit ---
    bool WaitForCommand(YFQmBattleScreenState* screen, int32_t messageCount);
    bool WaitSeconds(YFQmBattleScreenState* screen, float seconds, int32_t messageCount);
    bool WaitCameraSettle(YFQmBattleScreenState* screen);
    void DrainBattleEvents();
    bool ShowStatusChangeMessages(YFQmBattleScreenState* screen);
    bool ShowItemGainMessages(YFQmBattleScreenState* screen);
    bool ShowLevelUpMessages(YFQmBattleScreenState* screen);

    // --- arrangement (battle/ui/arrange_run.cpp) ---
    // Shows the arrangement screen ("start" or "return") until the player finishes it: "",
    // "quit" when the program quits meanwhile, "error" (without battle objects, during a battle,
    // for another word).
    std::string RunArrange(const std::string& word);
    // Frames and up to messageLimit messages a pass until the state has finished: true; false
    // when quit was reported.
    bool WaitStateFinished(YFQmArrangeState* state, int32_t messageLimit);
    // The arrangement while it runs, or null.
    YFQmArrangeState* FindArrangeState();

    // --- unit info lookups (entries 0..39) ---
    int32_t GetUnitCell(int32_t entry, int32_t* x, int32_t* y) const;
    // The cell under the middle of the unit's footprint.
    int32_t GetUnitCenterCell(int32_t entry, int32_t* x, int32_t* y) const;
    int32_t SetUnitCell(int32_t entry, int32_t x, int32_t y);
    // A copy of a unit's record: 1; -1 without battle field or for a unit outside 0..35.
    int32_t GetUnitParam(int32_t unit, YFQmUnitParam* record) const;
    bool IsCommander(int32_t unit) const;

    // --- groups ---
    // The group the unit leads, ally list first; null when none.
    const YFQmUnitGroup* FindUnitGroup(int32_t leader) const;
    int32_t GetAllyGroupCount() const { return static_cast<int32_t>(m_allyGroups.size()); }
    int32_t GetEnemyGroupCount() const { return static_cast<int32_t>(m_enemyGroups.size()); }
    const YFQmUnitGroup* GetAllyGroup(int32_t index) const;
    const YFQmUnitGroup* GetEnemyGroup(int32_t index) const;
    // The leaders and members of the groups that lie in 0..39, ascending, each once.
    void ListAllyGroupUnits(std::vector<int32_t>* out) const;
    void ListEnemyGroupUnits(std::vector<int32_t>* out) const;
    // Both lists appended to *out, then the whole sorted with repeats removed.
    void ListGroupedUnits(std::vector<int32_t>* out) const;
    // The same, keeping only units whose entry is alive.
    void ListAliveGroupedUnits(std::vector<int32_t>* out) const;

    // The unit's short label for messages ("A1", "E2-1"; 'X' without a display entry).
    std::string GetUnitLabel(int32_t unit) const;

    // --- battle characters ---
    // Refreshes the condition icons of every unit on the field: 1.
    int32_t RefreshAllConditionIcons();
    // After a unit's death has been shown: its figure goes down unless its type stays standing
    // ("dead_type" "notdead"), and its entry is no longer alive.
    void OnUnitDied(int32_t unit);

    // --- messages ---
    void ClearMessageStock();

    // --- given to the battle data ---
    // Regroups the units on the field into commander groups, ally side then enemy side, and
    // rewrites their unit info entries from their records (source kind and name kept): 1.
    int32_t RebuildUnitGroups() override;
    bool GetGroupMembers(int32_t leader, int32_t* members) const override;
    void ClearUnitGroups() override;
    // Copies the terrain-kind map into the cell states of the engine's map object, if any.
    void CopyTerrainToLandscape() override;

private:
    void RebuildSide(bool enemy, const std::vector<std::vector<int32_t>>& lists);
    static void ListGroups(const std::vector<YFQmUnitGroup>& groups, std::vector<int32_t>* out);

    // The events of the last action become messages: deaths animated, banners shown, condition
    // icons refreshed; "quit", "win" or "lose" ends the turn, "" goes on.
    std::string SettleEvents(YFQmBattleScreenState* screen, bool drain);
    // "win" or "lose" when the battle field's end test says the battle is over, else "".
    std::string EndTestWord() const;
    // The end of an action: deaths of the targets no longer on the field, refresh, banners and
    // the end test; normal is the result when the battle goes on.
    std::string FinishAction(YFQmBattleScreenState* screen, const std::vector<int32_t>& targets,
                             const std::string& normal);
    // The attack sequences of both sides after the target is known.
    std::string StrikeSequence(YFQmBattleScreenState* screen, int32_t unit, int32_t target, bool simultaneous,
                               bool player);
    // The move of a unit to the cell along the field's path (sub-state 6): "moved", "quit", or
    // "" when the field knows no path there.
    std::string MoveAlongPath(YFQmBattleScreenState* screen, int32_t unit, int32_t x, int32_t y);

    int32_t m_actingAllyCommander = -1;
    uint64_t m_playerTurnsTaken = 0;
    int32_t m_battleScreenStateId = 0;
    YFQmBattleScreenState* m_pBattleScreenState = nullptr; // not owned
    int32_t m_nBattleScreenCacheId = 0;
    int32_t m_arrangeStateId = 0; // kept by FindArrangeState; cleared when the arrangement ends
    std::vector<YFQmUnitGroup> m_allyGroups;
    std::vector<YFQmUnitGroup> m_enemyGroups;
    std::unique_ptr<YFQmBattleCharacterSet> m_characters;
    bool m_running = false;
    std::unique_ptr<YFQmBattleMessageStock> m_messages;

    friend class yf::ScopedBattleState;
    static YFQmBattleState*& Override();
};

namespace yf {

// For tests of what the battle functions do before the battle objects exist: while it lives,
// YFQmBattleState::Instance() answers a fresh state without them (the program's one keeps what
// an earlier test made), which it deletes before the previous one answers again.
class ScopedBattleState {
public:
    ScopedBattleState();
    ~ScopedBattleState();
    ScopedBattleState(const ScopedBattleState&) = delete;
    ScopedBattleState& operator=(const ScopedBattleState&) = delete;

private:
    std::unique_ptr<YFQmBattleState> m_state;
    YFQmBattleState* m_previous;
};

} // namespace yf
