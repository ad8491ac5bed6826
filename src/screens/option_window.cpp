/*
 * Lets the player set four volumes in steps from 0 to 10. Build reads the current volumes from the
 * sound controller into m_steps, which then drives everything else: StepRow changes a step,
 * BuildGauges redraws the bars from it, and ApplyRow turns it back into a volume for the
 * controller and the system flags. The system file is written only when the close button is used.
 * The module state remembers the open window and whether it has finished.
 */
#include "screens/option_window.h"

#include <algorithm>
#include <cmath>

#include "audio/movie_volume_preview.h"
#include "audio/sound_controller.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "gui/windows/window_builders.h"
#include "gui/windows/window_manager.h"
#include "platform/text/sjis.h"
#include "screens/screen_support.h"

namespace {

struct OptionRow {
    const char* label;
    const char* flags[2]; // the second only for the sound effects, which also set the looping ones
};

// Row numbers index this table and are also compared with the kRow constants, so the order here
// must follow those constants.
const OptionRow kRows[YFQmOptionWindow::kRowCount] = {
    {"ＢＧＭ", {"volume_adjust_bgm", nullptr}},
    {"ボイス", {"volume_adjust_voice", nullptr}},
    {"効果音", {"volume_adjust_se", "volume_adjust_loopse"}},
    {"ムービー", {"volume_adjust_movie", nullptr}},
};

struct OptionModule {
    int32_t openId = 0;
    bool finished = false;
};

OptionModule& Module() {
    static OptionModule module;
    return module;
}

float ReadVolume(YFSoundController& sound, int32_t row) {
    switch (row) {
    case YFQmOptionWindow::kRowBgm:
        return sound.GetBGMVolume();
    case YFQmOptionWindow::kRowVoice:
        return sound.GetVoiceVolume();
    case YFQmOptionWindow::kRowSe:
        return sound.GetSEVolume();
    // Any row other than the first three is taken as the movie row, whose volume is a plain field
    // of the controller. ApplyRow has the same default, and the two must agree.
    default:
        return sound.m_fMovieVolumeAdjust;
    }
}

void StoreSystemInt(const char* name, int32_t value) {
    YFQmFlagStore& flags = YFQmFlagStore::Instance();
    // A result below 1 means the value was not set, and the flag is then initialised with the same
    // value.
    if (flags.SetSystemInt(name, value) < 1)
        flags.InitSystemInt(name, value);
}

} // namespace

// Maps -30..0 onto steps 0..10, 3 volume units to a step, rounding down: -10 gives 20 / 3 and so
// step 6. Values outside the range are clamped first. A volume made by ApplyRow comes back as the
// same step, since 1.0f / 3.0f lies slightly above a third and whole steps do not fall below
// themselves.
float YFQmOptionWindow::StepOfVolume(float volume) {
    const float v = std::clamp(volume, -30.0f, 0.0f);
    return std::trunc((v + 30.0f) * (1.0f / 3.0f));
}

void YFQmOptionWindow::UpdateLayout() {
    FitToScreenLayout(*this, 800.0f, 600.0f);
}

void YFQmOptionWindow::Build(int32_t ownerId) {
    using yf::platform::Sjis;
    const YFTextMetrics text = yf::screens::ScreenTextMetrics("16dot", 16.0f);
    m_nOwnerId = ownerId;
    m_nFlags |= WF_SHOWN;
    AddHitRect(YFGuiRect{0.0f, 0.0f, 800.0f, 600.0f});
    BuildWindowFrame(*this, 142.0f, 200.0f, 516.0f, 300.0f, 0xA0FFFFFF, &m_frameParts);
    m_nCloseButtonId = CreateTextButton(m_nId, 96.0f, 24.0f, Sjis("　閉じる　"), "savelist_cancel_btn");
    if (m_nCloseButtonId != 0)
        AddChild(m_nCloseButtonId, 546.0f, 460.0f);
    AddSpacedTextPart(Sjis("ボリューム設定"), 166.0f, 216.0f, text, 1.0f, 0xFFFFFFFF, 0.0f);
    m_pSound = &YFSoundController::Instance();
    for (int32_t r = 0; r < kRowCount; ++r) {
        const float y = 264.0f + 48.0f * static_cast<float>(r);
        AddSpacedTextPart(Sjis(kRows[r].label), 182.0f, y, text, 1.0f, 0xFFFFFFFF, 0.0f);
        // The step may be coarser than the real volume, but nothing is written back here; the
        // volume changes only once the player moves the row.
        m_steps[r] = StepOfVolume(ReadVolume(*m_pSound, r));
        m_downButtonIds[r] = CreateTextButton(m_nId, 32.0f, 24.0f, Sjis("≪"), "volume_down_btn");
        if (m_downButtonIds[r] != 0)
            AddChild(m_downButtonIds[r], 262.0f, y);
        m_upButtonIds[r] = CreateTextButton(m_nId, 32.0f, 24.0f, Sjis("≫"), "volume_up_btn");
        if (m_upButtonIds[r] != 0)
            AddChild(m_upButtonIds[r], 510.0f, y);
        if (r != kRowBgm) {
            m_testButtonIds[r] = CreateTextButton(m_nId, 64.0f, 24.0f, Sjis("テスト"), "volume_test_btn");
            if (m_testButtonIds[r] != 0)
                AddChild(m_testButtonIds[r], 558.0f, y);
        }
    }
    // The gauges are drawn from m_steps, so this has to wait until all rows have been read.
    BuildGauges();
}

