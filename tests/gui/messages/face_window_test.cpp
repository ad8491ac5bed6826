// Face windows: the base picture, blinking eyes, a mouth that moves while talking, the
// cross-fade to another face.
#include "message_fixture.h"

namespace {

using yf::test::MakeFace;

// Puts a face window under the desktop, steps time by hand and reads back which eye and mouth
// frames show. Face builds the window from the configuration the fixture filled in, and GuiFrame
// sets the window manager's time before updating the windows, without running the message manager,
// so the tests set mouth levels themselves. Eyes and Mouth look the part up by its current id on
// each call, because ChangeFace replaces those windows; they need a face that has them. A frame of
// -1 means that none is shown.
class FaceWindowTest : public yf::test::MessageTest {
protected:
    // A face window for the face name, shown under the desktop.
    YFMessageFaceWindow* Face(const std::string& name) {
        auto ownedFace = std::make_unique<YFMessageFaceWindow>();
        YFMessageFaceWindow* face = ownedFace.get();
        const int32_t id = wm.RegisterWindow(ownedFace, "mes_face_win");
        EXPECT_NE(id, 0);
        face->Initialize(manager->GetFaceConfig(), name);
        root->AddChild(id, 46.0f, 396.0f);
        return face;
    }
    YFFacePartWindow* Part(int32_t id) const { return dynamic_cast<YFFacePartWindow*>(wm.FindWindow(id)); }
    int32_t Eyes(YFMessageFaceWindow* face) const { return Part(face->m_nEyeWindowId)->m_nCurrentFrame; }
    int32_t Mouth(YFMessageFaceWindow* face) const { return Part(face->m_nMouthWindowId)->m_nCurrentFrame; }
    void GuiFrame(float t) {
        wm.m_fGuiTime = t;
        wm.UpdateWindows();
    }
};

TEST_F(FaceWindowTest, ABlinkShowsEachEyeFrameForItsDuration) {
    YFMessageFaceWindow* face = Face("tam_normal");
    ASSERT_NE(face->m_nFacePart, 0);
    ASSERT_NE(face->m_nEyeWindowId, 0);
    EXPECT_EQ(face->m_eyeDurations, (std::vector<float>{0.05f, 0.05f, 0.1f}));
    EXPECT_FLOAT_EQ(face->m_fBlinkInterval, 4.0f);
    // The first blink comes within one interval of the start.
    const float start = face->m_fBlinkTime;
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 4.0f);
    GuiFrame(start - 0.01f);
    EXPECT_EQ(Eyes(face), -1);
    // The durations 0.05, 0.05 and 0.1 put the frame ends at 0.05, 0.10 and 0.20 after the start,
    // so 0.06 falls in frame 1, 0.19 still in frame 2, and 0.21 is past the blink.
    const std::pair<float, int32_t> steps[] = {{0.0f, 0},  {0.04f, 0}, {0.06f, 1},
                                               {0.11f, 2}, {0.19f, 2}, {0.21f, -1}};
    for (const auto& [dt, frame] : steps) {
        GuiFrame(start + dt);
        EXPECT_EQ(Eyes(face), frame) << dt;
    }
    // The eye frame's parts are shown only while it is the current one.
    GuiFrame(start + 0.21f);
    EXPECT_FALSE(face->m_bBlinking);
    EXPECT_GE(face->m_fBlinkTime, start + 0.21f);
    EXPECT_LT(face->m_fBlinkTime, start + 0.21f + 4.0f);
}

TEST_F(FaceWindowTest, TheMouthMovesOnlyFromLevelTwo) {
    YFMessageFaceWindow* face = Face("tam_normal");
    face->m_bBlinking = 0;
    face->m_fBlinkTime = 1000.0f; // no blink in this test
    face->SetMouthLevel(1);
    for (float t : {0.1f, 0.3f, 0.5f}) {
        GuiFrame(t);
        EXPECT_EQ(Mouth(face), -1) << t;
    }
    // Any level from 2 plays the frames in order, 0.1 s each, then pauses at most 0.15 s.
    for (int32_t level : {2, 100}) {
        face->SetMouthLevel(level);
        // Fixes the start of the cycle, so frame 1 covers 1.1 to 1.2 and the fourth frame ends at
        // 1.4. The second pass takes the time back from 1.41 to 1.0 and needs the start set again.
        face->m_fMouthCycleTime = 1.0f;
        const std::pair<float, int32_t> steps[] = {{1.0f, 0}, {1.15f, 1}, {1.25f, 2}, {1.35f, 3}};
        for (const auto& [t, frame] : steps) {
            GuiFrame(t);
            EXPECT_EQ(Mouth(face), frame) << level << " " << t;
        }
        GuiFrame(1.41f);
        EXPECT_EQ(Mouth(face), -1);
        EXPECT_GE(face->m_fMouthCycleTime, 1.41f - 0.15f);
        EXPECT_LE(face->m_fMouthCycleTime, 1.41f + 0.15f);
    }
    face->SetMouthLevel(0);
    // A cycle start long past would be due at 3.0, so it is the level of 0 that keeps the mouth
    // shut.
    face->m_fMouthCycleTime = 0.0f;
    GuiFrame(3.0f);
    EXPECT_EQ(Mouth(face), -1);
}

