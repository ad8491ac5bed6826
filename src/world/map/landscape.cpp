/*
 * Keeps the battle ground and its two overlays, the cell grid and the cell selection. Their render
 * objects live in the reference manager under three fixed names; the class owns the scene nodes,
 * and Update joins the two by looking the objects up again and queueing the map node. The overlays
 * take their heights from the landscape's height map while they are built, so a landscape has to
 * be loaded before a grid or selection can follow its ground. Cell arrays are indexed i *
 * kGridSize + j, with i counting along growing x and j along falling z.
 */
#include "world/map/landscape.h"

#include <cmath>
#include <cstring>

#include "engine/model/height_map.h"
#include "engine/model/lit_vertex.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "io/pack_or_loose.h"

namespace {

constexpr const char* kMapPack = "data\\dat.pak";
constexpr const char* kMapLooseFolder = "data\\dat\\";
constexpr const char* kLandscapeName = "landscape";
constexpr const char* kGridName = "grid";
constexpr const char* kSelectionName = "selection";
constexpr const char* kBaseAnim = "base";
constexpr float kLift = 0.15f;        // grid and selection float just above the ground
constexpr float kHalfCell = 7.45f;    // neighbouring grid cells stay 0.1 apart
constexpr float kThird = 0.33333334f; // triangle centres

std::string MapFileName(const std::string& name) {
    // The member name is formatted into a buffer of 300 characters.
    std::string file = "testmap_" + name + ".dat";
    // The prefix and the extension take 12 characters, so a name of up to 288 fits; a longer one
    // costs the file name its end, the extension first.
    if (file.size() > 300)
        file.resize(300);
    return file;
}

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

int32_t LandscapeCategory() {
    return References().GetLandscapeCategory();
}

// Drops the reference of ("name", "base") in the landscape category, which unloads the object.
void Unreference(const std::string& name) {
    YFRenderObjectReferenceManager& refs = References();
    const int32_t category = LandscapeCategory();
    if (refs.GetRefCount(category, name, kBaseAnim) > 0) {
        refs.SetRefCount(category, name, kBaseAnim, 0);
        refs.AdjustObject(name);
    }
}

// Makes the object the loaded one of that name (an object already under it is deleted) with one
// reference in the landscape category.
void Install(std::unique_ptr<YFRenderObject> object, const std::string& name) {
    YFRenderObjectReferenceManager& refs = References();
    object->m_name = name;
    refs.GetObjects().Add(object.release(), name);
    refs.SetRefCount(LandscapeCategory(), name, kBaseAnim, 1);
}

bool DeviceObjectsReady() {
    const YFSceneServices* scene = GetSceneServices();
    return scene && scene->AreDeviceObjectsReady();
}

// The ground under a point (0 where no triangle holds it), lifted.
float GroundHeight(YFHeightMap* heights, float x, float z) {
    float y = 0.0f;
    if (heights)
        heights->GetHeight(x, z, y);
    return y + kLift;
}

// A model with one mesh and the identity matrix for "base".
std::unique_ptr<YFRenderModel> MakeOverlayModel(const std::string& modelName) {
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = modelName;
    model->ParseNameFlags();
    model->m_matrices.Set(kBaseAnim, YFMatrixItem(yf::math::MatrixIdentity()));
    return model;
}

// Writes the four triangles of one quad (right-top, left-top, centre; left-top, left-bottom,
// centre; left-bottom, right-bottom, centre; right-bottom, right-top, centre; top is the larger z)
// at `out`, appending each triangle's centre.
struct QuadCorners {
    float left, right, bottom, top; // x from left to right, z from bottom to top
};

// Writes 12 vertices and returns the position after them, so the caller needs room for 12 per
// quad. Corners are repeated rather than indexed. The centre takes its own ground height, which
// lets the quad bend over a ridge or a dip instead of lying flat between its corners.
yf::LitVertex* WriteQuad(yf::LitVertex* out, const QuadCorners& q, YFHeightMap* heights, uint32_t colour,
                         bool textured, std::vector<yf::math::Vector3>& centres) {
    const float xc = (q.left + q.right) * 0.5f;
    const float zc = (q.bottom + q.top) * 0.5f;
    struct Point {
        float x, z, u, v;
    };
    const Point rt{q.right, q.top, 1.0f, 0.0f};
    const Point lt{q.left, q.top, 0.0f, 0.0f};
    const Point lb{q.left, q.bottom, 0.0f, 1.0f};
    const Point rb{q.right, q.bottom, 1.0f, 1.0f};
    const Point centre{xc, zc, 0.5f, 0.5f};
    // The corners run the same way round in all four triangles, so they face the same side.
    const Point triangles[4][3] = {{rt, lt, centre}, {lt, lb, centre}, {lb, rb, centre}, {rb, rt, centre}};
    for (const auto& triangle : triangles) {
        yf::math::Vector3 sum{0.0f, 0.0f, 0.0f};
        for (const Point& p : triangle) {
            yf::LitVertex v;
            v.x = p.x;
            v.y = GroundHeight(heights, p.x, p.z);
            v.z = p.z;
            v.nx = 0.0f;
            v.ny = 1.0f;
            v.nz = 0.0f;
            v.diffuse = colour;
            v.u = textured ? p.u : 0.0f;
            v.v = textured ? p.v : 0.0f;
            *out++ = v;
            sum.x += v.x;
            sum.y += v.y;
            sum.z += v.z;
        }
        centres.push_back(yf::math::Vector3{sum.x * kThird, sum.y * kThird, sum.z * kThird});
    }
    return out;
}

uint32_t CellColour(uint8_t state, uint32_t gridColour) {
    switch (state) {
    case 1:
        return 0x80FF0000;
    case 2:
        return 0x8000FF00;
    default:
        return gridColour;
    }
}

// The inset is taken off each side of a 15-unit cell: 2 leaves a square of 11 units, 5.5 one of 4.
// A value above 4 gives black at about half alpha.
void SelectionStyle(uint8_t value, uint32_t* colour, float* inset) {
    *inset = 2.0f;
    switch (value) {
    case 1:
        *colour = 0x803060FF;
        break;
    case 2:
        *colour = 0x80FF6030;
        break;
    case 3:
        *colour = 0x8030FF30;
        break;
    case 4:
        *colour = 0x800000FF;
        *inset = 5.5f;
        break;
    default:
        *colour = 0x80000000;
        break;
    }
}

} // namespace

