/*
 * Draws a turning map of the battlefield in a small pixel texture and steers the camera from it.
 * SetCell fills m_cells, PaintCells turns them into pixels and uploads them, and one sprite part
 * shows the texture, turned about the point (0, 96) by SetRotationDegrees. The cursor and
 * PointToCell share that point and m_fAngle, one going from cell to window position and the other
 * back. A click on the map glides the camera to the cell and makes it blink through Update, and
 * the eight buttons move the camera while they are held.
 */
#include "battle/ui/radar_window.h"

#include <cmath>
#include <string>

#include "battle/ui/ui_text.h"
#include "engine/camera/camera_controller.h"
#include "engine/render/pixel_texture.h"
#include "engine/root/engine.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "runtime/run_log.h"
#include "world/map/landscape.h"

namespace {

constexpr const char* kGroup = "deco";
constexpr const char* kSheet = "deco_radar.pic";
constexpr uint32_t kBodyTint = 0xA0FFFFFF;
constexpr float kDegToRad = 0.01745328f;
constexpr float kMapCornerPhase = 2.3561925888061523f; // the map's top-left corner seen from its centre
// The middle of the map sprite, which is 128 high and starts at y 32: 32 + 64 = 96. Its middle in
// x is 0.
constexpr float kPivotY = 96.0f;

struct CellColours {
    uint32_t edge;
    uint32_t centre;
};

// Indexed by cell kind, so the order is fixed and the blinking cell must stay at kHighlightKind.
constexpr CellColours kKindColours[] = {
    {0xC0000000, 0xFFFFFF00}, // empty ground
    {0xFF4060FF, 0xFFFFFF00}, // ally
    {0xFF80C0FF, 0xFFFFFF00}, // ally leader
    {0xFFFF4040, 0xFFFFFF00}, // enemy
    {0xFFFFC080, 0xFFFFFF00}, // enemy leader
    {0xFF000000, 0xFFFF0000}, // terrain 1
    {0xFF000000, 0xFF009900}, // terrain 2
    {0xFF000000, 0xFF000000}, // terrain 3
    {0xFFFFFFFF, 0xFFFFFF00}, // the blinking cell
};

struct ButtonSpec {
    // The slot in m_buttonIds and kButtonDirections, not the place in the table below.
    int32_t index;
    float x, y;          // from the body picture's left edge
    float width, height; // also the source size
    float srcX, srcY;
    uint32_t tint;
};

// In the order they are made.
constexpr ButtonSpec kButtons[] = {
    {6, 32.0f, 160.0f, 48.0f, 48.0f, 176.0f, 80.0f, 0xFF00FF00},
    {0, 80.0f, 160.0f, 32.0f, 38.0f, 224.0f, 80.0f, 0xFF0000FF},
    {7, 112.0f, 160.0f, 40.0f, 38.0f, 176.0f, 0.0f, 0xFF00FF00},
    {2, 40.0f, 200.0f, 40.0f, 32.0f, 184.0f, 120.0f, 0xFF0000FF},
    {4, 80.0f, 196.0f, 32.0f, 20.0f, 224.0f, 116.0f, 0xFFFF0000},
    {5, 80.0f, 224.0f, 32.0f, 16.0f, 224.0f, 144.0f, 0xFFFF0000},
    {3, 112.0f, 200.0f, 40.0f, 32.0f, 176.0f, 40.0f, 0xFF0000FF},
    {1, 80.0f, 240.0f, 32.0f, 32.0f, 224.0f, 0.0f, 0xFF0000FF},
};

// The camera direction of button index 0..7.
constexpr int32_t kButtonDirections[YFQmRadarWindow::kButtonCount] = {4, 5, 3, 2, 0, 1, 7, 6};

YFSpriteManager* Sprites() {
    return YFWindowManager::Instance().m_pSprites;
}

} // namespace

YFQmRadarWindow::~YFQmRadarWindow() {
    ReleaseMap();
}

// The part goes before the texture it draws. Both ids end up 0, so a second call does nothing and
// the destructor may follow a Build that got no texture.
void YFQmRadarWindow::ReleaseMap() {
    if (m_nMapSpriteId != 0)
        RemovePart(m_nMapSpriteId);
    m_nMapSpriteId = 0;
    if (m_nTextureId != 0) {
        if (YFSpriteManager* sprites = Sprites())
            sprites->ReleaseTexture(m_nTextureId);
    }
    m_nTextureId = 0;
}

