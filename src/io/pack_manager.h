#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/result_codes.h"
#include "io/pack_directory.h"

// The process-wide cache of pack directories, keyed by the pack path exactly as the loaders
// spell it ("data\\cfg.pak"). Used by the main thread and the sound command thread: the cache is
// guarded by a lock, and directories are shared so that emptying the cache never pulls one from
// under a reader that holds it.
class YFPackManager {
public:
    static YFPackManager& Instance();

    // The pack's directory, loaded on first use; null when the pack cannot be read (a failed
    // pack is not remembered: the next request tries again).
    std::shared_ptr<const YFPackDirectory> GetDirectory(const std::string& packPath);
    // Reads a pack's header into dir: 1 or -1.
    static int32_t LoadDirectory(const std::string& packPath, YFPackDirectory& dir);
    // Reads one whole member, found by its exact stored name, into buffer (capacity *size):
    // 1 read (size unchanged; 0 for an empty member), -6 no such member, -11 buffer too small
    // (*size set to the member size), -1 the pack cannot be read or the member fails its check.
    static int32_t ReadMember(const std::string& packPath, const YFPackDirectory& dir,
                              const std::string& name, void* buffer, int32_t* size);

    // Forgets every cached directory; the next access reads them again.
    void Clear();
    int32_t GetCount() const;
    std::vector<std::string> GetPackPaths() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, std::shared_ptr<const YFPackDirectory>>>
        m_directories; // in load order
};
