// The four marks of a character (selection ring, blob shadow, emotion billboard, condition
// icons): their geometry, colours and textures, their places in the engine's effect registry
// and under the character, and the effects a character carries at attach points.
#include <cmath>

#include "character_fixture.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/vertex_array.h"
#include "engine/render/texture_manager.h"
#include "world/characters/billboard_effect.h"
#include "world/characters/char_cond_effect.h"
#include "world/characters/char_sel_effect.h"
#include "world/characters/char_shadow_effect.h"

namespace roottest {
namespace {

const yf::LitVertex* Vertices(const YFVertexArray* array) {
    return reinterpret_cast<const yf::LitVertex*>(array->m_vertexData.data());
}

YFRenderMesh* MeshOf(const std::string& name) {
    YFRenderObject* object = YFRenderObjectReferenceManager::Instance().FindObject(name);
    return object ? object->m_models.at(0)->m_meshes.at(0).get() : nullptr;
}

uint32_t Alpha(uint32_t colour) {
    return colour >> 24;
}

using CharacterMarksTest = CharacterTest;

TEST_F(CharacterMarksTest, SelectionRingTurnsAndPulses) {
    YFCharSelEffect ring;
    ring.Build(0.0f, 7); // untextured for a kind other than 1 to 4
    YFRenderMesh* mesh = MeshOf(ring.m_strName);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_textureName, "");
    EXPECT_FALSE(mesh->m_buildDeviceBuffers);
    YFRenderObject* object = ring.GetNode()->m_pRenderObject;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_models[0]->m_blendMode, 2); // additive
    EXPECT_TRUE(object->m_models[0]->m_twoSided);

    ring.FillVertices(0.0f);
    ASSERT_EQ(ring.m_pVertexArray->m_vertexData.size(), 6912u);
    EXPECT_EQ(mesh->m_triangleCount, 64);
    EXPECT_EQ(ring.m_pVertexArray->m_triangleCentres.size(), 64u);
    const yf::LitVertex* v = Vertices(ring.m_pVertexArray);
    EXPECT_EQ(Alpha(v[0].diffuse), 0x7Fu);
    // Side 0 starts at u 0 on the ground at angle 0 (+z); the last side's u is 31/32.
    EXPECT_EQ(v[2].u, 0.0f);
    EXPECT_NEAR(v[2].z, 10.0f, 1e-4f);
    EXPECT_EQ(v[2].y, 0.0f);
    EXPECT_EQ(v[0].y, 15.0f);
    EXPECT_NEAR(v[31 * 6 + 2].u, 31.0f / 32.0f, 1e-4f);
    ring.FillVertices(0.5f);
    EXPECT_EQ(Alpha(Vertices(ring.m_pVertexArray)[0].diffuse), 191u);
    ring.FillVertices(1.0f);
    EXPECT_EQ(Alpha(Vertices(ring.m_pVertexArray)[0].diffuse), 255u);
    // Two seconds later the texture has turned by a quarter.
    ring.FillVertices(2.0f);
    EXPECT_NEAR(Vertices(ring.m_pVertexArray)[2].u, 0.25f, 1e-4f);
    // The band is shaped once and then only turned and coloured in place: the same bytes as a
    // band shaped whole at that time.
    const std::vector<uint8_t> turned = ring.m_pVertexArray->m_vertexData;
    ring.m_pVertexArray->m_vertexData.clear();
    ring.FillVertices(2.0f);
    EXPECT_EQ(ring.m_pVertexArray->m_vertexData, turned);
    EXPECT_EQ(ring.m_pVertexArray->m_triangleCentres.size(), 64u);

    // Its own kind again changes only the start time; another kind rebuilds with its picture.
    ring.Build(3.0f, 7);
    EXPECT_EQ(ring.GetNode()->m_pRenderObject, object);
    EXPECT_EQ(ring.m_fStartTime, 3.0f);
    ring.Build(3.0f, 4);
    EXPECT_EQ(MeshOf(ring.m_strName)->m_textureName, "charattack.pic");
}