void YFQmRadarWindow::Build(YFQmCameraController* controller) {
    // A rebuild starts from nothing: the old texture is given back, never dropped.
    ReleaseMap();
    ClearParts();
    YFWindowManager& windows = YFWindowManager::Instance();
    for (int32_t& id : m_buttonIds) {
        if (id != 0)
            windows.DestroyWindow(id);
        id = 0;
    }
    m_nCursorSpriteId = 0;
    ClearHitRects();

    m_pController = controller;
    m_nFlags |= WF_SHOWN | WF_DRAGGABLE | WF_KEEP_IN_PARENT;
    AddHitRect(YFGuiRect{-80.0f, 48.0f, 20.0f, 88.0f});
    AddHitRect(YFGuiRect{60.0f, 48.0f, 20.0f, 88.0f});
    AddHitRect(YFGuiRect{-60.0f, 16.0f, 120.0f, 224.0f});
    AddHitRect(YFGuiRect{-16.0f, 240.0f, 32.0f, 32.0f});

    AddImagePart(kGroup, kSheet, -96.0f, 0.0f, 176.0f, 240.0f, 0.0f, 0.0f, 0.0f, 176.0f, 240.0f, 0.0f,
                 kBodyTint);
    AddImagePart(kGroup, kSheet, -32.0f, 240.0f, 48.0f, 16.0f, 0.0f, 64.0f, 240.0f, 48.0f, 16.0f, 0.0f,
                 kBodyTint);
    AddImagePart(kGroup, kSheet, -32.0f, 256.0f, 48.0f, 16.0f, 0.0f, 16.0f, 240.0f, 48.0f, 16.0f, 0.0f,
                 kBodyTint);

    for (const ButtonSpec& b : kButtons)
        AddButton(b.index, b.x, b.y, b.width, b.height, b.srcX, b.srcY, b.tint);

    if (YFSpriteManager* sprites = Sprites()) {
        m_nTextureId = sprites->CreatePixelTexture(kTextureSize, kTextureSize, 0xFFFF0000);
        if (YFPixelTexture* texture = m_nTextureId != 0 ? sprites->GetPixelTexture(m_nTextureId) : nullptr) {
            if (texture->Pixels()) {
                // A black disc that fades out towards its rim.
                for (int32_t r = 0; r < kTextureSize; ++r) {
                    uint32_t* row = texture->Row(r);
                    for (int32_t c = 0; c < kTextureSize; ++c) {
                        // Distance from the disc's centre at (63, 63), rounded down. Alpha is 200
                        // up to 40 and falls to 0 at 63: at 50 it is 200 - 10 * 200 / 23 = 200 -
                        // 86 = 114.
                        const int32_t o = static_cast<int32_t>(
                            std::sqrt(static_cast<double>((c - 63) * (c - 63) + (r - 63) * (r - 63))));
                        const uint32_t alpha = o >= 64   ? 0u
                                               : o <= 40 ? 200u
                                                         : 200u - static_cast<uint32_t>((o - 40) * 200 / 23);
                        row[c] = alpha << 24;
                    }
                }
                // The heading marker: a small arrowhead at the disc's top edge.
                for (int32_t r = 1; r <= 5; ++r) {
                    uint32_t* row = texture->Row(r);
                    // The rows widen by four pixels each, from 2 in row 1 (64 to 65) to 18 in row
                    // 5 (56 to 73). Painting the disc later would wipe them out.
                    for (int32_t c = 66 - 2 * r; c <= 63 + 2 * r; ++c)
                        row[c] = 0x80FFFFFF;
                }
                // This also uploads the disc and the marker, which so far exist only in the pixel
                // buffer.
                PaintCells();
            }
        }
        if (m_nTextureId != 0)
            m_nMapSpriteId = AddSpritePart(m_nTextureId, -64.0f, 32.0f, 128.0f, 128.0f, 0.0f, 0.0f, 0.0f,
                                           128.0f, 128.0f, 0.0f, 0xFFFFFFFF);
    }

    m_nCursorSpriteId = AddImagePart(kGroup, kSheet, 0.0f, 96.0f, 64.0f, 64.0f, 0.0f, 192.0f, 160.0f, 64.0f,
                                     64.0f, 0.0f, 0x8000FF00);
    SetCursorShown(false);
}

void YFQmRadarWindow::AddButton(int32_t index, float x, float y, float width, float height, float srcX,
                                float srcY, uint32_t tint) {
    auto button = std::make_unique<YFPictureButton>();
    button->SetOwnerAndSize(m_nId, width, height);
    button->AddImage(false, kGroup, kSheet, 0.0f, 0.0f, width, height, 0.0f, srcX, srcY, width, height, 0.0f,
                     tint);
    const int32_t id = YFWindowManager::Instance().RegisterWindow(button, "radar_button");
    if (id == 0)
        return;
    // The table counts x from the body picture, which is drawn at -96: button 0 at 80 lands at -16
    // and, being 32 wide, is centred on the pivot.
    AddChild(id, x - 96.0f, y);
    m_buttonIds[static_cast<size_t>(index)] = id;
}

