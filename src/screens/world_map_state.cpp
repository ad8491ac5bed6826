/*
 * Builds the world map from the shared point and route data, lets the player choose a neighbouring
 * point and walk there, and ends with a result word passed to Finish. Setup registers the figures
 * with the engine and keeps their ids, from which Teardown removes them again. In between, m_nMode
 * decides what Update, OnNotify and the pointer handlers do: intro, menu, selecting, travelling,
 * then selecting again or the event. Candidates and marks are two lists kept in step, rebuilt for
 * each selection. Teardown also pops the reference state that Setup pushed, so the two belong
 * together.
 */
#include "screens/world_map_state.h"

#include <cmath>

#include "battle/battle_picking.h"
#include "battle/battle_state.h"
#include "battle/ui/lower_left_menu.h"
#include "battle/ui/world_map_radar.h"
#include "engine/camera/camera.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "gui/windows/popup_menu.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "runtime/input_device.h"
#include "runtime/run_log.h"
#include "screens/party/shop_money_window.h"
#include "screens/save_list_window.h"
#include "screens/screen_support.h"
#include "screens/world_map_data.h"
#include "screens/world_map_route.h"
#include "world/characters/billboard_effect.h"
#include "world/characters/character_object.h"

namespace {

using yf::math::Vector3;

// Logical keys of the input device.
constexpr int kKeyUp = 10, kKeyDown = 11, kKeyRise = 12, kKeyLower = 13, kKeyLeft = 14, kKeyRight = 15;
constexpr int kKeyTurnLeft = 16, kKeyTurnRight = 17;
constexpr int32_t kRightButton = 2;
constexpr float kFacing = 3.14159f;

// Accepts null, so the result of a failed FindPoint can be passed straight in; it then gives a
// default Vector3.
Vector3 PositionOf(const WorldMapPointRecord* point) {
    return point ? Vector3(point->x, point->y, point->z) : Vector3();
}

// Builds a registry name of limited length. The second string may be left out for formats with one
// placeholder: "route:%s-%s" with "a" and "b" gives "route:a-b", "point:%s" with "a" gives
// "point:a".
std::string FigureName(const char* format, const std::string& a, const std::string& b = std::string()) {
    std::string name;
    FormatText(name, 100, format, a.c_str(), b.c_str());
    return name;
}

// A figure of the world map, registered under its name: its id, 0 (and nothing made) when the
// engine refuses it.
int32_t MakeFigure(const std::string& name, const Vector3& at, const std::string& animation,
                   YFCharacterObject** made) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return 0;
    auto figure = std::make_unique<YFCharacterObject>();
    figure->m_pAnimData = &engine->m_gameData;
    figure->SetName(name);
    figure->m_vPosition = at;
    if (!animation.empty())
        figure->SetBaseAnimation(animation, 0.0);
    // The plain pointer is taken before registering, because Register receives the owning pointer
    // itself and the local one can't be relied on afterwards.
    YFCharacterObject* entered = figure.get();
    const int32_t id = engine->m_characters.Register(figure, name);
    // The caller's pointer is written on success alone, so callers start it at null and test it
    // instead of the id where that suits them.
    if (id != 0 && made)
        *made = entered;
    return id;
}

} // namespace

// An unknown sequence name, or a missing engine, adds no references and is not an error in itself:
// without loadNow the result is then still 1.
int32_t AddAnimationSetRefs(const std::string& name, bool loadNow) {
    YF3DEngine* engine = Get3DEngine();
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    if (const YFAnimSequence* sequence = engine ? engine->m_gameData.FindSequence(name) : nullptr) {
        for (const auto& step : sequence->m_steps)
            refs.AddRef(refs.GetBattleCharCategory(), step->m_objectName, step->m_animName);
    }
    // The adjustment covers whatever references have gathered so far, not just those of this
    // sequence, so a run of calls needs loadNow on the last one only.
    if (loadNow && refs.AdjustObjects() <= 0)
        return -1;
    return 1;
}

