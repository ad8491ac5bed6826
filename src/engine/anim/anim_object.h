#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/binary_archive.h"

// One animation of an animation object: the name by which scripts and the reference manager know
// it ("walk" of "testmodeltam_walk.dat"), and three fields kept for the developer tools.
// A plain record inside its owner's counted list, without a tag.
struct YFAnimEntry {
    std::string m_name;
    std::string m_secondText; // passed on by the tools to their model conversion
    int32_t m_value = 0;      // kept, not interpreted
    bool m_flag = false;      // kept, not interpreted

    // -1 when the archive has failed, else 1.
    int32_t Serialize(YFBinaryArchive& archive);

    bool operator==(const YFAnimEntry&) const = default;
};

// The animations that exist for one character model (record "YFANIMOBJ").
class YFAnimObject : public YFSerializable {
public:
    YFAnimObject() = default;
    YFAnimObject(const YFAnimObject&) = delete;
    YFAnimObject& operator=(const YFAnimObject&) = delete;
    ~YFAnimObject() override = default;

    // Loading appends the file's animations to m_anims; the game data always loads into a fresh
    // object.
    int32_t Serialize(YFBinaryArchive& archive) override;
    // Called by the loaders after a load attempt; nothing to do.
    virtual void Spare(int32_t) {}

    // Copies the first animation named exactly (byte for byte) name into entry: true when found.
    // The base animation is not searched; callers treat "base" as always present.
    bool GetAnimEntry(const std::string& name, YFAnimEntry& entry) const;

    std::string m_name;
    std::string m_secondText;
    std::string m_thirdText;
    float m_value = 0.0f;
    YFAnimEntry m_baseAnim; // read by the developer tools only
    std::vector<YFAnimEntry> m_anims;
};