// Only the stored kind changes, and values out of range are ignored; the map shows it after the
// next PaintCells.
void YFQmRadarWindow::SetCell(int32_t x, int32_t y, int32_t kind) {
    if (x < 0 || x >= kGrid || y < 0 || y >= kGrid || kind < 0 || kind > kHighlightKind)
        return;
    m_cells[static_cast<size_t>(y * kGrid + x)] = static_cast<uint8_t>(kind);
}

void YFQmRadarWindow::ClearCells() {
    m_cells.fill(0);
    PaintCells();
}

void YFQmRadarWindow::PaintBlock(uint32_t* pixels, int32_t x, int32_t y, int32_t kind) const {
    const CellColours colours =
        kind >= 0 && kind <= kHighlightKind ? kKindColours[kind] : CellColours{0xFFFFFFFF, 0xFFFFFFFF};
    // Cell 0 is centred on pixel 17 and covers 16 to 18; cell 10 is centred on 47. The centre
    // colour takes two pixels, the middle one and the one above it.
    const int32_t cx = 17 + 3 * x, cy = 17 + 3 * y;
    for (int32_t r = cy - 1; r <= cy + 1; ++r) {
        for (int32_t c = cx - 1; c <= cx + 1; ++c) {
            const bool centre = c == cx && (r == cy || r == cy - 1);
            pixels[r * kTextureSize + c] = centre ? colours.centre : colours.edge;
        }
    }
}

void YFQmRadarWindow::PaintCells() {
    YFSpriteManager* sprites = Sprites();
    YFPixelTexture* texture = sprites && m_nTextureId != 0 ? sprites->GetPixelTexture(m_nTextureId) : nullptr;
    // PaintBlock steps from row to row by kTextureSize, so a texture of another size would be
    // written in the wrong places or past its end.
    if (!texture || !texture->Pixels() || texture->Width() != kTextureSize ||
        texture->Height() != kTextureSize)
        return;
    uint32_t* pixels = texture->Pixels();
    for (int32_t y = 0; y < kGrid; ++y)
        for (int32_t x = 0; x < kGrid; ++x)
            PaintBlock(pixels, x, y, GetCell(x, y));
    // Painted over the cell's own colours. The whole grid was painted just before, so a cell that
    // blinked earlier has its colours back.
    if (m_nBlinkX >= 0 && m_nBlinkX < kGrid && m_nBlinkY >= 0 && m_nBlinkY < kGrid)
        PaintBlock(pixels, m_nBlinkX, m_nBlinkY,
                   m_nBlinkOn == 1 ? kHighlightKind : GetCell(m_nBlinkX, m_nBlinkY));
    texture->Upload();
}

void YFQmRadarWindow::SetRotation(float radians) {
    SetRotationDegrees(radians * 57.29582574928754f);
}

void YFQmRadarWindow::SetRotationDegrees(float degrees) {
    // Kept even without a map sprite, because PointToCell and SetCursorCell work from it.
    m_fAngle = degrees;
    if (m_nMapSpriteId == 0)
        return;
    // The sprite turns about its top-left corner: moving that corner on the circle through it
    // keeps the map's centre on the pivot.
    const float radius = std::sqrt(8192.0f);
    const float phi = degrees * kDegToRad - kMapCornerPhase;
    if (Sprites()) {
        SetPartPosition(m_nMapSpriteId, radius * std::cos(phi), kPivotY + radius * std::sin(phi));
        SetPartRotation(m_nMapSpriteId, -degrees);
    }
    // The cursor is a part of its own and does not turn with the map, so it is placed again for
    // the new angle.
    SetCursorCell(m_nCursorX, m_nCursorY);
}

YFPicturePart* YFQmRadarWindow::SetCursorCell(int32_t x, int32_t y) {
    m_nCursorX = x;
    m_nCursorY = y;
    YFPicturePart* part = m_nCursorSpriteId != 0 ? FindPart(m_nCursorSpriteId) : nullptr;
    if (!part)
        return nullptr;
    const float t = m_fAngle * kDegToRad;
    // The cell's offset from the map's centre before turning: cell 20 has px = 60 + 16 - 63 = 13.
    // The 32 taken off after the turn centres the 64 by 64 picture on that point.
    const float px = static_cast<float>(3 * x + 16 - 63);
    const float py = static_cast<float>(3 * y + 16 - 64);
    part->m_fX = px * std::cos(t) - py * std::sin(t) - 32.0f;
    part->m_fY = px * std::sin(t) + py * std::cos(t) + kPivotY - 32.0f;
    return part;
}

void YFQmRadarWindow::SetCursorShown(bool shown) {
    if (YFPicturePart* part = CursorPart())
        part->m_bVisible = shown;
}

