/*
 * Keeps the fog controls and the engine's fog settings in step. RefreshFromEngine copies the
 * settings into bytes, floats and slider positions, then WriteControls turns the numbers into
 * text. OnControlChanged goes the other way: it parses the edits, writes the one setting that
 * belongs to the control, applies the states and refreshes.
 */
#include "tools/fog_tool.h"

#include <algorithm>

#include "engine/root/engine.h"
#include "tools/dialog_values.h"

using namespace yf::tools;

namespace {

// Drops the fraction and caps the position at 500: 12.9 gives 12 and 750.0 gives 500. The float
// beside it keeps its full value.
int DistancePosition(float distance) {
    return std::min(static_cast<int>(distance), CDialogFog::kDistanceRefreshCap);
}

// The value must fit in one byte, or its upper bits would spill into the next channel. With
// 0x00112233, shift 8 and value 0x44 the result is 0x00114433.
uint32_t WithByte(uint32_t colour, int shift, uint32_t value) {
    return (colour & ~(0xFFu << shift)) | (value << shift);
}

} // namespace

void CDialogFog::OnShowWindow(bool show) {
    if (show)
        RefreshFromEngine();
}

void CDialogFog::RefreshFromEngine() {
    const YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    const YFFogSettings& fog = engine->m_fog;
    m_red = static_cast<uint8_t>((fog.m_dwColor >> 16) & 0xFF);
    m_green = static_cast<uint8_t>((fog.m_dwColor >> 8) & 0xFF);
    m_blue = static_cast<uint8_t>(fog.m_dwColor & 0xFF);
    m_nRedPos = m_red;
    m_nGreenPos = m_green;
    m_nBluePos = m_blue;
    m_fStart = fog.m_fStart;
    m_fEnd = fog.m_fEnd;
    m_nStartPos = DistancePosition(m_fStart);
    m_nEndPos = DistancePosition(m_fEnd);
    m_bFogOn = fog.m_bEnabled != 0;
    m_bVertexFog = fog.m_bVertexFog != 0;
    WriteControls();
}

void CDialogFog::WriteControls() {
    m_strRed = FormatUnsigned(m_red);
    m_strGreen = FormatUnsigned(m_green);
    m_strBlue = FormatUnsigned(m_blue);
    m_strStart = FormatFloat(m_fStart);
    m_strEnd = FormatFloat(m_fEnd);
}

// Values are stored one by one, so those parsed before a bad edit stay changed in the members. The
// engine is not touched here.
bool CDialogFog::ReadControls() {
    uint32_t r = 0, g = 0, b = 0;
    if (!ParseUnsigned(m_strRed, 255, r))
        return false;
    m_red = static_cast<uint8_t>(r);
    if (!ParseUnsigned(m_strGreen, 255, g))
        return false;
    m_green = static_cast<uint8_t>(g);
    if (!ParseUnsigned(m_strBlue, 255, b))
        return false;
    m_blue = static_cast<uint8_t>(b);
    if (!ParseFloat(m_strStart, m_fStart))
        return false;
    return ParseFloat(m_strEnd, m_fEnd);
}

void CDialogFog::OnControlChanged(int id) {
    YF3DEngine* engine = Get3DEngine();
    // Slider and check box changes pass through this parse as well, so one invalid edit holds back
    // every control.
    if (!engine || !ReadControls())
        return;
    YFFogSettings& fog = engine->m_fog;
    // The colour sliders run 0..255, so a position is one byte.
    const auto byte = [](int position) { return static_cast<uint32_t>(std::clamp(position, 0, 255)); };
    switch (id) {
    case kSliderRed:
        fog.m_dwColor = WithByte(fog.m_dwColor, 16, byte(m_nRedPos));
        break;
    case kSliderGreen:
        fog.m_dwColor = WithByte(fog.m_dwColor, 8, byte(m_nGreenPos));
        break;
    case kSliderBlue:
        fog.m_dwColor = WithByte(fog.m_dwColor, 0, byte(m_nBluePos));
        break;
    case kEditRed:
        fog.m_dwColor = WithByte(fog.m_dwColor, 16, m_red);
        break;
    case kEditGreen:
        fog.m_dwColor = WithByte(fog.m_dwColor, 8, m_green);
        break;
    case kEditBlue:
        fog.m_dwColor = WithByte(fog.m_dwColor, 0, m_blue);
        break;
    case kSliderStart:
        fog.m_fStart = static_cast<float>(m_nStartPos);
        break;
    case kSliderEnd:
        fog.m_fEnd = static_cast<float>(m_nEndPos);
        break;
    case kEditStart:
        fog.m_fStart = m_fStart;
        break;
    case kEditEnd:
        fog.m_fEnd = m_fEnd;
        break;
    case kCheckFog:
        fog.m_bEnabled = m_bFogOn ? 1 : 0;
        break;
    case kCheckVertexFog:
        fog.m_bVertexFog = m_bVertexFog ? 1 : 0;
        break;
    default:
        // An unknown id leaves without applying or refreshing anything.
        return;
    }
    engine->ApplyFogStates();
    // Rewrites all the controls, so a typed number comes back in its formatted form.
    RefreshFromEngine();
}