TEST_F(CharacterMarksTest, ShadowLiesOnTheGroundUnderTheCharacter) {
    UseGround(Square(-30.0f, -30.0f, 30.0f, 30.0f, 2.0f, 2.0f));
    YFCharacterObject* c = AddCharacter("hero", math::Vector3(4.0f, 0.0f, 4.0f));
    m_engine->m_fShadowDirection = 0.0f;
    YFCharShadowEffect* shadow = c->m_pShadow;
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->GetNode()->m_bSkipParent);
    EXPECT_EQ(shadow->GetNode()->GetParent(), c->GetMainNode());
    EXPECT_EQ(shadow->m_fSize, 12.0f);
    shadow->FillVertices(0.0f);
    ASSERT_TRUE(shadow->m_bGeometryValid);
    const YFVertexArray* array = shadow->m_pVertexArray;
    ASSERT_EQ(array->VertexCount(), 6);
    const yf::LitVertex* v = Vertices(array);
    EXPECT_EQ(Alpha(v[0].diffuse), 240u);
    EXPECT_FLOAT_EQ(v[0].y, 2.15f); // lifted off the ground
    // Corner (-30, -30): u and v by the distance from the character in shadow sizes.
    EXPECT_FLOAT_EQ(v[0].u, (-34.0f / 12.0f) + 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, (-34.0f / 12.0f) + 0.6f);

    // Standing still only the alpha changes, on the same vertex data.
    const uint8_t* data = array->m_vertexData.data();
    shadow->FillVertices(0.5f);
    EXPECT_EQ(array->m_vertexData.data(), data);
    EXPECT_EQ(Alpha(Vertices(array)[0].diffuse), 200u);
    // A character that does not follow the ground, or is hidden, casts none.
    c->m_bFollowMapHeight = false;
    shadow->FillVertices(0.5f);
    EXPECT_EQ(MeshOf(shadow->m_strName)->m_triangleCount, 0);
    EXPECT_TRUE(array->m_vertexData.empty());
    c->m_bFollowMapHeight = true;
    c->m_bVisible = false;
    shadow->FillVertices(0.5f);
    EXPECT_FALSE(shadow->m_bGeometryValid);
    c->m_bVisible = true;
    shadow->FillVertices(0.5f);
    EXPECT_TRUE(shadow->m_bGeometryValid);

    // Showing it again makes a new one; exactly one shadow stays registered.
    c->ShowShadow();
    EXPECT_NE(c->m_pShadow, nullptr);
    int shadows = 0;
    for (int32_t i = 0; i < m_engine->m_effects.GetCount(); ++i)
        shadows += dynamic_cast<YFCharShadowEffect*>(m_engine->m_effects.GetAt(i)) ? 1 : 0;
    EXPECT_EQ(shadows, 1);
}