YFQmWorldMapState::YFQmWorldMapState() {
    m_strCameraName = "camera_battle";
}

YFQmWorldMapState::~YFQmWorldMapState() {
    ClearSelection();
}

// Looks the figure up by id at each call instead of keeping a pointer, so a hero that was never
// made (id 0) comes back as null.
YFCharacterObject* YFQmWorldMapState::MainCharacter() const {
    YF3DEngine* engine = Get3DEngine();
    return engine && m_nMainCharacterId != 0 ? engine->m_characters.FindById(m_nMainCharacterId) : nullptr;
}

YFGuiWindow* YFQmWorldMapState::GetRadarWindow() const {
    return m_nRadarId != 0 ? YFWindowManager::Instance().FindWindow(m_nRadarId) : nullptr;
}

// The cast gives null both when there is no radar window and when the window does not offer the
// radar interface; callers need one test for both.
YFQmRadarLink* YFQmWorldMapState::GetRadarLink() {
    return dynamic_cast<YFQmRadarLink*>(GetRadarWindow());
}

void YFQmWorldMapState::Setup(int32_t kind, const std::string& point, const std::string& mapName,
                              const std::string& camera) {
    YFWindowManager& windows = YFWindowManager::Instance();
    YF3DEngine* engine = Get3DEngine();
    YFQmWorldMapData& data = YFQmWorldMapData::Instance();
    // From here on Teardown has something to undo; without this flag it returns at once.
    m_bSetUp = true;
    m_strCurrentPoint = point;
    m_strCameraName = camera;
    m_fModeStartTime = Now();
    // Any kind other than kInteractive becomes scenery: Update then just advances the camera, and
    // the pointer handlers decline their events.
    m_nMode = kind == kInteractive ? kModeIntro : kModeEventScenery;
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    // Pushed before this screen adds its references, and matched by PopCategoryState in Teardown.
    // An extra push or a lost pop would leave the category out of balance for the next user.
    refs.PushCategoryState(refs.GetBattleCharCategory());
    m_strStateName = "world_map_state";
    SetDesignSize(800.0f, 600.0f);
    m_nFlags |= WF_INPUT_TRANSPARENT;
    if (!mapName.empty())
        yf::screens::ScreenGameData().LoadAndShowBattleMap(mapName);

    const WorldMapPointRecord* current = data.FindPoint(m_strCurrentPoint);
    if (kind == kInteractive) {
        if (YFQmRadarMaker maker = GetRadarMaker()) {
            if (std::unique_ptr<YFGuiWindow> owned = maker(this)) {
                YFGuiWindow* radar = owned.get();
                m_nRadarId = windows.RegisterWindow(owned, "wmap_radar");
                // Id 0 means the window was refused; the radar pointer must not be used then,
                // since nothing guarantees that the window still exists.
                if (m_nRadarId != 0) {
                    if (auto* link = dynamic_cast<YFQmRadarLink*>(radar))
                        link->Build(this);
                    AddChild(m_nRadarId, 712.0f, 400.0f);
                }
            }
        }
        // Comes after the radar block because it finds the radar through m_nRadarId; without a
        // radar it returns without doing anything.
        PaintRadarTerrain();
        auto ownedCorner = std::make_unique<YFQmLowerLeftMenuWindow>();
        YFQmLowerLeftMenuWindow* corner = ownedCorner.get();
        const int32_t cornerId = windows.RegisterWindow(ownedCorner, "deco_LD");
        if (cornerId != 0) {
            corner->Build(m_nId);
            AddChild(cornerId, 0.0f, 600.0f);
        }
        auto ownedMoney = std::make_unique<YFQmShopMoneyWindow>();
        YFQmShopMoneyWindow* money = ownedMoney.get();
        const int32_t moneyId = windows.RegisterWindow(ownedMoney, "worldmap_money_win");
        if (moneyId != 0) {
            money->Build();
            money->Refresh();
            AddChild(moneyId, 32.0f, 32.0f);
        }
        if (engine)
            engine->SetCurrentCamera(m_strCameraName);
        const Vector3 focus = PositionOf(current);
        FocusOn(&focus);
    }

    // Point figures with their label boards, in name order.
    for (const auto& entry : data.Points()) {
        WorldMapPointRecord& record = *entry.second;
        // The records belong to the shared data and outlast this screen, so an id from an earlier
        // visit is wiped first. Hidden or refused points then keep 0, which CandidateFigureIds
        // passes on.
        record.m_nFigureId = 0;
        if (!record.m_bVisible)
            continue;
        YFCharacterObject* figure = nullptr;
        const int32_t id = MakeFigure(FigureName("point:%s", record.m_strName), PositionOf(&record),
                                      record.m_bHasEvent ? "stpoint:event" : "stpoint:base", &figure);
        if (id == 0)
            continue;
        record.m_nFigureId = id;
        m_figureIds.push_back(id);
        // The label board stands 8 units above the point, centred, and rises from its lower
        // corner 5 units below that anchor; the board is built from its upper corner.
        const float w = record.m_fBillboardWidth, h = record.m_fBillboardHeight;
        auto board = std::make_unique<YFBillboardEffect>();
        // The offsets follow from the board's size: one 16 wide and 12 high gets -8 across and 5 -
        // 12 = -7 in height.
        board->Build(record.m_strBillboardFolder, record.m_strBillboardPicture, 0.0f, 8.0f, 0.0f, w, h,
                     -w / 2.0f, 5.0f - h, record.m_fBillboardSrcX, record.m_fBillboardSrcY,
                     record.m_fBillboardSrcWidth, record.m_fBillboardSrcHeight);
        figure->AddEffect(board, ""); // a board the figure refuses goes with this scope
    }

    // The main character on the current point.
    YFCharacterObject* hero = nullptr;
    // The id must be stored before EquipMainCharacterWeapon runs, as that method finds the hero
    // through MainCharacter. If the figure is refused, the id stays 0 and hero stays null.
    m_nMainCharacterId = MakeFigure("st_mainchar", PositionOf(current), "tam:fight", &hero);
    if (hero) {
        hero->m_fDirection = kFacing;
        m_figureIds.push_back(m_nMainCharacterId);
        EquipMainCharacterWeapon();
    }

    // These sets only gather references; the call after the loop passes true and has the manager
    // adjust once for all seven.
    for (const char* set :
         {"tam:fight", "tam:walk", "stcloud:base", "stpoint:base", "stpoint:event", "stmark:base"})
        AddAnimationSetRefs(set, false);
    AddAnimationSetRefs("stmark:event", true);

    // Route strips between points that both exist.
    for (const auto& route : data.Routes()) {
        // Cleared for the same reason as the point ids: a route skipped below must not keep the id
        // of a figure from an earlier visit.
        route->m_nFigureId = 0;
        const WorldMapPointRecord* first = data.FindPoint(route->m_strFirst);
        const WorldMapPointRecord* second = data.FindPoint(route->m_strSecond);
        // Both ends have to exist in the data, but neither has to be visible: the strip needs just
        // their positions.
        if (!route->m_bVisible || !first || !second)
            continue;
        YFCharacterObject* holder = nullptr;
        const int32_t id = MakeFigure(FigureName("route:%s-%s", route->m_strFirst, route->m_strSecond),
                                      Vector3(), "", &holder);
        if (id == 0)
            continue;
        holder->m_fDirection = kFacing;
        // The strip's corners are world positions of its two points: the holder stays at the
        // origin instead of standing on the ground there.
        holder->m_bFollowMapHeight = false;
        route->m_nFigureId = id;
        m_figureIds.push_back(id);
        auto strip = std::make_unique<YFQmWorldMapRoute>();
        strip->Build(engine ? static_cast<float>(engine->GetMotionTime()) : 0.0f, PositionOf(first),
                     PositionOf(second));
        holder->AddEffect(strip, "");
    }

    // Scenery stops here, so its m_nMenuId stays 0, the value that BackToMenu and
    // BeginPointSelection test before touching the menu.
    if (kind != kInteractive)
        return;
    using yf::platform::Sjis;
    auto ownedMenu = std::make_unique<YFTargetPopupMenu>();
    YFTargetPopupMenu* menu = ownedMenu.get();
    m_nMenuId = windows.RegisterWindow(ownedMenu, "worldmap_menu");
    if (m_nMenuId == 0)
        return;
    menu->OpenWithTarget(0, 0, m_nId, 0);
    // Built hidden: the menu first appears when the intro time is over and Update calls
    // BackToMenu.
    menu->m_nFlags &= ~WF_SHOWN;
    menu->m_nFlags |= WF_DRAGGABLE | WF_KEEP_IN_ROOT;
    AddChild(m_nMenuId, 650.0f, 40.0f);
    const char* captions[] = {"移動", "ＳＨＯＰ", "編成", "ステータス", "掃討", "セーブ", "ロード"};
    // The index doubles as the item id that OnNotify compares with the kItem constants, so the
    // captions must stay in the order of those constants. Index 4, for instance, is
    // kItemFreeBattle.
    for (int32_t i = 0; i < 7; ++i)
        menu->AddItem(Sjis(captions[i]), i, 0xFFFFFFFF, 0xFFA0A0A0);
    menu->Relayout();
    // The same menu window is hidden and shown again through m_nMenuId as the modes change, so a
    // right click must not close it.
    menu->m_bCloseOnRightButton = false;
    UpdateFreeBattleItem();
    menu->EnableItem(kItemShop, data.m_bShopAvailable != 0);
}

