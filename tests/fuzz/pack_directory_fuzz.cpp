// A pack file: its directory, then members read whole with their check, by position and by
// name, and streamed in chunks through the member reader.
#include <cstdio>
#include <vector>

#include "fuzz_support.h"
#include "io/byte_source.h"
#include "io/game_path.h"
#include "io/pack_directory.h"
#include "io/pack_manager.h"
#include "io/pack_member_reader.h"

namespace {
constexpr const char* kPack = "data\\fuzz.pak";
constexpr size_t kMembersTried = 8;

void StreamMember(const std::string& name) {
    YFPackMemberReader reader(kPack);
    YFByteSource* source = reader.Open(name);
    if (!source)
        return;
    std::vector<uint8_t> chunk(3000);
    try {
        // Odd sizes and whole chunks, so that both ways of the source are taken.
        for (int32_t want : {7, 1024, 3000, 1}) {
            while (source->Read(chunk.data(), 1, want) > 0)
                if (source->IsEnd())
                    break;
        }
    } catch (const YFFileException&) {
        // A damaged member reports itself this way.
    }
    reader.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/fuzz.pak", data, size);
    YFPackManager::Instance().Clear();
    YFPackDirectory dir;
    if (YFPackManager::LoadDirectory(kPack, dir) < 1)
        return 0;
    if (FILE* file = yf::OpenGameFile(kPack, "rb")) {
        for (size_t i = 0; i < dir.m_entries.size() && i < kMembersTried; ++i) {
            std::vector<uint8_t> member;
            std::string error;
            yf::ReadPackMember(file, dir, static_cast<int32_t>(i), member, &error);
        }
        std::fclose(file);
    }
    for (size_t i = 0; i < dir.m_entries.size() && i < kMembersTried; ++i) {
        const std::string& name = dir.m_entries[i]->m_name;
        char buffer[256];
        int32_t capacity = sizeof buffer;
        YFPackManager::ReadMember(kPack, dir, name, buffer, &capacity);
        StreamMember(name);
    }
    return 0;
}