// Removes and adds all the bars of all rows, even when one row changed. Emptying the list after
// removal keeps old part ids from being removed twice.
void YFQmOptionWindow::BuildGauges() {
    for (int32_t id : m_gaugeParts)
        RemovePart(id);
    m_gaugeParts.clear();
    for (int32_t r = 0; r < kRowCount; ++r) {
        for (int32_t k = 0; k < 10; ++k) {
            // Bar k is lit when k is below the step: step 6 lights bars 0 to 5, step 0 none and
            // step 10 all ten.
            const uint32_t colour = static_cast<float>(k) < m_steps[r] ? 0xA000FF00 : 0xA0008000;
            m_gaugeParts.push_back(AddImagePart("", "", 302.0f + 20.0f * static_cast<float>(k),
                                                264.0f + 48.0f * static_cast<float>(r), 18.0f, 24.0f, 0.0f,
                                                0.0f, 0.0f, 0.0f, 0.0f, 0.0f, colour));
        }
    }
}

void YFQmOptionWindow::ApplyRow(int32_t row) {
    // The inverse of StepOfVolume for whole steps: step 6 gives 6 * 3 - 30 = -12.
    const float v = m_steps[row] * 3.0f - 30.0f;
    if (m_pSound) {
        switch (row) {
        case kRowBgm:
            m_pSound->AdjustBGMVolume(v);
            break;
        case kRowVoice:
            m_pSound->AdjustVoiceVolume(v);
            break;
        case kRowSe:
            m_pSound->AdjustSEVolume(v);
            // Looping effects have no row of their own, so they must follow the sound effects here
            // just as both flags do below.
            m_pSound->AdjustLoopSEVolume(v);
            break;
        default:
            m_pSound->m_fMovieVolumeAdjust = v;
            break;
        }
    }
    // The flags are stored even without a sound controller. Steps are whole numbers, so v is a
    // whole multiple of 3 and the cast to an integer loses nothing.
    for (const char* flag : kRows[row].flags) {
        if (flag)
            StoreSystemInt(flag, static_cast<int32_t>(v));
    }
}

void YFQmOptionWindow::StepRow(int32_t row, int32_t delta) {
    const float next = m_steps[row] + static_cast<float>(delta);
    // A step past either end is refused before anything changes: at step 10, one more would be 11,
    // so only the other sound plays and the gauges, volume and flags stay as they are.
    if (next < 0.0f || next > 10.0f) {
        yf::screens::PlayScreenSE("qmse02.wvc");
        return;
    }
    m_steps[row] = next;
    yf::screens::PlayScreenSE("qmse03.wvc", 95.0f);
    BuildGauges();
    ApplyRow(row);
}

void YFQmOptionWindow::CloseWindow() {
    // The owner is told only if there is one; an owner id of 0 means that nobody is waiting for
    // the event.
    if (m_nOwnerId != 0)
        PostEvent(m_nOwnerId, kEventClosed, 0, 0, 0, 0);
    yf::screens::PlayScreenSE("qmse03.wvc");
    // Steps only change the flag store, so this is the point at which the settings go to the
    // system file.
    WriteSystemFile();
    Close();
    OptionModule& module = Module();
    module.finished = true;
    module.openId = 0;
}

bool YFQmOptionWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED)
        return false;
    const int32_t sender = event.sender;
    if (m_nCloseButtonId != 0 && sender == m_nCloseButtonId) {
        CloseWindow();
        return true;
    }
    for (int32_t r = 0; r < kRowCount; ++r) {
        if (m_downButtonIds[r] != 0 && sender == m_downButtonIds[r]) {
            StepRow(r, -1);
            return true;
        }
        if (m_upButtonIds[r] != 0 && sender == m_upButtonIds[r]) {
            StepRow(r, 1);
            return true;
        }
        if (m_testButtonIds[r] != 0 && sender == m_testButtonIds[r]) {
            // The voice is given its position and volume before it starts. Without a controller
            // nothing plays, but the click still counts as handled.
            if (r == kRowVoice && m_pSound) {
                m_pSound->SetVoicePosition(0.0f, 0.0f, 0.0f, 1.0f, true);
                m_pSound->SetVoiceVolume(0.0f, 100.0f);
                m_pSound->PlayVoice(0.0f, "tam", "tam001.wvc");
            } else if (r == kRowSe) {
                yf::screens::PlayScreenSE("qmse08.wvc");
            } else if (r == kRowMovie) {
                // This only leaves a request; the preview is not run inside the click handler.
                RequestMovieVolumePreview();
            }
            return true;
        }
    }
    return false;
}

void OpenOptionWindow(int32_t ownerId) {
    OptionModule& module = Module();
    module.finished = false;
    // Comes before the check for an open window, so a request left over from earlier is dropped in
    // either case.
    CancelMovieVolumePreview();
    // A window that is already open is kept as it is, including the owner it was built with; the
    // new ownerId is then not used.
    if (module.openId != 0 && FindOptionWindow())
        return;
    module.openId = 0;
    auto owned = std::make_unique<YFQmOptionWindow>();
    YFQmOptionWindow* window = owned.get();
    module.openId = yf::screens::OpenUnderRoot(std::move(owned), "option_win",
                                               [window, ownerId] { window->Build(ownerId); });
}

// The offset is not remembered for later, so this has an effect only when called after the window
// has been opened.
void SetOptionWindowDepthOffset(int32_t depthOffset) {
    if (YFQmOptionWindow* window = FindOptionWindow())
        window->m_nDepthOffset = depthOffset;
}

YFQmOptionWindow* FindOptionWindow() {
    const int32_t id = Module().openId;
    return id == 0 ? nullptr : dynamic_cast<YFQmOptionWindow*>(YFWindowManager::Instance().FindWindow(id));
}

// Stays true after closing until the next OpenOptionWindow clears it, so it can be polled once the
// window is gone.
bool IsOptionWindowFinished() {
    return Module().finished;
}
