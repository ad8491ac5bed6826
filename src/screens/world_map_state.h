#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/state_window.h"
#include "platform/math/vector.h"
#include "screens/world_map_camera.h"

class YFCharacterObject;
struct WorldMapPointRecord;

// The world map: over the map the scripts loaded, one figure with a label board per visible
// point, a strip per visible route, the main character on the current point, a seven-item menu,
// the money, the lower-left system menu and (when the battle windows provide it) the radar. The
// player moves the orbit camera, picks a neighbouring point and walks there; arriving at a point
// with an event ends the screen with "event". The menu leaves for the shop, the arrangement, the
// status screen or a free battle, or opens the save and load list.
class YFQmWorldMapState : public YFStateWindow, public YFQmWorldMapCamera {
public:
    // Modes.
    static constexpr int32_t kModeFinished = 0;
    static constexpr int32_t kModeMenu = 1;
    static constexpr int32_t kModeSelecting = 2;
    static constexpr int32_t kModeTravelling = 3;
    static constexpr int32_t kModeEventScenery = 4;
    static constexpr int32_t kModeIntro = 5;
    static constexpr int32_t kModeSaveList = 6;
    // Set-up kinds.
    static constexpr int32_t kInteractive = 0;
    static constexpr int32_t kScenery = 1;
    // Menu items.
    static constexpr int32_t kItemMove = 0;
    static constexpr int32_t kItemShop = 1;
    static constexpr int32_t kItemArrange = 2;
    static constexpr int32_t kItemStatus = 3;
    static constexpr int32_t kItemFreeBattle = 4;
    static constexpr int32_t kItemSave = 5;
    static constexpr int32_t kItemLoad = 6;

    static constexpr float kIntroSeconds = 2.0f;
    static constexpr float kWalkSecondsPerUnit = 0.025f;
    static constexpr float kPickRadius = 75.0f;

    YFQmWorldMapState();
    // Forgets the selection marks; the figures go with Teardown.
    ~YFQmWorldMapState() override;

    void Update(float time) override;
    // Mode 2 only: a right click goes back to the menu, a left one picks a candidate.
    bool OnButtonDown(float x, float y, int32_t button, int32_t keyState) override;
    // Mode 2 only: the mark nearest the pointer dips.
    bool OnPointerMove(float x, float y, int32_t keyState) override;
    bool OnNotify(const YFWindowEvent& event) override;

    bool IsCameraShown() const override { return IsShown(); }
    YFQmRadarLink* GetRadarLink() override;

    // Called once, right after the state became the current state window.
    void Setup(int32_t kind, const std::string& point, const std::string& mapName, const std::string& camera);
    // Removes the figures, gives the camera back and makes "default" current. Once.
    void Teardown();
    bool IsTornDown() const { return m_bTornDown; }

    void BeginPointSelection();
    void BackToMenu();
    void BeginTravel();
    void OpenSaveList(bool load);
    void ClearSelection();
    void EquipMainCharacterWeapon();
    void PaintRadarTerrain();
    YFGuiWindow* GetRadarWindow() const;

    const std::string& GetCurrentPoint() const { return m_strCurrentPoint; }
    const std::string& GetEventText1() const { return m_strEventText1; }
    const std::string& GetEventText2() const { return m_strEventText2; }

    int32_t m_nMode = kModeFinished;
    float m_fModeStartTime = 0.0f;
    float m_fTravelDuration = 0.0f;
    int32_t m_nMainCharacterId = 0;
    int32_t m_nMenuId = 0;
    int32_t m_nRadarId = 0;
    std::string m_strCurrentPoint;
    std::string m_strEventText1;
    std::string m_strEventText2;
    std::vector<WorldMapPointRecord*> m_candidates; // not owned
    std::vector<int32_t> m_markIds;                 // in the engine's character registry

private:
    YFCharacterObject* MainCharacter() const;
    // The figure ids of the candidates, in order (0 for one without a figure).
    std::vector<int32_t> CandidateFigureIds() const;
    // The candidate nearest the pointer within the pick radius: its index, or -1.
    int32_t PickCandidate() const;
    void PlaceMarks(int32_t dipped);
    void ReadCameraInput();
    void UpdateFreeBattleItem();

    // The figures this screen made, to remove even when the data forgot their points.
    std::vector<int32_t> m_figureIds;
    bool m_bTornDown = false;
    bool m_bSetUp = false;
};

// One reference in the "battlechar" category for each (object, animation) step of the named
// animation sequence; with loadNow the reference manager adjusts at once. -1 when that load
// fails, else 1.
int32_t AddAnimationSetRefs(const std::string& name, bool loadNow);
