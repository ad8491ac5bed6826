/*
 * Moves the particle tool's parameters between three places: the edit texts, the typed m_values
 * and the applied copy m_applied. Applying goes from text through ReadControls to m_values and on
 * to m_applied; reverting goes the other way and ends in WriteControls. m_values outlives each
 * exchange, so a field whose edit was not read still holds its last number, and that number is
 * what gets applied. Colours and angles change form on the way: separate channels and degrees in
 * the controls, packed colours and radians in the applied copy. The enable flags are derived from
 * the controls and have to be refreshed whenever those change.
 */
#include "tools/particle_pages.h"

#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "tools/dialog_values.h"

using yf::platform::Sjis;
using yf::tools::Format;
using yf::tools::FormatFloat;
using yf::tools::FormatInt;

namespace {

// Upper limit of the bounded float edits; page 1 also uses its negative as the lower limit of the
// two signed speeds.
constexpr float kMaxValue = 9999.0f;

// Reads edits in order into their value fields, as dialog data exchange does: the first edit
// that holds no valid value, or one out of its range, stops the reading with a box; that field
// and the ones after it keep what they held.
class Exchange {
public:
    // True only if no edit has failed since this object was made. A new Exchange is needed for
    // each reading, as nothing sets m_ok back to true.
    bool Ok() const { return m_ok; }

    // Any number that parses is accepted. Testing m_ok before parsing means that edits after a
    // failure are neither parsed nor reported, so a reading shows one box at most.
    void Float(const std::string& text, float& value) {
        float v = 0.0f;
        if (m_ok && !yf::tools::ParseFloat(text, v))
            Fail(Sjis("数値を入力してください。"));
        if (m_ok)
            value = v;
    }
    // Both limits are themselves allowed: with 0 and 1, the texts "0" and "1" pass and "1.5"
    // fails. The parsed number stays in v until it has passed, so a rejected one never reaches the
    // value field.
    void Float(const std::string& text, float& value, float minimum, float maximum) {
        float v = 0.0f;
        if (m_ok && (!yf::tools::ParseFloat(text, v) || v < minimum || v > maximum))
            Fail(Format(Sjis("%g から %g までの数値を入力してください。").c_str(),
                        static_cast<double>(minimum), static_cast<double>(maximum)));
        if (m_ok)
            value = v;
    }
    // Here the range goes to ParseInt, so bad text and a number out of range give the same
    // message.
    void Int(const std::string& text, int32_t& value, int32_t minimum, int32_t maximum) {
        int32_t v = 0;
        if (m_ok && !yf::tools::ParseInt(text, minimum, maximum, v))
            Fail(Format(Sjis("%d から %d までの整数を入力してください。").c_str(), minimum, maximum));
        if (m_ok)
            value = v;
    }
    // The limit is the largest uint32_t, so the whole range of the type can be entered.
    void Unsigned(const std::string& text, uint32_t& value) {
        uint32_t v = 0;
        if (m_ok && !yf::tools::ParseUnsigned(text, 4294967295u, v))
            Fail(Sjis("0 から 4294967295 までの整数を入力してください。"));
        if (m_ok)
            value = v;
    }

private:
    // The flag is cleared before the box is shown, so the reading already counts as failed while
    // the user is looking at the message.
    void Fail(const std::string& text) {
        m_ok = false;
        yf::platform::ShowMessageBox(text);
    }
    bool m_ok = true;
};

// The array references fix the size at three, so passing an array of another length does not
// compile.
void WriteVector(const float (&values)[3], std::string (&texts)[3]) {
    for (int i = 0; i < 3; ++i)
        texts[i] = FormatFloat(values[i]);
}

void ToArray(const yf::math::Vector3& v, float (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

yf::math::Vector3 FromArray(const float (&in)[3]) {
    return yf::math::Vector3(in[0], in[1], in[2]);
}

} // namespace

// ---- Page 1 ----

void CPropertySheetParticlePage1::OnInitDialog() {
    // OnRevert fills the controls from the applied copy and already refreshes the enable flags;
    // the two calls after it derive the same flags again and change nothing more.
    OnRevert();
    OnSelchangeTiming();
    OnAlignOnCircle();
}

// The order of the calls decides what survives a bad edit. If the interval text is bad, the total
// has already been stored, while the interval and all fields after it keep their old numbers.
bool CPropertySheetParticlePage1::ReadControls() {
    Exchange x;
    // The only edit on this page read as unsigned; the applied copy holds it as int32_t, so it is
    // cast in both directions.
    x.Unsigned(m_strTotal, m_values.total);
    x.Float(m_strInterval, m_values.interval, 0.0f, kMaxValue);
    x.Int(m_strPerInterval, m_values.perInterval, 0, 9999);
    x.Float(m_strPerSecond, m_values.perSecond, 0.0f, kMaxValue);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strBasePos[i], m_values.basePos[i]);
    x.Float(m_strPosRandom, m_values.posRandom, 0.0f, kMaxValue);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strCircleDir[i], m_values.circleDir[i]);
    x.Float(m_strRadius, m_values.radius, 0.0f, kMaxValue);
    x.Float(m_strRadiusRandom, m_values.radiusRandom, 0.0f, kMaxValue);
    x.Int(m_strDivisions, m_values.divisions, 0, 9999);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strVelocity[i], m_values.velocity[i]);
    x.Float(m_strVelocityRandom, m_values.velocityRandom, 0.0f, kMaxValue);
    // These two speeds may be negative, down to -9999, unlike the random amounts and radii above.
    x.Float(m_strRadial, m_values.radial, -kMaxValue, kMaxValue);
    x.Float(m_strTangential, m_values.tangential, -kMaxValue, kMaxValue);
    return x.Ok();
}

