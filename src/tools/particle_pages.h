#pragma once
#include <cstdint>
#include <string>

#include "world/effects/particle_params.h"

namespace yf::platform {
class ToolUi;
}

// The two property pages of the particle tool. Each keeps an applied copy of its parameters
// apart from its controls: "適用！" reads the controls (validated, as dialog data exchange does:
// the first bad edit stops the reading with a box, the values read before it are kept) and moves
// the values into the applied copy; "戻す！" writes the applied copy back into the controls. The
// particle test window builds its effects and its text from the applied copies.

// "射出制御": where, how many and how a linear emitter emits.
class CPropertySheetParticlePage1 {
public:
    enum : int {
        kBasePosX = 1068,
        kBasePosY = 1069,
        kBasePosZ = 1070,
        kPosRandom = 1071,
        kCircleDirX = 1072,
        kCircleDirY = 1073,
        kCircleDirZ = 1074,
        kDivisions = 1075,
        kRadius = 1076,
        kRadiusRandom = 1077,
        kVelocityX = 1078,
        kVelocityY = 1079,
        kVelocityZ = 1080,
        kVelocityRandom = 1081,
        kRadialSpeed = 1082,
        kTangentialSpeed = 1083,
        kAlignOnCircle = 1084,
        kTotalCount = 1085,
        kTiming = 1086,
        kInterval = 1087,
        kPerInterval = 1088,
        kPerSecond = 1089,
        kApply = 1090,
        kRevert = 1091,
    };
    static constexpr int kFloatEdits = 15;

    // The dialog's initialisation: the controls from the applied copy.
    void OnInitDialog();
    // Reads the controls; false when an edit held no valid value (the box has been shown).
    bool OnApply();
    void OnRevert();
    void OnSelchangeTiming();
    void OnAlignOnCircle();
    bool IsEnabled(int id) const;

    // Draws the page; the id of the apply button when it was clicked (the caller runs the apply
    // between frames: its reading may show a box), else 0.
    int DrawView(yf::platform::ToolUi& ui);

    YFParticleEmitParams m_applied;

    // The controls: the texts of the edits by id, the timing list's selection (-1 none) and the
    // align check box.
    std::string m_strTotal, m_strInterval, m_strPerInterval, m_strPerSecond;
    std::string m_strBasePos[3], m_strPosRandom, m_strCircleDir[3], m_strRadius, m_strRadiusRandom,
        m_strDivisions, m_strVelocity[3], m_strVelocityRandom, m_strRadial, m_strTangential;
    int m_nTiming = -1;
    bool m_bAlign = false;

private:
    // The value fields the edits are exchanged with (zero until the first exchange).
    struct Values {
        uint32_t total = 0;
        float interval = 0.0f;
        int32_t perInterval = 0;
        float perSecond = 0.0f;
        float basePos[3] = {};
        float posRandom = 0.0f;
        float circleDir[3] = {};
        float radius = 0.0f;
        float radiusRandom = 0.0f;
        int32_t divisions = 0;
        float velocity[3] = {};
        float velocityRandom = 0.0f;
        float radial = 0.0f;
        float tangential = 0.0f;
    };
    bool ReadControls();
    void WriteControls();
    Values m_values;
    bool m_bIntervalEnabled = false, m_bPerIntervalEnabled = false, m_bPerSecondEnabled = false,
         m_bDivisionsEnabled = false;
};

// "移動制御": how each particle moves and looks, and the blend of the effect.
class CPropertySheetParticlePage2 {
public:
    enum : int {
        kStartSize = 1089,
        kStartBrightness = 1090,
        kEndSize = 1091,
        kEndBrightness = 1092,
        kLifetime = 1093,
        kStartAngle = 1094,
        kAngularSpeed = 1095,
        kGravityX = 1097,
        kGravityY = 1098,
        kGravityZ = 1099,
        kKeepVelocity = 1100,
        kAttraction = 1101,
        kAttractorX = 1102,
        kAttractorY = 1103,
        kAttractorZ = 1104,
        kAttractorVelX = 1105,
        kAttractorVelY = 1106,
        kAttractorVelZ = 1107,
        kApply = 1108,
        kRevert = 1109,
        kStartR = 1110,
        kStartG = 1111,
        kStartB = 1112,
        kEndR = 1113,
        kEndG = 1114,
        kEndB = 1115,
        kEndColor = 1116,
        kBlendAdd = 1167,
        kBlendAlpha = 1168,
        kBlendMul = 1169,
    };
    static constexpr float kDegreesToRadians = 0.01745328f;
    static constexpr float kRadiansToDegrees = 57.295826f;

    void OnInitDialog();
    bool OnApply();
    void OnRevert();
    void OnEndColor();
    bool IsEnabled(int id) const;

    // Draws the page; the id of the apply button when it was clicked (the caller runs the apply
    // between frames: its reading may show a box), else 0.
    int DrawView(yf::platform::ToolUi& ui);

    YFParticleParams m_applied;
    int32_t m_nBlendType = kParticleBlendAdd; // applied

    // The controls.
    std::string m_strLifetime, m_strStartRgb[3], m_strEndRgb[3], m_strStartSize, m_strEndSize,
        m_strStartBrightness, m_strEndBrightness, m_strStartAngle, m_strAngularSpeed, m_strGravity[3],
        m_strAttraction, m_strAttractor[3], m_strAttractorVel[3];
    bool m_bEndColor = false;
    bool m_bKeepVelocity = false;
    int m_nBlendRadio = kBlendAdd; // the checked radio button

private:
    struct Values {
        float lifetime = 0.0f;
        int32_t startRgb[3] = {};
        int32_t endRgb[3] = {};
        float startSize = 0.0f, endSize = 0.0f;
        float startBrightness = 0.0f, endBrightness = 0.0f;
        float startAngle = 0.0f, angularSpeed = 0.0f; // degrees
        float gravity[3] = {};
        float attraction = 0.0f;
        float attractor[3] = {};
        float attractorVel[3] = {};
    };
    bool ReadControls();
    void WriteControls();
    Values m_values;
    bool m_bEndRgbEnabled = false;
};
