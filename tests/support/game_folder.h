#pragma once
#include <string>
#include <utility>
#include <vector>

#include "memory_file.h"

namespace yf::test {

// A game folder of its own in a temporary directory: game paths resolve below it while it
// lives, and the pack cache starts and ends empty.
class GameFolder {
public:
    using Members = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const TempDir& Dir() const { return m_dir; }
    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& relative) const { return m_dir.File(relative); }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        m_dir.Write(relative, bytes);
    }
    void Write(const std::string& relative, const std::string& text) const { m_dir.Write(relative, text); }
    // A pack of the members written by the system's pack writer (throws when it cannot be);
    // the pack cache is emptied so that the next read opens it.
    void WritePack(const std::string& relative, const Members& members) const;
    // Turns the check of the pack's last member bad: its data still decodes, its sum no longer fits.
    void DamageLastMemberCheck(const std::string& relative) const;

private:
    TempDir m_dir;
};

} // namespace yf::test