// Run again on each return to the menu, because a walk may have changed the current point since. A
// current point missing from the data disables the item.
void YFQmWorldMapState::UpdateFreeBattleItem() {
    auto* menu = dynamic_cast<YFPopupMenu*>(YFWindowManager::Instance().FindWindow(m_nMenuId));
    if (!menu)
        return;
    const WorldMapPointRecord* current = YFQmWorldMapData::Instance().FindPoint(m_strCurrentPoint);
    menu->EnableItem(kItemFreeBattle, current && current->m_bFreeBattle);
}

// Leaves the hero as it is when the "tam" entry is missing, its weapon number is 0 or the weapon
// has no info record.
void YFQmWorldMapState::EquipMainCharacterWeapon() {
    YFCharacterObject* hero = MainCharacter();
    YFQmBattleData& data = yf::screens::ScreenGameData();
    const YFQmParamsStockEntry* entry = data.ParamsStock().Find("tam");
    if (!hero || !entry)
        return;
    const int32_t weapon = entry->m_record.m_weapon;
    if (weapon == 0)
        return;
    if (const YFQmWeaponInfo* info = data.GetWeaponInfo(weapon))
        hero->SetWeapon(info->m_objectName);
}

// Turns the 32 by 32 terrain map into radar cells. Kinds 1, 2 and 3 become shades 5, 6 and 7, and
// any other kind becomes 0.
void YFQmWorldMapState::PaintRadarTerrain() {
    YFQmRadarLink* radar = GetRadarLink();
    if (!radar)
        return;
    radar->ClearCells();
    const auto& terrain = yf::screens::ScreenGameData().GetTerrainMap();
    uint8_t* cells = radar->Cells();
    for (int32_t row = 0; row < 32; ++row) {
        for (int32_t column = 0; column < 32; ++column) {
            const uint8_t kind = terrain[static_cast<size_t>(row * 32 + column)];
            const uint8_t shade = kind == 1 ? 5 : kind == 2 ? 6 : kind == 3 ? 7 : 0;
            // The two arrays run in different directions: terrain goes row by row, the radar
            // column by column. Row 2, column 5 is read from index 2 * 32 + 5 = 69 and written to
            // 5 * 32 + 2 = 162.
            cells[column * 32 + row] = shade;
        }
    }
    radar->PaintCells();
}