YFLandscape::YFLandscape()
    : m_pMapNode(std::make_unique<YFSceneNode>()), m_pGridNode(std::make_unique<YFSceneNode>()),
      m_pSelectionNode(std::make_unique<YFSceneNode>()) {
    m_pMapNode->m_strName = kLandscapeName;
    m_pGridNode->m_strName = kGridName;
    m_pSelectionNode->m_strName = kSelectionName;
    for (YFSceneNode* node : {m_pMapNode.get(), m_pGridNode.get(), m_pSelectionNode.get()})
        node->m_strAnimName = kBaseAnim;
    m_pMapNode->AddChild(m_pGridNode.get());
    m_pMapNode->AddChild(m_pSelectionNode.get());
}

YFLandscape::~YFLandscape() {
    RemoveAllEffects();
    for (const char* name : {kLandscapeName, kGridName, kSelectionName})
        Unreference(name);
    // Children first, so no node outlives a parent that still lists it.
    m_pGridNode.reset();
    m_pSelectionNode.reset();
    m_pMapNode.reset();
}

// Tries the pack alone; the loose file is LoadFromFile's second step. Returns 1 for success. A
// failed read may have filled part of the object, so the caller must not go on using it.
int32_t YFLandscape::LoadFromPack(YFRenderObject* object, const std::string& name) {
    if (!object)
        return -1;
    yf::PackOrLoose where;
    where.packPath = kMapPack;
    where.memberName = MapFileName(name);
    where.log.memberOpenFailed = yf::kLogPakOpenFailed;
    where.log.memberLoaded = yf::kLogPakLoaded;
    where.log.memberLoadFailed = yf::kLogPakLoadFailed;
    where.log.fileOpenFailed = nullptr;
    return yf::LoadFromPackOrLoose(where,
                                   [object](YFBinaryArchive& archive) { return object->Serialize(archive); });
}

