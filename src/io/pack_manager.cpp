/*
 * Keeps loaded pack directories in one process-wide list under a mutex and reads members through
 * them. GetDirectory fills the list on first request; its result can then be passed to ReadMember,
 * which opens the pack anew for each read that needs data and uses none of the manager's own
 * state, so it takes no lock.
 */
#include "io/pack_manager.h"

#include "io/game_path.h"

YFPackManager& YFPackManager::Instance() {
    static YFPackManager s_instance;
    return s_instance;
}

std::shared_ptr<const YFPackDirectory> YFPackManager::GetDirectory(const std::string& packPath) {
    // Held while a new directory loads, so that two threads never load the same pack twice.
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& [path, directory] : m_directories)
        if (path == packPath)
            return directory;
    auto directory = std::make_shared<YFPackDirectory>();
    if (LoadDirectory(packPath, *directory) != 1)
        return nullptr;
    m_directories.emplace_back(packPath, directory);
    return directory;
}

int32_t YFPackManager::LoadDirectory(const std::string& packPath, YFPackDirectory& dir) {
    dir.m_dataStart = 0;
    FILE* file = yf::OpenGameFile(packPath, "rb");
    if (!file)
        return -1;
    const int32_t result = yf::LoadPackDirectory(file, dir);
    std::fclose(file);
    return result;
}

int32_t YFPackManager::ReadMember(const std::string& packPath, const YFPackDirectory& dir,
                                  const std::string& name, void* buffer, int32_t* size) {
    const YFQmPackFileInfo* entry = nullptr;
    // Compares stored names exactly instead of using the index, which folds case: "A.dat" and
    // "a.dat" are different members here.
    for (const auto& candidate : dir.m_entries) {
        if (candidate && candidate->m_name == name) {
            entry = candidate.get();
            break;
        }
    }
    if (!entry)
        return kResultNotFound;
    // Passing *size as 0 asks for the size: a 300-byte member sets it to 300 and no file is
    // opened.
    if (*size < entry->m_size) {
        *size = entry->m_size;
        return kResultTooLong;
    }
    // Comes before the buffer test, so an empty member may be read with a null buffer.
    if (entry->m_size == 0) {
        *size = 0;
        return 1;
    }
    if (!buffer)
        return -1;
    FILE* file = yf::OpenGameFile(packPath, "rb");
    if (!file)
        return -1;
    const int32_t result = yf::ReadPackMemberInto(file, dir, *entry, buffer);
    std::fclose(file);
    return result;
}

void YFPackManager::Clear() {
    // Declared outside the locked block so that the directories are released after the lock is
    // dropped, and other threads do not wait while they are freed.
    std::vector<std::pair<std::string, std::shared_ptr<const YFPackDirectory>>> doomed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        doomed.swap(m_directories);
    }
}

int32_t YFPackManager::GetCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int32_t>(m_directories.size());
}

std::vector<std::string> YFPackManager::GetPackPaths() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> paths;
    for (const auto& entry : m_directories)
        paths.push_back(entry.first);
    return paths;
}