void YFQmWorldMapState::Teardown() {
    // Without a finished or started Setup there is no pushed reference state, and a second pass
    // would pop one that belongs to someone else.
    if (m_bTornDown || !m_bSetUp)
        return;
    m_bTornDown = true;
    ClearSelection();
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    for (int32_t id : m_figureIds)
        UnregisterRenderObject(engine->m_characters, id);
    m_figureIds.clear();
    m_nMainCharacterId = 0;
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    // Pop first, then adjust: the manager can act on the dropped references only once the earlier
    // state is back.
    refs.PopCategoryState(refs.GetBattleCharCategory());
    refs.AdjustObjects();
    if (YFCamera* camera = FindCamera()) {
        // Queued timeline items go before the velocities are cleared; an item left behind could
        // set the camera moving again after this screen has given it up.
        engine->m_timeline.RemoveItemsOf(camera);
        camera->m_vVelocity = Vector3();
        camera->m_vTargetVelocity = Vector3();
        camera->m_vLoop = Vector3();
    }
    engine->SetCurrentCamera("default");
}

// Empties both lists together, since an index into one is used on the other. The lists are emptied
// even without an engine; the point records are not owned and stay untouched.
void YFQmWorldMapState::ClearSelection() {
    YF3DEngine* engine = Get3DEngine();
    if (engine) {
        for (int32_t id : m_markIds)
            UnregisterRenderObject(engine->m_characters, id);
    }
    m_markIds.clear();
    m_candidates.clear();
}