TEST_F(CharacterMarksTest, BillboardShowsOneCellFacingTheCamera) {
    WritePicturePack({{"deco\\wide.pic", SolidPic(128, 64, 0xFFFFFF)}});
    YFCamera* camera = m_engine->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->m_vDirection = math::Vector3(0.0f, 0.0f, 1.0f);
    YFBillboardEffect icon;
    icon.Build("deco", "wide.pic", 0.0f, 10.0f, 0.0f, 4.0f, 2.0f, 1.0f, -3.0f, 0.0f, 0.0f, 32.0f, 32.0f);
    ASSERT_NE(icon.m_nTextureId, 0);
    EXPECT_TRUE(icon.GetNode()->m_bTranslationOnly);
    icon.FillVertices(0.0f);
    const yf::LitVertex* v = Vertices(icon.m_pVertexArray);
    ASSERT_EQ(icon.m_pVertexArray->VertexCount(), 6);
    // Top left: 1 to the right (+x) and 3 up from the anchor; 4 wide, 2 high.
    EXPECT_NEAR(v[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(v[0].y, 13.0f, 1e-5f);
    EXPECT_NEAR(v[5].x, 5.0f, 1e-5f);
    EXPECT_NEAR(v[5].y, 11.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[5].u, 0.25f);
    EXPECT_FLOAT_EQ(v[5].v, 0.5f);
    // Unchanged look direction: nothing rewritten.
    icon.m_pVertexArray->m_vertexData[0] ^= 0xFF;
    icon.FillVertices(1.0f);
    EXPECT_NE(Vertices(icon.m_pVertexArray)[0].x, 1.0f);

    // Built again, it gives its earlier reference back; only the new object's mesh takes one
    // (meshes keep theirs for the life of the texture record).
    icon.Build("deco", "wide.pic", 0.0f, 10.0f, 0.0f, 4.0f, 2.0f, 1.0f, -3.0f, 0.0f, 0.0f, 32.0f, 32.0f);
    YFTextureRecord* record = m_refs.Get().GetTextureManager()->FindById(icon.m_nTextureId);
    ASSERT_NE(record, nullptr);
    const int32_t references = record->m_references;
    icon.Build("deco", "wide.pic", 0.0f, 10.0f, 0.0f, 4.0f, 2.0f, 1.0f, -3.0f, 0.0f, 0.0f, 32.0f, 32.0f);
    EXPECT_EQ(record->m_references, references + 1);

    // A picture the texture manager does not hold counts as 10 x 10 pixels.
    YFBillboardEffect missing;
    missing.Build("deco", "none.pic", 0, 0, 0, 1, 1, 0, 0, 0, 0, 5, 5);
    EXPECT_EQ(missing.m_nTextureId, 0);
    missing.FillVertices(0.0f);
    EXPECT_FLOAT_EQ(Vertices(missing.m_pVertexArray)[5].u, 0.5f);
}

TEST_F(CharacterMarksTest, ConditionIconsCircleAboveTheHost) {
    m_engine->GetCurrentCamera()->m_vDirection = math::Vector3(0.0f, 0.0f, 1.0f);
    YFCharCondEffect::Cell cell;
    ASSERT_EQ(YFCharCondEffect::GetIconCell(2, cell), 1);
    EXPECT_EQ(cell.u, 0.5f);
    EXPECT_EQ(cell.v, 1.0f);
    ASSERT_EQ(YFCharCondEffect::GetIconCell(5, cell), 1);
    EXPECT_EQ(cell.u, 0.25f);
    EXPECT_EQ(cell.v, 0.75f);
    EXPECT_EQ(YFCharCondEffect::GetIconCell(10, cell), -1);
    EXPECT_EQ(cell.u, 0.25f); // left as it was

    YFCharCondEffect icons;
    icons.Build(0.0f, {2, 5});
    icons.FillVertices(0.0f);
    ASSERT_EQ(icons.m_pVertexArray->VertexCount(), 12);
    const yf::LitVertex* v = Vertices(icons.m_pVertexArray);
    EXPECT_EQ(v[0].diffuse, 0xD0FFFFFFu);
    // Icon 0 at angle 0 (x = 5), icon 1 opposite (x = -5), both 17 up; at t = 0 the first is 4
    // wide.
    EXPECT_NEAR((v[0].x + v[5].x) * 0.5f, 5.0f, 1e-4f);
    EXPECT_NEAR((v[0].y + v[5].y) * 0.5f, 17.0f, 1e-4f);
    EXPECT_NEAR(v[5].x - v[0].x, 4.0f, 1e-4f);
    EXPECT_NEAR((v[6].x + v[11].x) * 0.5f, -5.0f, 1e-4f);
    EXPECT_EQ(v[0].u, 0.5f);
    EXPECT_EQ(v[1].v, 0.75f);
    EXPECT_EQ(icons.m_pVertexArray->m_centre, math::Vector3(0.0f, 17.0f, 0.0f));

    // A code without a cell leaves its place empty.
    icons.Build(0.0f, {3, 12});
    icons.FillVertices(0.0f);
    ASSERT_EQ(icons.m_pVertexArray->VertexCount(), 6);
    EXPECT_NEAR((Vertices(icons.m_pVertexArray)[0].x + Vertices(icons.m_pVertexArray)[5].x) * 0.5f, 5.0f,
                1e-4f);
}

TEST_F(CharacterMarksTest, CharacterMakesReplacesAndDropsItsMarks) {
    YFCharacterObject* c = AddCharacter("hero");
    c->ShowSelectionMark(9);
    ASSERT_NE(c->m_pSelectionMark, nullptr);
    EXPECT_EQ(c->m_pSelectionMark->m_nKind, 1);
    YFCharSelEffect* ring = c->m_pSelectionMark;
    c->ShowSelectionMark(3);
    EXPECT_EQ(c->m_pSelectionMark, ring); // made once, rebuilt for the new kind
    EXPECT_EQ(ring->m_nKind, 3);
    EXPECT_EQ(ring->GetNode()->GetParent(), c->GetMainNode());

    c->SetEmotion(6);
    ASSERT_NE(c->m_pEmotion, nullptr);
    EXPECT_EQ(c->m_pEmotion->m_strTextureFile, "sys_emot.pic");
    EXPECT_EQ(c->m_pEmotion->m_fCellX, 32.0f);
    EXPECT_EQ(c->m_pEmotion->m_fCellY, 32.0f);
    EXPECT_EQ(c->m_pEmotion->m_fWidth, 4.3f);
    c->SetEmotion(0);
    EXPECT_EQ(c->m_pEmotion, nullptr);

    c->SetConditionIconHeight(20.0f);
    c->SetConditionIcons({1, 4});
    ASSERT_NE(c->m_pConditionIcons, nullptr);
    EXPECT_EQ(c->m_pConditionIcons->m_fHeight, 20.0f);
    c->SetConditionIconRadius(7.0f);
    EXPECT_EQ(c->m_pConditionIcons->m_fRadius, 7.0f);
    c->SetConditionIcons({});
    EXPECT_EQ(c->m_pConditionIcons, nullptr);

    // Frames draw the marks through the effect hooks; deleting the character drops them all,
    // with their render objects.
    c->SetEmotion(2);
    c->SetConditionIcons({0});
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(m_engine->m_effects.GetCount(), 4);
    const std::string ringObject = ring->m_strName;
    EXPECT_NE(m_refs.Get().FindObject(ringObject), nullptr);
    ASSERT_TRUE(m_engine->m_characters.Delete(c));
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
    EXPECT_EQ(m_refs.Get().FindObject(ringObject), nullptr);
}

TEST_F(CharacterMarksTest, MarkNamesFollowOneRunningCounter) {
    YFCharSelEffect ring;
    YFCharShadowEffect shadow;
    const int first = std::atoi(ring.m_strName.substr(ring.m_strName.rfind('_') + 1).c_str());
    EXPECT_EQ(ring.m_strName.rfind("charsel_", 0), 0u);
    EXPECT_EQ(shadow.m_strName, "cshadow_" + std::to_string(first + 1));
}

TEST_F(CharacterMarksTest, EffectsHangAtAttachPointsOfTheModelOrTheWeapon) {
    YFCharacterObject* c = AddCharacter("hero");
    auto* spark = new YFEffectObject();
    auto* glow = new YFEffectObject();
    ASSERT_EQ(c->EmbedEffect("hand", spark, ""), 1);
    EXPECT_EQ(c->EmbedEffect("hand", spark, ""), -8);
    EXPECT_EQ(c->m_pChildNode->CollectChildrenAt("hand"), 1);
    EXPECT_EQ(c->m_pChildNode->GetCollectedChild(0), spark->GetNode());
    ASSERT_EQ(c->EmbedEffectToWeapon("tip", glow, "glow"), 1);
    EXPECT_EQ(c->m_pWeaponNode->CollectChildrenAt("tip"), 1);
    EXPECT_TRUE(Registered(spark) && Registered(glow));
    // An effect without a node cannot hang on the weapon.
    auto* bare = new YFEffectObject();
    bare->m_pNode.reset();
    EXPECT_EQ(c->EmbedEffectToWeapon("tip", bare, ""), -1);
    EXPECT_EQ(c->m_effects.FindIdOf(bare), 0);
    delete bare;
    c->m_pWeaponNode.reset();
    auto* late = new YFEffectObject();
    EXPECT_EQ(c->EmbedEffectToWeapon("tip", late, ""), -1);
    delete late;

    c->RemoveAllEffects();
    EXPECT_EQ(c->m_effects.GetCount(), 0);
    EXPECT_FALSE(Registered(spark));
    EXPECT_EQ(c->m_pChildNode->CollectChildrenAt("hand"), 0);
}

} // namespace
} // namespace roottest
