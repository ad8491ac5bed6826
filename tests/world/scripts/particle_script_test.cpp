// The particle script functions of the map and of characters: effects made from a text, kept by
// their owner, dropped when finished and deleted on request, with the boxes of their bad calls.
#include "platform/text/sjis.h"
#include "world/characters/character_object.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"
#include "world_script_fixture.h"

namespace worldscripts {
namespace {

using Texts = std::vector<std::string>;

// Runs particle functions from Lua scripts, then looks straight into the engine's objects and at
// the boxes shown to see what each call did. SetUp leaves an effect text in the Lua global spark,
// which scripts pass on as an argument. The helpers reach the map, a character or a map effect
// through m_engine, so the tests use them only before DropEngine. Effects are followed in two
// places: the list of their owner, map or character, and the engine's own m_effects.
class ParticleScriptTest : public WorldScriptTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, since this push needs the Lua state L. Lua copies the
        // bytes, so the temporary string may die at the end of the statement.
        WorldScriptTest::SetUp();
        // The text in a global, as the system holds it.
        lua_pushstring(L, Sjis("タイミングタイプ one-shot\n総パーティクル数 6\n寿命 0.2").c_str());
        // This pops the string again, so the stack is level when the test starts.
        lua_setglobal(L, "spark");
    }
    YFLandscape& Map() { return *m_engine->m_pLandscape; }
    YFCharacterObject* Character(const char* name) { return m_engine->m_characters.FindByName(name); }
    // The cast gives null for an effect of another class, and an index past the end throws, which
    // gtest reports as a failure.
    YFFixedStepParticleEffect* MapEffect(size_t i) {
        return dynamic_cast<YFFixedStepParticleEffect*>(Map().GetEffects().at(i));
    }
};