// Common way back to the menu from the intro, a right click during selection and a save list that
// loaded nothing. The marks go as well, so no selection survives in menu mode.
void YFQmWorldMapState::BackToMenu() {
    m_nMode = kModeMenu;
    ClearSelection();
    if (m_nMenuId != 0)
        YFWindowManager::Instance().ShowWindow(m_nMenuId, true);
    UpdateFreeBattleItem();
}

void YFQmWorldMapState::BeginPointSelection() {
    m_nMode = kModeSelecting;
    // The old marks must go first, because the new ones are registered under the same
    // "st_selection" names.
    ClearSelection();
    YFQmWorldMapData& data = YFQmWorldMapData::Instance();
    WorldMapPointRecord* current = data.FindPoint(m_strCurrentPoint);
    if (current)
        GlideToPosition(PositionOf(current));
    struct Candidate {
        WorldMapPointRecord* point;
        std::string markName;
    };
    std::vector<Candidate> picked;
    // An event on the current point comes before any travel: the point becomes its own single
    // candidate. Picking it starts a walk of next to no length, after which Update finds the event
    // and finishes.
    if (current && current->m_bHasEvent) {
        picked.push_back({current, "st_selection-x"});
    } else {
        std::vector<WorldMapRouteRecord*> routes;
        data.GetRoutesOfPoint(m_strCurrentPoint, &routes);
        for (size_t k = 0; k < routes.size(); ++k) {
            const WorldMapRouteRecord& route = *routes[k];
            if (!route.m_bVisible)
                continue;
            // A route names its two ends in no particular order, so the end that is not the
            // current point is the neighbour. A route that matches neither end gives null and is
            // skipped.
            const std::string* other = route.m_strFirst == m_strCurrentPoint    ? &route.m_strSecond
                                       : route.m_strSecond == m_strCurrentPoint ? &route.m_strFirst
                                                                                : nullptr;
            WorldMapPointRecord* point = other ? data.FindPoint(*other) : nullptr;
            if (!point)
                continue;
            std::string name;
            // The number is the route's place in the list, not the candidate's. If route 1 of
            // three is hidden, the marks are named 0 and 2 while their candidate indices are 0 and
            // 1.
            FormatText(name, 100, "st_selection-%d", static_cast<int32_t>(k));
            picked.push_back({point, name});
        }
    }
    for (const Candidate& c : picked) {
        YFCharacterObject* mark = nullptr;
        // The event point's mark stands on it from the start.
        const int32_t id = MakeFigure(c.markName, PositionOf(c.point),
                                      c.point->m_bHasEvent ? "stmark:event" : "stmark:base", &mark);
        m_candidates.push_back(c.point);
        // Stored even when it is 0, so that m_markIds[i] keeps belonging to m_candidates[i];
        // PlaceMarks and OnButtonDown skip an id that has no figure.
        m_markIds.push_back(id);
        if (!mark)
            continue;
        // Marks are deliberately set below their point when they dip or rise, so their height must
        // not be taken from the ground.
        mark->m_bFollowMapHeight = false;
        mark->m_vScale = Vector3(0.75f, 0.75f, 0.75f);
        mark->HideShadow();
    }
    if (m_nMenuId != 0)
        YFWindowManager::Instance().ShowWindow(m_nMenuId, false);
}

