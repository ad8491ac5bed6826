#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/named_object_list.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model_anim_src.h"
#include "engine/model/serial_items.h"
#include "io/binary_archive.h"
#include "platform/math/matrix.h"

class YFRenderModel;
using YFRenderModelList = std::vector<std::unique_ptr<YFRenderModel>>;

// One node of a render object's model tree: meshes, child models, a local matrix per animation
// name and per-frame matrix tracks. How it is drawn is written into its name (render flags
// between "yf_" and "_fy"). Record "YFRENDERMODEL".
class YFRenderModel {
public:
    YFRenderModel() = default;
    YFRenderModel(const YFRenderModel&) = delete;
    YFRenderModel& operator=(const YFRenderModel&) = delete;
    virtual ~YFRenderModel() = default;

    // Release on each mesh, then on each child.
    virtual void Release();
    // Restore on each mesh, works out whether a mesh of its own is translucent, then Restore on
    // each child.
    virtual void Restore();
    // Moves the record; loading honours the archive's animation options and then parses the
    // render flags of the name. Returns 1.
    virtual int32_t Serialize(YFBinaryArchive& archive);
    virtual void Spare() {}

    // Sets the render-flag members from the name; never clears one.
    void ParseNameFlags();
    // Deletes everything of the animation in this model and below it.
    void RemoveAnimation(const std::string& name);
    // The local matrix for a frame of the animation: the animation source's, else the matrix
    // map's for the name, "base" or "default". False when none applies: the model is not drawn.
    bool GetFrameMatrix(const std::string& anim, int32_t frame, yf::math::Matrix* out) const;
    // Frames this model and its children have for the animation: the largest matrix-track or
    // vertex-animation length; 0 when no part has the animation.
    int32_t GetFrameCount(const std::string& anim) const;

    int32_t m_cullSelector = 1; // 2 "sc", 3 "sd"; not read by the drawing
    int32_t m_blendMode = 1;    // 1 normal, 2 additive ("gw"), 3 multiplicative ("gb")
    std::string m_name = "A YFRenderModel";
    std::string m_textureFolder;
    std::string m_attachPoint;
    YFRenderMeshList m_meshes;
    YFRenderModelList m_children;
    YFMatrixMap m_matrices;
    bool m_hasTranslucentMesh = false;
    bool m_translucentPerTriangle = false; // "tp"
    bool m_twoSided = false;               // "pd"
    bool m_heightFlag = false;             // "hgt", read by nothing
    bool m_hidden = false;                 // "hide"
    bool m_afterImage = false;             // "zanzou"
    bool m_hasDrawOrder = false;           // "da-N"
    int32_t m_drawOrder = 0;
    bool m_hasWater = false; // "wat-N"
    int32_t m_waterKind = 0;
    int32_t m_cameraSideVisibility = 0; // 1..5 from "hn", "hs", "he", "hw", "hx"
    yf::math::Vector3 m_storedPoint;    // stored, never read
    YFNamedObjectList<YFRenderModelAnimSrc> m_animSources;
};

// Loading empties the list and reads the file's models into new ones. Storing writes the count
// and each record.
int32_t ReplaceModelList(YFRenderModelList& list, YFBinaryArchive& archive);
// Loading reads model i of the file into model i of the list, appending new models past its end;
// models beyond the file's count stay as they are. Storing as above.
int32_t MergeModelList(YFRenderModelList& list, YFBinaryArchive& archive);
