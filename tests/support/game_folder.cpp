/*
 * Points the process-wide game root at a temporary directory and empties the shared pack cache
 * whenever a pack is rewritten here. Both are global, so of two folders alive at once, the first
 * to go resets the root for the other.
 */
#include "game_folder.h"

#include <stdexcept>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"

namespace yf::test {

GameFolder::GameFolder() {
    SetGameRoot(m_dir.Path());
    YFPackManager::Instance().Clear();
}

GameFolder::~GameFolder() {
    // This body runs before m_dir is destroyed, so the cache is emptied while the files still
    // exist.
    YFPackManager::Instance().Clear();
    SetGameRoot("");
}

void GameFolder::WritePack(const std::string& relative, const Members& members) const {
    PackWriter writer;
    for (const auto& [name, data] : members)
        if (!writer.AddMember(name, data))
            throw std::runtime_error("pack member not taken: " + name);
    m_dir.Write(relative, std::vector<uint8_t>()); // makes the folders on the way
    std::string error;
    if (!writer.Write(m_dir.File(relative), &error))
        throw std::runtime_error(error);
    YFPackManager::Instance().Clear();
}

void GameFolder::DamageLastMemberCheck(const std::string& relative) const {
    std::vector<uint8_t> bytes = ReadWholeFile(m_dir.File(relative));
    // XOR with a non-zero value changes the byte whatever it held; a second call puts it back.
    bytes.back() ^= 0x5A;
    m_dir.Write(relative, bytes);
    YFPackManager::Instance().Clear();
}

} // namespace yf::test
