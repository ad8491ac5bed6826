/*
 * Reads and writes mesh records and turns their geometry into device buffers. Serialize follows
 * the field order of the record, filters vertex animations by the archive's options, and lets
 * CheckGeometry judge the result once all parts are in. Restore then builds the buffers and takes
 * the texture's device reference; Release undoes that but keeps the vertex arrays and the texture
 * id, so the pair can be repeated. The two list readers differ in what becomes of meshes already
 * held: MergeMeshList reads into them, ReplaceMeshList drops them.
 */
#include "engine/model/render_mesh.h"

#include <cstring>

#include "engine/model/lit_vertex.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/texture_manager.h"
#include "platform/gfx/device.h"

// Only the exact text "true" switches an option on; "TRUE" counts as false. Render object, model
// and mesh each call this on the same archive, which is how nested records come to follow the same
// options.
YFAnimLoadOptions YFAnimLoadOptions::From(const YFBinaryArchive& archive) {
    YFAnimLoadOptions options;
    options.select = archive.GetOption("is_select_anim_mode") == "true";
    options.merge = archive.GetOption("is_add_anim_mode") == "true";
    const int32_t count = archive.GetOptionCount("target_anims");
    for (int32_t i = 0; i < count; ++i) {
        std::string name = archive.GetOptionItem("target_anims", i);
        if (!name.empty())
            options.targets.push_back(std::move(name));
    }
    return options;
}

// Inside a destructor the virtual call runs this class's Release, not an override's.
YFRenderMesh::~YFRenderMesh() {
    m_pVertexArray.reset();
    Release();
}

int32_t SerializeVertexArrayRef(YFBinaryArchive& archive, std::unique_ptr<YFVertexArray>* array) {
    if (archive.IsFailed())
        return -1;
    if (archive.IsStoring())
        return archive.WriteObject(array->get()) > 0 ? 1 : -1;
    // Read into a fresh array and handed over only on success, so a failed read leaves *array as
    // it was. The null marker counts as success and empties it.
    auto loaded = std::make_unique<YFVertexArray>();
    bool isNull = false;
    if (archive.ReadObject(loaded.get(), &isNull) <= 0)
        return -1;
    if (isNull)
        array->reset();
    else
        *array = std::move(loaded);
    return 1;
}

namespace {

// A mesh record the reader cannot take would leave the rest of the model record unread: the
// load fails instead of reading the following fields out of step.
void ReadMeshRecord(YFRenderMesh& mesh, YFBinaryArchive& archive) {
    if (mesh.Serialize(archive) < 1)
        archive.Fail("unknown mesh record");
}

int32_t StoreMeshList(YFRenderMeshList& list, YFBinaryArchive& archive) {
    int32_t count = static_cast<int32_t>(list.size());
    archive.SerializeInt(&count);
    for (auto& mesh : list)
        mesh->Serialize(archive);
    return 1;
}

} // namespace

int32_t MergeMeshList(YFRenderMeshList& list, YFBinaryArchive& archive) {
    if (archive.IsStoring())
        return StoreMeshList(list, archive);
    int32_t count = 0;
    SerializeListCount(archive, &count, "meshes");
    // With 2 meshes held and 3 in the file, records 0 and 1 go into the held meshes and record 2
    // into a new one.
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) < list.size()) {
            ReadMeshRecord(*list[static_cast<size_t>(i)], archive);
        } else {
            auto mesh = std::make_unique<YFRenderMesh>();
            // The reference outlives the move: only the owning pointer changes hands, the mesh
            // stays where it is on the heap.
            YFRenderMesh& added = *mesh;
            list.push_back(std::move(mesh));
            ReadMeshRecord(added, archive);
        }
    }
    return 1;
}

int32_t ReplaceMeshList(YFRenderMeshList& list, YFBinaryArchive& archive) {
    if (archive.IsStoring())
        return StoreMeshList(list, archive);
    list.clear();
    int32_t count = 0;
    SerializeListCount(archive, &count, "meshes");
    for (int32_t i = 0; i < count; ++i) {
        auto mesh = std::make_unique<YFRenderMesh>();
        ReadMeshRecord(*mesh, archive);
        list.push_back(std::move(mesh));
    }
    return 1;
}

