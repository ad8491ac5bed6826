#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/binary_archive.h"

// One rectangle of a face picture placed in the face window (record "MESFACECHIP").
class YFFaceChip : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;

    bool m_bEmpty = false; // the frame shows no picture; only its duration counts
    float m_fSrcX = 0.0f, m_fSrcY = 0.0f;
    float m_fWidth = 16.0f, m_fHeight = 16.0f;
    float m_fX = 0.0f, m_fY = 0.0f;
    float m_fDuration = 0.1f; // seconds
};

// One face: picture, base chip, blink and mouth frames (record "MESFACEEMOTION").
class YFFaceEmotion : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;

    std::vector<std::unique_ptr<YFFaceChip>> m_eyeChips;
    std::vector<std::unique_ptr<YFFaceChip>> m_mouthChips;
    std::string m_strLabel;
    std::string m_strTextureGroup;
    std::string m_strPictureFile;
    float m_fBlinkInterval = 7.0f; // seconds, the longest pause between blinks
    std::unique_ptr<YFFaceChip> m_pBaseChip;
};

// The face configuration "faceconfig.dat" (record "MESFACECONFIG"): faces by unique name, in
// file order.
class YFFaceConfig : public YFSerializable {
public:
    // Reading replaces what the configuration holds; faces read completely before a failure stay.
    int32_t Serialize(YFBinaryArchive& archive) override;

    // Replaces a face of the same name (deleting it); nothing for no face.
    void AddFace(std::unique_ptr<YFFaceEmotion> face, const std::string& name);
    YFFaceEmotion* FindFace(const std::string& name) const;
    void Clear();

    int32_t GetFaceCount() const { return static_cast<int32_t>(m_faces.size()); }
    YFFaceEmotion* GetFace(int32_t i) const { return m_faces[static_cast<size_t>(i)].get(); }
    const std::string& GetName(int32_t i) const { return m_names[static_cast<size_t>(i)]; }

private:
    std::vector<std::unique_ptr<YFFaceEmotion>> m_faces;
    std::vector<std::string> m_names;
    std::map<std::string, YFFaceEmotion*> m_index;
};