int32_t YFLandscape::LoadFromFile(const std::string& name) {
    // The old landscape goes before the new one is read, so after a failure (-1) there is none and
    // GetLandscapeHeightMap gives null.
    Clear();
    auto object = std::make_unique<YFRenderObject>();
    if (LoadFromPack(object.get(), name) != 1) {
        // The pack attempt may have left part of a record: the loose file reads into a new one.
        object = std::make_unique<YFRenderObject>();
        yf::PackOrLoose where;
        where.loosePath = std::string(kMapLooseFolder) + MapFileName(name);
        where.looseReader = yf::LooseReader::File;
        where.log.memberOpenFailed = nullptr;
        where.log.fileOpenFailed = yf::kLogFileOpenFailedNoEnd;
        where.log.fileLoaded = yf::kLogFileLoadedNoEnd;
        where.log.fileLoadFailed = yf::kLogFileLoadFailedNoEnd;
        YFRenderObject* target = object.get();
        if (yf::LoadFromPackOrLoose(
                where, [target](YFBinaryArchive& archive) { return target->Serialize(archive); }) != 1)
            return -1;
    }
    object->Restore();
    Install(std::move(object), kLandscapeName);
    // Neither the colour reset nor the hiding rebuilds anything: a grid built earlier keeps its
    // vertices, colours and heights until BuildGrid runs again, and that makes a fresh model which
    // this hiding does not touch.
    m_dwGridColor = kDefaultGridColor;
    SetGridObjectVisible(false);
    return 1;
}

// The grid and selection objects stay listed; just the landscape object and the effects go.
int32_t YFLandscape::Clear() {
    Unreference(kLandscapeName);
    RemoveAllEffects();
    return 1;
}

void YFLandscape::BuildGrid() {
    Unreference(kGridName);
    YFHeightMap* heights = GetLandscapeHeightMap();

    auto object = std::make_unique<YFRenderObject>();
    auto model = MakeOverlayModel("grid_yf_da-50_fy");
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_textureName = "mapdot.pic";
    mesh->m_textureFolder = "deco";
    mesh->m_translucent = true;
    mesh->m_wrapTexture = false;
    mesh->m_buildDeviceBuffers = true;
    auto array = std::make_unique<YFVertexArray>();
    // Room for every cell; only drawn cells are written, from the start.
    array->m_vertexData.assign(static_cast<size_t>(kGridSize * kGridSize * 12 * yf::kLitVertexSize), 0);
    array->m_vertexDataLength = static_cast<int32_t>(array->m_vertexData.size());
    auto* out = reinterpret_cast<yf::LitVertex*>(array->m_vertexData.data());
    int32_t triangles = 0;
    for (int32_t i = 0; i < kGridSize; ++i) {
        for (int32_t j = 0; j < kGridSize; ++j) {
            const uint8_t state = m_cellStates[static_cast<size_t>(i * kGridSize + j)];
            // A skipped cell leaves no gap, because out does not move. The triangle count tells
            // how much of the buffer was written: with a single cell left it is 4, for 12
            // vertices, and the rest stays zero.
            if (state == 3)
                continue;
            // Cell (0, 0) is centred at x = -232.5, z = 232.5, so its quad spans x from -239.95 to
            // -225.05.
            const float xc = static_cast<float>(i) * kCellSize + 7.5f - 240.0f;
            const float zc = 240.0f - static_cast<float>(j) * kCellSize - 7.5f;
            const QuadCorners corners{xc - kHalfCell, xc + kHalfCell, zc - kHalfCell, zc + kHalfCell};
            out = WriteQuad(out, corners, heights, CellColour(state, m_dwGridColor), true,
                            array->m_triangleCentres);
            triangles += 4;
        }
    }
    array->m_centre = yf::math::Vector3{0.0f, 0.0f, 0.0f};
    mesh->m_pVertexArray = std::move(array);
    mesh->m_triangleCount = triangles;
    model->m_meshes.push_back(std::move(mesh));
    model->m_hasTranslucentMesh = true;
    object->m_models.push_back(std::move(model));
    object->m_name = kGridName;
    if (DeviceObjectsReady())
        object->Restore();
    Install(std::move(object), kGridName);
}

