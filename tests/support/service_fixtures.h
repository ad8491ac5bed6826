/*
 * Stores and loads records in memory and gives a test a game folder with loose files and packs.
 * StoreRecord and LoadRecord both call the record's own Serialize, and the stream under the
 * archive sets the direction. ServiceGameFolder works on the process-wide game root and pack
 * manager, so a second one alive at the same time takes the root over from the first.
 */
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_writer.h"
#include "memory_file.h"

namespace yf::test {

// The record as the system's writer stores it.
template <typename T> std::vector<uint8_t> StoreRecord(T& record) {
    MemoryFile out = MemoryFile::ForWriting();
    {
        // The inner scope destroys the archive and then the stream before Bytes() runs, so nothing
        // they do on destruction comes after the copy is taken.
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive archive(stream);
        record.Serialize(archive);
    }
    return out.Bytes();
}

// Reads a record; the archive's YFFileException passes through.
template <typename T> int32_t LoadRecord(const std::vector<uint8_t>& bytes, T& record) {
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    return record.Serialize(archive);
}

// A game folder of its own: game paths resolve below it, the pack cache starts empty.
class ServiceGameFolder {
public:
    ServiceGameFolder() {
        SetGameRoot(m_dir.Path());
        YFPackManager::Instance().Clear();
    }
    ~ServiceGameFolder() {
        // This body runs before m_dir is destroyed, so the cache is emptied while the folder still
        // exists.
        YFPackManager::Instance().Clear();
        SetGameRoot("");
    }
    ServiceGameFolder(const ServiceGameFolder&) = delete;
    ServiceGameFolder& operator=(const ServiceGameFolder&) = delete;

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
        // A failed write throws, which ends the test instead of letting it go on without its pack.
        if (!writer.Write(m_dir.File(relative), &error))
            throw std::runtime_error(error);
        // Drops what was cached before this write, so that the next lookup meets the new pack.
        YFPackManager::Instance().Clear();
    }

private:
    TempDir m_dir;
};

} // namespace yf::test
