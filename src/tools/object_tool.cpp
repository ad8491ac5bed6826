/*
 * Runs the object tool's buttons and check boxes against the engine, the tool host and the battle
 * state. List rows match the indices of the engine's placed objects, so m_nSelection serves as an
 * index into both and the list is refilled after operations that may change the objects. File
 * choosers answer later through callbacks, and queued work looks the engine up again when it runs.
 * A chosen terrain path passes through GamePathOfFile and BattleMapNameOf to decide which loader
 * gets it.
 */
#include "tools/object_tool.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "battle/battle_state.h"
#include "engine/model/render_object.h"
#include "engine/root/engine.h"
#include "io/game_path.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "tools/dialog_values.h"
#include "tools/file_chooser.h"
#include "tools/tool_host.h"
#include "world/map/landscape.h"

using yf::platform::Sjis;
namespace math = yf::math;

namespace {

void Box(const std::string& text) {
    yf::platform::ShowMessageBox(text);
}

// "%8x" with its blanks turned into zeros: eight hexadecimal digits.
std::string HexColor(uint32_t value) {
    // A 32-bit value has at most eight hexadecimal digits, so the text is always eight long:
    // 0xff00 becomes four blanks and "ff00", then "0000ff00".
    std::string text = yf::tools::Format("%8x", value);
    for (char& c : text)
        if (c == ' ')
            c = '0';
    return text;
}

} // namespace

std::optional<std::string> BattleMapNameOf(const std::string& gamePath) {
    const std::optional<std::string> path = yf::NormalizeGamePath(gamePath);
    // The folder goes through the same normalization as the path, so the two can be compared
    // character by character.
    const std::optional<std::string> folder = yf::NormalizeGamePath("data\\btl_map");
    // At least a separator and one more character must follow the folder. This also keeps the
    // indexing below inside the path.
    if (!path || !folder || path->size() <= folder->size() + 1)
        return std::nullopt;
    // Compared without regard to case, as the game's file names are.
    for (size_t i = 0; i < folder->size(); ++i)
        if (std::tolower(static_cast<unsigned char>((*path)[i])) !=
            std::tolower(static_cast<unsigned char>((*folder)[i])))
            return std::nullopt;
    // Without this test a folder that merely starts with the same letters, such as data\btl_map2,
    // would pass as the battle-map folder.
    const char separator = (*path)[folder->size()];
    if (separator != '/' && separator != '\\')
        return std::nullopt;
    // Subfolders stay in the name, joined by backslashes: data\btl_map\sub\a.map gives sub\a.map.
    std::string name = path->substr(folder->size() + 1);
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

std::optional<std::string> GamePathOfFile(const std::string& path) {
    std::error_code ec;
    const std::string root = yf::GetGameRoot();
    // An empty game root means the current directory. Both paths are made canonical, so links and
    // ".." steps are resolved before they are compared, and weakly_canonical also accepts a file
    // that does not exist.
    const std::filesystem::path base = std::filesystem::weakly_canonical(
        root.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(root), ec);
    if (ec)
        return std::nullopt;
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec)
        return std::nullopt;
    // The result is empty when the paths share no root, such as two different drives. It starts
    // with ".." when the file lies outside the game folder, and is "." for the folder itself.
    const std::filesystem::path relative = file.lexically_relative(base);
    if (relative.empty() || *relative.begin() == ".." || relative == ".")
        return std::nullopt;
    std::string gamePath;
    // The parts are joined with backslashes whatever separator the platform uses.
    for (const std::filesystem::path& part : relative)
        gamePath += (gamePath.empty() ? "" : "\\") + part.string();
    return gamePath;
}

void CDialogObject::OnShowWindow(bool show) {
    if (show)
        RefreshObjectList();
}

void CDialogObject::RefreshObjectList() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    m_objectNames.clear();
    // Every refill drops the selection, because an old row number may now stand for another
    // object.
    m_nSelection = -1;
    const YFObjectRegistry<YFRenderObject>& objects = engine->m_placedObjects;
    for (int32_t i = 0; i < objects.GetCount(); ++i) {
        const YFRenderObject* object = objects.GetAt(i);
        // An empty slot still gets a row, with an empty name, so that row i stays engine index i.
        m_objectNames.push_back(object ? object->m_name : std::string());
    }
}

void CDialogObject::Refresh() {
    RefreshObjectList();
    YF3DEngine* engine = Get3DEngine();
    if (engine && engine->m_pLandscape)
        m_strGridColor = HexColor(engine->m_pLandscape->m_dwGridColor);
}

