#pragma once
#include <cstdio>
#include <memory>
#include <string>

#include "io/binary_archive.h"
#include "io/pack_directory.h"
#include "io/pack_member_source.h"
#include "io/scrambled_streams.h"

// Opens one member of a pack at a time as a byte source. Lives on the loader's stack and
// belongs to one thread.
class YFPackMemberReader {
public:
    explicit YFPackMemberReader(std::string packPath) : m_packPath(std::move(packPath)) {}
    ~YFPackMemberReader() { Close(); }
    YFPackMemberReader(const YFPackMemberReader&) = delete;
    YFPackMemberReader& operator=(const YFPackMemberReader&) = delete;

    // A source over the member's plain bytes (name compared case-insensitively), or null when
    // the pack or the member cannot be opened, or a member is already open. The source stays the
    // reader's and lives until Close.
    YFByteSource* Open(const std::string& name);
    // Ends the open member; the directory stays known for the next Open.
    void Close();

    const std::string& PackPath() const { return m_packPath; }
    // The last member asked for is in the directory but its data is damaged or cut short (found
    // at Open or while reading), or the pack file exists and its directory cannot be read.
    bool Damaged() const { return m_damaged || (m_source && m_source->Damaged()); }
    bool HasDirectory() const { return m_directory != nullptr; }
    // Reads the open member's rest, past where its loader stopped, to make its check: true when
    // the member holds (or none is open). Damaged() tells the same afterwards.
    bool CheckRest() { return !m_source || m_source->CheckRest(); }
    // The open member's plain size, or -1.
    int32_t MemberSize() const { return m_source ? m_memberSize : -1; }

private:
    std::shared_ptr<const YFPackDirectory> m_directory;
    std::string m_packPath;
    FILE* m_file = nullptr;
    std::unique_ptr<YFScrambledFileInputStream> m_stream;
    std::unique_ptr<YFBinaryArchive> m_archive;
    std::unique_ptr<YFPackMemberSource> m_source;
    int32_t m_memberSize = 0;
    bool m_damaged = false;
};
