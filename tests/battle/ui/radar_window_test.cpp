// The radar: cells and their colours in the texture, the blink of a clicked cell, the turn of
// the map and the cursor, clicks and held buttons on the camera controller, and a rebuild that
// gives its texture back; the battle screen's paint and turn of its radar.
#include <array>
#include <cmath>
#include <vector>

#include "battle/ui/battle_screen_hooks.h"
#include "battle/ui/radar_window.h"
#include "battle_ui_fixture.h"
#include "engine/camera/camera_controller.h"
#include "engine/render/pixel_texture.h"
#include "gui/windows/picture_button.h"

namespace {

class RecordingController : public YFQmCameraController {
public:
    void LookAtPosition(const yf::math::Vector3&) override {}
    void GlideToPosition(const yf::math::Vector3& position) override { glides.push_back(position); }
    float Lock() override { return 0.0f; }
    float GetRemainingTransitionTime() override { return 0.0f; }
    void Move(int32_t direction) override { moves.push_back(direction); }
    std::vector<yf::math::Vector3> glides;
    std::vector<int32_t> moves;
};

class RadarTest : public battleui::BattleUiTest {
protected:
    YFQmRadarWindow* Radar(YFQmCameraController* controller = nullptr) {
        auto* radar = Attach(std::make_unique<YFQmRadarWindow>(), root, 712.0f, 344.0f, "battle_radar");
        radar->Build(controller);
        return radar;
    }
    // Pixel (column, row from the top) of the radar's texture.
    uint32_t Pixel(const YFQmRadarWindow& radar, int32_t c, int32_t r) {
        return sprites.GetPixelTexture(radar.m_nTextureId)->Row(r)[c];
    }
};

TEST_F(RadarTest, BuildMakesTheLookButtonsAndTheDisc) {
    RecordingController controller;
    YFQmRadarWindow* radar = Radar(&controller);
    EXPECT_EQ(radar->m_nFlags & (WF_SHOWN | WF_DRAGGABLE | WF_KEEP_IN_PARENT),
              WF_SHOWN | WF_DRAGGABLE | WF_KEEP_IN_PARENT);
    ASSERT_EQ(radar->m_hitRects.size(), 4u);
    for (const int32_t id : radar->m_buttonIds)
        EXPECT_NE(id, 0);
    // Button 6 stands at (-64, 160), button 1 at (-16, 240).
    EXPECT_FLOAT_EQ(wm.FindWindow(radar->m_buttonIds[6])->m_fLocalX, -64.0f);
    EXPECT_FLOAT_EQ(wm.FindWindow(radar->m_buttonIds[1])->m_fLocalY, 240.0f);
    ASSERT_NE(radar->m_nTextureId, 0);
    ASSERT_NE(radar->m_nMapSpriteId, 0);
    EXPECT_FALSE(radar->FindPart(radar->m_nCursorSpriteId)->m_bVisible);
    // The disc: clear outside radius 64, 200 alpha inside 40, the heading marker at the top,
    // and cell (0, 0) painted at block centre (17, 17).
    EXPECT_EQ(Pixel(*radar, 0, 0), 0u);
    EXPECT_EQ(Pixel(*radar, 63, 12), 105u << 24); // the rim fades: radius 51
    EXPECT_EQ(Pixel(*radar, 63, 0), 0u);
    EXPECT_EQ(Pixel(*radar, 63, 5), 0x80FFFFFFu);
    EXPECT_EQ(Pixel(*radar, 64, 1), 0x80FFFFFFu);
    EXPECT_NE(Pixel(*radar, 63, 1), 0x80FFFFFFu); // the arrowhead is 2 pixels wide at its tip
    EXPECT_EQ(Pixel(*radar, 17, 17), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(*radar, 16, 16), 0xC0000000u);
}

TEST_F(RadarTest, CellsOutsideTheGridOrKindsAboveEightAreIgnored) {
    YFQmRadarWindow* radar = Radar();
    struct Case {
        int32_t x, y, kind;
        bool stored;
    } cases[] = {{0, 0, 1, true},   {31, 31, 8, true}, {32, 0, 1, false}, {-1, 5, 1, false},
                 {0, 32, 1, false}, {3, 3, 9, false},  {3, 4, -1, false}};
    for (const Case& c : cases) {
        radar->m_cells.fill(0);
        radar->SetCell(c.x, c.y, c.kind);
        int32_t written = 0;
        for (const uint8_t cell : radar->m_cells)
            written += cell != 0;
        EXPECT_EQ(written, c.stored ? 1 : 0) << c.x << "," << c.y << " kind " << c.kind;
    }
    radar->SetCell(31, 31, 8);
    EXPECT_EQ(radar->GetCell(31, 31), 8);
    radar->ClearCells();
    EXPECT_EQ(radar->GetCell(31, 31), 0);
}

TEST_F(RadarTest, PaintCellsColoursEachBlockWithItsCentre) {
    YFQmRadarWindow* radar = Radar();
    radar->SetCell(2, 1, 2); // ally leader
    radar->SetCell(4, 0, 6); // terrain 2
    radar->m_cells[5] = 12;  // a byte written straight into the array: white
    radar->PaintCells();
    // Cell (x, y) has its centre at (17 + 3x, 17 + 3y) and the pixel above it in the centre colour.
    EXPECT_EQ(Pixel(*radar, 23, 20), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(*radar, 23, 19), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(*radar, 23, 21), 0xFF80C0FFu);
    EXPECT_EQ(Pixel(*radar, 22, 20), 0xFF80C0FFu);
    EXPECT_EQ(Pixel(*radar, 29, 17), 0xFF009900u);
    EXPECT_EQ(Pixel(*radar, 30, 18), 0xFF000000u);
    EXPECT_EQ(Pixel(*radar, 32, 17), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*radar, 33, 18), 0xFFFFFFFFu);
}