// The engine's flags are skipped when there is no engine. The frame rate and vsync boxes go to the
// tool host and do not depend on one.
void CDialogObject::OnCheck(int id) {
    YF3DEngine* engine = Get3DEngine();
    switch (id) {
    case kViewAutoRotate:
        if (engine)
            engine->m_bViewAutoRotate = m_bViewAutoRotate;
        break;
    case kModelAnimation:
        if (engine)
            engine->m_bModelAnimation = m_bModelAnimation;
        break;
    case kAnimSync:
        if (engine)
            engine->m_bAnimSync = m_bAnimSync;
        break;
    case kAnimSpeed:
        if (engine)
            engine->m_bAnimSpeedAdjust = m_bAnimSpeed;
        break;
    case kDebugClear:
        if (engine)
            engine->m_bDebugClear = m_bDebugClear;
        break;
    case kShowFps:
        GetToolHost()->SetShowFrameRate(m_bShowFps);
        break;
    case kVsync:
        GetToolHost()->SetVsync(m_bVsync);
        break;
    default:
        break;
    }
}

void CDialogObject::TransformSelected(const math::Matrix& m) {
    YF3DEngine* engine = Get3DEngine();
    // The selection is checked against the engine's present count, since objects may have gone
    // after the list was last filled.
    if (m_nSelection < 0 || !engine || m_nSelection >= engine->m_placedObjects.GetCount())
        return;
    YFRenderObject* object = engine->m_placedObjects.GetAt(m_nSelection);
    if (!object)
        return;
    const math::Matrix w = object->m_worldMatrix.m_matrix;
    // Sending the origin through the world matrix gives the object's position.
    const math::Vector3 p = math::TransformCoord(math::Vector3(0.0f, 0.0f, 0.0f), w);
    // The matrices act from left to right. For an object at (10, 0, 5) moved by 15 along Z, its
    // origin goes to (10, 0, 5), back to (0, 0, 0), to (0, 0, 15) and ends at (10, 0, 20). A turn
    // leaves (0, 0, 0) where it is, so the object keeps its place.
    object->m_worldMatrix.m_matrix =
        w * math::MatrixTranslation(-p.x, -p.y, -p.z) * m * math::MatrixTranslation(p.x, p.y, p.z);
}

void CDialogObject::OnMove(int id) {
    // A step is 15 units with the cell box checked and 1 without it.
    const float step = m_bCellUnits ? kCellStep : 1.0f;
    switch (id) {
    case kPlusZ:
        TransformSelected(math::MatrixTranslation(0.0f, 0.0f, step));
        break;
    case kMinusZ:
        TransformSelected(math::MatrixTranslation(0.0f, 0.0f, -step));
        break;
    case kPlusX:
        TransformSelected(math::MatrixTranslation(step, 0.0f, 0.0f));
        break;
    case kMinusX:
        TransformSelected(math::MatrixTranslation(-step, 0.0f, 0.0f));
        break;
    // The cell units are for the ground plane only.
    case kRaise:
        TransformSelected(math::MatrixTranslation(0.0f, 1.0f, 0.0f));
        break;
    case kLower:
        TransformSelected(math::MatrixTranslation(0.0f, -1.0f, 0.0f));
        break;
    case kTurnLeft:
        // Each press turns by 22.5 degrees, so sixteen presses make a full circle.
        TransformSelected(math::MatrixRotationY(-kTurnStep));
        break;
    case kTurnRight:
        TransformSelected(math::MatrixRotationY(kTurnStep));
        break;
    default:
        break;
    }
}

void CDialogObject::OnAddXsi() {
    // The chooser starts in the current directory and reaches any file; a typed name goes to the
    // import whether or not a file has it.
    YFFileChooser::OpenAnywhere(
        "", "", {{Sjis("XSIファイル(*.xsi)"), "xsi"}, {Sjis("すべてのファイル(*.*)"), ""}}, false, "",
        [this, alive = AliveToken()](const std::optional<std::string>& path) {
            // The callback holds a plain pointer to this tool, so the token must be tested before
            // the tool is touched.
            if (*alive)
                OnXsiChosen(path);
        });
}

void CDialogObject::OnXsiChosen(const std::optional<std::string>& path) {
    YF3DEngine* engine = Get3DEngine();
    if (!path || !engine)
        return;
    m_strStatus = Sjis("XSIのロード中...");
    // No reader of XSI scenes exists: the import fails and the list stays as it was.
    engine->ImportXsiObject(*path, "", 1.0f);
    m_strStatus = Sjis("XSIロード完了");
    // The refill clears the selection. The last row is then selected only if the number of rows
    // differs from the count taken here.
    const size_t before = m_objectNames.size();
    RefreshObjectList();
    if (m_objectNames.size() != before && !m_objectNames.empty()) {
        m_nSelection = static_cast<int>(m_objectNames.size()) - 1;
        TransformSelected(math::MatrixTranslation(0.0f, 0.0f, 0.0f));
    }
}

void CDialogObject::OnDeleteSelected() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine || m_nSelection < 0)
        return;
    // m_nSelection is the engine's index, and DeleteToolObject checks its upper bound. The refill
    // then brings the rows back in step and clears the selection.
    engine->DeleteToolObject(m_nSelection);
    RefreshObjectList();
}

void CDialogObject::OnSaveMap() {
    Queue("save map", [this] { SaveMapNow(); });
}

