/*
 * Checks the scrambled file streams, in which a running 32-bit key hides each value. The key
 * rotates left by one bit before it is applied, so writer and reader stay together only if they
 * start from the same key and handle the same values in the same order. Most tests write through a
 * helper into memory, then compare the bytes with a small model of the rotation or read them back.
 * Coded bytes are a separate scheme: a table lookup with a plain sum behind it that leaves the key
 * alone, and they can also be read in chunks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"
#include "memory_file.h"

using yf::test::MemoryFile;

namespace {

// Has both its top and bottom bit set, so a rotation differs from a shift: one step gives 3, where
// a shift would give 2. Further steps give 6 and 12.
constexpr uint32_t kKey = 0x80000001u;

// The tests' own model of the key schedule, kept apart from the stream code so that the two can
// disagree. The bit pushed out at the top comes back in at the bottom.
uint32_t Rot(uint32_t k, int times = 1) {
    for (int i = 0; i < times; ++i)
        k = k << 1 | k >> 31;
    return k;
}

// Each byte is widened to unsigned before it is shifted, so a high byte of 0x80 or more does not
// run into a sign bit. The caller makes sure that at + 3 is within the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Runs the given writes on a new stream starting from kKey and returns the bytes stored. keyAfter,
// if given, receives the key as the last write left it, which shows how many steps were taken.
template <typename F> std::vector<uint8_t> Written(F&& write, uint32_t* keyAfter = nullptr) {
    MemoryFile out = MemoryFile::ForWriting();
    YFScrambledFileOutputStream s(out.Get(), kKey);
    write(s);
    if (keyAfter)
        *keyAfter = s.Key();
    return out.Bytes();
}

TEST(ScrambledStreams, EveryValueRoundTrips) {
    const std::vector<uint8_t> bytes = Written([](YFScrambledFileOutputStream& s) {
        const char c = 'Q';
        const int32_t i = 0x12345678;
        const float f = -3.75f;
        const double d = 1e100;
        const uint8_t b = 9;
        const std::string text = "scrambled text";
        // The lengths 14, 5 and 6 of the text, block and raw bytes are no multiples of 4, so the
        // bytes left over after whole groups are covered too.
        const std::vector<uint8_t> block = {5, 6, 7, 8, 9};
        const uint8_t raw[6] = {1, 2, 3, 4, 5, 6};
        s.WriteByte(&c);
        s.WriteInt(&i);
        s.WriteFloat(&f);
        s.WriteDouble(&d);
        s.WriteBool(&b);
        s.WriteString(&text);
        s.WriteBlock(&block);
        s.WriteBytes(raw, 6);
    });
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    char c;
    int32_t i;
    float f;
    double d;
    uint8_t b;
    std::string text;
    std::vector<uint8_t> block;
    uint8_t raw[6];
    EXPECT_EQ(s.ReadByte(&c), 1);
    EXPECT_EQ(s.ReadInt(&i), 1);
    EXPECT_EQ(s.ReadFloat(&f), 1);
    EXPECT_EQ(s.ReadDouble(&d), 1);
    EXPECT_EQ(s.ReadBool(&b), 1);
    EXPECT_EQ(s.ReadString(&text, 100), 1);
    EXPECT_EQ(s.ReadBlock(&block), 1);
    EXPECT_EQ(s.ReadBytes(raw, 6), 1);
    EXPECT_EQ(c, 'Q');
    EXPECT_EQ(i, 0x12345678);
    EXPECT_EQ(f, -3.75f);
    EXPECT_EQ(d, 1e100);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(text, "scrambled text");
    EXPECT_EQ(block, (std::vector<uint8_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(raw[5], 6);
}

TEST(ScrambledStreams, TheSameValueTwiceIsStoredDifferently) {
    const std::vector<uint8_t> bytes = Written([](YFScrambledFileOutputStream& s) {
        const int32_t v = 1000;
        s.WriteInt(&v);
        s.WriteInt(&v);
    });
    ASSERT_EQ(bytes.size(), 8u);
    // The key moves before it is used, so the first value already meets the rotated key: 1000 ^ 3
    // is stored as 1003, and the second as 1000 ^ 6, or 1006.
    EXPECT_EQ(Le32(bytes, 0), 1000u ^ Rot(kKey, 1));
    EXPECT_EQ(Le32(bytes, 4), 1000u ^ Rot(kKey, 2));
    EXPECT_NE(Le32(bytes, 0), Le32(bytes, 4));
}

// A string takes one key step for its length, one for each group of four bytes and one for the
// remainder. Here that gives 4 + 4 + 1 bytes and three steps.
TEST(ScrambledStreams, FiveByteStringLayout) {
    uint32_t keyAfter = 0;
    const std::vector<uint8_t> bytes = Written(
        [](YFScrambledFileOutputStream& s) {
            const std::string text = "abcde";
            s.WriteString(&text);
        },
        &keyAfter);
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(Le32(bytes, 0), 5u ^ Rot(kKey, 1));
    const uint32_t group = uint32_t('a') | uint32_t('b') << 8 | uint32_t('c') << 16 | uint32_t('d') << 24;
    EXPECT_EQ(Le32(bytes, 4), group ^ Rot(kKey, 2));
    // The remainder is mixed with the low byte of the key: 'e' is 0x65, the key is 0x0C after
    // three steps, so 0x69 is stored.
    EXPECT_EQ(bytes[8], uint8_t('e' ^ (Rot(kKey, 3) & 0xFF)));
    EXPECT_EQ(keyAfter, Rot(kKey, 3));

    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    std::string text;
    // The limit is inclusive, so a limit of 5 admits a string of 5 bytes.
    EXPECT_EQ(s.ReadString(&text, 5), 1);
    EXPECT_EQ(text, "abcde");
    EXPECT_EQ(s.Key(), Rot(kKey, 3));
}

TEST(ScrambledStreams, EmptyStringAndEmptyBlock) {
    uint32_t keyAfter = 0;
    std::vector<uint8_t> bytes = Written(
        [](YFScrambledFileOutputStream& s) {
            const std::string empty;
            s.WriteString(&empty);
        },
        &keyAfter);
    // Only the length is stored, and with no text behind it the key takes no second step.
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(keyAfter, Rot(kKey, 1));

    bytes = Written(
        [](YFScrambledFileOutputStream& s) {
            const std::vector<uint8_t> empty;
            s.WriteBlock(&empty);
        },
        &keyAfter);
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(keyAfter, Rot(kKey, 2)); // the block transform still advances once
}

// Strings of 255 and 256 bytes (scratch buffer and allocation), one cut at a zero byte, and an
// empty block all read back with the key in step for the value after them.
TEST(ScrambledStreams, LongStringsAndEmptyBlocksKeepTheKeyInStep) {
    // The text reads back as 100 characters because it is cut at the zero, but all 300 bytes must
    // be consumed and their key steps taken, or everything after them would be garbled.
    std::string withZero(300, 'z');
    withZero[100] = '\0';
    const std::vector<std::string> texts = {std::string(255, 'a'), std::string(256, 'b'), withZero};
    std::vector<uint8_t> bytes = Written([&](YFScrambledFileOutputStream& s) {
        const std::vector<uint8_t> empty;
        // An empty block after each string adds its extra key step. A reader that skipped it would
        // unscramble the next length with the wrong key.
        for (const std::string& text : texts) {
            s.WriteString(&text);
            s.WriteBlock(&empty);
        }
        const int32_t last = 0x12345678;
        s.WriteInt(&last);
    });
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    for (const std::string& text : texts) {
        std::string read;
        std::vector<uint8_t> block{1, 2, 3};
        ASSERT_EQ(s.ReadString(&read, 0xFFFF), 1);
        // For the texts without a zero, find gives npos and substr returns the whole string.
        EXPECT_EQ(read, text.substr(0, text.find('\0')));
        ASSERT_EQ(s.ReadBlock(&block), 1);
        EXPECT_TRUE(block.empty());
    }
    int32_t last = 0;
    ASSERT_EQ(s.ReadInt(&last), 1);
    EXPECT_EQ(last, 0x12345678);
}

// The caller's data is const to the writer in meaning, so scrambling and coding must work on a
// copy; otherwise writing the same object twice would store garbage the second time.
TEST(ScrambledStreams, WritingNeverChangesTheCallersData) {
    std::string text = "keep me";
    std::vector<uint8_t> block = {1, 2, 3, 4, 5};
    uint8_t raw[3] = {7, 8, 9};
    Written([&](YFScrambledFileOutputStream& s) {
        s.WriteString(&text);
        s.WriteBlock(&block);
        s.WriteBytes(raw, 3);
        s.WriteCodedBytes(raw, 3);
    });
    EXPECT_EQ(text, "keep me");
    EXPECT_EQ(block, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(raw[0], 7);
}

TEST(ScrambledStreams, RawBytesWithAChangedByteFailTheirCheck) {
    std::vector<uint8_t> bytes = Written([](YFScrambledFileOutputStream& s) {
        const uint8_t raw[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        s.WriteBytes(raw, 9);
    });
    // Each pass damages a new copy, so exactly one bit is wrong at a time. The read has to report
    // the mismatch itself, since the caller has no other sign that the bytes changed.
    for (size_t at : {size_t{0}, size_t{8}}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x10;
        MemoryFile in = MemoryFile::ForReading(damaged);
        YFScrambledFileInputStream s(in.Get(), kKey);
        uint8_t raw[9];
        EXPECT_EQ(s.ReadBytes(raw, 9), -1) << at;
    }
}

TEST(ScrambledStreams, CodedBytesUseTheTableAndAPlainSum) {
    uint32_t keyAfter = 0;
    const std::vector<uint8_t> bytes =
        Written([](YFScrambledFileOutputStream& s) { s.WriteCodedBytes("abc", 3); }, &keyAfter);
    // Three coded bytes and a 4-byte sum.
    ASSERT_EQ(bytes.size(), 7u);
    EXPECT_EQ(bytes[0], yf::kCodedWriteTable['a']);
    EXPECT_EQ(bytes[2], yf::kCodedWriteTable['c']);
    EXPECT_EQ(Le32(bytes, 3), 294u); // 97 + 98 + 99, neither scrambled nor moving the key
    EXPECT_EQ(keyAfter, kKey);
    // The read table undoes the write table for all 256 values, which also proves that no two
    // bytes share a code.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(yf::kCodedReadTable[yf::kCodedWriteTable[static_cast<size_t>(i)]], i);

    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    char plain[3];
    EXPECT_EQ(s.ReadCodedBytes(plain, 3), 1);
    EXPECT_EQ(std::string(plain, 3), "abc");
}

TEST(ScrambledStreams, FastDecodingMatchesTheTable) {
    // 15 and 16 lie on either side of a whole step of sixteen, and 1000 leaves 8 bytes over after
    // 62 such steps.
    for (size_t n : {size_t{0}, size_t{15}, size_t{16}, size_t{256}, size_t{1000}}) {
        std::vector<uint8_t> coded(n), plain(n);
        uint32_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            // 37 is odd, so any 256 neighbouring indexes give all 256 byte values, and the longer
            // runs visit the whole table.
            coded[i] = static_cast<uint8_t>(i * 37 + 11);
            plain[i] = yf::kCodedReadTable[coded[i]];
            sum += plain[i];
        }
        // Decodes in place and returns the sum of the decoded bytes, which is what the stored
        // check is compared with.
        EXPECT_EQ(yf::DecodeCodedBytes(coded.data(), n), sum) << n;
        EXPECT_EQ(coded, plain) << n;
    }
}

// Returns n coded bytes followed by their 4-byte sum, so the result is n + 4 bytes long.
std::vector<uint8_t> CodedBlock(size_t n) {
    std::vector<uint8_t> plain(n);
    for (size_t i = 0; i < n; ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    return Written(
        [&](YFScrambledFileOutputStream& s) { s.WriteCodedBytes(plain.data(), static_cast<int32_t>(n)); });
}

TEST(ScrambledStreams, CodedBlockInChunks) {
    MemoryFile in = MemoryFile::ForReading(CodedBlock(2500));
    YFScrambledFileInputStream s(in.Get(), kKey);
    std::vector<uint8_t> buffer(1024);
    int32_t count = 0;
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), -1); // no block begun
    // Announces the length of the block. Chunks are counted down from it, so the caller can go on
    // asking for 1024 and receive the shorter rest.
    ASSERT_EQ(s.BeginCodedBlock(2500), 1);
    for (int32_t expected : {1024, 1024, 452}) {
        ASSERT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), 1);
        EXPECT_EQ(count, expected);
    }
    // Index 451 of the third chunk is byte 2048 + 451 = 2499, the last of the block.
    EXPECT_EQ(buffer[451], static_cast<uint8_t>(2499 * 7));
    // The block is used up, and the next chunk needs a new BeginCodedBlock.
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), -1);
}

TEST(ScrambledStreams, DamagedCodedBlockFailsOnItsLastChunk) {
    std::vector<uint8_t> bytes = CodedBlock(2500);
    // The damage lies in the first chunk, yet two chunks come back as good, because the sum can be
    // compared only after the last byte. Data from earlier chunks is therefore unproven until the
    // final chunk succeeds.
    bytes[100] ^= 0x01;
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    std::vector<uint8_t> buffer(1024);
    int32_t count = 0;
    ASSERT_EQ(s.BeginCodedBlock(2500), 1);
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), 1);
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), 1);
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), -1);
}

TEST(ScrambledStreams, CodedBlockCutShortIsAFailure) {
    std::vector<uint8_t> bytes = CodedBlock(2500);
    // Leaves 2000 bytes: the first 1024 are there, but only 976 remain for the second chunk.
    bytes.resize(2000);
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s(in.Get(), kKey);
    std::vector<uint8_t> buffer(1024);
    int32_t count = 0;
    ASSERT_EQ(s.BeginCodedBlock(2500), 1);
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), 1);
    EXPECT_EQ(s.ReadCodedChunk(buffer.data(), 1024, &count), -1);

    // Cut inside the check alone: also a failure.
    bytes = CodedBlock(100);
    // All 100 coded bytes are present but only 2 of the 4 check bytes, so the single chunk has to
    // fail although its data is complete.
    bytes.resize(102);
    MemoryFile in2 = MemoryFile::ForReading(bytes);
    YFScrambledFileInputStream s2(in2.Get(), kKey);
    ASSERT_EQ(s2.BeginCodedBlock(100), 1);
    EXPECT_EQ(s2.ReadCodedChunk(buffer.data(), 1024, &count), -1);
}

TEST(ScrambledStreams, StringLimitsAndLengthsBeyondTheFile) {
    std::vector<uint8_t> bytes = Written([](YFScrambledFileOutputStream& s) {
        const std::string text = "toolong";
        s.WriteString(&text);
    });
    {
        MemoryFile in = MemoryFile::ForReading(bytes);
        YFScrambledFileInputStream s(in.Get(), kKey);
        std::string text;
        // Seven bytes against a limit of 6 give -11, which tells a string that is too long from
        // damaged data.
        EXPECT_EQ(s.ReadString(&text, 6), -11);
    }
    bytes.resize(8); // the length promises 7 bytes, 4 remain
    // The same eight bytes are offered once as a string and once as a block, and both must refuse
    // the promised length.
    for (bool block : {false, true}) {
        MemoryFile in = MemoryFile::ForReading(bytes);
        YFScrambledFileInputStream s(in.Get(), kKey);
        std::string text;
        std::vector<uint8_t> data;
        EXPECT_EQ(block ? s.ReadBlock(&data) : s.ReadString(&text, 100), -1);
    }
}

TEST(ScrambledStreams, WrongKeyGivesWrongValues) {
    const std::vector<uint8_t> bytes = Written([](YFScrambledFileOutputStream& s) {
        const int32_t v = 5;
        s.WriteInt(&v);
    });
    MemoryFile in = MemoryFile::ForReading(bytes);
    // An integer carries no check, so a wrong key is not noticed: 5 is stored as 5 ^ 3 = 6, this
    // key rotates to 5, and 6 ^ 5 reads as 3 with a result of 1.
    YFScrambledFileInputStream s(in.Get(), kKey + 1);
    int32_t v = 0;
    EXPECT_EQ(s.ReadInt(&v), 1);
    EXPECT_NE(v, 5);
}

} // namespace
