// The scrambled file streams (and the plain one beside them): a short program at the head of the
// input says which values to read, the rest is the file they are read from.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"

namespace {

constexpr size_t kMaxProgram = 32;

// Runs the program until its end or the first failed read.
void Run(YFInputStream& stream, const uint8_t* program, size_t length) {
    std::vector<uint8_t> buffer(256 * 64);
    for (size_t pc = 0; pc < length; ++pc) {
        const uint8_t op = program[pc];
        // The operand of a counted read: the next program byte, scaled by the op's high bits.
        const int32_t count = (pc + 1 < length ? program[pc + 1] : 0) * (1 + (op >> 4 & 3) * 21);
        int32_t rc = kStreamFailed;
        switch (op & 0x0F) {
        case 0: {
            char c;
            rc = stream.ReadByte(&c);
            break;
        }
        case 1: {
            int32_t v;
            rc = stream.ReadInt(&v);
            break;
        }
        case 2: {
            float v;
            rc = stream.ReadFloat(&v);
            break;
        }
        case 3: {
            double v;
            rc = stream.ReadDouble(&v);
            break;
        }
        case 4: {
            uint8_t v;
            rc = stream.ReadBool(&v);
            break;
        }
        case 5: {
            std::string text;
            rc = stream.ReadString(&text, op & 0x80 ? 0xFFFF : 256);
            break;
        }
        case 6: {
            std::vector<uint8_t> block;
            rc = stream.ReadBlock(&block);
            break;
        }
        case 7:
            rc = stream.ReadBytes(buffer.data(), count);
            ++pc;
            break;
        case 8:
            rc = stream.ReadCodedBytes(buffer.data(), count);
            ++pc;
            break;
        case 9: {
            rc = stream.BeginCodedBlock(count);
            ++pc;
            int32_t got = 0;
            while (rc == kStreamOk && (rc = stream.ReadCodedChunk(buffer.data(), 1024, &got)) == kStreamOk &&
                   got == 1024) {
            }
            break;
        }
        default:
            rc = kStreamOk;
            break;
        }
        if (rc != kStreamOk)
            return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t length = std::min<size_t>(data[0] % (kMaxProgram + 1), size - 1);
    const uint8_t* program = data + 1;
    yf::fuzz::WriteGameFile("data/fuzz.dat", data + 1 + length, size - 1 - length);
    FILE* file = yf::OpenGameFile("data\\fuzz.dat", "rb");
    if (!file)
        return 0;
    for (uint32_t key : {yf::kPackDirectoryStartKey, yf::kSaveFileStartKey}) {
        std::rewind(file);
        YFScrambledFileInputStream stream(file, key);
        Run(stream, program, length);
    }
    std::rewind(file);
    YFFileInputStream plain(file);
    Run(plain, program, length);
    std::fclose(file);
    return 0;
}
