#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes pack files: the scrambled header with the directory start key, then every member as a
// coded block with its check, in the order added, at offsets counted from the end of the header.
namespace yf {

class PackWriter {
public:
    // Adds a member; false (with the reason in *error) for an empty name, a name already added
    // (compared case-insensitively, as the readers look names up) or a member too large.
    bool AddMember(const std::string& name, std::vector<uint8_t> data, std::string* error = nullptr);
    // Writes the pack to a file of the file system: true, or false with the reason.
    bool Write(const std::string& path, std::string* error = nullptr) const;
    size_t MemberCount() const { return m_members.size(); }

private:
    struct Member {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<Member> m_members;
};

} // namespace yf
