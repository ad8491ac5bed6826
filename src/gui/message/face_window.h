#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

class YFFaceConfig;
class YFFaceEmotion;

// The eyes or the mouth of a face ("face_eye", "face_mouth"): frames of small pictures over the
// face's base picture, of which at most one frame is shown.
class YFFacePartWindow : public YFPictureWindow {
public:
    YFFacePartWindow() = default;
    ~YFFacePartWindow() override = default;

    // A hidden image part entered under the frame index (after the parts already there): 1, or
    // -1 for a negative index or when the part cannot be created.
    int32_t AddFrame(int32_t frame, const std::string& group, const std::string& fileName, float x, float y,
                     float width, float height, float rotation, float srcX, float srcY, float srcWidth,
                     float srcHeight, float srcRotation, uint32_t colour);
    // Hides the parts of the current frame and shows those of the new one (none for -1).
    void SelectFrame(int32_t frame);

    std::multimap<int32_t, int32_t> m_frames; // frame index -> sprite id
    int32_t m_nCurrentFrame = -1;
};

// The face beside a message window ("mes_face_win"): the base picture of a face record, eyes
// that blink at random pauses, a mouth that moves while the face talks, and a cross-fade to
// another face. Times are the window manager's GUI time.
class YFMessageFaceWindow : public YFPictureWindow {
public:
    static constexpr int32_t kStateNormal = 0;
    static constexpr int32_t kStateFading = 1;

    YFMessageFaceWindow() = default;
    ~YFMessageFaceWindow() override = default;

    // Animation, then drawing.
    void Update(float time) override;

    // Shown and scaled with its parent; shows the face when the configuration holds it with a
    // base chip, else stays empty.
    void Initialize(YFFaceConfig* config, const std::string& faceName);
    // Starts the cross-fade to the named face: 1, or -1 (nothing changes) without a
    // configuration, a record of that name or its base chip.
    int32_t ChangeFace(const std::string& faceName);
    // 2 or more means talking; talking ends a cross-fade at once.
    void SetMouthLevel(int32_t level);
    void FinishFade();

    // True when the configuration holds the face with a base chip.
    static bool HasFace(const YFFaceConfig* config, const std::string& faceName);

    int32_t m_nState = kStateNormal;
    float m_fFadeStart = 0.0f;
    float m_fBlinkInterval = 1.0f;
    float m_fFadeDuration = 1.0f;
    int32_t m_nFacePart = 0;
    int32_t m_nIncomingFacePart = 0;
    int32_t m_nEyeWindowId = 0;
    int32_t m_nMouthWindowId = 0;
    std::vector<float> m_eyeDurations;
    std::vector<float> m_mouthDurations;
    int32_t m_nMouthLevel = 0;
    uint8_t m_bAnimDebug = 0;
    uint8_t m_bBlinking = 0;
    float m_fBlinkTime = 0.0f;
    float m_fMouthCycleTime = 0.0f;
    YFFaceConfig* m_pFaceConfig = nullptr; // the manager's; not owned

private:
    // The eye and mouth windows of the face.
    void BuildParts(const std::string& faceName);
    int32_t BuildPartWindow(const YFFaceEmotion& face, bool eyes);
    int32_t AddBasePart(const YFFaceEmotion& face, uint32_t colour);
    YFFacePartWindow* PartWindow(int32_t id) const;
    void AnimateEyes(float t);
    void AnimateMouth(float t);
};