TEST_F(RadarTest, AClickPicksTheCellGlidesTheCameraAndBlinks) {
    RecordingController controller;
    YFQmRadarWindow* radar = Radar(&controller);
    radar->SetCell(10, 20, 3);
    radar->PaintCells();
    // At angle 0 the local point (x, y) is cell (trunc((x + 47) / 3), trunc((y - 48) / 3)).
    wm.m_fGuiTime = 1.0f;
    radar->OnButtonDown(-16.0f, 109.0f, 0, 0);
    EXPECT_EQ(radar->m_nBlinkX, 10);
    EXPECT_EQ(radar->m_nBlinkY, 20);
    EXPECT_EQ(radar->m_nCursorX, 10);
    EXPECT_EQ(radar->m_nCursorY, 20);
    // Without the engine's map there is no cell position to glide to.
    EXPECT_TRUE(controller.glides.empty());
    // On at 0.05 s, off at 0.15 s, on at 0.65 s, itself for good after 0.7 s.
    const struct {
        float at;
        uint32_t edge;
    } steps[] = {{1.05f, 0xFFFFFFFF},
                 {1.15f, 0xFFFF4040},
                 {1.25f, 0xFFFFFFFF},
                 {1.65f, 0xFFFFFFFF},
                 {1.75f, 0xFFFF4040}};
    for (const auto& step : steps) {
        radar->Update(step.at);
        EXPECT_EQ(Pixel(*radar, 17 + 30 - 1, 17 + 60), step.edge) << step.at;
    }
    EXPECT_EQ(radar->m_nBlinkX, -1);
    // A click off the grid only starts dragging; a point between -1 and 0 is row 0.
    radar->OnButtonDown(60.0f, 20.0f, 0, 0);
    EXPECT_EQ(radar->m_nCursorX, 10);
    radar->OnButtonDown(-47.5f, 47.5f, 0, 0);
    EXPECT_EQ(radar->m_nCursorX, 0);
    EXPECT_EQ(radar->m_nCursorY, 0);
}

TEST_F(RadarTest, NoCellBlinksBeforeTheFirstClick) {
    YFQmRadarWindow* radar = Radar();
    radar->SetCell(0, 0, 5);
    radar->PaintCells();
    radar->Update(0.02f);
    EXPECT_EQ(Pixel(*radar, 16, 16), 0xFF000000u);
}