int32_t YFRenderMesh::Serialize(YFBinaryArchive& archive) {
    int32_t version = 2;
    if (archive.IsStoring()) {
        archive.SerializeTag("YFRENDERMESH2");
    } else {
        std::string tag;
        // Peeked first because the tag decides the version, and an unknown one must leave both
        // archive and mesh untouched.
        archive.PeekTag(&tag);
        if (tag == "YFRENDERMESH")
            version = 1;
        else if (tag != "YFRENDERMESH2")
            return -1;
        archive.SerializeTag(tag);
    }
    const YFAnimLoadOptions options = YFAnimLoadOptions::From(archive);

    // Release has to come first: it needs the old m_textureId to give the device reference back.
    // With the id at 0, the next Restore loads the texture under the name read below.
    if (archive.IsLoading()) {
        Release();
        m_pVertexArray.reset();
        m_pTexture = nullptr;
        m_textureId = 0;
    }
    archive.SerializeInt(&m_storedValue);

    int32_t count = m_vertexAnims.GetCount();
    if (archive.IsStoring()) {
        archive.SerializeInt(&count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name = m_vertexAnims.GetNameAt(i);
            archive.SerializeString(&name, kArchiveMaxString);
            m_vertexAnims.GetAt(i)->Serialize(archive);
        }
    } else {
        // With select on, the file's animations go to a temporary list: unwanted records must
        // still be read to reach the fields behind them. Without it they replace what the mesh
        // holds.
        YFNamedObjectList<YFVertexArrayAnim> fileAnims;
        YFNamedObjectList<YFVertexArrayAnim>& into = options.select ? fileAnims : m_vertexAnims;
        if (!options.select)
            m_vertexAnims.Clear();
        SerializeListCount(archive, &count, "vertex animations");
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            archive.SerializeString(&name, kArchiveMaxString);
            auto anim = std::make_unique<YFVertexArrayAnim>();
            anim->Serialize(archive);
            into.Add(anim.release(), name);
        }
        if (options.select) {
            for (const std::string& target : options.targets) {
                // An animation already held wins over the file's, and a target listed twice is
                // moved once.
                if (m_vertexAnims.Find(target))
                    continue;
                if (YFVertexArrayAnim* anim = fileAnims.Find(target)) {
                    // Taken out of the temporary list before the Add, so that the two lists do not
                    // hold the same pointer.
                    fileAnims.Remove(anim);
                    m_vertexAnims.Add(anim, target);
                }
            }
        }
    }

    archive.SerializeString(&m_textureFolder, kArchiveMaxString);
    archive.SerializeBool(&m_useVertexAnim);
    // The byte above is moved only to keep the record in step. The flag ends up true after loading
    // and storing alike, so GetFrameVertexArray decides by whether the animation is found.
    m_useVertexAnim = true;
    archive.SerializeBool(&m_translucent);
    archive.SerializeBool(&m_textureAlpha);
    // A version 1 record lacks this byte; m_wrapTexture then keeps its value, which is true in a
    // new mesh.
    if (archive.IsStoring() || version == 2)
        archive.SerializeBool(&m_wrapTexture);
    archive.SerializeInt(&m_triangleCount);
    archive.SerializeString(&m_textureName, kArchiveMaxString);
    if (SerializeVertexArrayRef(archive, &m_pVertexArray) < 1)
        return -1;

    // Checked last, because the triangle count and the base array follow the animations in the
    // record.
    if (archive.IsLoading()) {
        std::string why;
        if (!CheckGeometry(&why))
            archive.Fail("mesh geometry does not fit: " + why);
    }
    return 1;
}

// One m_triangleCount serves every array: at 12 triangles the base array and each animation frame
// must all hold 12. Absent arrays and frames are skipped.
bool YFRenderMesh::CheckGeometry(std::string* why) const {
    if (m_pVertexArray && !m_pVertexArray->CanDraw(m_triangleCount, why))
        return false;
    for (int32_t i = 0; i < m_vertexAnims.GetCount(); ++i) {
        const YFVertexArrayAnim* anim = m_vertexAnims.GetAt(i);
        if (!anim)
            continue;
        for (const auto& frame : anim->m_frames) {
            if (frame && !frame->CanDraw(m_triangleCount, why)) {
                if (why)
                    *why = "vertex animation \"" + m_vertexAnims.GetNameAt(i) + "\": " + *why;
                return false;
            }
        }
    }
    return true;
}