YFRenderObject* YFLandscape::FindSelectionObject() const {
    return References().FindObject(kSelectionName);
}

// Lists an object with an empty vertex array; SetSelectedCells fills it, and calls this again
// should the object be missing.
void YFLandscape::BuildSelection() {
    auto object = std::make_unique<YFRenderObject>();
    auto model = MakeOverlayModel("selection_yf_da-51_fy");
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_translucent = true;
    mesh->m_buildDeviceBuffers = false; // rewritten in place, drawn from memory
    mesh->m_pVertexArray = std::make_unique<YFVertexArray>();
    model->m_meshes.push_back(std::move(mesh));
    model->m_hasTranslucentMesh = true;
    object->m_models.push_back(std::move(model));
    object->m_name = kSelectionName;
    if (DeviceObjectsReady())
        object->Restore();
    Install(std::move(object), kSelectionName);
}

// Needs kGridSize * kGridSize values, 0 meaning not selected. Works in two passes: the first
// counts the selected cells to size the buffer, the second writes a quad for each. Both must apply
// the same test, a value other than 0, or WriteQuad would run past the end. The object is built on
// first use.
void YFLandscape::SetSelectedCells(const uint8_t* values) {
    if (!values)
        return;
    YFRenderObject* object = FindSelectionObject();
    if (!object) {
        BuildSelection();
        object = FindSelectionObject();
        if (!object)
            return;
    }
    if (object->m_models.empty() || !object->m_models[0] || object->m_models[0]->m_meshes.empty())
        return;
    YFRenderMesh* mesh = object->m_models[0]->m_meshes[0].get();
    YFVertexArray* array = mesh ? mesh->m_pVertexArray.get() : nullptr;
    if (!array)
        return;
    // WriteQuad appends its centres, so those of the previous selection have to go first.
    array->m_triangleCentres.clear();

    int32_t selected = 0;
    for (int32_t k = 0; k < kGridSize * kGridSize; ++k)
        selected += values[k] != 0 ? 1 : 0;
    // Three selected cells give 12 triangles and 36 vertices.
    const int32_t n = 4 * selected;
    const size_t bytes = static_cast<size_t>(n) * 3 * yf::kLitVertexSize;
    // No selection leaves the node as it is, whatever the array held before.
    if (n == 0) {
        array->m_vertexData.clear();
        array->m_vertexDataLength = 0;
        mesh->m_triangleCount = 0;
        return;
    }
    // The buffer is kept when the size matches; its old contents do not matter, as the loop below
    // overwrites the whole of it.
    if (array->m_vertexData.size() != bytes) {
        array->m_vertexData.assign(bytes, 0);
        array->m_vertexDataLength = static_cast<int32_t>(bytes);
    }
    YFHeightMap* heights = GetLandscapeHeightMap();
    auto* out = reinterpret_cast<yf::LitVertex*>(array->m_vertexData.data());
    for (int32_t i = 0; i < kGridSize; ++i) {
        for (int32_t j = 0; j < kGridSize; ++j) {
            const uint8_t value = values[i * kGridSize + j];
            if (value == 0)
                continue;
            uint32_t colour = 0;
            float inset = 0.0f;
            SelectionStyle(value, &colour, &inset);
            // For value 1 in cell (0, 0) with 15-unit cells: x from -238 to -227, z from 227 to
            // 238.
            const QuadCorners corners{static_cast<float>(i) * kCellSize - 240.0f + inset,
                                      static_cast<float>(i + 1) * kCellSize - 240.0f - inset,
                                      240.0f - static_cast<float>(j + 1) * kCellSize + inset,
                                      240.0f - static_cast<float>(j) * kCellSize - inset};
            out = WriteQuad(out, corners, heights, colour, false, array->m_triangleCentres);
        }
    }
    array->m_centre = yf::math::Vector3{0.0f, 0.0f, 0.0f};
    mesh->m_triangleCount = n;
    // A new selection also undoes an earlier ShowSelection(false); an empty one has returned above
    // and does not.
    ShowSelection(true);
}