void CPropertySheetParticlePage1::WriteControls() {
    m_strTotal = yf::tools::FormatUnsigned(m_values.total);
    m_strInterval = FormatFloat(m_values.interval);
    m_strPerInterval = FormatInt(m_values.perInterval);
    m_strPerSecond = FormatFloat(m_values.perSecond);
    WriteVector(m_values.basePos, m_strBasePos);
    m_strPosRandom = FormatFloat(m_values.posRandom);
    WriteVector(m_values.circleDir, m_strCircleDir);
    m_strRadius = FormatFloat(m_values.radius);
    m_strRadiusRandom = FormatFloat(m_values.radiusRandom);
    m_strDivisions = FormatInt(m_values.divisions);
    WriteVector(m_values.velocity, m_strVelocity);
    m_strVelocityRandom = FormatFloat(m_values.velocityRandom);
    m_strRadial = FormatFloat(m_values.radial);
    m_strTangential = FormatFloat(m_values.tangential);
}

bool CPropertySheetParticlePage1::OnApply() {
    // The values read before a bad edit are applied all the same.
    const bool ok = ReadControls();
    // A reference, so the assignments below change the applied copy directly, one field at a time.
    YFParticleEmitParams& a = m_applied;
    a.m_vBasePos = FromArray(m_values.basePos);
    a.m_fPosRandom = m_values.posRandom;
    a.m_vCircleDir = FromArray(m_values.circleDir);
    a.m_fCircleRadius = m_values.radius;
    a.m_fRadiusRandomRatio = m_values.radiusRandom;
    a.m_vBaseVelocity = FromArray(m_values.velocity);
    a.m_fVelocityRandom = m_values.velocityRandom;
    a.m_fRadialSpeed = m_values.radial;
    a.m_fTangentialSpeed = m_values.tangential;
    a.m_nCircleDivisions = m_values.divisions;
    a.m_bAlignOnCircle = m_bAlign;
    // Only the fields that belong to the chosen timing are applied. With timing 2 an edited
    // interval stays in m_values and m_applied keeps its earlier interval, so a later revert
    // brings the earlier one back.
    switch (m_nTiming) {
    case 1:
        a.m_nTimingType = YFParticleEmitParams::kInterval;
        a.m_nTotalParticles = static_cast<int32_t>(m_values.total);
        a.m_fEmitInterval = m_values.interval;
        a.m_nPerInterval = m_values.perInterval;
        break;
    case 2:
        a.m_nTimingType = YFParticleEmitParams::kTimeRatio;
        a.m_nTotalParticles = static_cast<int32_t>(m_values.total);
        // The fraction is cut off: 12.7 is applied as 12. The edit goes on showing 12.7 until a
        // revert writes the applied number back.
        a.m_nPerSecond = static_cast<int32_t>(m_values.perSecond);
        break;
    // Catches 0 and also -1, the value the selection has before the first revert.
    default:
        a.m_nTimingType = YFParticleEmitParams::kOneShot;
        a.m_nTotalParticles = static_cast<int32_t>(m_values.total);
        break;
    }
    return ok;
}

