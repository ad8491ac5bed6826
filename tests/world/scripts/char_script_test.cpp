// The character script functions: models and animations referenced and loaded, characters made,
// set, hung into the map and deleted, their timed items queued from the motion time, and every
// argument error with its exact text.
#include <memory>

#include "engine/anim/anim_object.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "record_bytes.h"
#include "world/characters/char_shadow_effect.h"
#include "world/characters/character_object.h"
#include "world/characters/character_timeline_item.h"
#include "world/map/landscape.h"
#include "world_script_fixture.h"

namespace worldscripts {
namespace {

using Texts = std::vector<std::string>;
using Item = YFCharacterTimelineItem;

// A model file of the object "box" as the system's writer stores it: the base file or the file
// of one animation.
std::vector<uint8_t> BoxModelFile(const std::string& anim) {
    std::unique_ptr<YFRenderObject> object = roottest::BoxObject("box", "box_body", 0xFF8080FFu, {});
    // The object's animation names are replaced by the single one given, so a name found on the
    // loaded model shows that the file of that animation was read.
    object->m_animNames.clear();
    object->m_animNames.emplace_back(anim);
    return yf::test::StoreRecord(*object);
}

class CharScriptTest : public WorldScriptTest {
protected:
    // The model files must exist before the engine starts. The name is built from object and
    // animation, as in testmodelbox_walk.dat. No file is written for any other object, which is
    // what makes other models fail to load.
    void BeforeStart() override {
        for (const char* anim : {"base", "walk", "attack"})
            m_dir.Write(std::string("data/dat/testmodelbox_") + anim + ".dat", BoxModelFile(anim));
    }
    void SetUp() override {
        WorldScriptTest::SetUp();
        // The game data entry can be added only after the base set-up, which provides the engine.
        // It lists "walk" and "attack" but not "base", although a base file exists, so the tests
        // can tell listed animations from the base one.
        auto* box = new YFAnimObject();
        box->m_name = "box";
        for (const char* anim : {"walk", "attack"}) {
            YFAnimEntry entry;
            entry.m_name = anim;
            box->m_anims.push_back(entry);
        }
        m_engine->m_gameData.m_objects.Add(box, "box");
    }

