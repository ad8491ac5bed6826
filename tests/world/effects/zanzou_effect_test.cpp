// The after-image: the curve smoothing, the marker points sampled from a model tree, the
// flip-book built from them, its frame clock and end, and the one a character makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character_fixture.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/vertex_array.h"
#include "root_fixture.h"
#include "world/characters/character_object.h"
#include "world/effects/subdivide_curve.h"
#include "world/effects/zanzou_effect.h"

namespace {

using yf::math::Vector3;

TEST(CurveSubdivisionTest, PiecesThroughEveryPoint) {
    std::vector<Vector3> out{Vector3(9, 9, 9)};
    EXPECT_EQ(SubdivideCurve({Vector3()}, &out, 0), -1);
    EXPECT_EQ(SubdivideCurve({}, &out, 4), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(SubdivideCurve({Vector3(1, 2, 3)}, &out, 4), 1);
    EXPECT_EQ(out, (std::vector<Vector3>{Vector3(1, 2, 3)}));

    out.clear();
    SubdivideCurve({Vector3(0, 0, 0), Vector3(4, 8, 0)}, &out, 4);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1], Vector3(1, 2, 0));
    EXPECT_EQ(out[4], Vector3(4, 8, 0));

    const Vector3 p0(0, 0, 0), p1(10, 0, 0), p2(10, 10, 5);
    out.clear();
    SubdivideCurve({p0, p1, p2}, &out, 4);
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], p0);
    EXPECT_EQ(out[4], p1);
    EXPECT_EQ(out[8], p2);
    for (int j = 1; j < 4; ++j) {
        const float s = static_cast<float>(j) / 4.0f;
        EXPECT_EQ(out[static_cast<size_t>(j)], yf::math::CatmullRom(p1, p0, p1, p2, s));
        EXPECT_EQ(out[static_cast<size_t>(4 + j)], yf::math::CatmullRom(p0, p1, p2, p1, s));
    }
}

// A model of one indexed mesh whose first triangle has its corners at the points; `indices`
// index values (the marker points are the first up to three).
std::unique_ptr<YFRenderModel> MarkerModel(const std::string& name, std::vector<Vector3> corners,
                                           int indices) {
    auto array = std::make_unique<YFVertexArray>();
    array->m_indexed = true;
    for (const Vector3& c : corners) {
        yf::LitVertex v{c.x, c.y, c.z, 0, 1, 0, 0xFFFFFFFFu, 0, 0};
        const auto* bytes = reinterpret_cast<const uint8_t*>(&v);
        array->m_vertexData.insert(array->m_vertexData.end(), bytes, bytes + sizeof v);
    }
    for (int i = 0; i < indices; ++i) {
        const auto index = static_cast<uint16_t>(i % static_cast<int>(corners.size()));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&index);
        array->m_indexData.insert(array->m_indexData.end(), bytes, bytes + 2);
    }
    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_pVertexArray = std::move(array);
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = name;
    model->ParseNameFlags();
    model->m_matrices.Set("base", YFMatrixItem(yf::math::MatrixIdentity()));
    model->m_meshes.push_back(std::move(mesh));
    return model;
}