TEST_F(FaceWindowTest, AFaceWithoutChipsNeverMovesAndAnUnknownFaceStaysEmpty) {
    YFMessageFaceWindow* still = Face("still");
    EXPECT_NE(still->m_nFacePart, 0);
    EXPECT_TRUE(still->m_eyeDurations.empty());
    still->SetMouthLevel(100);
    for (float t = 0.0f; t < 10.0f; t += 0.5f) {
        GuiFrame(t);
        EXPECT_EQ(Part(still->m_nEyeWindowId)->m_frames.size(), 0u);
    }
    EXPECT_FALSE(still->m_bBlinking && !still->m_eyeDurations.empty());

    // nobody is not in the configuration; no_base is, with eye and mouth chips, but without a base
    // picture none of its parts are made.
    for (const char* name : {"nobody", "no_base"}) {
        YFMessageFaceWindow* empty = Face(name);
        EXPECT_EQ(empty->m_nFacePart, 0) << name;
        EXPECT_EQ(empty->m_nEyeWindowId, 0) << name;
        EXPECT_TRUE(empty->m_parts.empty()) << name;
        EXPECT_EQ(empty->ChangeFace("nobody"), -1);
        // A later change to a known face shows it.
        EXPECT_EQ(empty->ChangeFace("tam_normal"), 1);
        // A fade takes 1 s. The time is counted from the current one because the loop above left
        // it at 9.5 and this body runs twice.
        GuiFrame(wm.m_fGuiTime + 1.01f);
        EXPECT_NE(empty->m_nFacePart, 0);
        EXPECT_EQ(empty->m_nState, YFMessageFaceWindow::kStateNormal);
    }
}

TEST_F(FaceWindowTest, ChangingTheFaceCrossFadesTheBasePicture) {
    YFMessageFaceWindow* face = Face("tam_normal");
    GuiFrame(1.0f);
    // Both ids are kept now, since the change makes new eyes at once and the incoming picture
    // takes over m_nFacePart when the fade ends.
    const int32_t oldPart = face->m_nFacePart;
    const int32_t oldEyes = face->m_nEyeWindowId;
    ASSERT_EQ(face->ChangeFace("tam_normal"), 1); // the same face fades into itself
    EXPECT_EQ(face->m_nState, YFMessageFaceWindow::kStateFading);
    EXPECT_EQ(wm.FindWindow(oldEyes), nullptr); // eyes and mouth made anew at once
    EXPECT_NE(face->m_nEyeWindowId, 0);
    const int32_t incoming = face->m_nIncomingFacePart;
    ASSERT_NE(incoming, 0);
    GuiFrame(1.5f);
    // Halfway from 1.0 to 2.0 the alphas are 128 and 127, which add up to 255.
    EXPECT_EQ(Image(oldPart)->m_dwColor, 0x80FFFFFFu);
    EXPECT_EQ(Image(incoming)->m_dwColor, 0x7FFFFFFFu);
    GuiFrame(2.01f);
    EXPECT_EQ(face->m_nState, YFMessageFaceWindow::kStateNormal);
    EXPECT_EQ(Sprite(oldPart), nullptr);
    EXPECT_EQ(face->m_nFacePart, incoming);
    EXPECT_EQ(Image(incoming)->m_dwColor, 0xFFFFFFFFu);

    // Talking ends a fade at once.
    ASSERT_EQ(face->ChangeFace("still"), 1);
    face->SetMouthLevel(2);
    EXPECT_EQ(face->m_nState, YFMessageFaceWindow::kStateNormal);
    // A face that is not shown changes without a fade.
    face->m_nFlags &= ~WF_SHOWN;
    ASSERT_EQ(face->ChangeFace("tam_normal"), 1);
    EXPECT_EQ(face->m_nState, YFMessageFaceWindow::kStateNormal);
    EXPECT_EQ(face->m_nIncomingFacePart, 0);
}

TEST_F(FaceWindowTest, TheAnimationDebugCyclesEveryFrameAtFivePerSecond) {
    // Must be added before Face looks the name up. The long durations show that the debug mode
    // ignores them: the mouth moves on at 0.21 although its frame lasts 1 s.
    manager->GetFaceConfig()->AddFace(MakeFace({0.5f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f}), "four");
    YFMessageFaceWindow* face = Face("four");
    face->m_bAnimDebug = 1;
    // Five steps a second, wrapped at the frame count: 0.81 s is step 4, which is mouth frame 0 of
    // four and eye frame 0 of two.
    const std::pair<float, int32_t> steps[] = {{0.0f, 0}, {0.21f, 1}, {0.41f, 2}, {0.61f, 3}, {0.81f, 0}};
    for (const auto& [t, frame] : steps) {
        GuiFrame(t);
        EXPECT_EQ(Mouth(face), frame) << t;
        EXPECT_EQ(Eyes(face), frame % 2) << t;
    }
}

TEST_F(FaceWindowTest, FramesShowTheirPartsAndHideThePreviousOnes) {
    auto ownedPart = std::make_unique<YFFacePartWindow>();
    YFFacePartWindow* part = ownedPart.get();
    ASSERT_NE(wm.RegisterWindow(ownedPart, "face_eye"), 0);
    // A negative frame is refused and adds no part, which is why four calls leave three parts
    // below.
    EXPECT_EQ(part->AddFrame(-1, "face", "", 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF), -1);
    ASSERT_EQ(part->AddFrame(0, "face", "", 0, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF), 1);
    ASSERT_EQ(part->AddFrame(0, "face", "", 8, 0, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF), 1);
    // Leaves frame 1 without parts, yet SelectFrame(1) below still makes it the current one.
    ASSERT_EQ(part->AddFrame(2, "face", "", 0, 8, 8, 8, 0, 0, 0, 8, 8, 0, 0xFFFFFFFF), 1);
    auto visible = [part] {
        std::vector<bool> v;
        for (const YFPicturePart& p : part->m_parts)
            v.push_back(p.m_bVisible);
        return v;
    };
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    part->SelectFrame(0);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, false}));
    part->SelectFrame(1); // no parts: nothing shown
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(part->m_nCurrentFrame, 1);
    part->SelectFrame(2);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    part->SelectFrame(-1);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
}

} // namespace