// Starts the clock that Update compares with m_fTravelDuration, so the duration has to be set
// before this is called.
void YFQmWorldMapState::BeginTravel() {
    m_nMode = kModeTravelling;
    m_fModeStartTime = Now();
}

// Hides the map while the list is open. OnNotify sets WF_SHOWN again when the list reports that it
// has finished.
void YFQmWorldMapState::OpenSaveList(bool load) {
    OpenSaveListWindow(m_nId, load ? YFQmSaveListWindow::kModeLoad : YFQmSaveListWindow::kModeSave);
    m_nMode = kModeSaveList;
    m_nFlags &= ~WF_SHOWN;
}

// Keeps the order and length of m_candidates, so an index found in this list is also an index into
// the candidates.
std::vector<int32_t> YFQmWorldMapState::CandidateFigureIds() const {
    std::vector<int32_t> ids;
    for (const WorldMapPointRecord* point : m_candidates)
        ids.push_back(point->m_nFigureId);
    return ids;
}

// Tells two kinds of miss apart: -2 when the search finds no figure at all, -1 when the nearest is
// too far away. A distance of 75 still counts as a hit, 80 gives -1.
int32_t YFQmWorldMapState::PickCandidate() const {
    const YFInputDevice& input = GetInputDevice();
    int32_t index = -1;
    float distance = 0.0f;
    if (PickNearestCharacter(input.m_fPointerX, input.m_fPointerY, CandidateFigureIds(), Vector3(), &index,
                             &distance) != 1)
        return -2; // nothing found: the marks stay
    if (distance > kPickRadius || index < 0 || index >= static_cast<int32_t>(m_candidates.size()))
        return -1;
    return index;
}

void YFQmWorldMapState::PlaceMarks(int32_t dipped) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    for (size_t i = 0; i < m_markIds.size(); ++i) {
        YFCharacterObject* mark = engine->m_characters.FindById(m_markIds[i]);
        if (!mark)
            continue;
        // Starts from the point's own position each time, so repeated pointer moves don't add up.
        // A mark on a point at height 10 stands at 7 while dipped and returns to 10 when another
        // index, or -1, is passed.
        Vector3 at = PositionOf(m_candidates[i]);
        if (static_cast<int32_t>(i) == dipped)
            at.y -= 3.0f;
        mark->m_vPosition = at;
    }
}

bool YFQmWorldMapState::OnPointerMove(float, float, int32_t) {
    if (m_nMode != kModeSelecting)
        return false;
    const int32_t picked = PickCandidate();
    // A search without a result leaves the marks as they are, whereas -1 goes through and raises
    // them all.
    if (picked != -2)
        PlaceMarks(picked);
    return false;
}

