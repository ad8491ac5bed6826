/*
 * Checks the unscrambled value streams: the file output stream and the three input streams that
 * read from a FILE, a memory-mapped style buffered file or a byte source. Values written one after
 * another are compared with a hand-built byte layout and read back in the same order, since
 * nothing in the data marks their types. The input streams share one set of truncation checks, run
 * through small holder structs that keep each stream's medium alive. Results are 1 for success, -1
 * for failure and -11 for a string above the caller's limit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "byte_builder.h"
#include "io/buffered_file.h"
#include "io/file_streams.h"
#include "io/mmio_input_stream.h"
#include "io/source_input_stream.h"
#include "memory_file.h"

using yf::test::ByteBuilder;
using yf::test::MemoryFile;

namespace {

TEST(FileStreams, ValuesRoundTrip) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream s(out.Get());
        const char c = 'x';
        const int32_t i = -123456789;
        const float f = 1.5f;
        const double d = -2.25;
        const uint8_t b = 2;
        const std::string text = "hello";
        const std::vector<uint8_t> block = {1, 2, 3};
        const uint8_t raw[3] = {9, 8, 7};
        EXPECT_EQ(s.WriteByte(&c), 1);
        EXPECT_EQ(s.WriteInt(&i), 1);
        EXPECT_EQ(s.WriteFloat(&f), 1);
        EXPECT_EQ(s.WriteDouble(&d), 1);
        EXPECT_EQ(s.WriteBool(&b), 1);
        EXPECT_EQ(s.WriteString(&text), 1);
        EXPECT_EQ(s.WriteBlock(&block), 1);
        EXPECT_EQ(s.WriteBytes(raw, 3), 1);
    }
    const std::vector<uint8_t> bytes = out.Bytes();
    ByteBuilder expected;
    // Spells out the stored form: strings and blocks carry a 4-byte length in front, while
    // WriteBytes stores its bytes bare, so the reader has to know their number.
    expected.U8('x')
        .I32(-123456789)
        .F32(1.5f)
        .F64(-2.25)
        .U8(1)
        .Str("hello")
        .I32(3)
        .Raw(std::vector<uint8_t>{1, 2, 3})
        .Raw(std::vector<uint8_t>{9, 8, 7});
    EXPECT_EQ(bytes, expected.Bytes()); // writing a bool of 2 writes 1

    MemoryFile in = MemoryFile::ForReading(bytes);
    YFFileInputStream s(in.Get());
    char c;
    int32_t i;
    float f;
    double d;
    uint8_t b;
    std::string text;
    std::vector<uint8_t> block;
    uint8_t raw[3];
    EXPECT_EQ(s.ReadByte(&c), 1);
    EXPECT_EQ(s.ReadInt(&i), 1);
    EXPECT_EQ(s.ReadFloat(&f), 1);
    EXPECT_EQ(s.ReadDouble(&d), 1);
    EXPECT_EQ(s.ReadBool(&b), 1);
    EXPECT_EQ(s.ReadString(&text, 100), 1);
    EXPECT_EQ(s.ReadBlock(&block), 1);
    EXPECT_EQ(s.ReadBytes(raw, 3), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(block, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(raw[2], 7);
}

// One stored string and what reading it should give; text is compared only when result is 1.
struct StringCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t max;
    int32_t result;
    std::string text;
};

TEST(FileStreams, ReadStringCases) {
    // 255 and 256 bytes lie on either side of the switch from the scratch buffer to an allocation.
    const std::string s255(255, 'a'), s256(256, 'b');
    // The string with a zero byte is built with an explicit length of 5, as a bare literal would
    // end at the zero. The huge length stays below its limit of 0x7FFFFFFF, so it has to be
    // refused by comparing it with what the file still holds.
    const StringCase cases[] = {
        {"empty", ByteBuilder().I32(0).Bytes(), 10, 1, ""},
        {"at the maximum", ByteBuilder().Str("abcd").Bytes(), 4, 1, "abcd"},
        {"one above the maximum", ByteBuilder().Str("abcde").Bytes(), 4, -11, ""},
        {"255 bytes, scratch buffer", ByteBuilder().Str(s255).Bytes(), 1000, 1, s255},
        {"256 bytes, allocated", ByteBuilder().Str(s256).Bytes(), 1000, 1, s256},
        {"cut at a zero byte", ByteBuilder().I32(5).Raw(std::string("ab\0cd", 5)).Bytes(), 10, 1, "ab"},
        {"negative length", ByteBuilder().I32(-1).Bytes(), 10, -1, ""},
        {"length beyond the file", ByteBuilder().I32(10).Raw("abc").Bytes(), 100, -1, ""},
        {"huge length, nothing allocated", ByteBuilder().I32(0x7FFFFFF0).Raw("abc").Bytes(), 0x7FFFFFFF, -1,
         ""},
    };
    for (const StringCase& c : cases) {
        // The tail shows where the stream stands after a good read. It also counts as file
        // content: the case with length 10 has "abc" and "tail" behind it, 7 bytes, and is still
        // too short.
        MemoryFile in = MemoryFile::ForReading(ByteBuilder().Raw(c.bytes).Raw("tail").Bytes());
        YFFileInputStream s(in.Get());
        std::string text = "untouched";
        EXPECT_EQ(s.ReadString(&text, c.max), c.result) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(text, c.text) << c.what;
            // All n bytes are consumed, the zero byte and what follows it included.
            char rest[4];
            EXPECT_EQ(s.ReadBytes(rest, 4), 1) << c.what;
            EXPECT_EQ(std::string(rest, 4), "tail") << c.what;
        }
    }
}

TEST(FileStreams, BlockLengthIsCheckedAgainstTheFile) {
    // Three bytes follow the length, so 100 and 0x7FFFFFFF both promise more than there is, and -1
    // is no length at all. ReadBlock takes no limit from the caller, so the file's remainder is
    // the only bound.
    for (int32_t length : {-1, 100, 0x7FFFFFFF}) {
        MemoryFile in = MemoryFile::ForReading(ByteBuilder().I32(length).Raw("abc").Bytes());
        YFFileInputStream s(in.Get());
        std::vector<uint8_t> block = {1};
        EXPECT_EQ(s.ReadBlock(&block), -1) << length;
    }
    MemoryFile in = MemoryFile::ForReading(ByteBuilder().I32(0).Bytes());
    YFFileInputStream s(in.Get());
    // Starts with content, so that an empty result shows the old bytes were cleared.
    std::vector<uint8_t> block = {1};
    EXPECT_EQ(s.ReadBlock(&block), 1);
    EXPECT_TRUE(block.empty());
}

// A value crossing the end of the medium fails and leaves its output untouched, in every
// plain input stream.
template <typename Read> void ExpectTruncatedReadsFail(const Read& open) {
    const std::vector<uint8_t> three = {1, 2, 3};
    {
        auto h = open(three);
        YFInputStream* s = h->Get();
        int32_t i = 77;
        EXPECT_EQ(s->ReadInt(&i), -1);
        EXPECT_EQ(i, 77);
    }
    {
        auto h = open(three);
        YFInputStream* s = h->Get();
        float f = 7.f;
        EXPECT_EQ(s->ReadFloat(&f), -1);
        EXPECT_EQ(f, 7.f);
    }
    {
        // Seven bytes, one short of a double.
        auto h = open(std::vector<uint8_t>(7, 1));
        YFInputStream* s = h->Get();
        double d = 7.0;
        EXPECT_EQ(s->ReadDouble(&d), -1);
        EXPECT_EQ(d, 7.0);
    }
    {
        auto h = open({});
        YFInputStream* s = h->Get();
        char c = 'q';
        uint8_t b = 5;
        EXPECT_EQ(s->ReadByte(&c), -1);
        EXPECT_EQ(s->ReadBool(&b), -1);
        EXPECT_EQ(c, 'q');
        EXPECT_EQ(b, 5);
    }
    {
        auto h = open(three);
        YFInputStream* s = h->Get();
        uint8_t buffer[4];
        EXPECT_EQ(s->ReadBytes(buffer, 4), -1);
    }
    {
        // A stored bool may be any byte; a nonzero one such as 0x7F reads as 1.
        auto h = open({0x7F});
        YFInputStream* s = h->Get();
        uint8_t b = 0;
        EXPECT_EQ(s->ReadBool(&b), 1);
        EXPECT_EQ(b, 1);
    }
    {
        auto h = open(three);
        YFInputStream* s = h->Get();
        uint8_t buffer[4];
        int32_t count = 0;
        // Three bytes are there and only one is asked for, so these failures mean that plain
        // streams do not support coded data, not that the data ran out.
        EXPECT_EQ(s->ReadCodedBytes(buffer, 1), -1);
        EXPECT_EQ(s->BeginCodedBlock(1), -1);
        EXPECT_EQ(s->ReadCodedChunk(buffer, 1, &count), -1);
    }
}

// The file is declared before the stream because members are built in that order and the stream
// takes file.Get().
struct FileStreamOver {
    MemoryFile file;
    YFFileInputStream stream;
    explicit FileStreamOver(const std::vector<uint8_t>& bytes)
        : file(MemoryFile::ForReading(bytes)), stream(file.Get()) {}
    YFInputStream* Get() { return &stream; }
    YFFileInputStream* operator->() { return &stream; }
};

TEST(FileStreams, TruncatedValues) {
    ExpectTruncatedReadsFail(
        [](const std::vector<uint8_t>& b) { return std::make_unique<FileStreamOver>(b); });
}

// The writing side refuses coded data too, matching the plain input streams.
TEST(FileStreams, OutputHasNoCodedBytes) {
    MemoryFile out = MemoryFile::ForWriting();
    YFFileOutputStream s(out.Get());
    const uint8_t b[1] = {1};
    EXPECT_EQ(s.WriteCodedBytes(b, 1), -1);
}

// The folder is declared first and so destroyed last, after the stream has let go of the file
// inside it.
struct MmioStreamOver {
    yf::test::TempDir dir;
    std::unique_ptr<YFMmioInputStream> stream;
    explicit MmioStreamOver(const std::vector<uint8_t>& bytes) {
        dir.Write("f.dat", bytes);
        auto file = yf::BufferedFile::OpenPath(dir.File("f.dat"));
        file->SetBuffer(yf::BufferedFile::kModelBufferSize);
        stream = std::make_unique<YFMmioInputStream>(std::move(file));
    }
    YFInputStream* Get() { return stream.get(); }
    // Lets a test call the stream through the holder itself, as in s->ReadBlock.
    YFMmioInputStream* operator->() { return stream.get(); }
};

TEST(MmioInputStream, TruncatedValues) {
    ExpectTruncatedReadsFail(
        [](const std::vector<uint8_t>& b) { return std::make_unique<MmioStreamOver>(b); });
}

TEST(MmioInputStream, ReadsAcrossBufferRefillsAndClosesOnce) {
    yf::test::TempDir dir;
    ByteBuilder b;
    // Each value equals its index, so a byte lost or repeated at a refill would show at once in
    // the 120000 bytes.
    for (int i = 0; i < 30000; ++i)
        b.I32(i);
    dir.Write("big.dat", b.Bytes());
    auto file = yf::BufferedFile::OpenPath(dir.File("big.dat"));
    ASSERT_TRUE(file);
    // Kept to look at the file after ownership has moved into the stream. It is valid only while
    // the stream lives, and closing the stream must not destroy the object.
    yf::BufferedFile* raw = file.get();
    ASSERT_TRUE(raw->SetBuffer(yf::BufferedFile::kModelBufferSize));
    YFMmioInputStream s(std::move(file));
    for (int i = 0; i < 30000; ++i) {
        int32_t v = -1;
        ASSERT_EQ(s.ReadInt(&v), 1);
        ASSERT_EQ(v, i);
    }
    int32_t v;
    EXPECT_EQ(s.ReadInt(&v), -1);
    s.Close();
    EXPECT_TRUE(s.IsClosed());
    EXPECT_FALSE(raw->Close()); // already closed by the stream: nothing closes it twice
    s.Close();                  // harmless
}

TEST(MmioInputStream, RefusesABlockLongerThanTheFile) {
    // The length promises 1 GiB with two bytes behind it; the refusal has to come before any such
    // amount is allocated.
    MmioStreamOver s(ByteBuilder().I32(1 << 30).Raw("xy").Bytes());
    std::vector<uint8_t> block;
    EXPECT_EQ(s->ReadBlock(&block), -1);
}

// Three layers, each built on the one declared before it: file, source, stream. Changing the order
// of the members would hand over something not yet constructed.
struct SourceStreamOver {
    MemoryFile file;
    YFFileByteSource source;
    YFSourceInputStream stream;
    explicit SourceStreamOver(const std::vector<uint8_t>& bytes)
        : file(MemoryFile::ForReading(bytes)), source(file.Get()), stream(source) {}
    YFInputStream* Get() { return &stream; }
    YFSourceInputStream* operator->() { return &stream; }
};

TEST(SourceInputStream, TruncatedValues) {
    ExpectTruncatedReadsFail(
        [](const std::vector<uint8_t>& b) { return std::make_unique<SourceStreamOver>(b); });
}

TEST(SourceInputStream, ReadsValuesThroughASource) {
    SourceStreamOver s(ByteBuilder().I32(42).Str("a string longer than ten bytes").F32(0.5f).Bytes());
    int32_t i;
    std::string text;
    float f;
    EXPECT_EQ(s->ReadInt(&i), 1);
    EXPECT_EQ(s->ReadString(&text, 100), 1);
    EXPECT_EQ(s->ReadFloat(&f), 1);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(text, "a string longer than ten bytes");
    EXPECT_EQ(f, 0.5f);
}

} // namespace
