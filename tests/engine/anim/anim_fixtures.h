/*
 * Builds sample animation data, compares two sets of it field by field, and writes object records
 * as raw bytes. In a round trip, a test fills a YFGameData with FillSampleData, stores and loads
 * it, then hands both copies to ExpectSameData, which works down through the object and sequence
 * comparisons. AnimObjectBytes bypasses the storing code, so a test can give the loader bytes put
 * together by hand, such as a record with two objects under one list name.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "engine/anim/game_data.h"
#include "record_bytes.h"

namespace yf::test {

inline YFAnimEntry Entry(const std::string& name, const std::string& second = "", int32_t value = 0,
                         bool flag = false) {
    YFAnimEntry e;
    e.m_name = name;
    e.m_secondText = second;
    e.m_value = value;
    e.m_flag = flag;
    return e;
}

// Two objects and two sequences with every field set to something other than its default.
inline void FillSampleData(YFGameData& data) {
    // Objects and sequences made with new here are handed to a list by Add; nothing in this
    // function deletes them or touches them afterwards.
    auto* hero = new YFAnimObject;
    hero->m_name = "tam";
    hero->m_secondText = "model\\tam";
    hero->m_thirdText = "third";
    hero->m_value = 1.5f;
    hero->m_baseAnim = Entry("base", "tam_base.x", 7, true);
    hero->m_anims = {Entry("walk", "tam_walk.x", 1, false), Entry("attack", "tam_attack.x", -2, true)};
    data.m_objects.Add(hero, "tam");
    auto* empty = new YFAnimObject;
    empty->m_name = "prop";
    // The list name differs from m_name, so a lookup of "prop_key" finds this object and one of
    // "prop" does not. With equal names a test could not tell which of the two the lookup uses.
    data.m_objects.Add(empty, "prop_key");

    auto* walk = new YFAnimSequence;
    walk->m_name = "walk";
    walk->m_length = 30.0f;
    walk->m_startFrame = 0.0f;
    walk->m_loop = true;
    auto step = std::make_unique<YFAnimSeqStep>();
    step->m_stepName = "body";
    step->m_objectName = "tam";
    step->m_animName = "walk";
    step->m_startFrame = 0.0f;
    step->m_length = 30.0f;
    step->m_firstFrame = 0;
    step->m_lastFrame = 29;
    step->m_fps = 30.0f;
    step->m_loop = true;
    walk->m_steps.push_back(std::move(step));
    data.m_sequences.Add(walk, "walk");

    auto* attack = new YFAnimSequence;
    attack->m_name = "attack";
    attack->m_length = 45.0f;
    attack->m_startFrame = 30.0f;
    auto swing = std::make_unique<YFAnimSeqStep>();
    swing->m_stepName = "swing";
    swing->m_objectName = "tam";
    swing->m_animName = "attack";
    swing->m_startFrame = 30.0f;
    swing->m_length = 45.0f;
    swing->m_firstFrame = 3;
    swing->m_lastFrame = 40;
    swing->m_fps = 24.0f;
    attack->m_steps.push_back(std::move(swing));
    auto marker = std::make_unique<YFAnimSeqMarker>();
    marker->m_name = "zanzou";
    marker->m_secondText = "a";
    marker->m_thirdText = "b";
    marker->m_startFrame = 40.0f;
    marker->m_length = 10.0f;
    attack->m_markers.push_back(std::move(marker));
    // Keep this the last addition. The stored data ends with this sequence's marker, and a loader
    // test cuts 5 bytes off that end (the 4 of m_length and 1 of m_startFrame), expecting "walk"
    // to survive and "attack" to be lost.
    data.m_sequences.Add(attack, "attack");
}

inline void ExpectSameObject(const YFAnimObject& a, const YFAnimObject& b) {
    EXPECT_EQ(a.m_name, b.m_name);
    EXPECT_EQ(a.m_secondText, b.m_secondText);
    EXPECT_EQ(a.m_thirdText, b.m_thirdText);
    EXPECT_EQ(a.m_value, b.m_value);
    EXPECT_EQ(a.m_baseAnim, b.m_baseAnim);
    EXPECT_EQ(a.m_anims, b.m_anims);
}

inline void ExpectSameSequence(const YFAnimSequence& a, const YFAnimSequence& b) {
    EXPECT_EQ(a.m_name, b.m_name);
    // Floats are compared exactly, because storing and loading must bring back the same value, not
    // a near one.
    EXPECT_EQ(a.m_length, b.m_length);
    EXPECT_EQ(a.m_startFrame, b.m_startFrame);
    EXPECT_EQ(a.m_loop, b.m_loop);
    // The loop indexes both lists by the first one's size, so unequal counts have to stop here.
    // ASSERT_EQ leaves just this function; ExpectSameData still goes on to the next sequence.
    ASSERT_EQ(a.m_steps.size(), b.m_steps.size());
    for (size_t i = 0; i < a.m_steps.size(); ++i) {
        const YFAnimSeqStep& s = *a.m_steps[i];
        const YFAnimSeqStep& t = *b.m_steps[i];
        EXPECT_EQ(s.m_stepName, t.m_stepName);
        EXPECT_EQ(s.m_objectName, t.m_objectName);
        EXPECT_EQ(s.m_animName, t.m_animName);
        EXPECT_EQ(s.m_startFrame, t.m_startFrame);
        EXPECT_EQ(s.m_length, t.m_length);
        EXPECT_EQ(s.m_firstFrame, t.m_firstFrame);
        EXPECT_EQ(s.m_lastFrame, t.m_lastFrame);
        EXPECT_EQ(s.m_fps, t.m_fps);
        EXPECT_EQ(s.m_loop, t.m_loop);
    }
    ASSERT_EQ(a.m_markers.size(), b.m_markers.size());
    for (size_t i = 0; i < a.m_markers.size(); ++i) {
        const YFAnimSeqMarker& m = *a.m_markers[i];
        const YFAnimSeqMarker& n = *b.m_markers[i];
        EXPECT_EQ(m.m_name, n.m_name);
        EXPECT_EQ(m.m_secondText, n.m_secondText);
        EXPECT_EQ(m.m_thirdText, n.m_thirdText);
        EXPECT_EQ(m.m_startFrame, n.m_startFrame);
        EXPECT_EQ(m.m_length, n.m_length);
    }
}

// Same list names in the same order, and equal records under them.
inline void ExpectSameData(const YFGameData& a, const YFGameData& b) {
    ASSERT_EQ(a.m_objects.GetCount(), b.m_objects.GetCount());
    for (int32_t i = 0; i < a.m_objects.GetCount(); ++i) {
        EXPECT_EQ(a.m_objects.GetNameAt(i), b.m_objects.GetNameAt(i));
        ExpectSameObject(*a.m_objects.GetAt(i), *b.m_objects.GetAt(i));
    }
    ASSERT_EQ(a.m_sequences.GetCount(), b.m_sequences.GetCount());
    for (int32_t i = 0; i < a.m_sequences.GetCount(); ++i) {
        EXPECT_EQ(a.m_sequences.GetNameAt(i), b.m_sequences.GetNameAt(i));
        ExpectSameSequence(*a.m_sequences.GetAt(i), *b.m_sequences.GetAt(i));
    }
}

// A YFANIMOBJ record written by hand: no base animation text, the given animation names.
inline ByteBuilder& AnimObjectBytes(ByteBuilder& b, const std::string& name,
                                    const std::vector<std::string>& anims) {
    // Appends to the caller's builder, so the list name can be written first, as in
    // AnimObjectBytes(b.Str("dup"), "first", {"a"}).
    b.Str("YFANIMOBJ").Str(name).Str("").Str("").F32(0.0f);
    b.Str("base").Str("").I32(0).U8(0);
    // The count precedes the entries and must equal the number the loop writes: {"b", "c"} gives
    // 2, then two entries of text, text, integer and flag byte.
    b.I32(static_cast<int32_t>(anims.size()));
    for (const std::string& anim : anims)
        b.Str(anim).Str("").I32(0).U8(0);
    return b;
}

} // namespace yf::test