void CPropertySheetParticlePage1::OnRevert() {
    const YFParticleEmitParams& a = m_applied;
    // A timing type other than 1 or 2 is shown as list entry 0, so the selection is valid after a
    // revert.
    m_nTiming = a.m_nTimingType == 1 || a.m_nTimingType == 2 ? a.m_nTimingType : 0;
    m_bAlign = a.m_bAlignOnCircle;
    m_bDivisionsEnabled = m_bAlign;
    // The reverse of the cast in OnApply: a stored -1 would show as 4294967295.
    m_values.total = static_cast<uint32_t>(a.m_nTotalParticles);
    m_values.interval = a.m_fEmitInterval;
    m_values.perInterval = a.m_nPerInterval;
    m_values.perSecond = static_cast<float>(a.m_nPerSecond);
    ToArray(a.m_vBasePos, m_values.basePos);
    m_values.posRandom = a.m_fPosRandom;
    ToArray(a.m_vCircleDir, m_values.circleDir);
    m_values.radius = a.m_fCircleRadius;
    m_values.radiusRandom = a.m_fRadiusRandomRatio;
    m_values.divisions = a.m_nCircleDivisions;
    ToArray(a.m_vBaseVelocity, m_values.velocity);
    m_values.velocityRandom = a.m_fVelocityRandom;
    m_values.radial = a.m_fRadialSpeed;
    m_values.tangential = a.m_fTangentialSpeed;
    // Must follow the assignments above, because the texts are made from m_values and not from the
    // applied copy.
    WriteControls();
    OnSelchangeTiming();
    OnAlignOnCircle();
}

// Pulls an invalid selection back to 0, then derives the flags. The interval and its count belong
// to timing 1, the count per second to timing 2, and timing 0 leaves all three edits disabled.
void CPropertySheetParticlePage1::OnSelchangeTiming() {
    if (m_nTiming < 0 || m_nTiming > 2)
        m_nTiming = 0;
    m_bIntervalEnabled = m_nTiming == 1;
    m_bPerIntervalEnabled = m_nTiming == 1;
    m_bPerSecondEnabled = m_nTiming == 2;
}

void CPropertySheetParticlePage1::OnAlignOnCircle() {
    m_bDivisionsEnabled = m_bAlign;
}

// Only four edits are ever disabled; any other id, known or not, counts as enabled. A disabled
// edit is still read by ReadControls, so bad text in it still stops the reading.
bool CPropertySheetParticlePage1::IsEnabled(int id) const {
    switch (id) {
    case kInterval:
        return m_bIntervalEnabled;
    case kPerInterval:
        return m_bPerIntervalEnabled;
    case kPerSecond:
        return m_bPerSecondEnabled;
    case kDivisions:
        return m_bDivisionsEnabled;
    default:
        return true;
    }
}

// ---- Page 2 ----

void CPropertySheetParticlePage2::OnInitDialog() {
    OnRevert();
    OnEndColor();
}

// Colours come right after the lifetime, so a bad channel leaves sizes, brightness, angles and
// forces at their old numbers. The end colour is read even when its box is not ticked.
bool CPropertySheetParticlePage2::ReadControls() {
    Exchange x;
    x.Float(m_strLifetime, m_values.lifetime, 0.0f, kMaxValue);
    for (int i = 0; i < 3; ++i)
        x.Int(m_strStartRgb[i], m_values.startRgb[i], 0, 255);
    for (int i = 0; i < 3; ++i)
        x.Int(m_strEndRgb[i], m_values.endRgb[i], 0, 255);
    x.Float(m_strStartSize, m_values.startSize, 0.0f, kMaxValue);
    x.Float(m_strEndSize, m_values.endSize, 0.0f, kMaxValue);
    // Brightness is a factor from 0 to 1, unlike the colour channels, which run from 0 to 255.
    x.Float(m_strStartBrightness, m_values.startBrightness, 0.0f, 1.0f);
    x.Float(m_strEndBrightness, m_values.endBrightness, 0.0f, 1.0f);
    x.Float(m_strStartAngle, m_values.startAngle);
    x.Float(m_strAngularSpeed, m_values.angularSpeed);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strGravity[i], m_values.gravity[i]);
    x.Float(m_strAttraction, m_values.attraction);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strAttractor[i], m_values.attractor[i]);
    for (int i = 0; i < 3; ++i)
        x.Float(m_strAttractorVel[i], m_values.attractorVel[i]);
    return x.Ok();
}

void CPropertySheetParticlePage2::WriteControls() {
    m_strLifetime = FormatFloat(m_values.lifetime);
    for (int i = 0; i < 3; ++i) {
        m_strStartRgb[i] = FormatInt(m_values.startRgb[i]);
        m_strEndRgb[i] = FormatInt(m_values.endRgb[i]);
    }
    m_strStartSize = FormatFloat(m_values.startSize);
    m_strEndSize = FormatFloat(m_values.endSize);
    m_strStartBrightness = FormatFloat(m_values.startBrightness);
    m_strEndBrightness = FormatFloat(m_values.endBrightness);
    m_strStartAngle = FormatFloat(m_values.startAngle);
    m_strAngularSpeed = FormatFloat(m_values.angularSpeed);
    WriteVector(m_values.gravity, m_strGravity);
    m_strAttraction = FormatFloat(m_values.attraction);
    WriteVector(m_values.attractor, m_strAttractor);
    WriteVector(m_values.attractorVel, m_strAttractorVel);
}

