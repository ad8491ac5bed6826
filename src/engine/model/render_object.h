#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/render_model.h"
#include "engine/model/serial_items.h"
#include "io/binary_archive.h"

class YFHeightMap;

// A render object: the top-level models of one 3D thing (character, weapon, map, effect), the
// names of the animations loaded into it, a world matrix and, for a map, its height map.
// Record "YFRENDOBJ2". Loaded from a base file and merged with one file per animation; device
// resources exist between Restore and Release.
class YFRenderObject {
public:
    YFRenderObject();
    YFRenderObject(const YFRenderObject&) = delete;
    YFRenderObject& operator=(const YFRenderObject&) = delete;
    virtual ~YFRenderObject();

    virtual void Release();
    virtual void Restore();
    // Moves the record; a loading archive's options "is_select_anim_mode", "is_add_anim_mode"
    // and "target_anims" make it take only the named animations and add them to what it holds.
    // Returns 1; failures surface as the archive's YFFileException.
    virtual int32_t Serialize(YFBinaryArchive& archive);
    virtual void Spare() {}

    // Removes the first loaded animation name equal to the name.
    void RemoveAnimName(const std::string& name);
    bool HasAnimName(const std::string& name) const { return HasNameItem(m_animNames, name); }

    std::string m_name;
    std::string m_secondText;   // stored, never read
    YFMatrixItem m_worldMatrix; // identity at construction
    YFRenderModelList m_models;
    std::vector<YFNameItem> m_animNames; // "base" stands for the base file
    std::unique_ptr<YFHeightMap> m_pHeightMap;
};

// Moves the owning pointer of an object's height map as a nullable object: -1 when the archive
// has failed, else 1. Loading replaces *heightMap (null for the null marker).
int32_t SerializeHeightMapRef(YFBinaryArchive& archive, std::unique_ptr<YFHeightMap>* heightMap);
