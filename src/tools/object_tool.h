#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math/matrix.h"
#include "tools/tool_window.h"

// The object tool: lists the engine's tool objects (render objects placed for inspection), adds
// one from an XSI file, deletes, moves and turns the selected one, switches the engine's and the
// view's display flags, saves and loads the map object, builds and colours the map grid and loads
// battle-map terrain and placements into the map. Handlers that show a box or read files run
// between frames (queued); the rest act at once.
class CDialogObject : public YFToolWindow {
public:
    enum : int {
        kRaise = 1001,
        kPlusX = 1002,
        kMinusX = 1003,
        kLower = 1004,
        kTurnRight = 1005,
        kTurnLeft = 1006,
        kAddXsi = 1007,
        kObjectList = 1008,
        kPlusZ = 1009,
        kStatus = 1010,
        kMinusZ = 1011,
        kDeleteSelected = 1012,
        kViewAutoRotate = 1016,
        kModelAnimation = 1017,
        kCellUnits = 1018,
        kDebugClear = 1019,
        kAnimSync = 1020,
        kAnimSpeed = 1021,
        kShowFps = 1022,
        kVsync = 1024,
        kScale1 = 1025,
        kSaveMap = 1026,
        kLoadMap = 1027,
        kCreateGrid = 1028,
        kScale075 = 1029,
        kMapName = 1064,
        kSetGridColor = 1154,
        kGridColor = 1155,
        kTerrainLoad = 1156,
        kGridVisible = 1157,
        kTerrainReload = 1164,
    };
    static constexpr float kCellStep = 15.0f;
    static constexpr float kTurnStep = 0.39269876f; // 22.5 degrees

    CDialogObject() : YFToolWindow("object") {}

    // The list box from the engine's tool-object list, in order.
    void RefreshObjectList();
    // The list, and the map object's grid colour into 1155 as eight hexadecimal digits.
    void Refresh();
    void OnShownByBar() override { Refresh(); }

    // A check box clicked: its state (the member of the same control) stored as its flag.
    void OnCheck(int id);
    // A move or turn button: the selected object moved (cell units for X and Z when 1018 is
    // checked) or turned about the vertical line through it.
    void OnMove(int id);
    // W' = W x T(-p) x M x T(p) on the selected object, p its position: M acts about the object's
    // own position. Nothing without a selection, an engine or an object at the index.
    void TransformSelected(const yf::math::Matrix& m);

    // 1007: a file chooser over the whole file system, starting in the current directory, then the
    // import of the chosen file by its full path.
    void OnAddXsi();
    void OnXsiChosen(const std::optional<std::string>& path);
    void OnDeleteSelected();
    // 1026 and 1027: run between frames (their boxes wait for the answer).
    void OnSaveMap();
    void OnLoadMap();
    void SaveMapNow();
    void LoadMapNow();
    void OnCreateGrid();
    void OnGridVisible();
    void OnSetGridColor();
    // 1156: a file chooser over the whole file system, then the load; 1164: the last chosen file
    // again.
    void OnTerrainLoad();
    void OnTerrainChosen(const std::optional<std::string>& path);
    void OnTerrainReload();
    void TerrainReloadNow();

    void DrawView(yf::platform::ToolUi& ui) override;

    // The controls.
    std::vector<std::string> m_objectNames;
    int m_nSelection = -1;
    std::string m_strStatus;
    std::string m_strMapName;
    std::string m_strGridColor;
    bool m_bCellUnits = false;
    bool m_bGridVisible = false;
    bool m_bViewAutoRotate = false, m_bModelAnimation = false, m_bAnimSync = false, m_bAnimSpeed = false,
         m_bShowFps = false, m_bDebugClear = false, m_bVsync = false;
    // The path of the last terrain file chosen ("" before any).
    std::string m_strTerrainPath;

protected:
    void OnShowWindow(bool show) override;

private:
    // Loads the terrain file (its path) and shows its grid; the status line tells the outcome.
    // >0 loaded.
    int32_t LoadTerrain(const std::string& path);
};

// The folder of the battle maps' loose files ("data\\btl_map"): a chosen game path inside it
// gives the name the battle-map loader takes; a path elsewhere gives nothing.
std::optional<std::string> BattleMapNameOf(const std::string& gamePath);
// The game path of a file given by its path (relative to the current directory or full) when it
// lies below the game folder; nothing elsewhere.
std::optional<std::string> GamePathOfFile(const std::string& path);
