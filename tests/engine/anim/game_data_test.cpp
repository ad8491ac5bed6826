/*
 * Checks the stored form of YFGameData and the lookups on what was loaded. Records come either
 * from StoreRecord or from a ByteBuilder filled by hand, and go through LoadsCleanly, which
 * answers false for damaged input. Round trips show that reader and writer agree, while the
 * hand-written bytes pin the layout itself. The other tests cover repeated list names, cut or
 * wrongly tagged data, and the search for an animation within one object.
 */
#include <gtest/gtest.h>

#include "anim_fixtures.h"

namespace yf::test {
namespace {

TEST(GameDataRecord, WrittenAndReadBackCompareEqual) {
    YFGameData original;
    FillSampleData(original);
    const auto bytes = StoreRecord(original);

    YFGameData loaded;
    ASSERT_TRUE(LoadsCleanly(bytes, loaded));
    ExpectSameData(original, loaded);
    // Storing the loaded data again gives the same bytes.
    EXPECT_EQ(StoreRecord(loaded), bytes);
}

TEST(GameDataRecord, FieldsInFileOrder) {
    YFGameData data;
    // Reader and writer could share a mistake and still pass a round trip, so this test compares
    // with fixed bytes. Neighbouring fields of one type get different values, so swapping two of
    // them changes the result.
    auto* object = new YFAnimObject;
    object->m_name = "o";
    object->m_secondText = "s";
    object->m_thirdText = "t";
    object->m_value = 2.5f;
    object->m_baseAnim = Entry("base", "b2", 3, true);
    object->m_anims = {Entry("walk", "w2", -4, false)};
    data.m_objects.Add(object, "key");
    auto* sequence = new YFAnimSequence;
    sequence->m_name = "seq";
    sequence->m_length = 60.0f;
    sequence->m_startFrame = 10.0f;
    sequence->m_loop = true;
    auto step = std::make_unique<YFAnimSeqStep>();
    step->m_stepName = "st";
    step->m_objectName = "obj";
    step->m_animName = "an";
    step->m_startFrame = 1.0f;
    step->m_length = 2.0f;
    step->m_firstFrame = 5;
    step->m_lastFrame = 9;
    step->m_fps = 15.0f;
    step->m_loop = true;
    sequence->m_steps.push_back(std::move(step));
    auto marker = std::make_unique<YFAnimSeqMarker>();
    marker->m_name = "zanzou";
    marker->m_secondText = "m2";
    marker->m_thirdText = "m3";
    marker->m_startFrame = 3.0f;
    marker->m_length = 4.0f;
    sequence->m_markers.push_back(std::move(marker));
    data.m_sequences.Add(sequence, "seqkey");

    ByteBuilder expected;
    // Each list is a count followed by pairs of list name and record. The list name belongs to the
    // list, which is why "key" stands before the object's tag.
    expected.Str("YFGAMEDAT").I32(1).Str("key");
    expected.Str("YFANIMOBJ").Str("o").Str("s").Str("t").F32(2.5f);
    expected.Str("base").Str("b2").I32(3).U8(1);
    expected.I32(1).Str("walk").Str("w2").I32(-4).U8(0);
    expected.I32(1).Str("seqkey");
    // A sequence stores its length before its start frame (60, then 10), whereas steps and markers
    // store the start frame first.
    expected.Str("YFANIMSEQ").Str("seq").F32(60.0f).F32(10.0f).U8(1);
    // Steps and markers follow their counts directly, with no tag or list name of their own.
    expected.I32(1).Str("st").Str("obj").Str("an").F32(1.0f).F32(2.0f).I32(5).I32(9).F32(15.0f).U8(1);
    expected.I32(1).Str("zanzou").Str("m2").Str("m3").F32(3.0f).F32(4.0f);
    EXPECT_EQ(StoreRecord(data), expected.Bytes());
}

TEST(GameDataRecord, EmptyRecordLoadsIntoEmptyLists) {
    YFGameData data;
    FillSampleData(data); // loading replaces what was there
    ByteBuilder b;
    b.Str("YFGAMEDAT").I32(0).I32(0);
    ASSERT_TRUE(LoadsCleanly(b.Bytes(), data));
    EXPECT_EQ(data.m_objects.GetCount(), 0);
    EXPECT_EQ(data.m_sequences.GetCount(), 0);
    EXPECT_EQ(data.FindObject("tam"), nullptr);
    EXPECT_EQ(data.FindSequence("walk"), nullptr);
}

TEST(GameDataRecord, SecondObjectOfTheSameNameReplacesTheFirstAtItsPosition) {
    ByteBuilder b;
    // The count says 3 because it counts records in the file, not distinct names; two entries
    // remain after loading.
    b.Str("YFGAMEDAT").I32(3);
    AnimObjectBytes(b.Str("dup"), "first", {"a"});
    AnimObjectBytes(b.Str("other"), "other", {});
    AnimObjectBytes(b.Str("dup"), "second", {"b", "c"});
    b.I32(0);
    YFGameData data;
    ASSERT_TRUE(LoadsCleanly(b.Bytes(), data));
    ASSERT_EQ(data.m_objects.GetCount(), 2);
    // The first "dup" is gone and the second stands behind "other", in the order it was read, not
    // in the slot of the one it replaced. Indexes therefore shift when a name repeats.
    EXPECT_EQ(data.m_objects.GetNameAt(0), "other");
    EXPECT_EQ(data.m_objects.GetNameAt(1), "dup");
    ASSERT_NE(data.FindObject("dup"), nullptr);
    EXPECT_EQ(data.FindObject("dup")->m_name, "second");
    EXPECT_EQ(data.FindObject("dup")->m_anims.size(), 2u);
}

TEST(GameDataRecord, ObjectsAreFoundByListNameNotByTheirOwnName) {
    YFGameData data;
    FillSampleData(data);
    EXPECT_NE(data.FindObject("prop_key"), nullptr);
    EXPECT_EQ(data.FindObject("prop"), nullptr);
    EXPECT_EQ(data.FindObject("TAM"), nullptr); // names compare exactly
    ASSERT_NE(data.FindSequence("attack"), nullptr);
    EXPECT_EQ(data.FindSequence("attack")->m_markers.size(), 1u);
    EXPECT_EQ(data.FindSequence("missing"), nullptr);
}

TEST(GameDataRecord, CutShortFileKeepsOnlyWholeElementsAndThrows) {
    YFGameData original;
    FillSampleData(original);
    const auto bytes = StoreRecord(original);
    // A cut in the middle of the second object: the first is listed, the second is not.
    ByteBuilder firstOnly;
    // Rebuilds the bytes that precede the first object's record just to measure them. Adding that
    // record's own size gives the offset where the first object ends, so the cut still fits if the
    // sample's texts change.
    firstOnly.Str("YFGAMEDAT").I32(2).Str("tam");
    YFGameData one;
    one.m_objects.Add(new YFAnimObject, "x");
    const size_t firstObjectEnd = firstOnly.Size() + StoreRecord(*original.m_objects.GetAt(0)).size();
    const std::vector<uint8_t> cut(bytes.begin(),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(firstObjectEnd + 10));
    EXPECT_FALSE(LoadsCleanly(cut, one));
    ASSERT_EQ(one.m_objects.GetCount(), 1);
    EXPECT_EQ(one.m_objects.GetNameAt(0), "tam");

    // Every shorter cut fails cleanly (the sanitizers watch for leaks and bad reads).
    for (size_t n = 0; n < bytes.size(); ++n) {
        YFGameData data;
        EXPECT_FALSE(LoadsCleanly(
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), data))
            << "cut at " << n;
    }
}

TEST(GameDataRecord, WrongTagsFail) {
    ByteBuilder wrongTop;
    // One letter longer than the real tag, with the rest of the record valid, so it is the tag
    // that makes loading fail: a matching beginning is not enough.
    wrongTop.Str("YFGAMEDATA").I32(0).I32(0);
    YFGameData data;
    EXPECT_FALSE(LoadsCleanly(wrongTop.Bytes(), data));

    ByteBuilder wrongObject;
    wrongObject.Str("YFGAMEDAT").I32(1).Str("a").Str("YFANIMSEQ");
    EXPECT_FALSE(LoadsCleanly(wrongObject.Bytes(), data));
    // The list name "a" had already been read, but an entry is listed after its record is read, so
    // nothing is left under it.
    EXPECT_EQ(data.m_objects.GetCount(), 0);
}

TEST(AnimObject, GetAnimEntry) {
    YFAnimObject object;
    YFAnimEntry out = Entry("untouched");
    EXPECT_FALSE(object.GetAnimEntry("walk", out)); // no animations
    // A failed search leaves the output as it was, so a caller can fill in a default beforehand.
    EXPECT_EQ(out.m_name, "untouched");

    object.m_baseAnim = Entry("stand");
    // Two entries share the name "walk" and differ in the other fields, so the comparison shows
    // which one was returned.
    object.m_anims = {Entry("walk", "w1", 1, true), Entry("Run", "r"), Entry("walk", "w2", 2, false)};
    ASSERT_TRUE(object.GetAnimEntry("walk", out));
    EXPECT_EQ(out, Entry("walk", "w1", 1, true));  // the first of that name, all four fields
    EXPECT_FALSE(object.GetAnimEntry("run", out)); // exact, case-sensitive
    EXPECT_FALSE(object.GetAnimEntry("wal", out));
    EXPECT_FALSE(object.GetAnimEntry("stand", out)); // the base animation is not searched

    // The same name is found once it is in m_anims, and the text "listed" proves the answer came
    // from there and not from m_baseAnim.
    object.m_anims.push_back(Entry("stand", "listed"));
    ASSERT_TRUE(object.GetAnimEntry("stand", out));
    EXPECT_EQ(out.m_secondText, "listed");
}

} // namespace
} // namespace yf::test
