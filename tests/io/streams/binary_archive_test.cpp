/*
 * Checks YFBinaryArchive in both directions over in-memory files. A record's Serialize runs
 * against a storing archive, the bytes are taken back from the MemoryFile, and a second archive
 * loads them into a fresh record. Other cases build their input with ByteBuilder, so that
 * failures, limits and the byte layout are checked without relying on the storing side. Where
 * stored bytes are read back, the storing stream and archive sit in an inner block that ends
 * first.
 */
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "memory_file.h"

using yf::test::ByteBuilder;
using yf::test::MemoryFile;

namespace {

// A small tagged record with a counted list, as the data files hold them.
struct Point : YFSerializable {
    int32_t x = 0;
    float y = 0;
    int32_t Serialize(YFBinaryArchive& ar) override {
        // The order of these calls is the byte layout: the int, then the float.
        // NullObjectIsOneByte compares against exactly this order.
        ar.SerializeInt(&x);
        ar.SerializeFloat(&y);
        return 1;
    }
};

struct Shape : YFSerializable {
    std::string name;
    bool closed = false;
    float matrix[16] = {};
    float position[3] = {};
    std::vector<uint8_t> blob;
    std::vector<Point> points;
    int32_t Serialize(YFBinaryArchive& ar) override {
        // The same calls serve both directions, so a call added, dropped or moved here changes
        // what is stored and what is expected on loading alike.
        ar.SerializeTag("TESTSHAPE");
        ar.SerializeString(&name, kArchiveMaxString);
        ar.SerializeBool(&closed);
        ar.SerializeMatrix(matrix);
        ar.SerializeVector3(position);
        ar.SerializeBlock(&blob);
        // When storing, this is the number of points to write; when loading, SerializeInt replaces
        // it with the stored number.
        int32_t count = static_cast<int32_t>(points.size());
        ar.SerializeInt(&count);
        // The vector must have its final size before the loop, which then reads one Point for each
        // counted entry.
        if (ar.IsLoading())
            points.assign(static_cast<size_t>(count), Point{});
        for (Point& p : points)
            p.Serialize(ar);
        return 1;
    }
};

// An archive ready to load from the given bytes. Members are built in the order they are declared,
// and each one uses the one before it, so file, stream and archive must stay in this order.
struct Reading {
    MemoryFile file;
    YFFileInputStream stream;
    YFBinaryArchive archive;
    explicit Reading(const std::vector<uint8_t>& bytes)
        : file(MemoryFile::ForReading(bytes)), stream(file.Get()), archive(stream) {}
};

TEST(BinaryArchive, RecordRoundTrip) {
    Shape original;
    original.name = "triangle";
    original.closed = true;
    for (int i = 0; i < 16; ++i)
        original.matrix[i] = static_cast<float>(i) * 0.5f;
    original.position[2] = 9.f;
    original.blob = {1, 2, 3};
    // Two points, with values only in the second, show that the loop goes on past the first one.
    original.points = {{}, {}};
    original.points[1].x = 4;
    original.points[1].y = 2.5f;

    MemoryFile out = MemoryFile::ForWriting();
    {
        // The block ends the archive and the stream before out.Bytes() is called; the archive
        // closes the stream when it is destroyed.
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive ar(stream);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_EQ(original.Serialize(ar), 1);
    }
    Reading in(out.Bytes());
    Shape loaded;
    EXPECT_EQ(loaded.Serialize(in.archive), 1);
    EXPECT_FALSE(in.archive.IsFailed());
    EXPECT_EQ(loaded.name, "triangle");
    EXPECT_TRUE(loaded.closed);
    // The last element, 15 * 0.5 = 7.5, is right only if the floats before it took up their proper
    // places.
    EXPECT_EQ(loaded.matrix[15], 7.5f);
    EXPECT_EQ(loaded.position[2], 9.f);
    EXPECT_EQ(loaded.blob, original.blob);
    ASSERT_EQ(loaded.points.size(), 2u);
    EXPECT_EQ(loaded.points[1].x, 4);
    EXPECT_EQ(loaded.points[1].y, 2.5f);
}

TEST(BinaryArchive, TagMismatchThrowsAndLeavesTheArchiveFailed) {
    // Both tags start with YFRENDERM, so a comparison of the first few characters would not tell
    // them apart.
    Reading in(ByteBuilder().Str("YFRENDERMODEL").F32(1.f).Bytes());
    EXPECT_THROW(in.archive.SerializeTag("YFRENDERMESH"), YFFileException);
    EXPECT_TRUE(in.archive.IsFailed());
    float f = 42.f;
    // A whole float follows the tag in the input, yet a failed archive answers -1 without throwing
    // again and leaves the caller's value alone.
    EXPECT_EQ(in.archive.SerializeFloat(&f), -1);
    EXPECT_EQ(f, 42.f);
}

TEST(BinaryArchive, ShortReadThrowsAProperException) {
    // One byte of input where an int needs four.
    Reading in(ByteBuilder().U8(1).Bytes());
    int32_t v = 0;
    // Caught by hand instead of with EXPECT_THROW, because the fields of the exception are checked
    // as well.
    try {
        in.archive.SerializeInt(&v);
        FAIL() << "no exception";
    } catch (const YFFileException& e) {
        EXPECT_EQ(e.Cause(), 0);
        EXPECT_EQ(e.OsError(), -1);
        EXPECT_TRUE(e.FileName().empty());
    }
    EXPECT_TRUE(in.archive.IsFailed());
}

TEST(BinaryArchive, PeekTagReadsOnce) {
    Reading in(ByteBuilder().Str("QMPACKHEAD").I32(7).Bytes());
    std::string tag;
    EXPECT_EQ(in.archive.PeekTag(&tag), 1);
    EXPECT_EQ(tag, "QMPACKHEAD");
    // Emptied so that the second peek has to fill it again. The peeked tag stays pending until
    // SerializeTag takes it, and the int after it is then read from the right place.
    tag.clear();
    EXPECT_EQ(in.archive.PeekTag(&tag), 1);
    EXPECT_EQ(tag, "QMPACKHEAD");
    EXPECT_EQ(in.archive.SerializeTag("QMPACKHEAD"), 1);
    int32_t v = 0;
    EXPECT_EQ(in.archive.SerializeInt(&v), 1);
    EXPECT_EQ(v, 7);
}

TEST(BinaryArchive, TagAndStringLimits) {
    {
        Reading in(ByteBuilder().Str(std::string(257, 'A')).Bytes());
        EXPECT_THROW(in.archive.SerializeTag("A"), YFFileException);
    }
    {
        // The limit is inclusive: 0xFFFF characters pass with a limit of 0xFFFF, and the block
        // below shows that one more throws.
        Reading in(ByteBuilder().Str(std::string(0xFFFF, 'n')).Bytes());
        std::string s;
        EXPECT_EQ(in.archive.SerializeString(&s, 0xFFFF), 1);
        EXPECT_EQ(s.size(), 0xFFFFu);
    }
    {
        Reading in(ByteBuilder().Str(std::string(0x10000, 'n')).Bytes());
        std::string s;
        EXPECT_THROW(in.archive.SerializeString(&s, 0xFFFF), YFFileException);
    }
}

TEST(BinaryArchive, NullObjectIsOneByte) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive ar(stream);
        Point p;
        p.x = 3;
        // A marker byte comes before each object: 1 for null with nothing after it, 0 for an
        // object whose fields follow. The null takes one byte and the Point 1 + 4 + 4 = 9, ten in
        // all.
        EXPECT_EQ(ar.WriteObject(nullptr), 1);
        EXPECT_EQ(ar.WriteObject(&p), 1);
        bool isNull;
        EXPECT_EQ(ar.ReadObject(&p, &isNull), -1); // wrong direction
    }
    const std::vector<uint8_t> bytes = out.Bytes();
    // The comparison also shows that the refused ReadObject call wrote nothing.
    EXPECT_EQ(bytes, ByteBuilder().U8(1).U8(0).I32(3).F32(0.f).Bytes());

    Reading in(bytes);
    Point p;
    // A value the input does not hold, so that a null object overwriting the fields would be
    // noticed.
    p.x = 99;
    bool isNull = false;
    EXPECT_EQ(in.archive.ReadObject(&p, &isNull), 1);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(p.x, 99); // untouched
    EXPECT_EQ(in.archive.ReadObject(&p, &isNull), 1);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(in.archive.WriteObject(&p), -1);
}