bool CPropertySheetParticlePage2::OnApply() {
    const bool ok = ReadControls();
    // Turns the radio button's control id into the blend value. The result is kept beside
    // m_applied, not in it, so whoever uses the applied parameters has to fetch the blend
    // separately. It is set even when an edit was bad.
    m_nBlendType = m_nBlendRadio == kBlendAlpha ? kParticleBlendAlpha
                   : m_nBlendRadio == kBlendMul ? kParticleBlendMul
                                                : kParticleBlendAdd;
    YFParticleParams& a = m_applied;
    a.m_fLifetime = m_values.lifetime;
    a.m_fStartSize = m_values.startSize;
    a.m_fEndSize = m_values.endSize;
    a.m_fStartBrightness = m_values.startBrightness;
    a.m_fEndBrightness = m_values.endBrightness;
    // The edits are in degrees, the applied copy in radians: 90 becomes about 1.5708.
    a.m_fAngularSpeed = m_values.angularSpeed * kDegreesToRadians;
    a.m_fStartAngle = m_values.startAngle * kDegreesToRadians;
    a.m_vGravity = FromArray(m_values.gravity);
    a.m_vAttractorPos = FromArray(m_values.attractor);
    a.m_vAttractorVelocity = FromArray(m_values.attractorVel);
    a.m_fAttraction = m_values.attraction;
    a.m_bKeepSpeed = m_bKeepVelocity;
    // Packs red, green and blue from the high byte down and leaves the top byte zero: 255, 128, 0
    // gives 0xFF8000.
    const auto rgb = [](const int32_t(&c)[3]) {
        return (static_cast<uint32_t>(c[0]) & 0xFFu) << 16 | (static_cast<uint32_t>(c[1]) & 0xFFu) << 8 |
               (static_cast<uint32_t>(c[2]) & 0xFFu);
    };
    a.m_startColor = rgb(m_values.startRgb);
    // Without a separate end colour the start colour is stored twice. OnRevert relies on this, as
    // equal colours are its only sign that the box was not ticked.
    a.m_endColor = m_bEndColor ? rgb(m_values.endRgb) : a.m_startColor;
    return ok;
}

void CPropertySheetParticlePage2::OnRevert() {
    const YFParticleParams& a = m_applied;
    m_values.lifetime = a.m_fLifetime;
    m_values.startSize = a.m_fStartSize;
    m_values.endSize = a.m_fEndSize;
    m_values.startBrightness = a.m_fStartBrightness;
    m_values.endBrightness = a.m_fEndBrightness;
    // The two conversion constants are rounded, so an angle that is applied and then reverted may
    // differ slightly from the one typed.
    m_values.startAngle = a.m_fStartAngle * kRadiansToDegrees;
    m_values.angularSpeed = a.m_fAngularSpeed * kRadiansToDegrees;
    ToArray(a.m_vGravity, m_values.gravity);
    ToArray(a.m_vAttractorPos, m_values.attractor);
    ToArray(a.m_vAttractorVelocity, m_values.attractorVel);
    m_values.attraction = a.m_fAttraction;
    m_bKeepVelocity = a.m_bKeepSpeed;
    // Undoes the packing above: 0xFF8000 gives 255, 128, 0. Bits above the lower 24 are ignored
    // here.
    const auto split = [](uint32_t color, int32_t(&out)[3]) {
        out[0] = static_cast<int32_t>((color >> 16) & 0xFFu);
        out[1] = static_cast<int32_t>((color >> 8) & 0xFFu);
        out[2] = static_cast<int32_t>(color & 0xFFu);
    };
    split(a.m_startColor, m_values.startRgb);
    // A ticked box with two equal colours therefore comes back unticked after apply and revert.
    m_bEndColor = a.m_endColor != a.m_startColor;
    // When the colours are equal, endRgb is left alone, so the disabled edits show the end colour
    // last held there, or zeros if there was none.
    if (m_bEndColor)
        split(a.m_endColor, m_values.endRgb);
    WriteControls();
    // Any blend value other than multiply and alpha selects the add button, which matches the
    // fallback in OnApply.
    m_nBlendRadio = m_nBlendType == kParticleBlendMul     ? kBlendMul
                    : m_nBlendType == kParticleBlendAlpha ? kBlendAlpha
                                                          : kBlendAdd;
    OnEndColor();
}

void CPropertySheetParticlePage2::OnEndColor() {
    m_bEndRgbEnabled = m_bEndColor;
}

bool CPropertySheetParticlePage2::IsEnabled(int id) const {
    if (id == kEndR || id == kEndG || id == kEndB)
        return m_bEndRgbEnabled;
    return true;
}