void CDialogObject::SaveMapNow() {
    // This runs after the click that queued it, so the engine is looked up now and may be gone.
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    Box(engine->SaveToolMap() > 0 ? Sjis("mapのセーブが完了しました。")
                                  : Sjis("mapはセーブできませんでした。"));
    RefreshObjectList();
}

void CDialogObject::OnLoadMap() {
    Queue("load map", [this] { LoadMapNow(); });
}

void CDialogObject::LoadMapNow() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    // An empty name clears the landscape instead of loading, with no message box and no refill of
    // the list.
    if (m_strMapName.empty()) {
        if (engine->m_pLandscape)
            engine->m_pLandscape->Clear();
        return;
    }
    // The map's file name is made from the typed name and found through the game-path resolver,
    // so a name that would leave the game folder loads nothing.
    Box(engine->LoadMap(m_strMapName) > 0 ? Sjis("mapのロードが完了しました。")
                                          : Sjis("mapはロードできませんでした。"));
    RefreshObjectList();
}

void CDialogObject::OnCreateGrid() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    engine->CreateGrid();
    engine->EnableGrid(true);
    RefreshObjectList();
}

void CDialogObject::OnGridVisible() {
    YF3DEngine* engine = Get3DEngine();
    // The check box has already changed m_bGridVisible, and the grid object follows it only when a
    // landscape exists.
    if (engine && engine->m_pLandscape)
        SetGridObjectVisible(m_bGridVisible);
}

void CDialogObject::OnSetGridColor() {
    unsigned int value = 0;
    // Text that does not start with a hexadecimal number counts as 0. "ff00" is read as 0xff00 and
    // shown again as "0000ff00".
    if (std::sscanf(m_strGridColor.c_str(), "%x", &value) != 1)
        value = 0;
    YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->m_pLandscape)
        return;
    // The colour is stored before BuildGrid, so that the rebuild finds the new value.
    engine->m_pLandscape->m_dwGridColor = value;
    engine->m_pLandscape->BuildGrid();
    m_strGridColor = HexColor(value);
    m_bGridVisible = true;
}

void CDialogObject::OnTerrainLoad() {
    // The chooser starts in the current directory and reaches any file.
    YFFileChooser::OpenAnywhere(Sjis("障害物＆配置データ「LOAD」"), "",
                                {{"map(*.map)", "map"}, {"All files(*.*)", ""}}, true, "txt",
                                [this, alive = AliveToken()](const std::optional<std::string>& path) {
                                    if (*alive)
                                        OnTerrainChosen(path);
                                });
}

void CDialogObject::OnTerrainChosen(const std::optional<std::string>& path) {
    if (!path) {
        m_strStatus = Sjis("地形ロードはキャンセルされました");
        return;
    }
    if (LoadTerrain(*path) <= 0)
        Box(Sjis("地形データロード失敗"));
    // The path is kept even when the load failed, so the reload button can try the same file
    // again. A cancelled chooser keeps the earlier path.
    m_strTerrainPath = *path;
}

void CDialogObject::OnTerrainReload() {
    if (m_strTerrainPath.empty()) {
        m_strStatus = Sjis("error: 対象ファイルが未設定");
        return;
    }
    Queue("terrain reload", [this] { TerrainReloadNow(); });
}

void CDialogObject::TerrainReloadNow() {
    // Tested again because the path may have changed between the click and this queued call.
    if (m_strTerrainPath.empty())
        return;
    if (LoadTerrain(m_strTerrainPath) > 0)
        return;
    Box(yf::tools::Format(Sjis("地形ファイル<%s>のロードに失敗").c_str(), m_strTerrainPath.c_str()));
    m_strStatus = Sjis("地形ロード失敗");
}

int32_t CDialogObject::LoadTerrain(const std::string& path) {
    // A file below the game's battle-map folder loads by its name, as in the game (a member of the
    // battle pack of the same name comes first); a file anywhere else loads from its path.
    YFQmBattleState& state = YFQmBattleState::Instance();
    const std::optional<std::string> gamePath = GamePathOfFile(path);
    // With the game in C:\game, C:\game\data\btl_map\a.map loads as "a.map", while C:\maps\a.map
    // has no game path and loads by its full path.
    const std::optional<std::string> name = gamePath ? BattleMapNameOf(*gamePath) : std::nullopt;
    // On failure the status line is left alone, and each caller reports the failure in its own
    // way.
    if ((name ? state.LoadAndShowBattleMap(*name) : state.LoadAndShowBattleMapFile(path)) <= 0)
        return -1;
    m_strStatus = Sjis("地形ロード成功");
    YF3DEngine* engine = Get3DEngine();
    // The grid is rebuilt after the terrain has loaded, and the check box is set to match the grid
    // now shown.
    if (engine && engine->m_pLandscape) {
        engine->m_pLandscape->BuildGrid();
        SetGridObjectVisible(true);
        m_bGridVisible = true;
    }
    return 1;
}
