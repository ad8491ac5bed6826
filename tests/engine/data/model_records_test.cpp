#include <gtest/gtest.h>

#include "byte_builder.h"
#include "engine/model/height_map.h"
#include "engine/model/render_object.h"
#include "engine_fixtures.h"

using namespace yf::test;

namespace {

const YFRenderModel& Body(const YFRenderObject& o) {
    return *o.m_models.at(0);
}
const YFRenderModel& Arm(const YFRenderObject& o) {
    return *o.m_models.at(0)->m_children.at(0);
}
const YFRenderMesh& BodyMesh(const YFRenderObject& o) {
    return *Body(o).m_meshes.at(0);
}

ByteBuilder& Identity(ByteBuilder& b) {
    for (int i = 0; i < 16; ++i)
        b.F32(i % 5 == 0 ? 1.0f : 0.0f);
    return b;
}

// A model record with one mesh record given raw, and nothing else.
std::vector<uint8_t> ObjectWithMeshBytes(const std::vector<uint8_t>& meshRecord) {
    ByteBuilder b;
    b.Str("YFRENDOBJ2").Str("obj").Str("").I32(0).I32(1);
    b.Str("YFRENDERMODEL").Str("m").Str("").I32(0).I32(0).I32(1).Raw(meshRecord).I32(0).F32(0).F32(0).F32(0);
    Identity(b).U8(1);
    return b.Bytes();
}

// A mesh record of one triangle; version 1 leaves out the wrap byte.
std::vector<uint8_t> TriangleMesh(bool version1, uint8_t useVertexAnim, int32_t triangles = 1) {
    ByteBuilder b;
    b.Str(version1 ? "YFRENDERMESH" : "YFRENDERMESH2").I32(0).I32(0).Str("").U8(useVertexAnim).U8(0).U8(0);
    if (!version1)
        b.U8(0);
    b.I32(triangles).Str("").U8(0);
    b.Str("YFVERTEXARRAY").U8(1).U8(0).I32(3 * 36).Fill(0, 3 * 36).I32(0).F32(0).F32(0).F32(0);
    b.I32(1).F32(0).F32(0).F32(0);
    return b.Bytes();
}

TEST(ModelRecords, WrittenObjectReadsBackEqual) {
    auto original = SampleObject("hero", "walk");
    original->m_pHeightMap = std::make_unique<YFHeightMap>();
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {0, 10, 10};
    original->m_pHeightMap->SetTriangles({YFHeightTriangle(a, b, c)});
    // Every transfer of a mesh record turns its use of vertex animations on, storing included;
    // the second store is what a read copy gives back.
    StoreRecord(*original);
    const std::vector<uint8_t> bytes = StoreRecord(*original);

    YFRenderObject copy;
    ASSERT_EQ(LoadObject(bytes, copy), 1);
    // Written again, the copy gives the same bytes: every stored field came back.
    EXPECT_EQ(StoreRecord(copy), bytes);
    EXPECT_EQ(copy.m_name, "hero");
    EXPECT_EQ(copy.m_secondText, "second");
    ASSERT_EQ(copy.m_animNames.size(), 1u);
    EXPECT_EQ(copy.m_animNames[0].m_name, "walk");
    EXPECT_EQ(Arm(copy).m_animSources.Find("walk")->m_matrices.size(), 3u);
    EXPECT_EQ(BodyMesh(copy).m_vertexAnims.Find("walk")->m_frames.size(), 2u);
    EXPECT_EQ(BodyMesh(copy).m_triangleCount, 12);
    EXPECT_EQ(BodyMesh(copy).m_pVertexArray->m_vertexDataLength, 24 * 36);
    EXPECT_EQ(BodyMesh(copy).m_pVertexArray->m_indexDataLength, 36 * 2);
    EXPECT_EQ(BodyMesh(copy).m_storedValue, 7);
    EXPECT_EQ(Body(copy).m_storedPoint.z, 3.0f);
    float height = 0;
    ASSERT_TRUE(copy.m_pHeightMap);
    EXPECT_TRUE(copy.m_pHeightMap->GetHeight(2, 2, height));
    EXPECT_FLOAT_EQ(height, 2.0f);
    // Reading parses the render flags of the names.
    EXPECT_TRUE(Body(copy).m_twoSided);
    EXPECT_EQ(Arm(copy).m_attachPoint, "hand");
}

TEST(ModelRecords, EmptyObjectHasTheRecordLayout) {
    YFRenderObject object;
    object.m_name = "n";
    ByteBuilder expected;
    expected.Str("YFRENDOBJ2").Str("n").Str("").I32(0).I32(0);
    Identity(expected).U8(1); // world matrix, then the null marker of the height map
    EXPECT_EQ(StoreRecord(object), expected.Bytes());
}

TEST(ModelRecords, MeshRecordLayoutAndVersionOne) {
    // Version 1 has no wrap byte; a new mesh keeps wrap true. The use byte 0 reads as true.
    YFRenderObject object;
    ASSERT_EQ(LoadObject(ObjectWithMeshBytes(TriangleMesh(true, 0)), object), 1);
    const YFRenderMesh& mesh = *object.m_models[0]->m_meshes[0];
    EXPECT_TRUE(mesh.m_wrapTexture);
    EXPECT_TRUE(mesh.m_useVertexAnim);
    // Stored again it is version 2 with the wrap byte (1) and the use byte (1).
    std::vector<uint8_t> expected = TriangleMesh(false, 1);
    expected[4 + 13 + 4 + 4 + 4 + 1 + 1 + 1] = 1; // the wrap byte follows the two flag bytes
    EXPECT_EQ(StoreRecord(object), ObjectWithMeshBytes(expected));
}

TEST(ModelRecords, CodeBuiltMeshDoesNotUseVertexAnimationsUntilRead) {
    auto object = SampleObject("hero", "walk");
    EXPECT_FALSE(BodyMesh(*object).m_useVertexAnim);
    const YFVertexArray* base = BodyMesh(*object).m_pVertexArray.get();
    EXPECT_EQ(BodyMesh(*object).GetFrameVertexArray("walk", 1), base);
    YFRenderObject copy;
    LoadObject(StoreRecord(*object), copy);
    const YFRenderMesh& mesh = BodyMesh(copy);
    EXPECT_EQ(mesh.GetFrameVertexArray("walk", 1), mesh.m_vertexAnims.Find("walk")->m_frames[1].get());
    // Past the last frame the last one shows; a negative frame or another animation shows the base.
    EXPECT_EQ(mesh.GetFrameVertexArray("walk", 9), mesh.m_vertexAnims.Find("walk")->m_frames[1].get());
    EXPECT_EQ(mesh.GetFrameVertexArray("walk", -1), mesh.m_pVertexArray.get());
    EXPECT_EQ(mesh.GetFrameVertexArray("run", 0), mesh.m_pVertexArray.get());
}

TEST(ModelRecords, UnknownMeshTagFailsTheLoad) {
    // Without the refusal the model reader would go on inside the mesh record, out of step.
    std::vector<uint8_t> mesh = TriangleMesh(false, 1);
    ByteBuilder b;
    b.Str("YFRENDERMESH3");
    mesh.erase(mesh.begin(), mesh.begin() + 4 + 13);
    mesh.insert(mesh.begin(), b.Bytes().begin(), b.Bytes().end());
    YFRenderObject object;
    EXPECT_THROW(LoadObject(ObjectWithMeshBytes(mesh), object), YFFileException);

    YFRenderMesh alone;
    MemoryFile in = MemoryFile::ForReading(ByteBuilder().Str("YFRENDERMODEL").Bytes());
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    EXPECT_EQ(alone.Serialize(archive), -1);
}

// Geometry whose counts or indices do not fit is refused when it is read.
struct BadGeometry {
    const char* what;
    void (*spoil)(YFRenderMesh& mesh);
};

const BadGeometry kBadGeometry[] = {
    {"vertex data cut mid-vertex", [](YFRenderMesh& m) { m.m_pVertexArray->m_vertexData.pop_back(); }},
    {"index beyond the vertices", [](YFRenderMesh& m) { m.m_pVertexArray->m_indexData[4] = 200; }},
    {"index data not whole triangles",
     [](YFRenderMesh& m) {
         auto& indices = m.m_pVertexArray->m_indexData;
         indices.erase(indices.end() - 2, indices.end());
     }},
    {"more triangles than indices", [](YFRenderMesh& m) { m.m_triangleCount = 13; }},
    {"negative triangle count", [](YFRenderMesh& m) { m.m_triangleCount = -1; }},
    {"more triangles than vertices, not indexed",
     [](YFRenderMesh& m) {
         m.m_pVertexArray->m_indexed = false; // 24 vertices hold 8 triangles, not 12
     }},
    {"fewer centres than triangles", [](YFRenderMesh& m) { m.m_pVertexArray->m_triangleCentres.pop_back(); }},
    {"vertex-animation frame too small",
     [](YFRenderMesh& m) { m.m_vertexAnims.Find("walk")->m_frames[1]->m_indexData.resize(6); }},
};

TEST(ModelRecords, GeometryThatDoesNotFitIsRefused) {
    for (const BadGeometry& bad : kBadGeometry) {
        SCOPED_TRACE(bad.what);
        auto object = SampleObject("hero", "walk");
        bad.spoil(*object->m_models[0]->m_meshes[0]);
        const std::vector<uint8_t> bytes = StoreRecord(*object);
        YFRenderObject copy;
        EXPECT_THROW(LoadObject(bytes, copy), YFFileException);
    }
    // The unspoilt object loads.
    YFRenderObject copy;
    EXPECT_EQ(LoadObject(StoreRecord(*SampleObject("hero", "walk")), copy), 1);
}

TEST(ModelRecords, NegativeListCountIsRefused) {
    ByteBuilder b;
    b.Str("YFRENDOBJ2").Str("obj").Str("").I32(-1);
    YFRenderObject object;
    EXPECT_THROW(LoadObject(b.Bytes(), object), YFFileException);
}

TEST(ModelRecords, AnimationFileMergesIntoTheBase) {
    YFRenderObject object;
    LoadObject(StoreRecord(*SampleObject("hero")), object);
    auto walk = SampleObject("hero", "walk");
    ASSERT_EQ(LoadObject(StoreRecord(*walk), object, "walk"), 1);
    ASSERT_EQ(object.m_animNames.size(), 2u);
    EXPECT_EQ(object.m_animNames[0].m_name, "base");
    EXPECT_EQ(object.m_animNames[1].m_name, "walk");
    EXPECT_TRUE(Arm(object).m_animSources.Find("walk"));
    EXPECT_TRUE(BodyMesh(object).m_vertexAnims.Find("walk"));
    YFMatrixItem m;
    ASSERT_TRUE(Arm(object).m_matrices.Get("walk", m));
    EXPECT_EQ(m.m_matrix, Translation(9, 9, 9));
    EXPECT_TRUE(Arm(object).m_matrices.Get("base", m)); // kept from the base file

    // A second animation joins the first.
    auto attack = SampleObject("hero", "attack");
    LoadObject(StoreRecord(*attack), object, "attack");
    EXPECT_EQ(object.m_animNames.size(), 3u);
    EXPECT_TRUE(Arm(object).m_animSources.Find("walk"));
    EXPECT_TRUE(Arm(object).m_animSources.Find("attack"));
}

TEST(ModelRecords, SelectModeTakesOnlyWhatItIsAskedFor) {
    YFRenderObject object;
    LoadObject(StoreRecord(*SampleObject("hero", "walk")), object);
    YFRenderModelAnimSrc* kept = Arm(object).m_animSources.Find("walk");

    // A name the file does not hold adds nothing.
    LoadObject(StoreRecord(*SampleObject("hero", "walk")), object, "jump");
    EXPECT_EQ(object.m_animNames.size(), 1u);
    EXPECT_FALSE(Arm(object).m_animSources.Find("jump"));

    // A name the object holds keeps its source; its matrix is replaced by the file's.
    auto other = SampleObject("hero", "walk");
    other->m_models[0]->m_children[0]->m_matrices.Set("walk", YFMatrixItem(Translation(4, 4, 4)));
    LoadObject(StoreRecord(*other), object, "walk");
    EXPECT_EQ(Arm(object).m_animSources.Find("walk"), kept);
    YFMatrixItem m;
    Arm(object).m_matrices.Get("walk", m);
    EXPECT_EQ(m.m_matrix, Translation(4, 4, 4));
    EXPECT_EQ(object.m_animNames.size(), 1u);
}

TEST(ModelRecords, MergeAppendsModelsAndLeavesSurplusOnes) {
    YFRenderObject object;
    LoadObject(StoreRecord(*SampleObject("hero")), object);
    auto bigger = SampleObject("hero", "walk");
    auto extra = std::make_unique<YFRenderModel>();
    extra->m_name = "extra";
    bigger->m_models.push_back(std::move(extra));
    LoadObject(StoreRecord(*bigger), object, "walk");
    ASSERT_EQ(object.m_models.size(), 2u);
    EXPECT_EQ(object.m_models[1]->m_name, "extra");

    auto smaller = SampleObject("hero", "attack");
    smaller->m_models[0]->m_meshes[0]->m_textureName = "other.pic";
    LoadObject(StoreRecord(*smaller), object, "attack");
    EXPECT_EQ(object.m_models.size(), 2u); // the surplus model stays
    EXPECT_EQ(BodyMesh(object).m_textureName, "other.pic");
}

TEST(ModelRecords, DuplicateSourceNameKeepsTheSecond) {
    auto object = SampleObject("hero");
    YFRenderModel& arm = *object->m_models[0]->m_children[0];
    // Two sources under one name cannot be built in memory; write the pair twice by hand.
    auto source = std::make_unique<YFRenderModelAnimSrc>();
    source->m_matrices.push_back(Translation(1, 1, 1));
    arm.m_animSources.Add(source.release(), "walk");
    auto second = std::make_unique<YFRenderModelAnimSrc>();
    second->m_matrices.push_back(Translation(2, 2, 2));
    second->m_matrices.push_back(Translation(3, 3, 3));
    arm.m_animSources.Add(second.release(), "walk2");
    std::vector<uint8_t> bytes = StoreRecord(*object);
    // Rename "walk2" to "walk" in the bytes: same length prefix changes, so rebuild the string.
    const std::string from = std::string("\x05\0\0\0walk2", 9), to = std::string("\x04\0\0\0walk", 8);
    std::string text(bytes.begin(), bytes.end());
    text.replace(text.find(from), from.size(), to);
    YFRenderObject copy;
    LoadObject(std::vector<uint8_t>(text.begin(), text.end()), copy);
    EXPECT_EQ(Arm(copy).m_animSources.GetCount(), 1);
    EXPECT_EQ(Arm(copy).m_animSources.Find("walk")->m_matrices.size(), 2u);
}

TEST(ModelRecords, FrameMatrices) {
    auto object = SampleObject("hero", "walk");
    const YFRenderModel& arm = *object->m_models[0]->m_children[0];
    yf::math::Matrix m;
    ASSERT_TRUE(arm.GetFrameMatrix("walk", 1, &m));
    EXPECT_EQ(m, Translation(1, 1, 0));
    arm.GetFrameMatrix("walk", 99, &m); // past the end: the last frame
    EXPECT_EQ(m, Translation(1, 2, 0));
    arm.GetFrameMatrix("run", 0, &m); // no source, no matrix of the name: "base"
    EXPECT_EQ(m, Translation(1, 0, 0));

    YFRenderModel bare;
    EXPECT_FALSE(bare.GetFrameMatrix("walk", 0, &m)); // nothing applies: not drawn
    bare.m_matrices.Set("default", YFMatrixItem(Translation(5, 0, 0)));
    EXPECT_TRUE(bare.GetFrameMatrix("walk", 0, &m));
    EXPECT_EQ(m, Translation(5, 0, 0));
    auto empty = std::make_unique<YFRenderModelAnimSrc>();
    bare.m_animSources.Add(empty.release(), "walk");
    bare.GetFrameMatrix("walk", 3, &m);
    EXPECT_EQ(m, yf::math::MatrixIdentity());
}

TEST(ModelRecords, RemoveAnimationClearsTheTree) {
    auto object = SampleObject("hero", "walk");
    for (auto& model : object->m_models)
        model->RemoveAnimation("walk");
    object->RemoveAnimName("walk");
    EXPECT_TRUE(object->m_animNames.empty());
    EXPECT_FALSE(Arm(*object).m_animSources.Find("walk"));
    YFMatrixItem m;
    EXPECT_FALSE(Arm(*object).m_matrices.Get("walk", m));
    EXPECT_TRUE(Arm(*object).m_matrices.Get("base", m));
    EXPECT_FALSE(BodyMesh(*object).m_vertexAnims.Find("walk"));
}

} // namespace
