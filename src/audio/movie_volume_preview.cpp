/*
 * Keeps one pending flag for the preview and runs its script with the music lowered. The flag is a
 * single static shared by the four functions, so several requests before a run still give one
 * preview.
 */
#include "audio/movie_volume_preview.h"

#include "audio/sound_controller.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/script_runner.h"

namespace {

bool& Pending() {
    static bool pending = false;
    return pending;
}

} // namespace

void RequestMovieVolumePreview() {
    Pending() = true;
}

bool IsMovieVolumePreviewPending() {
    return Pending();
}

bool RunMovieVolumePreview() {
    if (!Pending())
        return true;
    // Cleared before the script runs, so a wait inside the script does not start the preview
    // again.
    Pending() = false;
    YFSoundController& sound = YFSoundController::Instance();
    const float bgm = sound.GetBGMVolume();
    sound.AdjustBGMVolume(-100.0f);
    const int result = RunScript("movie_volume_test", "ev");
    if (result == kResultQuit)
        return false;
    if (result <= 0)
        yf::platform::ShowMessageBox(
            yf::platform::Sjis("Error: スクリプト< ev / movie_volume_test >が実行できません。"));
    sound.AdjustBGMVolume(bgm);
    return true;
}

void CancelMovieVolumePreview() {
    Pending() = false;
}