bool YFQmWorldMapState::OnButtonDown(float, float, int32_t button, int32_t) {
    if (m_nMode != kModeSelecting)
        return false;
    if (button == kRightButton) {
        BackToMenu();
        return true;
    }
    const int32_t picked = PickCandidate();
    // Both kinds of miss are negative: the click is left unhandled and the selection goes on.
    if (picked < 0)
        return false;
    YF3DEngine* engine = Get3DEngine();
    WorldMapPointRecord* destination = m_candidates[static_cast<size_t>(picked)];
    const Vector3 to = PositionOf(destination);
    for (size_t i = 0; i < m_markIds.size(); ++i) {
        YFCharacterObject* mark = engine ? engine->m_characters.FindById(m_markIds[i]) : nullptr;
        if (!mark)
            continue;
        if (static_cast<int32_t>(i) == picked) {
            // The chosen mark rises from 5 units below the destination to the point itself by 0.3,
            // as a sign that the choice was taken. The others are merely hidden and stay
            // registered until ClearSelection.
            mark->AddPositionItem(0.0f, Vector3(to.x, to.y - 5.0f, to.z));
            mark->AddPositionItem(0.3f, to);
        } else {
            mark->m_bVisible = false;
        }
    }
    YFCharacterObject* hero = MainCharacter();
    if (!hero)
        return true;
    hero->SetBaseAnimation("tam:walk", Now());
    // Measured from where the hero really stands, so the pace is the same for each route: 100
    // units take 100 * 0.025 = 2.5 seconds.
    const float duration = yf::math::Length(to - hero->m_vPosition) * kWalkSecondsPerUnit;
    hero->AddGotoItem(0.0f, to, duration);
    // Movement ends and the standing animation returns at the same moment the walk is due to
    // arrive; otherwise the hero would go on walking on the spot.
    hero->AddMovementItem(duration, Vector3());
    hero->AddBaseAnimItem(duration, "tam:fight", 0.0f);
    yf::WriteRunLog("worldmap walk " + m_strCurrentPoint + " -> " + destination->m_strName);
    // The destination becomes the current point at departure, not on arrival, because Update looks
    // up the arrival point under this name. The log line above needs the old name and so comes
    // first.
    m_strCurrentPoint = destination->m_strName;
    m_fTravelDuration = duration;
    BeginTravel();
    yf::screens::PlayScreenSE("qmse01.wvc");
    return true;
}

void YFQmWorldMapState::ReadCameraInput() {
    if (!IsShown() || m_nControlMode != kControlUser)
        return;
    const YF3DEngine* engine = Get3DEngine();
    const YFInputDevice& input = GetInputDevice();
    float x = input.m_fPointerX, y = input.m_fPointerY;
    // The screen position becomes design coordinates of 800 by 600 before it is compared with the
    // edges. The edges count only while the application is active; the keys below do not depend on
    // that.
    if (engine && engine->IsAppActive() && ScreenToLocal(&x, &y) > 0) {
        auto edge = [this, x, y](int32_t direction) {
            if (HitTest(x, y))
                Move(direction);
        };
        if (x < 2.0f)
            edge(3);
        else if (x >= 797.0f)
            edge(2);
        // Tested apart from x, so a pointer in a corner moves the camera both ways in one frame.
        // The edges use the same direction codes as the arrow keys.
        if (y < 2.0f)
            edge(4);
        else if (y >= 597.0f)
            edge(5);
    }
    const struct {
        int key;
        int32_t direction;
    } keys[] = {{kKeyLeft, 3},     {kKeyRight, 2},     {kKeyUp, 4},   {kKeyDown, 5},
                {kKeyTurnLeft, 7}, {kKeyTurnRight, 6}, {kKeyRise, 0}, {kKeyLower, 1}};
    for (const auto& k : keys) {
        if (input.IsKeyDown(k.key))
            Move(k.direction);
    }
}

