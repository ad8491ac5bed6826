#pragma once
#include <cstdint>
#include <string>

#include "tools/tool_window.h"

// The fog tool: fog on or off, vertex or table fog, the fog colour (also the scenes' background
// colour) as red, green and blue sliders and edits, and the start and end distances. The
// engine's fog settings are the truth: every change writes one setting, applies the fog states
// and reads everything back, so the edits and sliders of a setting follow each other.
class CDialogFog : public YFToolWindow {
public:
    // Control ids.
    enum : int {
        kSliderRed = 1048,
        kSliderGreen = 1049,
        kSliderBlue = 1050,
        kEditRed = 1051,
        kEditGreen = 1052,
        kEditBlue = 1053,
        kSliderStart = 1054,
        kSliderEnd = 1055,
        kEditStart = 1056,
        kEditEnd = 1057,
        kCheckFog = 1058,
        kCheckVertexFog = 1059,
    };
    static constexpr int kDistanceSliderMin = 1;
    static constexpr int kDistanceSliderMax = 1000;
    static constexpr int kDistanceRefreshCap = 500;

    CDialogFog() : YFToolWindow("fog") {}

    // Every value from the engine's fog settings, written into the controls.
    void RefreshFromEngine();
    // A slider let go (1048, 1049, 1050, 1054, 1055), an edit changed (1051, 1052, 1053, 1056,
    // 1057) or a check box clicked (1058, 1059): the controls are read (nothing more when an
    // edit holds no valid number), the control's setting is written and applied, and the
    // controls are refreshed.
    void OnControlChanged(int id);

    void DrawView(yf::platform::ToolUi& ui) override;

    // The controls.
    std::string m_strRed, m_strGreen, m_strBlue, m_strStart, m_strEnd;
    int m_nRedPos = 0, m_nGreenPos = 0, m_nBluePos = 0, m_nStartPos = 0, m_nEndPos = 0;
    bool m_bFogOn = false, m_bVertexFog = false;

protected:
    void OnShowWindow(bool show) override;

private:
    // The exchanged values, read from the controls; false at the first edit that holds no valid
    // number.
    bool ReadControls();
    void WriteControls();

    uint8_t m_red = 0, m_green = 0, m_blue = 0;
    float m_fStart = 0.0f, m_fEnd = 0.0f;
};