void YFQmRadarWindow::PointToCell(float x, float y, int32_t* cellX, int32_t* cellY) const {
    // The reverse of SetCursorCell: take off the pivot, turn back by the angle, add the map offset
    // and divide by the 3 pixels of a cell. At angle 0, x = 13 gives (13 + 63 - 16) / 3 = 20.
    const float t = m_fAngle * kDegToRad;
    const float dy = y - kPivotY;
    *cellX = static_cast<int32_t>((x * std::cos(t) + dy * std::sin(t) + 63.0f - 16.0f) * 0.33333334f);
    *cellY = static_cast<int32_t>((dy * std::cos(t) - x * std::sin(t) + 64.0f - 16.0f) * 0.33333334f);
}

bool YFQmRadarWindow::OnButtonDown(float x, float y, int32_t button, int32_t keyState) {
    int32_t cellX = 0, cellY = 0;
    PointToCell(x, y, &cellX, &cellY);
    // Any mouse button counts. The cursor and the blink need neither engine nor controller; only
    // the glide does.
    if (cellX >= 0 && cellX < kGrid && cellY >= 0 && cellY < kGrid) {
        SetCursorCell(cellX, cellY);
        m_nBlinkX = cellX;
        m_nBlinkY = cellY;
        // Update subtracts this from its own time, so both must come from the same clock.
        m_fClickTime = YFWindowManager::Instance().m_fGuiTime;
        YF3DEngine* engine = Get3DEngine();
        if (engine && engine->m_pLandscape && m_pController)
            m_pController->GlideToPosition(engine->m_pLandscape->GetCellPosition(cellX, cellY, false));
    }
    return YFPictureWindow::OnButtonDown(x, y, button, keyState);
}

void YFQmRadarWindow::Update(float time) {
    const float elapsed = time - m_fClickTime;
    // Within kBlinkSeconds the cell is lit for the first half of each 0.2 second cycle: 0.25
    // leaves 0.05 and is on, 0.35 leaves 0.15 and is off.
    const int32_t on = elapsed <= kBlinkSeconds && std::fmod(elapsed, 0.2f) < 0.1f ? 1 : 0;
    if (on != m_nBlinkOn) {
        m_nBlinkOn = on;
        if (m_nBlinkX >= 0 && m_nBlinkX < kGrid && m_nBlinkY >= 0 && m_nBlinkY < kGrid) {
            PaintCells();
            if (yf::IsRunLogOpen())
                yf::WriteRunLog("radar blink " + std::to_string(m_nBlinkX) + " " + std::to_string(m_nBlinkY) +
                                " " + std::to_string(on));
        }
    }
    // This must follow the repaint above, which is skipped for a cell of -1: clearing earlier
    // would leave the highlight on the map.
    if (elapsed > kBlinkSeconds) {
        m_nBlinkX = -1;
        m_nBlinkY = -1;
    }
    if (m_bHeld)
        ApplyHeldButtons();
    Draw(time);
}

// Reads each button's own pressed state, so buttons held together each move the camera once per
// call. When none is pressed m_bHeld drops and Update stops calling.
void YFQmRadarWindow::ApplyHeldButtons() {
    if (!m_pController)
        return;
    YFWindowManager& windows = YFWindowManager::Instance();
    bool anyHeld = false;
    for (int32_t i = 0; i < kButtonCount; ++i) {
        auto* button =
            dynamic_cast<YFPictureButton*>(windows.FindWindow(m_buttonIds[static_cast<size_t>(i)]));
        if (button && button->m_bPressed) {
            anyHeld = true;
            m_pController->Move(kButtonDirections[i]);
        }
    }
    if (!anyHeld)
        m_bHeld = false;
}

bool YFQmRadarWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code == WE_PRESSED) {
        for (const int32_t id : m_buttonIds) {
            // A button that failed to register has id 0, which must not match a sender of 0. The
            // move is applied at once instead of waiting for the next Update.
            if (id != 0 && id == event.sender) {
                m_bHeld = true;
                ApplyHeldButtons();
                break;
            }
        }
    }
    return YFGuiWindow::OnNotify(event);
}

namespace {

std::unique_ptr<YFGuiWindow> MakeRadar(YFQmCameraController* controller) {
    // Built by the owner once registered: its buttons need the radar's id as their owner.
    auto radar = std::make_unique<YFQmRadarWindow>();
    radar->m_pController = controller;
    return radar;
}

} // namespace

// Hands two functions to code outside the battle windows: the lookup of icon cells and the radar's
// maker, which sets the controller but leaves Build to the owner.
void InstallBattleWindows() {
    yf::SetIconCellLookup(
        [](const std::string& key, YFGuiRect* cell) { return yf::battle_ui::IconCell(key, cell); });
    SetRadarMaker(MakeRadar);
}