void YFRenderMesh::Release() {
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    m_pTexture = nullptr;
    // The flag pairs each AddDeviceRef with at most one release, so Restore, Serialize and the
    // destructor may call this repeatedly.
    if (m_textureId != 0 && m_deviceRefHeld) {
        if (YFTextureManager* textures = YFRenderObjectReferenceManager::Instance().GetTextureManager())
            textures->ReleaseDeviceRef(m_textureId);
        m_deviceRefHeld = false;
    }
}

int32_t YFRenderMesh::Restore() {
    Release();
    YFRenderObjectReferenceManager& manager = YFRenderObjectReferenceManager::Instance();
    if (m_textureName.empty()) {
        m_textureAlpha = false;
        m_pTexture = nullptr;
    } else if (YFTextureManager* textures = manager.GetTextureManager()) {
        // The id survives Release, so later Restores skip the load and only take a new device
        // reference.
        if (m_textureId == 0)
            m_textureId = textures->LoadTexture(m_textureName, m_textureFolder, 0);
        if (m_textureId != 0 && !m_deviceRefHeld) {
            textures->AddDeviceRef(m_textureId);
            m_deviceRefHeld = true;
            bool alpha = false;
            textures->GetTextureInfo(m_textureId, nullptr, nullptr, nullptr, &alpha, nullptr, nullptr);
            // The texture's own alpha replaces the value from the record; YFRenderModel::Restore
            // reads it afterwards.
            m_textureAlpha = alpha;
            m_pTexture = textures->GetD3DTexture(m_textureId);
        }
    }

    yf::gfx::Device* device = manager.GetDevice();
    if (!m_buildDeviceBuffers || !m_pVertexArray || m_pVertexArray->m_vertexData.empty() || !device)
        return 0;

    const std::vector<uint8_t>& vertices = m_pVertexArray->m_vertexData;
    yf::gfx::Result result =
        device->CreateVertexBuffer(static_cast<uint32_t>(vertices.size()), yf::gfx::kUsageWriteOnly,
                                   yf::kLitVertexFormat, yf::gfx::Pool::Managed, m_pVertexBuffer);
    if (yf::gfx::Failed(result)) {
        m_pVertexBuffer.reset();
        return result;
    }
    void* data = nullptr;
    if (yf::gfx::Succeeded(m_pVertexBuffer->Lock(0, 0, data)) && data) {
        std::memcpy(data, vertices.data(), vertices.size());
        m_pVertexBuffer->Unlock();
    }

    const std::vector<uint8_t>& indices = m_pVertexArray->m_indexData;
    if (indices.empty())
        return result;
    result = device->CreateIndexBuffer(static_cast<uint32_t>(indices.size()), yf::gfx::kUsageWriteOnly,
                                       yf::gfx::Format::Index16, yf::gfx::Pool::Managed, m_pIndexBuffer);
    if (yf::gfx::Failed(result)) {
        m_pIndexBuffer.reset();
        return result;
    }
    if (yf::gfx::Succeeded(m_pIndexBuffer->Lock(0, 0, data)) && data) {
        std::memcpy(data, indices.data(), indices.size());
        m_pIndexBuffer->Unlock();
    }
    return result;
}

void YFRenderMesh::RemoveAnimation(const std::string& name) {
    if (YFVertexArrayAnim* anim = m_vertexAnims.Find(name)) {
        // Remove only unlinks the animation, so it is deleted separately.
        m_vertexAnims.Remove(anim);
        delete anim;
    }
}

yf::gfx::Texture* YFRenderMesh::GetTexture() const {
    if (m_textureId == 0)
        return nullptr;
    YFTextureManager* textures = YFRenderObjectReferenceManager::Instance().GetTextureManager();
    return textures ? textures->GetD3DTexture(m_textureId) : nullptr;
}

const YFVertexArray* YFRenderMesh::GetFrameVertexArray(const std::string& anim, int32_t frame) const {
    if (m_useVertexAnim && frame >= 0) {
        if (const YFVertexArrayAnim* frames = m_vertexAnims.Find(anim)) {
            const int32_t n = static_cast<int32_t>(frames->m_frames.size());
            // With 10 frames, frame 12 is clamped to index 9. An empty track or a null frame falls
            // through to the base array.
            if (n >= 1) {
                const YFVertexArray* chosen =
                    frames->m_frames[static_cast<size_t>(frame < n ? frame : n - 1)].get();
                if (chosen)
                    return chosen;
            }
        }
    }
    return m_pVertexArray.get();
}