TEST(BinaryArchive, DirectionAndCodedOperations) {
    MemoryFile out = MemoryFile::ForWriting();
    YFFileOutputStream stream(out.Get());
    YFBinaryArchive storing(stream);
    uint8_t buffer[4];
    // Loading calls on a storing archive are refused with -1, and unlike a bad read they do not
    // put the archive into the failed state.
    EXPECT_EQ(storing.BeginCodedBlock(4), -1);
    EXPECT_EQ(storing.ReadCodedChunk(buffer, 4), -1);
    EXPECT_FALSE(storing.IsFailed());
    std::string tag;
    EXPECT_EQ(storing.PeekTag(&tag), 1);

    // A plain stream knows no coded bytes: the archive fails.
    Reading in(ByteBuilder().I32(0).Bytes());
    // The input holds the four bytes asked for, so a lack of data cannot be what causes the throw.
    EXPECT_THROW(in.archive.SerializeCodedBytes(buffer, 4), YFFileException);
    EXPECT_TRUE(in.archive.IsFailed());
}

TEST(BinaryArchive, BoolBytesReadAsOne) {
    // Neither byte is 1: a nonzero byte such as 2 must arrive as exactly 1 in a uint8_t, and 0x80
    // as true in a bool.
    Reading in(ByteBuilder().U8(2).U8(0x80).Bytes());
    uint8_t b = 0;
    bool flag = false;
    EXPECT_EQ(in.archive.SerializeBool(&b), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(in.archive.SerializeBool(&flag), 1);
    EXPECT_TRUE(flag);
}

TEST(BinaryArchive, Options) {
    // Empty input is enough, since options are set and asked for on the archive without touching
    // the stream.
    Reading in({});
    YFBinaryArchive& ar = in.archive;
    EXPECT_EQ(ar.GetOption("missing"), "");
    ar.SetOption("is_select_anim_mode", "true");
    EXPECT_EQ(ar.GetOption("is_select_anim_mode"), "true");
    ar.AddOptionItem("is_select_anim_mode", "walk"); // a string option stays as it is
    EXPECT_EQ(ar.GetOptionCount("is_select_anim_mode"), 0);
    EXPECT_EQ(ar.GetOption("is_select_anim_mode"), "true");

    // The first item makes the option a list. A list has a count and items but reads as an empty
    // string, just as a string option has no items.
    ar.AddOptionItem("target_anims", "walk");
    ar.AddOptionItem("target_anims", "run");
    EXPECT_EQ(ar.GetOption("target_anims"), "");
    EXPECT_EQ(ar.GetOptionCount("target_anims"), 2);
    EXPECT_EQ(ar.GetOptionItem("target_anims", 1), "run");
    // Indexes run from 0 to count - 1; one outside that range gives an empty string, not an error.
    EXPECT_EQ(ar.GetOptionItem("target_anims", -1), "");
    EXPECT_EQ(ar.GetOptionItem("target_anims", 2), "");
    EXPECT_EQ(ar.GetOptionItem("is_select_anim_mode", 0), "");
}

TEST(BinaryArchive, DestructionClosesTheStream) {
    // Counts the calls to Close and does nothing else, so the count shows what the archive's
    // destructor does.
    struct CountingStream : YFFileOutputStream {
        using YFFileOutputStream::YFFileOutputStream;
        int closes = 0;
        void Close() override { ++closes; }
    };
    MemoryFile out = MemoryFile::ForWriting();
    CountingStream stream(out.Get());
    { YFBinaryArchive ar(stream); }
    EXPECT_EQ(stream.closes, 1);
}

} // namespace
