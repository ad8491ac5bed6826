#pragma once
#include <string>
#include <vector>

#include "tools/tool_window.h"

// The battle tool: plays a spell's or special technique's animation for chosen units, looks up
// a unit's cell, lists the world-map routes and the game and system flags, saves the battle's
// unit parameters to a file and empties the pack cache. Every command reads its numbers from the
// edits again and writes back the number it used. Work that waits (the save's file chooser and
// boxes, the animation) runs between frames.
class CDialogBattle : public YFToolWindow {
public:
    enum : int {
        kSaveParams = 1163,
        kLoadParams = 1164,
        kOutput = 1165,
        kRoutes = 1166,
        kGameFlags = 1168,
        kSystemFlags = 1169,
        kActor = 1170,
        kTarget1 = 1171,
        kTarget2 = 1172,
        kTarget3 = 1173,
        kTechnique = 1174,
        kUse = 1175,
        kCellX = 1176,
        kCellY = 1177,
        kCellLookup = 1178,
        kLookupUnit = 1179,
        kKind = 1182,
        kClearPackCache = 1183,
    };
    static constexpr int kSpellCount = 20;
    static constexpr int kSpecialCount = 31;

    // The kind list holds its two rows from the start: spells, then special techniques.
    CDialogBattle();

    // 1182 selection changed: the combo box refilled with the kind's names (the combo index is
    // the spell or technique number).
    void OnSelchangeKind();
    // 1175: queued; UseNow plays the animation on the running battle's screen: nothing without
    // one, a box without a chosen spell or technique; the targets are the first box and the
    // other two when they hold text, the cell from its boxes; the camera turns to the actor.
    void OnUse();
    void UseNow();
    void OnCellLookup();
    void OnGameFlags();
    void OnSystemFlags();
    void OnRoutes();
    // 1163: the battle field's SaveParamFileFromTool.
    void OnSaveParams();
    void OnClearPackCache();

    void DrawView(yf::platform::ToolUi& ui) override;

    // The controls.
    std::string m_strActor, m_strTarget1, m_strTarget2, m_strTarget3;
    std::string m_strCellX, m_strCellY, m_strLookupUnit;
    std::string m_strOutput;
    std::vector<std::string> m_kinds;
    int m_nKind = -1;
    std::vector<std::string> m_techniques;
    int m_nTechnique = -1;

private:
    // The number an edit holds as atoi reads it, written back by "%d".
    static int ReadNumber(std::string& text);
};
