#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"
#include "io/pic_writer.h"
#include "memory_file.h"

namespace yf::test {

// A PIC picture of w x h pixels of one RGB colour (0xRRGGBB), written by the system's writer.
inline std::vector<uint8_t> SolidPic(int32_t w, int32_t h, uint32_t rgb) {
    std::vector<uint8_t> pixels;
    for (int32_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                     static_cast<uint8_t>(rgb)});
    std::vector<uint8_t> out;
    if (!EncodePic(PicPixels{w, h, 3, pixels.data()}, out))
        throw std::runtime_error("picture not encoded");
    return out;
}

// A game folder of its own: game paths resolve below it and the pack cache starts empty.
class SceneGameFolder {
public:
    SceneGameFolder() {
        SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
    }
    ~SceneGameFolder() {
        YFPackManager::Instance().Clear();
        SetGameRoot("");
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        m_dir.Write(relative, bytes);
    }
    void WritePack(const std::string& relative,
                   const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
        PackWriter writer;
        for (const auto& [name, data] : members)
            writer.AddMember(name, data);
        m_dir.Write(relative, std::vector<uint8_t>());
        std::string error;
        if (!writer.Write(m_dir.File(relative), &error))
            throw std::runtime_error(error);
        YFPackManager::Instance().Clear();
    }

private:
    TempDir m_dir;
};

} // namespace yf::test