TEST_F(RadarTest, TheMapAndTheCursorTurnAboutTheCentre) {
    YFQmRadarWindow* radar = Radar();
    // Cell (0, 0) at angle 0: the 64-pixel cursor centred on (-47, 48).
    YFPicturePart* cursor = radar->SetCursorCell(0, 0);
    ASSERT_NE(cursor, nullptr);
    EXPECT_NEAR(cursor->m_fX, -79.0f, 1e-4);
    EXPECT_NEAR(cursor->m_fY, 16.0f, 1e-4);
    radar->SetRotationDegrees(90.0f);
    const YFPicturePart* map = radar->FindPart(radar->m_nMapSpriteId);
    EXPECT_NEAR(map->m_fX, 64.0f, 1e-3);
    EXPECT_NEAR(map->m_fY, 32.0f, 1e-3);
    EXPECT_FLOAT_EQ(Image(radar->m_nMapSpriteId)->m_fRotation, -90.0f);
    // The cursor keeps its cell: (-47, -48) from the centre turned a quarter to (48, -47).
    EXPECT_NEAR(cursor->m_fX, 48.0f - 32.0f, 1e-3);
    EXPECT_NEAR(cursor->m_fY, 96.0f - 47.0f - 32.0f, 1e-3);
    // The radian form turns by the same angle; a click reads the cells turned back.
    radar->SetRotation(1.5707963f);
    EXPECT_NEAR(radar->m_fAngle, 90.0f, 1e-3);
    int32_t x = 0, y = 0;
    radar->PointToCell(48.0f, 96.0f - 47.0f, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(RadarTest, TheBattleScreenPaintsAndTurnsItsRadar) {
    YFQmRadarWindow* radar = Radar();
    // The screen's cells are x-major: cell (3, 7) at 3 x 32 + 7 lands on the radar's cell (3, 7).
    std::array<uint8_t, 32 * 32> cells{};
    cells[3 * 32 + 7] = 2;
    cells[31 * 32 + 0] = 6;
    radar->SetCell(10, 10, 4); // what the last paint left goes
    PaintBattleRadar(radar->m_nId, cells);
    EXPECT_EQ(radar->GetCell(3, 7), 2);
    EXPECT_EQ(radar->GetCell(7, 3), 0);
    EXPECT_EQ(radar->GetCell(31, 0), 6);
    EXPECT_EQ(radar->GetCell(10, 10), 0);
    EXPECT_EQ(Pixel(*radar, 17 + 9, 17 + 21), 0xFFFFFF00u); // the ally leader's centre
    // The turn moves the cursor onto the cell and shows it; off the grid it is hidden.
    TurnBattleRadar(radar->m_nId, 1.5707963f, true, 5, 6);
    EXPECT_NEAR(radar->m_fAngle, 90.0f, 1e-3);
    EXPECT_EQ(radar->m_nCursorX, 5);
    EXPECT_EQ(radar->m_nCursorY, 6);
    EXPECT_TRUE(radar->CursorPart()->m_bVisible);
    TurnBattleRadar(radar->m_nId, 0.0f, false, 0, 0);
    EXPECT_EQ(radar->m_nCursorX, 5);
    EXPECT_FALSE(radar->CursorPart()->m_bVisible);
    // An id that is not a radar changes nothing.
    PaintBattleRadar(0, cells);
    TurnBattleRadar(12345, 1.0f, true, 1, 1);
}

TEST_F(RadarTest, HeldButtonsMoveTheCameraEveryFrame) {
    RecordingController controller;
    YFQmRadarWindow* radar = Radar(&controller);
    auto* up = static_cast<YFPictureButton*>(wm.FindWindow(radar->m_buttonIds[4]));
    auto* turn = static_cast<YFPictureButton*>(wm.FindWindow(radar->m_buttonIds[6]));
    up->m_bPressed = true;
    radar->OnNotify(YFWindowEvent{radar->m_buttonIds[4], radar->m_nId, WE_PRESSED, 0, 0, 0, 0});
    EXPECT_EQ(controller.moves, (std::vector<int32_t>{0}));
    turn->m_bPressed = true;
    radar->Update(0.0f);
    EXPECT_EQ(controller.moves, (std::vector<int32_t>{0, 0, 7}));
    up->m_bPressed = turn->m_bPressed = false;
    radar->Update(0.0f);
    EXPECT_FALSE(radar->m_bHeld);
    radar->Update(0.0f);
    EXPECT_EQ(controller.moves.size(), 3u);
    // A press from a window that is not one of its buttons does nothing.
    radar->OnNotify(YFWindowEvent{12345, radar->m_nId, WE_PRESSED, 0, 0, 0, 0});
    EXPECT_FALSE(radar->m_bHeld);
}

TEST_F(RadarTest, WithoutAControllerClicksStillPickAndButtonsDoNothing) {
    YFQmRadarWindow* radar = Radar(nullptr);
    radar->OnButtonDown(-16.0f, 109.0f, 0, 0);
    EXPECT_EQ(radar->m_nBlinkX, 10);
    static_cast<YFPictureButton*>(wm.FindWindow(radar->m_buttonIds[0]))->m_bPressed = true;
    radar->OnNotify(YFWindowEvent{radar->m_buttonIds[0], radar->m_nId, WE_PRESSED, 0, 0, 0, 0});
    radar->Update(0.0f);
    EXPECT_EQ(radar->m_nCursorX, 10);
}

TEST_F(RadarTest, ARebuildGivesTheOldTextureBack) {
    const int32_t before = textures.GetCount();
    YFQmRadarWindow* radar = Radar();
    EXPECT_EQ(textures.GetCount(), before + 1);
    const int32_t buttons = wm.GetWindowCount();
    radar->Build(nullptr);
    radar->Build(nullptr);
    EXPECT_EQ(textures.GetCount(), before + 1);
    EXPECT_EQ(wm.GetWindowCount(), buttons);
    EXPECT_EQ(radar->m_parts.size(), 5u);
    wm.DestroyWindow(radar->m_nId);
    EXPECT_EQ(textures.GetCount(), before);
}

} // namespace
