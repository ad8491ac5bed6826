#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/named_object_list.h"
#include "engine/model/vertex_array.h"
#include "io/binary_archive.h"
#include "platform/gfx/resources.h"

// One mesh of a model: its base geometry, its vertex animations, and the texture it is drawn
// with (a texture of the texture manager, by folder and file name). Device buffers and the
// texture's device reference exist between Restore and Release. Record "YFRENDERMESH2" (version
// 2, always written) or "YFRENDERMESH" (version 1, without the wrap byte, read only).
class YFRenderMesh {
public:
    YFRenderMesh() = default;
    YFRenderMesh(const YFRenderMesh&) = delete;
    YFRenderMesh& operator=(const YFRenderMesh&) = delete;
    virtual ~YFRenderMesh();

    // 1, or -1 (reading nothing but the peeked tag) when loading meets a tag that is neither
    // mesh tag. Loading refuses, by failing the archive, a mesh whose triangle count or indices
    // do not fit its geometry, so that drawing never reads outside it.
    virtual int32_t Serialize(YFBinaryArchive& archive);
    // Frees the buffers and gives back the texture's device reference; the texture id stays.
    virtual void Release();
    // Makes the texture's device reference (loading the texture on first use) and, when asked
    // to, the vertex and index buffers. A negative device result when a buffer cannot be made.
    virtual int32_t Restore();
    virtual void Spare() {}

    // Deletes the vertex animation of that name, if any.
    void RemoveAnimation(const std::string& name);
    // The texture manager's current texture for the mesh's texture id; null without either.
    yf::gfx::Texture* GetTexture() const;
    // The geometry drawn for frame `frame` of the animation: a vertex-animation frame when the
    // mesh uses them and has one for the name (the last frame past the end; none for a negative
    // frame), else the base vertex array (may be null).
    const YFVertexArray* GetFrameVertexArray(const std::string& anim, int32_t frame) const;
    // Whether every array the mesh may draw holds its triangle count (see YFVertexArray::CanDraw).
    bool CheckGeometry(std::string* why) const;

    std::string m_textureFolder;
    int32_t m_storedValue = 0; // stored, never read
    YFNamedObjectList<YFVertexArrayAnim> m_vertexAnims;
    bool m_useVertexAnim = false;
    bool m_translucent = false;
    bool m_textureAlpha = false;
    bool m_wrapTexture = true;
    bool m_buildDeviceBuffers = true;
    std::unique_ptr<YFVertexArray> m_pVertexArray;
    std::unique_ptr<yf::gfx::VertexBuffer> m_pVertexBuffer;
    int32_t m_triangleCount = 0;
    std::unique_ptr<yf::gfx::IndexBuffer> m_pIndexBuffer;
    yf::gfx::Texture* m_pTexture = nullptr; // the texture manager's, not owned
    int32_t m_textureId = 0;                // 0: not loaded yet
    std::string m_textureName;              // "" = untextured
    bool m_deviceRefHeld = false;
};

using YFRenderMeshList = std::vector<std::unique_ptr<YFRenderMesh>>;

// Moves the owning pointer of a mesh's vertex array as a nullable object: -1 when the archive has
// failed, else 1. Loading replaces *array (null for the null marker).
int32_t SerializeVertexArrayRef(YFBinaryArchive& archive, std::unique_ptr<YFVertexArray>* array);

// Loading: the file's meshes are read into the list in place, element i into mesh i, and new
// meshes are appended; meshes beyond the file's count stay. Storing writes count and records.
int32_t MergeMeshList(YFRenderMeshList& list, YFBinaryArchive& archive);
// Loading: the list is emptied and refilled from the file. Storing as above.
int32_t ReplaceMeshList(YFRenderMeshList& list, YFBinaryArchive& archive);

// The load options of a render-object archive (set by the loader of one animation file).
struct YFAnimLoadOptions {
    bool select = false;              // "is_select_anim_mode" is "true"
    bool merge = false;               // "is_add_anim_mode" is "true"
    std::vector<std::string> targets; // "target_anims", empty names left out

    static YFAnimLoadOptions From(const YFBinaryArchive& archive);
};
