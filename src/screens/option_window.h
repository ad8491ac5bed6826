#pragma once
#include <cstdint>
#include <vector>

#include "battle/ui/screen_windows.h"
#include "gui/windows/picture_window.h"

class YFSoundController;

// The volume options: music, voices, sound effects and movies in eleven steps each (step s is the
// adjustment volume 3s - 30). A change reaches the sound controller and the system int flags at
// once; closing writes the system settings file. Voices, sound effects and movies have a test
// button; the movie preview plays later, from the waits (movie_volume_preview.h).
class YFQmOptionWindow : public YFPictureWindow {
public:
    static constexpr int32_t kRowCount = 4;
    static constexpr int32_t kRowBgm = 0;
    static constexpr int32_t kRowVoice = 1;
    static constexpr int32_t kRowSe = 2;
    static constexpr int32_t kRowMovie = 3;
    static constexpr int32_t kEventClosed = kEventOptionWindowClosed;

    YFQmOptionWindow() = default;
    ~YFQmOptionWindow() override = default;

    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override;

    void Build(int32_t ownerId);
    // The forty gauge segments for the current steps; the previous ones are removed.
    void BuildGauges();
    // Hands the row's volume to the sound controller and its system int flag(s).
    void ApplyRow(int32_t row);

    // The step 0..10 of an adjustment volume: clamped to -30..0, the lower step between two.
    static float StepOfVolume(float volume);

    int32_t m_nCloseButtonId = 0;
    YFSoundController* m_pSound = nullptr; // the global controller
    std::vector<int32_t> m_frameParts;
    std::vector<int32_t> m_gaugeParts;
    int32_t m_upButtonIds[kRowCount] = {};
    int32_t m_downButtonIds[kRowCount] = {};
    int32_t m_testButtonIds[kRowCount] = {};
    float m_steps[kRowCount] = {};
    int32_t m_nOwnerId = 0;

private:
    void StepRow(int32_t row, int32_t delta);
    void CloseWindow();
};

// OpenOptionWindow and SetOptionWindowDepthOffset: battle/ui/screen_windows.h.
YFQmOptionWindow* FindOptionWindow();
bool IsOptionWindowFinished();