YFSceneNode* YFLandscape::ShowSelection(bool show) {
    m_pSelectionNode->m_bVisible = show;
    return m_pSelectionNode.get();
}

void YFLandscape::SetVisible(bool show) {
    m_pMapNode->m_bVisible = show;
}

// The centre of the cell: (16, 16) gives x = 7.5, z = -7.5. The indices are not checked against
// the grid. With height, y is the bare ground without kLift, or 0 where there is no height map or
// no triangle.
yf::math::Vector3 YFLandscape::GetCellPosition(int32_t i, int32_t j, bool withHeight) const {
    yf::math::Vector3 p{static_cast<float>(i - 16) * kCellSize + 7.5f, 0.0f,
                        -(static_cast<float>(j - 16) * kCellSize) - 7.5f};
    if (withHeight) {
        if (YFHeightMap* heights = GetLandscapeHeightMap()) {
            float y = 0.0f;
            if (heights->GetHeight(p.x, p.z, y))
                p.y = y;
        }
    }
    return p;
}

bool YFLandscape::GetCellAt(const yf::math::Vector3& point, int32_t* i, int32_t* j) {
    // The inverse of GetCellPosition: x = 7.5, z = -7.5 gives (16, 16). floor matters left of the
    // middle: x = -0.1 belongs to column 15, while a plain cast would put it in 16. With 15-unit
    // cells a point at x = -240 is inside and one at x = 240 outside. The negated test below also
    // turns away NaN, and *i and *j are then left unwritten.
    const double ci = std::floor(point.x / kCellSize) + 16.0;
    const double cj = std::floor(-point.z / kCellSize) + 16.0;
    // Far-off points stay off the grid without overflowing the conversion.
    if (!(ci >= 0.0 && ci < kGridSize && cj >= 0.0 && cj < kGridSize))
        return false;
    *i = static_cast<int32_t>(ci);
    *j = static_cast<int32_t>(cj);
    return true;
}

int32_t YFLandscape::Update() {
    if (!m_pMapNode)
        return -1;
    DropFinishedEffects();
    // Looked up afresh on each call, since loading, clearing and building replace or unload the
    // objects under these names and would leave the nodes with stale pointers.
    YFRenderObjectReferenceManager& refs = References();
    m_pMapNode->m_pRenderObject = refs.FindObject(kLandscapeName);
    m_pGridNode->m_pRenderObject = refs.FindObject(kGridName);
    m_pSelectionNode->m_pRenderObject = refs.FindObject(kSelectionName);
    // The overlay nodes are children of the map node and are not queued by themselves.
    if (YFSceneServices* scene = GetSceneServices())
        scene->QueueSceneNode(m_pMapNode.get(), yf::math::MatrixIdentity());
    return 1;
}

// The height map belongs to the landscape object, so the pointer is good only until that object is
// replaced or unloaded.
YFHeightMap* GetLandscapeHeightMap() {
    YFRenderObject* object = YFRenderObjectReferenceManager::Instance().FindObject(kLandscapeName);
    return object ? object->m_pHeightMap.get() : nullptr;
}

// Hides the model rather than the grid node, so it works without a YFLandscape at hand; it does
// nothing while no grid is built.
void SetGridObjectVisible(bool show) {
    YFRenderObject* object = YFRenderObjectReferenceManager::Instance().FindObject(kGridName);
    if (!object || object->m_models.empty() || !object->m_models[0])
        return;
    object->m_models[0]->m_hidden = !show;
}