TEST(ZanzouCollectorTest, MarkerPointsOfZanzouModels) {
    // A body whose child is a hidden marker (tip at y 5, hilt at y 1) moved up by 10; a hidden
    // plain model hides its subtree, markers included.
    auto body = MarkerModel("body", {Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0)}, 3);
    body->m_matrices.Set("base", YFMatrixItem(yf::math::MatrixTranslation(0, 10, 0)));
    body->m_children.push_back(
        MarkerModel("blade_yf_zanzou_hide_fy", {Vector3(0, 5, 0), Vector3(1, 3, 0), Vector3(0, 1, 0)}, 6));
    auto hidden = MarkerModel("cloak_yf_hide_fy", {Vector3(), Vector3(), Vector3()}, 3);
    hidden->m_children.push_back(MarkerModel("x_yf_zanzou_fy", {Vector3(), Vector3(), Vector3()}, 3));
    body->m_children.push_back(std::move(hidden));
    YFRenderObject object;
    object.m_animNames.emplace_back("base");
    object.m_models.push_back(std::move(body));
    YFSceneNode root, node;
    root.AddChild(&node);
    node.m_pRenderObject = &object;
    node.m_strAnimName = "walk"; // not an animation of the object: "base"
    node.m_matLocal = yf::math::MatrixTranslation(100, 0, 0);
    node.m_bVisible = false; // sampled all the same

    YFZanzouCollector collector;
    collector.TraverseNode(&root, yf::math::MatrixTranslation(7, 7, 7), true);
    EXPECT_EQ(collector.m_nPointsPerSnapshot, 3);
    ASSERT_EQ(collector.m_points[0].size(), 1u);
    // The root takes the matrix given, not its own local matrix.
    EXPECT_EQ(collector.m_points[0][0], Vector3(107, 22, 7));
    EXPECT_EQ(collector.m_points[1][0], Vector3(108, 20, 7));
    EXPECT_EQ(collector.m_points[2][0], Vector3(107, 18, 7));

    // One index gives one point a snapshot, two give two.
    for (const int indices : {1, 2}) {
        YFZanzouCollector one;
        auto marker = MarkerModel("m_yf_zanzou_fy", {Vector3(), Vector3(1, 1, 1)}, indices);
        one.CollectModel(nullptr, *marker, "base", yf::math::MatrixIdentity(), 0);
        EXPECT_EQ(one.m_nPointsPerSnapshot, indices);
    }
}

class ZanzouEffectTest : public roottest::EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
    }
    YFRenderObjectReferenceManager& Refs() { return YFRenderObjectReferenceManager::Instance(); }
};

// Three snapshots of a blade sweeping evenly: nine points a curve, 16 triangles, 42 frames.
TEST_F(ZanzouEffectTest, FlipBookOfTheRibbon) {
    YFZanzouEffect effect;
    effect.m_collector.m_nPointsPerSnapshot = 3;
    for (int s = 0; s < 3; ++s) {
        effect.m_collector.m_points[0].push_back(Vector3(static_cast<float>(s) * 8, 10, 0));
        effect.m_collector.m_points[1].push_back(Vector3(static_cast<float>(s) * 8, 5, 0));
        effect.m_collector.m_points[2].push_back(Vector3(static_cast<float>(s) * 8, 2, 0));
    }
    effect.Build(42);
    ASSERT_TRUE(effect.m_bBuilt);
    YFRenderObject* object = Refs().FindObject(effect.m_strName);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(effect.m_strName.rfind("zanzou_", 0), 0u);
    EXPECT_EQ(Refs().GetRefCount(Refs().GetEffectCategory(), effect.m_strName, "base"), 1);
    const YFRenderModel& model = *object->m_models[0];
    EXPECT_EQ(model.m_name, "zanzou_yf_gw_pd_tp_fy");
    EXPECT_TRUE(model.m_translucentPerTriangle);
    const YFRenderMesh& mesh = *model.m_meshes[0];
    EXPECT_EQ(mesh.m_triangleCount, 16);
    const auto& frames = mesh.m_vertexAnims.Find("base")->m_frames;
    ASSERT_EQ(frames.size(), 42u);

    auto vertex = [&](size_t frame, int i) {
        return reinterpret_cast<const yf::LitVertex*>(frames[frame]->m_vertexData.data())[i];
    };
    EXPECT_EQ(frames[0]->VertexCount(), 18);
    EXPECT_EQ(frames[0]->IndexCount(), 48);
    EXPECT_EQ(frames[0]->m_triangleCentres.size(), 16u);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(vertex(0, 2 * j).diffuse, 0u) << j; // nothing has passed yet
        EXPECT_EQ(vertex(0, 2 * j + 1).diffuse, 0x0080FF80u);
    }
    EXPECT_FLOAT_EQ(vertex(0, 1).y, 2.0f); // the near edge runs along the last point
    // The stretch at snapshot 0: fading in, brightest at frame 10, gone at 20; the fastest
    // stretch of the curve shines fully.
    const uint32_t h = vertex(10, 0).diffuse >> 24;
    EXPECT_GT(h, 0u);
    EXPECT_EQ(vertex(10, 0).diffuse & 0x00FFFFFFu, 0x00A03020u);
    EXPECT_EQ(vertex(1, 0).diffuse >> 24, h / 10);
    EXPECT_EQ(vertex(9, 0).diffuse >> 24, 9 * h / 10);
    EXPECT_EQ(vertex(19, 0).diffuse >> 24, h / 10);
    EXPECT_EQ(vertex(20, 0).diffuse, 0u);
    uint32_t brightest = 0;
    for (int j = 0; j < 8; ++j)
        brightest = std::max(brightest, vertex(static_cast<size_t>(j / 4 + 10), 2 * j).diffuse >> 24);
    EXPECT_EQ(brightest, 255u);
    // The last point has no stretch after it: never bright.
    EXPECT_EQ(vertex(10, 16).diffuse, 0x00A03020u);

    // Built again, the old object goes; deleted, the new one too.
    const std::string name = effect.m_strName;
    effect.Build(1);
    EXPECT_EQ(Refs().FindObject(name)->m_models[0]->m_meshes[0]->m_vertexAnims.Find("base")->m_frames.size(),
              1u);
}