void YFQmWorldMapState::Update(float time) {
    const float now = Now();
    if (m_nMode == kModeIntro) {
        if (now - m_fModeStartTime > kIntroSeconds) {
            BackToMenu();
            YFStateWindow::Update(time);
            return;
        }
    } else if (m_nMode == kModeTravelling) {
        const float elapsed = now - m_fModeStartTime;
        WorldMapPointRecord* current = YFQmWorldMapData::Instance().FindPoint(m_strCurrentPoint);
        // The camera starts for the destination shortly before the hero arrives and is sent there
        // on each frame until the wait ends. For a 2.5 second walk this begins after 2.3 seconds,
        // and the arrival is handled after 3.0.
        if (elapsed > m_fTravelDuration - 0.2f && current)
            GlideToPosition(PositionOf(current));
        if (elapsed > m_fTravelDuration + 0.5f) {
            if (current && current->m_bHasEvent) {
                // The texts are copied before the record is cleared, since GetEventText1 and
                // GetEventText2 still have to deliver them after the screen ends. An event with
                // m_nPermanent 0 happens once; others stay on the point.
                m_strEventText1 = current->m_strEventText1;
                m_strEventText2 = current->m_strEventText2;
                if (current->m_nPermanent == 0) {
                    current->m_bHasEvent = 0;
                    current->m_strEventText1.clear();
                    current->m_strEventText2.clear();
                }
                Finish("event");
                // Takes the state out of travelling, so the next Update does not handle the same
                // arrival again.
                m_nMode = kModeFinished;
                YFStateWindow::Update(time);
                return;
            }
            // Without an event the player chooses again straight from the new point, without
            // passing through the menu.
            BeginPointSelection();
        }
    }
    // The player's camera input is left out during the intro, the walk and the save list;
    // CameraAdvance below still runs in those modes.
    if (m_nMode == kModeMenu || m_nMode == kModeSelecting)
        ReadCameraInput();
    CameraAdvance();
    YFStateWindow::Update(time);
}

bool YFQmWorldMapState::OnNotify(const YFWindowEvent& event) {
    // While the list is open it has the first claim: all other events, including those of the
    // system menu, are swallowed until it reports its end.
    if (m_nMode == kModeSaveList) {
        if (event.code != YFQmSaveListWindow::kEventFinished)
            return true;
        CloseSaveListWindow();
        m_nFlags |= WF_SHOWN;
        // Param3 carries the outcome of the list. A loaded game ends this screen; saving or
        // cancelling returns to the menu.
        if (event.param3 == YFQmSaveListWindow::kResultLoaded)
            Finish("loaded");
        else
            BackToMenu();
        return true;
    }
    // Menu events are known by their sender, and param4 holds the item id given in Setup. They
    // count as handled even when the id matches no item.
    if (m_nMenuId != 0 && event.sender == m_nMenuId) {
        switch (event.param4) {
        case kItemMove:
            BeginPointSelection();
            break;
        case kItemShop:
            Finish("shop");
            break;
        case kItemArrange:
            Finish("arrange");
            break;
        case kItemStatus:
            Finish("status");
            break;
        case kItemFreeBattle:
            yf::screens::PlayScreenSE("tam_freebattle.wvc");
            Finish("battle");
            break;
        case kItemSave:
            OpenSaveList(false);
            break;
        case kItemLoad:
            OpenSaveList(true);
            break;
        default:
            break;
        }
        return true;
    }
    switch (event.code) {
    case kEventSystemMenuOpened:
        // Manual input is off from the opening of the system menu until its closing event sets it
        // back to 1.
        m_bManualInput = 0;
        return true;
    case kEventSystemMenuClosed:
        m_bManualInput = 1;
        return true;
    case kEventReturnToTitle:
        Finish("title");
        return true;
    default:
        return YFStateWindow::OnNotify(event);
    }
}
