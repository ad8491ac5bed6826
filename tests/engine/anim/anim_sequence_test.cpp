/*
 * Checks how single animation records behave when loaded into used targets, and the time
 * arithmetic of sequences, steps and markers. Start frames and lengths count 30 to the second
 * whatever a step's own m_fps is, while the times passed in and returned are seconds. The tests
 * share no state; the timing ones set a few fields and call the record's methods directly.
 */
#include <gtest/gtest.h>

#include <climits>

#include "anim_fixtures.h"

namespace yf::test {
namespace {

// Leaves the three names at their defaults, since the timing methods are tested on these six
// fields alone.
YFAnimSeqStep Step(float start, float length, int32_t first, int32_t last, float fps, bool loop) {
    YFAnimSeqStep s;
    s.m_startFrame = start;
    s.m_length = length;
    s.m_firstFrame = first;
    s.m_lastFrame = last;
    s.m_fps = fps;
    s.m_loop = loop;
    return s;
}

TEST(AnimSequence, SequenceLoadingReplacesStepsAndMarkers) {
    YFAnimSequence source;
    source.m_name = "s";
    source.m_steps.push_back(std::make_unique<YFAnimSeqStep>());
    const auto bytes = StoreRecord(source);

    YFAnimSequence target;
    // The target starts with more steps and markers than the source holds, so sizes of 1 and 0
    // afterwards prove that the old ones were dropped. Appending would give 4 and 3.
    for (int i = 0; i < 3; ++i) {
        target.m_steps.push_back(std::make_unique<YFAnimSeqStep>());
        target.m_markers.push_back(std::make_unique<YFAnimSeqMarker>());
    }
    ASSERT_TRUE(LoadsCleanly(bytes, target));
    EXPECT_EQ(target.m_steps.size(), 1u);
    EXPECT_EQ(target.m_markers.size(), 0u);
}

TEST(AnimSequence, ObjectLoadingAppendsItsAnimations) {
    YFAnimObject source;
    source.m_anims = {Entry("walk")};
    const auto bytes = StoreRecord(source);
    YFAnimObject target;
    // Unlike a sequence, an object keeps the animations it already has: "old" stays at index 0 and
    // the loaded "walk" lands at 1. Loading twice into one object therefore doubles its list.
    target.m_anims = {Entry("old")};
    ASSERT_TRUE(LoadsCleanly(bytes, target));
    ASSERT_EQ(target.m_anims.size(), 2u);
    EXPECT_EQ(target.m_anims[1].m_name, "walk");
}

TEST(AnimSequence, OnlyTheExactMarkerNameIsAnAfterImage) {
    YFAnimSeqMarker lower, upper, longer;
    lower.m_name = "zanzou";
    upper.m_name = "Zanzou";
    longer.m_name = "zanzou2";
    EXPECT_TRUE(lower.IsAfterImage());
    EXPECT_FALSE(upper.IsAfterImage());
    EXPECT_FALSE(longer.IsAfterImage());
}

TEST(AnimSequence, MarkerStartsRelativeToTheSequenceStartFrame) {
    YFAnimSeqMarker marker;
    marker.m_startFrame = 45.0f;
    marker.m_length = 15.0f;
    // The marker begins (45 - 30) / 30 = 0.5 s after the sequence, which itself began at 2.0 s.
    EXPECT_DOUBLE_EQ(marker.StartTime(2.0, 30.0f), 2.5);
    EXPECT_DOUBLE_EQ(marker.Duration(), 0.5);
}

TEST(AnimSequence, StepFrames) {
    struct Case {
        const char* what;
        YFAnimSeqStep step;
        double local;
        int32_t frame;
    };
    // In the first case 0.5 s at 30 fps is 15 frames, and the range 0 to 9 holds ten, so 15 wraps
    // to 5; a period of 9 would give 6. In the wrapped-time case, a length of 15 is 0.5 s, so 0.7
    // s becomes 0.2 s and frame 6.
    const Case cases[] = {
        {"looping step wraps its frame numbers", Step(0, 60, 0, 9, 30, true), 0.5, 5},
        {"other step stays on the last frame", Step(0, 60, 0, 9, 30, false), 0.5, 9},
        {"rounds to the nearest frame", Step(0, 60, 0, 9, 30, false), 0.05, 2},
        {"counts from the first frame", Step(0, 60, 10, 40, 30, false), 0.2, 16},
        {"time counts from the step's start", Step(15, 60, 0, 100, 30, false), 1.0, 15},
        {"a looping step wraps its own time by its length", Step(0, 15, 0, 100, 30, true), 0.7, 6},
        {"first equal to last", Step(0, 60, 4, 4, 30, true), 1.0, 4},
        {"last before first stays on last", Step(0, 60, 5, 4, 30, true), 1.0, 4},
        {"zero length does not wrap", Step(0, 0, 0, 100, 30, true), 1.0, 30},
        {"huge time saturates", Step(0, 60, 0, 9, 30, false), 1e30, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.step.FrameAt(c.local), c.frame) << c.what;
}

TEST(AnimSequence, StepIsActiveWithinItsSpanAndTolerance) {
    const YFAnimSeqStep step = Step(30, 15, 0, 9, 30, false); // 1.0 s to 1.5 s
    // Both ends are widened by a small tolerance: a time 0.000005 s outside the span still counts,
    // one 0.00002 s outside does not.
    EXPECT_FALSE(step.IsActiveAt(0.99998));
    EXPECT_TRUE(step.IsActiveAt(0.999995));
    EXPECT_TRUE(step.IsActiveAt(1.25));
    EXPECT_TRUE(step.IsActiveAt(1.500005));
    EXPECT_FALSE(step.IsActiveAt(1.50002));
}

TEST(AnimSequence, LocalTimeStartsAtTheStartFrameAndWrapsWhenLooping) {
    YFAnimSequence sequence;
    sequence.m_startFrame = 30.0f; // 1 s
    sequence.m_length = 60.0f;     // 2 s
    EXPECT_DOUBLE_EQ(sequence.LocalTime(5.0, 5.0), 1.0);
    // 2.5 s have passed since the start at 5.0, added to the 1 s of the start frame. With looping
    // on, the same call drops one 2 s length and gives 1.5.
    EXPECT_DOUBLE_EQ(sequence.LocalTime(7.5, 5.0), 3.5);
    sequence.m_loop = true;
    EXPECT_DOUBLE_EQ(sequence.LocalTime(5.5, 5.0), 1.5);
    EXPECT_DOUBLE_EQ(sequence.LocalTime(7.5, 5.0), 1.5);
    sequence.m_length = 0.0f; // nothing to wrap by
    EXPECT_DOUBLE_EQ(sequence.LocalTime(7.5, 5.0), 3.5);
}

} // namespace
} // namespace yf::test