TEST_F(ZanzouEffectTest, NothingBuiltWithoutTwoPointsAndTheFramesCountFromTheStart) {
    YFZanzouEffect one;
    one.m_collector.m_nPointsPerSnapshot = 1;
    one.m_collector.m_points[0].push_back(Vector3());
    one.Build(42);
    EXPECT_FALSE(one.m_bBuilt);
    EXPECT_EQ(Refs().FindObject(one.m_strName), nullptr);

    const double now = m_engine->GetMotionTime();
    one.m_fTime = static_cast<float>(now - 1.0);
    EXPECT_EQ(one.Update(), 1);
    EXPECT_NEAR(one.GetNode()->m_nFrame, 30, 1);
    EXPECT_EQ(one.GetNode()->m_strAnimName, "base");
    one.m_fTime = static_cast<float>(now - 2.99);
    one.Update();
    EXPECT_FALSE(one.IsFinished());
    one.m_fTime = static_cast<float>(now - 3.01);
    one.Update();
    EXPECT_TRUE(one.IsFinished());
    one.GetNode()->m_nFrame = -5;
    one.Update(); // finished: the node keeps its frame
    EXPECT_EQ(one.GetNode()->m_nFrame, -5);
}

// A character makes its after-image with its weapon colours from the start given, and drops it.
class CharacterAfterImageTest : public roottest::CharacterTest {};

TEST_F(CharacterAfterImageTest, ACharacterMakesItsAfterImage) {
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    auto* object = new YFRenderObject();
    object->m_animNames.emplace_back("base");
    object->m_models.push_back(
        MarkerModel("edge_yf_zanzou_fy", {Vector3(0, 9, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)}, 3));
    refs.GetObjects().Add(object, "edge");
    roottest::AddSequence(m_engine->m_gameData, "stand", 30.0f, true, {{"edge", "base", 0, 30, 0, 0, true}});
    YFCharacterObject* character = AddCharacter("hero", yf::math::Vector3(5, 0, 0));
    character->SetBaseAnimation("stand", 0.0);
    character->m_dwWeaponFarColor = 0x00112233;
    const double start = m_engine->GetMotionTime();
    character->AddAfterImage(start, 0.09);
    auto* afterImage = dynamic_cast<YFZanzouEffect*>(character->m_pAfterImage);
    ASSERT_NE(afterImage, nullptr);
    EXPECT_TRUE(afterImage->m_bBuilt);
    ASSERT_EQ(afterImage->m_collector.m_points[0].size(), 3u);
    EXPECT_EQ(afterImage->m_collector.m_points[0][0], Vector3(0, 9, 0)); // in the main node's space
    EXPECT_EQ(afterImage->m_dwFarColor, 0x00112233u);
    EXPECT_EQ(afterImage->m_dwNearColor, 0x0080FF80u);
    EXPECT_FLOAT_EQ(afterImage->m_fTime, static_cast<float>(start));
    EXPECT_EQ(m_engine->m_effects.FindByName("zanzou_hero"), afterImage);
    EXPECT_EQ(afterImage->GetNode()->GetParent(), character->GetMainNode());
    const std::string name = afterImage->m_strName;
    ASSERT_TRUE(m_engine->m_characters.Delete(character));
    EXPECT_EQ(refs.FindObject(name), nullptr);
}

} // namespace