TEST_F(ParticleScriptTest, MapEffectsComeAndGo) {
    ASSERT_EQ(Run("yfMapAddParticle(10, 20, 30, 180, spark) yfMapEmbedParticle('top', 0, 0, 0, 0, '')"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    // Fatal on a wrong count, because the lines below index effects 0 and 1.
    ASSERT_EQ(Map().GetEffects().size(), 2u);
    YFFixedStepParticleEffect* first = MapEffect(0);
    ASSERT_NE(first, nullptr);
    // The 6 comes from the second line of the spark text, so the text was really parsed.
    EXPECT_EQ(first->m_emitter.m_emit.m_nTotalParticles, 6);
    // _41 is the x part of the translation, the first argument of the call.
    EXPECT_FLOAT_EQ(first->GetNode()->m_matLocal._41, 10.0f);
    // The angles add up to 360 degrees, whose cosine is 1; with the 180 alone this would be -1.
    // The tolerance takes up the rounding of the float sine and cosine.
    EXPECT_NEAR(first->GetNode()->m_matLocal._11, 1.0f, 1e-5f); // 180 degrees and the half turn
    EXPECT_EQ(first->GetNode()->GetParent(), Map().GetMapNode());
    EXPECT_TRUE(MapEffect(1)->GetNode()->IsAttachedAtPoint());

    // The short one ends by itself; the other goes on request.
    for (int i = 0; i < 20 && Map().GetEffects().size() > 1; ++i)
        Frame(50);
    // The loop gives up after 20 frames of 50, so an effect that never ends fails here instead of
    // hanging the test. A count of 1 also shows that the second effect outlived the first.
    ASSERT_EQ(Map().GetEffects().size(), 1u);
    ASSERT_EQ(Run("yfMapDeleteParticles()"), 1);
    EXPECT_TRUE(Map().GetEffects().empty());
    // Both ways out, ending by itself and being deleted, must also take the effect off the
    // engine's list.
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
}

TEST_F(ParticleScriptTest, CharacterEffectsComeAndGo) {
    ASSERT_EQ(Run("yfCharNew('hero') yfCharAddParticle('hero', 0, 5, 0, 90, spark) "
                  "yfCharEmbedParticle('hero', 'head', 0, 0, 0, 0, '') "
                  "yfCharEmbedParticleToWeapon('hero', 'tip', 0, 0, 0, 0, '')"),
              1);
    EXPECT_TRUE(TakeBoxes().empty());
    YFCharacterObject* hero = Character("hero");
    ASSERT_NE(hero, nullptr);
    // The effects stand in the order of the script's calls: added, embedded, embedded to the
    // weapon. The indices below rely on that.
    ASSERT_EQ(hero->m_effects.GetCount(), 3);
    EXPECT_EQ(hero->m_effects.GetAt(0)->GetNode()->GetParent(), hero->m_pChildNode.get());
    EXPECT_EQ(hero->m_effects.GetAt(1)->GetNode()->GetParent(), hero->m_pChildNode.get());
    // Only the weapon effect hangs on the weapon node; the other two share the character's child
    // node.
    EXPECT_EQ(hero->m_effects.GetAt(2)->GetNode()->GetParent(), hero->m_pWeaponNode.get());
    // An id other than 0 means that the engine's list knows the effect too, besides the
    // character's own list.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(m_engine->m_effects.FindIdOf(hero->m_effects.GetAt(i)), 0);

    for (int i = 0; i < 20 && hero->m_effects.GetCount() > 2; ++i)
        Frame(50);
    EXPECT_EQ(hero->m_effects.GetCount(), 2); // the short one has ended and gone
    ASSERT_EQ(Run("yfCharDeleteParticles('hero')"), 1);
    EXPECT_EQ(hero->m_effects.GetCount(), 0);
}

TEST_F(ParticleScriptTest, BadCallsShowTheirBoxesAndChangeNothing) {
    // With hero present, the cases that name him fail on their arguments, while those with
    // 'nobody' have good arguments and fail on the lookup.
    ASSERT_EQ(Run("yfCharNew('hero')"), 1);
    const std::string p = "Script Err at ";
    struct Case {
        const char* script;
        std::string box;
    };
    // A missing argument is reported as a wrong type at its position: four values to
    // yfMapAddParticle give bad arg(5). One too many is reported by count, as with num = 6. In the
    // 'hero' call with three numbers the text slides into slot 5, where a number is due, so the
    // box says "not number".
    const Case cases[] = {
        {"yfMapAddParticle(1, 2, 3, 4)", p + "map_add_particle : bad arg(5) type : not string"},
        {"yfMapAddParticle(1, 2, 'x', 4, '')", p + "map_add_particle : bad arg(3) type : not number"},
        {"yfMapAddParticle(1, 2, 3, 4, '', 6)", p + "map_add_particle : bad arguments num = 6"},
        {"yfMapEmbedParticle({}, 1, 2, 3, 4, '')", p + "map_embed_particle : bad arg(1) type : not string"},
        {"yfMapEmbedParticle('top', 1, 2, 3, 4)", p + "map_embed_particle : bad arg(6) type : not string"},
        {"yfMapDeleteParticles(1)", p + "map_del_particles : bad arguments num = 1"},
        {"yfCharAddParticle('nobody', 0, 0, 0, 0, '')", p + "char_add_particle : no char : nobody"},
        {"yfCharAddParticle('hero', 0, 0, 0, '')", p + "char_add_particle : bad arg(5) type : not number"},
        {"yfCharEmbedParticle('hero', 'head', 0, 0, 0, 0)",
         p + "char_embed_particle : bad arg(7) type : not string"},
        {"yfCharEmbedParticle('nobody', 'head', 0, 0, 0, 0, '')",
         p + "char_embed_particle : no char : nobody"},
        {"yfCharEmbedParticleToWeapon('nobody', 'tip', 0, 0, 0, 0, '')",
         p + "char_embed_particle_to_weapon : no char : nobody"},
        {"yfCharEmbedParticleToWeapon('hero', {}, 0, 0, 0, 0, '')",
         p + "char_embed_particle_to_weapon : bad arg(2) type : not string"},
        {"yfCharDeleteParticles()", p + "char_del_particles : bad arg(1) type : not string"},
        {"yfCharDeleteParticles('nobody')", p + "char_del_particles : no char : nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A raised error would give -1 here and end the script before the added assignment.
        ASSERT_EQ(Run(std::string(c.script) + " went = 1"), 1);
        EXPECT_EQ(TakeBoxes(), Texts{c.box});
        EXPECT_EQ(Global("went"), 1.0);
    }
    EXPECT_TRUE(Map().GetEffects().empty());
    EXPECT_EQ(Character("hero")->m_effects.GetCount(), 0);

    // Without the engine root.
    DropEngine();
    // One run makes all four calls, so the boxes must come in call order. The character function
    // looks its character up first and therefore says "no char", even for the hero made above.
    ASSERT_EQ(
        Run("yfMapAddParticle(0, 0, 0, 0, '') yfMapEmbedParticle('a', 0, 0, 0, 0, '') yfMapDeleteParticles() "
            "yfCharAddParticle('hero', 0, 0, 0, 0, '')"),
        1);
    EXPECT_EQ(TakeBoxes(),
              (Texts{p + "map_add_particle : null 3d engine", p + "map_embed_particle : null 3d engine",
                     p + "map_del_particles : null 3d engine", p + "char_add_particle : no char : hero"}));
}

} // namespace
} // namespace worldscripts
