/*
 * Shows a face as one base picture part in the face window itself, with two child windows laid
 * over it for the eyes and the mouth. Initialize or ChangeFace build all three from a face record,
 * and Update then runs either the cross-fade, the debug stepping, or the blink and mouth cycles,
 * and draws last. BuildPartWindow fills a child window and its duration list with the same
 * indexes, so the number FrameAt returns can go straight to SelectFrame. The child windows are
 * kept as ids, and a lookup that finds none skips that animation.
 */
#include "gui/message/face_window.h"

#include <cmath>

#include "base/random.h"
#include "gui/message/face_config.h"
#include "gui/windows/window_manager.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kMouthPauseRange = 0.3f; // a mouth cycle starts again within +-0.15 s
constexpr float kDebugFramesPerSecond = 5.0f;

// The frame that e seconds into a run of frames falls on, or -1 once the run is over.
int32_t FrameAt(float e, const std::vector<float>& durations) {
    // Takes each duration off e until it drops below zero: with 0.1, 0.1, 0.1 and e = 0.15 that
    // happens at index 1. A moment exactly on a border belongs to the next frame, and an empty
    // list is over at once.
    for (size_t i = 0; i < durations.size(); ++i) {
        e -= durations[i];
        if (e < 0.0f)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

// ---- YFFacePartWindow ----

int32_t YFFacePartWindow::AddFrame(int32_t frame, const std::string& group, const std::string& fileName,
                                   float x, float y, float width, float height, float rotation, float srcX,
                                   float srcY, float srcWidth, float srcHeight, float srcRotation,
                                   uint32_t colour) {
    // Negative indexes are refused because SelectFrame reads them as "no frame".
    if (frame < 0)
        return -1;
    const int32_t id = AddImagePart(group, fileName, x, y, width, height, rotation, srcX, srcY, srcWidth,
                                    srcHeight, srcRotation, colour);
    if (id == 0)
        return -1;
    // A new part stays hidden until SelectFrame next picks its index, even when that index is the
    // current one.
    SetPartVisible(id, false);
    m_frames.emplace(frame, id);
    return 1;
}

// Hiding comes before showing, so selecting the current frame again leaves it visible. An index
// without parts, as an empty chip has, shows nothing but is still remembered as current.
void YFFacePartWindow::SelectFrame(int32_t frame) {
    if (m_nCurrentFrame >= 0) {
        auto [first, last] = m_frames.equal_range(m_nCurrentFrame);
        for (auto it = first; it != last; ++it)
            SetPartVisible(it->second, false);
    }
    if (frame >= 0) {
        auto [first, last] = m_frames.equal_range(frame);
        for (auto it = first; it != last; ++it)
            SetPartVisible(it->second, true);
    }
    m_nCurrentFrame = frame;
}

// ---- YFMessageFaceWindow ----

bool YFMessageFaceWindow::HasFace(const YFFaceConfig* config, const std::string& faceName) {
    const YFFaceEmotion* face = config ? config->FindFace(faceName) : nullptr;
    return face && face->m_pBaseChip;
}

YFFacePartWindow* YFMessageFaceWindow::PartWindow(int32_t id) const {
    return dynamic_cast<YFFacePartWindow*>(YFWindowManager::Instance().FindWindow(id));
}

// The face must have a base chip, which both callers check through HasFace. Width and height serve
// as screen size and as source size, so the chip is not stretched here.
int32_t YFMessageFaceWindow::AddBasePart(const YFFaceEmotion& face, uint32_t colour) {
    const YFFaceChip& c = *face.m_pBaseChip;
    return AddImagePart(face.m_strTextureGroup, face.m_strPictureFile, c.m_fX, c.m_fY, c.m_fWidth,
                        c.m_fHeight, 0.0f, c.m_fSrcX, c.m_fSrcY, c.m_fWidth, c.m_fHeight, 0.0f, colour);
}

int32_t YFMessageFaceWindow::BuildPartWindow(const YFFaceEmotion& face, bool eyes) {
    std::vector<float>& durations = eyes ? m_eyeDurations : m_mouthDurations;
    // Cleared before registering, so that a refused window leaves no durations of the former face
    // behind.
    durations.clear();
    YFWindowManager& windows = YFWindowManager::Instance();
    auto owned = std::make_unique<YFFacePartWindow>();
    // The raw pointer is taken before the owner is handed to the window manager; from then on the
    // window is reached through it.
    YFFacePartWindow* part = owned.get();
    const int32_t id = windows.RegisterWindow(owned, eyes ? "face_eye" : "face_mouth");
    if (id == 0)
        return 0;
    part->m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    const auto& chips = eyes ? face.m_eyeChips : face.m_mouthChips;
    // The index counts empty chips too. With chips shown, empty, shown, the window gets frames 0
    // and 2 while the duration list gets three entries, so index 1 is a timed step without a
    // picture.
    for (size_t i = 0; i < chips.size(); ++i) {
        const YFFaceChip& c = *chips[i];
        // An empty chip is a step of the animation that shows the base picture alone.
        if (!c.m_bEmpty)
            part->AddFrame(static_cast<int32_t>(i), face.m_strTextureGroup, face.m_strPictureFile, c.m_fX,
                           c.m_fY, c.m_fWidth, c.m_fHeight, 0.0f, c.m_fSrcX, c.m_fSrcY, c.m_fWidth,
                           c.m_fHeight, 0.0f, kWhite);
        durations.push_back(c.m_fDuration);
    }
    AddChild(id, 0.0f, 0.0f);
    return id;
}

void YFMessageFaceWindow::BuildParts(const std::string& faceName) {
    const YFFaceEmotion* face = m_pFaceConfig ? m_pFaceConfig->FindFace(faceName) : nullptr;
    if (!face)
        return;
    m_nEyeWindowId = BuildPartWindow(*face, true);
    m_nMouthWindowId = BuildPartWindow(*face, false);
}

void YFMessageFaceWindow::Initialize(YFFaceConfig* config, const std::string& faceName) {
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    // Kept even when the face is missing, so that a later ChangeFace can still find one.
    m_pFaceConfig = config;
    if (!HasFace(config, faceName))
        return;
    const YFFaceEmotion& face = *config->FindFace(faceName);
    m_fBlinkInterval = face.m_fBlinkInterval;
    // The first blink falls at a random moment within the interval: a random value of 0.5 and an
    // interval of 7 put it 3.5 s from now.
    m_fBlinkTime = YFWindowManager::Instance().m_fGuiTime + yf::RandomUnitFloat() * m_fBlinkInterval;
    m_nFacePart = AddBasePart(face, kWhite);
    BuildParts(faceName);
}

int32_t YFMessageFaceWindow::ChangeFace(const std::string& faceName) {
    if (!HasFace(m_pFaceConfig, faceName))
        return -1;
    const YFFaceEmotion& face = *m_pFaceConfig->FindFace(faceName);
    YFWindowManager& windows = YFWindowManager::Instance();
    // The old eyes and mouth go at once, while the old base picture stays in m_nFacePart and fades
    // out.
    m_nState = kStateFading;
    m_fFadeStart = windows.m_fGuiTime;
    windows.DestroyWindow(m_nEyeWindowId);
    windows.DestroyWindow(m_nMouthWindowId);
    m_nEyeWindowId = 0;
    m_nMouthWindowId = 0;
    // A change during a running fade drops the half-shown newcomer, and the fade starts afresh
    // from the base picture still held in m_nFacePart.
    if (m_nIncomingFacePart != 0) {
        RemovePart(m_nIncomingFacePart);
        m_nIncomingFacePart = 0;
    }
    m_fBlinkInterval = face.m_fBlinkInterval;
    m_nIncomingFacePart = AddBasePart(face, 0x00000000);
    BuildParts(faceName);
    // A face that is not on show has no fade to display, so the pictures are swapped at once.
    if (!IsShownInTree())
        FinishFade();
    return 1;
}

void YFMessageFaceWindow::SetMouthLevel(int32_t level) {
    m_nMouthLevel = level;
    // The mouth is not animated during a fade, so talking has to end it first. The threshold of 2
    // must match the one in AnimateMouth.
    if (level >= 2 && m_nState == kStateFading)
        FinishFade();
}

void YFMessageFaceWindow::FinishFade() {
    if (m_nState != kStateFading)
        return;
    // The incoming part takes over the place of the old one and gets full colour, since the fade
    // may have left it half transparent.
    RemovePart(m_nFacePart);
    m_nFacePart = m_nIncomingFacePart;
    SetPartColor(m_nFacePart, kWhite);
    m_nIncomingFacePart = 0;
    m_nState = kStateNormal;
}

// m_fBlinkTime has two meanings: the moment the next blink is due while the eyes rest, and the
// moment the blink began while m_bBlinking is set.
void YFMessageFaceWindow::AnimateEyes(float t) {
    YFFacePartWindow* eyes = PartWindow(m_nEyeWindowId);
    if (!eyes)
        return;
    if (!m_bBlinking && t >= m_fBlinkTime) {
        m_bBlinking = 1;
        // Counting from now, not from the due time, makes a late blink still play from its first
        // frame.
        m_fBlinkTime = t;
    }
    if (!m_bBlinking) {
        eyes->SelectFrame(-1);
        return;
    }
    const int32_t frame = FrameAt(t - m_fBlinkTime, m_eyeDurations);
    if (frame >= 0) {
        eyes->SelectFrame(frame);
        return;
    }
    m_bBlinking = 0;
    m_fBlinkTime = t + yf::RandomUnitFloat() * m_fBlinkInterval;
    eyes->SelectFrame(-1);
}

void YFMessageFaceWindow::AnimateMouth(float t) {
    YFFacePartWindow* mouth = PartWindow(m_nMouthWindowId);
    if (!mouth)
        return;
    if (m_nMouthLevel < 2 || t < m_fMouthCycleTime) {
        mouth->SelectFrame(-1);
        return;
    }
    const int32_t frame = FrameAt(t - m_fMouthCycleTime, m_mouthDurations);
    if (frame >= 0) {
        mouth->SelectFrame(frame);
        return;
    }
    // A random value of 0 puts the start 0.15 s back, so the next cycle begins partway through; a
    // value of 1 gives a rest of 0.15 s.
    m_fMouthCycleTime = t + yf::RandomUnitFloat() * kMouthPauseRange - kMouthPauseRange * 0.5f;
    mouth->SelectFrame(-1);
}

void YFMessageFaceWindow::Update(float time) {
    const float t = time;
    if (m_nState == kStateFading) {
        if (m_fFadeStart + m_fFadeDuration < t) {
            FinishFade();
        } else {
            // The two alphas add up to 255: a quarter into the fade, 63.75 is cut to 63 for the
            // new picture and the old one gets 192.
            const auto g =
                static_cast<uint32_t>(std::trunc((t - m_fFadeStart) / m_fFadeDuration * 255.0f)) & 0xFFu;
            SetPartColor(m_nFacePart, ((255u - g) << 24) | 0x00FFFFFFu);
            SetPartColor(m_nIncomingFacePart, (g << 24) | 0x00FFFFFFu);
        }
    } else if (m_bAnimDebug) {
        // Debug stepping ignores the frame durations: at t = 2.5 the step is 12, which is frame 0
        // of three.
        const auto step = static_cast<int32_t>(std::trunc(t * kDebugFramesPerSecond));
        if (YFFacePartWindow* eyes = PartWindow(m_nEyeWindowId); eyes && !m_eyeDurations.empty())
            eyes->SelectFrame(step % static_cast<int32_t>(m_eyeDurations.size()));
        if (YFFacePartWindow* mouth = PartWindow(m_nMouthWindowId); mouth && !m_mouthDurations.empty())
            mouth->SelectFrame(step % static_cast<int32_t>(m_mouthDurations.size()));
    } else {
        AnimateEyes(t);
        AnimateMouth(t);
    }
    Draw(time);
}