    YFCharacterObject* Character(const char* name) const { return m_engine->m_characters.FindByName(name); }
    // Counts are kept per category, so the same animation can have one count from yfCharLoad and
    // another from yfCharUseAnim.
    int32_t Refs(int32_t category, const char* anim) const {
        return YFRenderObjectReferenceManager::Instance().GetRefCount(category, "box", anim);
    }
    // Gives null while the model is not loaded, which the tests use to see loading and unloading.
    YFRenderObject* Box() const { return YFRenderObjectReferenceManager::Instance().FindObject("box"); }
    // The queued items of a character, due first.
    std::vector<const Item*> Items(const YFCharacterObject* c) const {
        std::vector<const Item*> items;
        for (size_t i = 0; i < m_engine->m_timeline.Size(); ++i)
            if (const YFTimelineItem* item = m_engine->m_timeline.ItemAt(i); item->m_pOwner == c)
                items.push_back(static_cast<const Item*>(item));
        return items;
    }
    // Reduces the queued items to their kinds, in due order, so that a whole sequence can be
    // compared at once.
    std::vector<int32_t> Kinds(const YFCharacterObject* c) const {
        std::vector<int32_t> kinds;
        for (const Item* item : Items(c))
            kinds.push_back(item->m_nKind);
        return kinds;
    }
};

TEST_F(CharScriptTest, LoadReferencesEveryAnimationAndLoadsTheModel) {
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    ASSERT_EQ(Run("yfCharLoad('box')"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    // yfCharLoad counts in the old character category, separate from the one that yfCharUseAnim
    // uses.
    EXPECT_EQ(Refs(refs.GetOldCharCategory(), "walk"), 1);
    EXPECT_EQ(Refs(refs.GetOldCharCategory(), "attack"), 1);
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Box()->HasAnimName("walk") && Box()->HasAnimName("attack"));
    // Loading twice keeps the counts at 1.
    ASSERT_EQ(Run("yfCharLoad('box')"), 1);
    EXPECT_EQ(Refs(refs.GetOldCharCategory(), "walk"), 1);
}

// An object the game data does not know is reported and loads nothing; the script goes on.
TEST_F(CharScriptTest, LoadOfAnUnknownAnimationObjectShowsABox) {
    // The box comes without a raised error, so the run returns 1 and the assignment is carried
    // out.
    ASSERT_EQ(Run("yfCharLoad('ghost') went = 1"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{"CharLoad : " + Sjis("アニメオブジェクト<ghost>の取得に失敗しました\n")});
    EXPECT_EQ(Global("went"), 1.0);
    EXPECT_EQ(YFRenderObjectReferenceManager::Instance().FindObject("ghost"), nullptr);
}

TEST_F(CharScriptTest, UseAndUnuseAnimCountReferencesInChar) {
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    const int32_t ch = refs.GetCharCategory();
    // Without animation names the call covers the animations listed in the game data. "base" is
    // not among them, so its count stays 0 until it is named.
    ASSERT_EQ(Run("yfCharUseAnim('box')"), 1);
    EXPECT_EQ(Refs(ch, "walk"), 1);
    EXPECT_EQ(Refs(ch, "attack"), 1);
    EXPECT_EQ(Refs(ch, "base"), 0);
    ASSERT_NE(Box(), nullptr);
    // The empty name is skipped, "base" always counts, an unknown one is reported alone.
    ASSERT_EQ(Run("yfCharUseAnim('box', '', 'base', 'jump', 'walk')"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{Sjis("Warning: CharUseAnim アニメ<box, jump>はありません\n")});
    EXPECT_EQ(Refs(ch, "base"), 1);
    // The first call counted "walk" once and naming it adds one more, so the unknown "jump" before
    // it in the list did not stop the rest.
    EXPECT_EQ(Refs(ch, "walk"), 2);
    ASSERT_EQ(Run("yfCharUnuseAnim('box', 'walk', 'jump')"), 1);
    EXPECT_EQ(TakeBoxes(), Texts{Sjis("Warning: UnuseAnim アニメ<box, jump>はありません\n")});
    // The release takes back one of the two references to "walk". The unknown "jump" is reported
    // and changes no count.
    EXPECT_EQ(Refs(ch, "walk"), 1);
    // An unknown object is reported once per call, and the script goes on from the first function
    // to the second, so two boxes come in that order.
    ASSERT_EQ(Run("yfCharUseAnim('ghost') yfCharUnuseAnim('ghost')"), 1);
    EXPECT_EQ(TakeBoxes(), (Texts{"UseAnim : " + Sjis("アニメオブジェクト<ghost>の取得に失敗しました\n"),
                                  "UnuseAnim : " + Sjis("アニメオブジェクト<ghost>の取得に失敗しました\n")}));
}

TEST_F(CharScriptTest, ReferenceStatesOfCharNest) {
    YFRenderObjectReferenceManager& refs = YFRenderObjectReferenceManager::Instance();
    const int32_t ch = refs.GetCharCategory();
    // The push saves the counts as they are, with "walk" at 0, before the use raises it to 1 and
    // loads the model.
    ASSERT_EQ(Run("yfCharPushRefState() yfCharUseAnim('box', 'walk')"), 1);
    ASSERT_NE(Box(), nullptr);
    // Popped without adjusting: the counts are back, the model stays loaded.
    ASSERT_EQ(Run("yfCharPopRefState(0)"), 1);
    EXPECT_EQ(Refs(ch, "walk"), 0);
    EXPECT_NE(Box(), nullptr);
    // With no argument the pop adjusts the models as well. No reference to the box is left at this
    // point, so the model that the previous pop left loaded is dropped.
    ASSERT_EQ(Run("yfCharPushRefState() yfCharPopRefState()"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(CharScriptTest, NewCharacterStartsAtTheMotionTimeAndIsDeleted) {
    // The motion time is moved on first, so that the clock check below can tell a clock set by
    // yfCharNew from one that merely starts at zero.
    Frame(250);
    ASSERT_EQ(Run("yfCharNew('hero')"), 1);
    YFCharacterObject* hero = Character("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetMainNode()->m_strName, "hero");
    EXPECT_EQ(hero->m_pAnimData, &m_engine->m_gameData);
    EXPECT_FLOAT_EQ(hero->m_fClock, static_cast<float>(m_engine->GetMotionTime()));
    // A second one of the name keeps the first.
    ASSERT_EQ(Run("yfCharNew('hero') went = 1"), 1);
    EXPECT_EQ(TakeBoxes(),
              Texts{"Script Err at charnew : " + Sjis("同名の３Ｄキャラクターがすでに存在します")});
    // The pointer is the same as before, so the refused call neither replaced nor recreated the
    // character.
    EXPECT_EQ(Character("hero"), hero);
    EXPECT_EQ(Global("went"), 1.0);
    // The position item is due 5 after the present time and is still waiting when the character
    // goes, so the empty timeline shows that the deletion removed it.
    ASSERT_EQ(Run("yfCharTimingSetPos(5, 'hero', 1, 2, 3) yfCharDelete('hero')"), 1);
    EXPECT_EQ(Character("hero"), nullptr);
    EXPECT_TRUE(m_engine->m_timeline.Empty());
    // The character's blob shadow is an effect of its own in the registry and must go together
    // with the character.
    EXPECT_EQ(m_engine->m_effects.GetCount(), 0);
}

TEST_F(CharScriptTest, DirectSettings) {
    // The four calls run in one script without a frame in between, so what is checked below was
    // stored at once and did not pass through the timeline.
    ASSERT_EQ(Run("yfCharNew('hero') yfCharFollowMapHeight('hero', 0.5) "
                  "yfCharSetWaveY('hero', 2, 1.5, 0.25) "
                  "yfCharSetWeaponEffectColorsS('hero', '80FF8040', 'zzzzzzzz') "
                  "yfCharSetShadowDir(90)"),
              1);
    EXPECT_TRUE(TakeBoxes().empty());
    YFCharacterObject* hero = Character("hero");
    EXPECT_FALSE(hero->m_bFollowMapHeight); // 0.5 becomes 0
    EXPECT_EQ(hero->m_fWavePeriod, 2.0f);
    EXPECT_EQ(hero->m_fWaveAmplitude, 1.5f);
    EXPECT_EQ(hero->m_fWaveOrigin, 0.25f);
    // A colour is eight hexadecimal digits. Texts of another length are refused, as the error
    // cases further down show, while eight characters that are no digits pass the length check and
    // read as 0.
    EXPECT_EQ(hero->m_dwWeaponNearColor, 0x80FF8040u);
    EXPECT_EQ(hero->m_dwWeaponFarColor, 0u); // no hexadecimal number
    // The shadow direction belongs to the engine and not to one character. It is given in degrees
    // and kept in radians.
    EXPECT_FLOAT_EQ(m_engine->m_fShadowDirection, 90.0f * 0.01745328f);

    // A wave without a period leaves the character level, frame after frame.
    ASSERT_EQ(Run("yfCharSetWaveY('hero', 0, 3, 0) yfCharTimingSetPos(0, 'hero', 0, 4, 0)"), 1);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 0);
    // The height is the 4 of the timed position, with nothing added from the amplitude of 3. Two
    // frames are run so that a fault carried from one frame into the next would show as well.
    EXPECT_FLOAT_EQ(hero->GetMainNode()->m_matLocal._42, 4.0f);
}

TEST_F(CharScriptTest, CharacterHangsAtAnAttachPointOfTheMapAndComesBack) {
    // The second call asks for the attach point where the character already hangs. It must neither
    // add the node again nor show a box.
    ASSERT_EQ(Run("yfCharNew('hero') yfCharEmbedToMap('hero', 'gate') yfCharEmbedToMap('hero', 'gate')"), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    YFSceneNode* map = m_engine->m_pLandscape->GetMapNode();
    YFSceneNode* node = Character("hero")->GetMainNode();
    EXPECT_EQ(node->GetParent(), map);
    EXPECT_EQ(map->CollectChildrenAt("gate"), 1); // hung once, however often asked
    ASSERT_EQ(Run("yfCharReleaseEmbedToMap('hero')"), 1);
    // Without a parent the node counts as free again, which is the condition for a character to be
    // submitted for drawing by itself.
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(map->CollectChildrenAt("gate"), 0);
}

TEST_F(CharScriptTest, TimedFunctionsQueueTheirItemsFromNow) {
    ASSERT_EQ(Run("yfCharNew('hero')"), 1);
    YFCharacterObject* hero = Character("hero");
    hero->m_fClock = -50.0f; // looking the character up sets its clock to the motion time
    Frame(500);
    // The motion time is read after the frame and no further frame runs before the checks, so the
    // due times can be worked out from it.
    const double now = m_engine->GetMotionTime();
    ASSERT_EQ(Run("yfCharTimingGotoPosForward(2, 'hero', 10, 0, 5, 1.5)"), 1);
    std::vector<const Item*> items = Items(hero);
    ASSERT_EQ(items.size(), 3u);
    // One call queues three items: the start of the walk after the delay of 2, then the position
    // and the movement once the duration of 1.5 has passed as well, at 2 + 1.5 = 3.5 from now. The
    // position item carries the target itself.
    EXPECT_EQ(Kinds(hero), (std::vector<int32_t>{Item::kGoto, Item::kPosition, Item::kMovement}));
    EXPECT_NEAR(items[0]->m_dTime, now + 2.0, 1e-5);
    EXPECT_NEAR(items[1]->m_dTime, now + 3.5, 1e-5);
    EXPECT_EQ(items[1]->m_vVector, yf::math::Vector3(10, 0, 5));
    ASSERT_EQ(Run("yfCharClearTimingItems('hero')"), 1);
    EXPECT_TRUE(Items(hero).empty());

    struct Case {
        const char* script;
        std::vector<int32_t> kinds;
    };
    // The functions that change something over a duration queue a starting item and further ones
    // for the end, even with a duration of 0. Showing and hiding share one kind, so this table
    // does not tell them apart. A delay of 0 still leaves the items in the queue, because no frame
    // runs between the script and the check.
    for (const Case& c : {
             Case{"yfCharTimingShow(0, 'hero')", {Item::kShowHide}},
             Case{"yfCharTimingHide(0, 'hero')", {Item::kShowHide}},
             Case{"yfCharTimingSetPos(0, 'hero', 1, 2, 3)", {Item::kPosition}},
             Case{"yfCharTimingSetMovement(0, 'hero', 1, 2, 3)", {Item::kMovement}},
             Case{"yfCharTimingSetScale(0, 'hero', 1, 2, 3)", {Item::kScale}},
             Case{"yfCharTimingChangeScaleTo(0, 'hero', 2, 2, 2, 1)",
                  {Item::kScaleTo, Item::kScaleVelocity, Item::kScale}},
             Case{"yfCharTimingSetAnim(0, 'hero', 'swing', 0, 1)", {Item::kPlayAnim}},
             Case{"yfCharTimingSetBaseAnim(0, 'hero', 'stand', 0)", {Item::kBaseAnim}},
             Case{"yfCharTimingSetDir(0, 'hero', 45)", {Item::kDirection}},
             Case{"yfCharTimingSetDirSpeed(0, 'hero', 45)", {Item::kTurnSpeed}},
             Case{"yfCharTimingChangeDirTo(0, 'hero', 45, 0)",
                  {Item::kTurnTo, Item::kDirection, Item::kTurnSpeed}},
             Case{"yfCharTimingChangeDirToLookAt(0, 'hero', 1, 0, 1, 1)", {Item::kLookAt, Item::kTurnSpeed}},
             Case{"yfCharTimingSetWeapon(0, 'hero', 'sword')", {Item::kWeapon}},
             Case{"yfCharTimingSetEmotion(0, 'hero', 'angry')", {Item::kEmotion}},
             Case{"yfCharTimingShowShadow(0, 'hero')", {Item::kShadowVisible}},
             Case{"yfCharTimingHideShadow(0, 'hero')", {Item::kShadowVisible}},
             Case{"yfCharTimingSetShadowSize(0, 'hero', 8)", {Item::kShadowSize}},
         }) {
        ASSERT_EQ(Run(c.script), 1) << c.script;
        EXPECT_TRUE(TakeBoxes().empty()) << c.script;
        EXPECT_EQ(Kinds(hero), c.kinds) << c.script;
        // The queue is emptied after each case, so that the next comparison sees the items of one
        // call alone.
        ASSERT_EQ(Run("yfCharClearTimingItems('hero')"), 1);
    }

    // The emotion names select kinds 0 to 7; the empty one removes the icon.
    int32_t kind = 0;
    // The order of this list is what is being tested: the counter rises by one per name, so the
    // empty name must give 0, "angry" 4 and "question" 7. Sorting the names would break the test.
    for (const char* name :
         {"", "sweat1", "sweat2", "silent", "angry", "confused", "surprised", "question"}) {
        ASSERT_EQ(Run(std::string("yfCharTimingSetEmotion(0, 'hero', '") + name + "')"), 1);
        ASSERT_EQ(Items(hero).size(), 1u);
        EXPECT_EQ(Items(hero)[0]->m_fValue, static_cast<float>(kind++)) << name;
        ASSERT_EQ(Run("yfCharClearTimingItems('hero')"), 1);
    }
}

TEST_F(CharScriptTest, ArgumentErrorsShowTheirBoxesAndTheScriptGoesOn) {
    ASSERT_EQ(Run("yfCharNew('hero')"), 1);
    // An animation object whose model files are missing: every adjustment fails.
    auto* lost = new YFAnimObject();
    // The object is known to the game data with one animation, so the calls get past the lookup
    // and fail when the model itself is loaded.
    lost->m_name = "lost";
    YFAnimEntry walk;
    walk.m_name = "walk";
    lost->m_anims.push_back(walk);
    m_engine->m_gameData.m_objects.Add(lost, "lost");
    struct Case {
        const char* script;
        std::string box;
    };
    // The space at the end is part of the message and is compared too.
    const std::string ghost = "char<ghost> does not exist ";
    // Some cases fix the order of the checks by containing two errors. The colours are checked
    // before the character, so a bad colour for 'ghost' reports the colour format. For the emotion
    // the character comes first, so 'nonsense' for 'ghost' reports the character. The cases for
    // 'lost' build on each other's reference counts and must keep their order.
    const std::vector<Case> cases = {
        {"yfCharNew()", "Script Err at charnew : bad arg(1) type : not string"},
        {"yfCharNew('a', 'b')", "Script Err at charnew : bad arguments num = 2"},
        {"yfCharDelete({})", "Script Err at chardelete : bad arg(1) type : not string"},
        {"yfCharDelete('ghost')", "Script Err at chardelete : " + ghost},
        {"yfCharFollowMapHeight('hero', 'x')",
         "Script Err at charfollowmapheight : bad arg(2) type : not number"},
        {"yfCharFollowMapHeight('ghost', 1)", "Script Err at charfollowmapheight : " + ghost},
        {"yfCharSetWaveY('hero', 1, 2)", "Script Err at char_set_wave_y : bad arg(4) type : not number"},
        {"yfCharSetWaveY('ghost', 1, 2, 3)", "Script Err at char_set_wave_y : " + ghost},
        {"yfCharSetWeaponEffectColorsS('ghost', 'FF00FF', 'FF00FF00')",
         "Script Err at char_set_weapon_effect_colors : invalid near color format"},
        {"yfCharSetWeaponEffectColorsS('ghost', 'FF00FF00', '123')",
         "Script Err at char_set_weapon_effect_colors : invalid far color format"},
        {"yfCharSetWeaponEffectColorsS('ghost', 'FF00FF00', 'FF00FF00')",
         "Script Err at char_set_weapon_effect_colors : " + ghost},
        {"yfCharSetShadowDir('north')", "Script Err at char_set_shadow_dir : bad arg(1) type : not number"},
        {"yfCharEmbedToMap('hero')", "Script Err at char_embed_to_map : bad arg(2) type : not string"},
        {"yfCharEmbedToMap('ghost', 'gate')", "Script Err at char_embed_to_map : no char : ghost"},
        {"yfCharReleaseEmbedToMap('ghost')", "Script Err at char_release_embed_to_map : no char : ghost"},
        {"yfCharClearTimingItems('ghost')", "Script Err at char_clear_timing_items : " + ghost},
        {"yfCharTimingShow(0, 'ghost')", "Script Err at char_timing_show : " + ghost},
        {"yfCharTimingHide('x', 'hero')", "Script Err at char_timing_hide : bad arg(1) type : not number"},
        {"yfCharTimingGotoPosForward(0, 'ghost', 1, 2, 3, 4)",
         "Script Err at charsetgotoposforward : " + ghost},
        {"yfCharTimingGotoPosForward(0, 'hero', 1, 2, 3)",
         "Script Err at charsetgotoposforward : bad arg(6) type : not number"},
        {"yfCharTimingSetPos(0, 'ghost', 1, 2, 3)", "Script Err at charsetpos : " + ghost},
        {"yfCharTimingSetMovement(0, 'ghost', 1, 2, 3)", "Script Err at charsetmovement : " + ghost},
        {"yfCharTimingSetScale(0, 'ghost', 1, 2, 3)", "Script Err at char_timing_set_scale: " + ghost},
        {"yfCharTimingSetScale(0, 'hero', 1, 2)",
         "Script Err at char_timing_set_scale: bad arg(5) type : not number"},
        {"yfCharTimingChangeScaleTo(0, 'ghost', 1, 2, 3, 1)",
         "Script Err at char_timing_change_scale_to : " + ghost},
        {"yfCharTimingSetAnim(0, 'ghost', 'a', 0, 0)", "Script Err at charsetanim : " + ghost},
        {"yfCharTimingSetAnim(0, 'hero', 'a', 0)",
         "Script Err at charsetanim : bad arg(5) type : not number"},
        {"yfCharTimingSetBaseAnim(0, 'ghost', 'a', 0)", "Script Err at charsetbaseanim : " + ghost},
        {"yfCharTimingSetDir(0, 'ghost', 1)", "Script Err at charsetdir : " + ghost},
        {"yfCharTimingSetDirSpeed(0, 'ghost', 1)", "Script Err at charsetdirspeed : " + ghost},
        {"yfCharTimingChangeDirTo(0, 'ghost', 1, 1)", "Script Err at charsetchangedirto : " + ghost},
        {"yfCharTimingChangeDirToLookAt(0, 'ghost', 1, 2, 3, 1)",
         "Script Err at charsetchangedirlookat : " + ghost},
        {"yfCharTimingSetWeapon(0, 'ghost', 'sword')", "Script Err at charsetweapon : " + ghost},
        {"yfCharTimingSetEmotion(0, 'ghost', 'nonsense')", "Script Err at char_set_emotion : " + ghost},
        {"yfCharTimingSetEmotion(0, 'hero', 'Angry')", "Script Err at char_set_emotion : bad emotion name"},
        {"yfCharTimingShowShadow(0, 'ghost')", "Script Err at char_show_shadow : " + ghost},
        {"yfCharTimingHideShadow(0, 'ghost')", "Script Err at char_hide_shadow : " + ghost},
        {"yfCharTimingSetShadowSize(0, 'ghost', 1)", "Script Err at char_set_shadow_size : " + ghost},
        {"yfCharPushRefState(1)", "Script Err at charpushrefstate : bad arguments num = 1"},
        {"yfCharPopRefState(1, 2, 3)", "Script Err at charpoprefstate : bad argument number"},
        {"yfCharPopRefState(1, 2)", "Script Err at charpoprefstate : bad arguments num = 2"},
        {"yfCharPopRefState('x')", "Script Err at charpoprefstate : bad argument type"},
        // Both references of "walk" are kept; the release leaves one, so the model is still wanted.
        {"yfCharUseAnim('lost')", "UseAnim : " + Sjis("モデル<lost>のロードに失敗しました\n")},
        {"yfCharUseAnim('lost', 'walk')", "UseAnim : " + Sjis("モデル<lost>のロードに失敗しました\n")},
        {"yfCharUnuseAnim('lost', 'walk')", "UnuseAnim : " + Sjis("モデル<lost>の調整に失敗しました\n")},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string(c.script) + " went = 1"), 1) << c.script;
        // The whole list of boxes is compared, so a case also fails if a second message follows
        // the expected one.
        EXPECT_EQ(TakeBoxes(), Texts{c.box}) << c.script;
        EXPECT_EQ(Global("went"), 1.0) << c.script;
        // The marker is cleared so that a script that stops early in the next case cannot pass on
        // the old value.
        ASSERT_EQ(Run("went = nil"), 1);
    }
    // None of them changed the character or queued anything.
    EXPECT_TRUE(m_engine->m_timeline.Empty());
    // The hero is the one character left, so the refused yfCharNew('a', 'b') did not create 'a'
    // before it noticed the extra argument.
    EXPECT_EQ(m_engine->m_characters.GetCount(), 1);
    // The last reference released: nothing is wanted, nothing to load.
    ASSERT_EQ(Run("yfCharUnuseAnim('lost')"), 1);
    // The cases above left one reference to "walk". With that released no model file is needed, so
    // the adjustment that failed before now succeeds without a box.
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(CharScriptTest, ModelFunctionErrorsEndTheScript) {
    struct Case {
        const char* script;
        const char* alert;
    };
    // Here a nil that is written out passes the check of the number and fails on its type, so
    // yfCharUnuseAnim(nil) gets another alert than yfCharUnuseAnim(). The texts are compared
    // exactly, including "unuse anim" with a space for a bad animation name.
    for (const Case& c : {
             Case{"yfCharLoad()", "loadchar: bad argument number"},
             Case{"yfCharLoad('box', 'walk')", "loadchar: bad argument number"},
             Case{"yfCharLoad({})", "loadchar: bad argument type"},
             Case{"yfCharUseAnim()", "loadchar: bad argument number"},
             Case{"yfCharUseAnim({})", "loadchar: bad argument type"},
             Case{"yfCharUseAnim('box', 'walk', {})", "loadchar: bad argument type"},
             Case{"yfCharUnuseAnim()", "unuse_anim: bad argument number"},
             Case{"yfCharUnuseAnim(nil)", "unuse_anim: bad argument type"},
             Case{"yfCharUnuseAnim('box', {})", "unuse anim: bad argument type"},
         }) {
        // These functions raise a script error instead of showing a box and going on: the run
        // returns -1 and the assignment is not reached.
        EXPECT_EQ(Run(std::string(c.script) + " went = 1"), -1) << c.script;
        EXPECT_EQ(TakeBoxes(), Texts{std::string("LUA Alert: ") + c.alert});
        EXPECT_TRUE(IsNil("went"));
    }
    // A bad later argument is found before anything changes.
    const int32_t ch = YFRenderObjectReferenceManager::Instance().GetCharCategory();
    // One of the cases names the valid 'walk' before the bad argument. Its count is still 0, so
    // the arguments are checked in full before any reference is taken.
    EXPECT_EQ(Refs(ch, "walk"), 0);
    // No model was loaded either, although some of the failing calls named the existing 'box'.
    EXPECT_EQ(Box(), nullptr);
}

} // namespace
} // namespace worldscripts
