// Script functions of the 3D block that decide which character models and animations are in
// memory: references in the categories "oldchar" and "char" of the render-object reference
// manager, adjusted at once, and the saved states of "char".
#include <string>
#include <vector>

#include "engine/anim/anim_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "engine/root/script/script_3d_functions.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"

namespace {

using yf::platform::Sjis;

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

// The engine for the functions that raise script errors: only "preinit" runs without one.
YF3DEngine* EngineOrRaise(lua_State* L, const char* shortName) {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        yf::lua::Error(L, std::string(shortName) + ": null 3d engine");
    return engine;
}

// yfCharLoad(name): every animation of the object referenced once in "oldchar", then the object
// loaded or brought up to date. An object the game data does not know is reported and nothing
// is loaded for it.
int ScriptCharLoad(lua_State* L) {
    if (lua_gettop(L) != 1)
        yf::lua::Error(L, "loadchar: bad argument number");
    if (!lua_isstring(L, 1))
        yf::lua::Error(L, "loadchar: bad argument type");
    YF3DEngine* engine = EngineOrRaise(L, "loadchar");
    const std::string name = yf::ScriptString(L, 1);
    const YFAnimObject* anims = engine->m_gameData.FindObject(name);
    if (!anims) {
        yf::platform::ShowMessageBox("CharLoad : " + Sjis("アニメオブジェクト<") + name +
                                     Sjis(">の取得に失敗しました\n"));
        return 0;
    }
    YFRenderObjectReferenceManager& refs = References();
    for (const YFAnimEntry& entry : anims->m_anims)
        refs.SetRefCount(refs.GetOldCharCategory(), name, entry.m_name, 1);
    if (refs.AdjustObject(name) <= 0)
        yf::platform::ShowMessageBox(Sjis("モデル<") + name + Sjis(">のロードに失敗しました\n"));
    return 0;
}

// The texts of the use and unuse functions.
struct AnimRefTexts {
    const char* countError;
    const char* nameTypeError;
    const char* animTypeError;
    const char* function; // as the boxes name it
    const char* missingAnim;
    const char* failedAdjust; // after the model's name
};

constexpr AnimRefTexts kUseTexts = {"loadchar: bad argument number", "loadchar: bad argument type",
                                    "loadchar: bad argument type",   "UseAnim",
                                    "Warning: CharUseAnim アニメ<",  ">のロードに失敗しました\n"};
constexpr AnimRefTexts kUnuseTexts = {"unuse_anim: bad argument number", "unuse_anim: bad argument type",
                                      "unuse anim: bad argument type",   "UnuseAnim",
                                      "Warning: UnuseAnim アニメ<",      ">の調整に失敗しました\n"};

// yfCharUseAnim / yfCharUnuseAnim (name, animations...): a reference of each named animation
// ("base" or one the object has) added or released in "char"; with the name alone, every
// animation of the object. The object is adjusted with the known ones even when some are
// unknown.
int ChangeAnimRefs(lua_State* L, const AnimRefTexts& texts, bool add) {
    const int count = lua_gettop(L);
    if (count < 1)
        yf::lua::Error(L, texts.countError);
    if (!lua_isstring(L, 1))
        yf::lua::Error(L, texts.nameTypeError);
    YF3DEngine* engine = EngineOrRaise(L, add ? "loadchar" : "unuse_anim");
    const std::string name = yf::ScriptString(L, 1);
    const YFAnimObject* anims = engine->m_gameData.FindObject(name);
    if (!anims) {
        yf::platform::ShowMessageBox(std::string(texts.function) + " : " + Sjis("アニメオブジェクト<") +
                                     name + Sjis(">の取得に失敗しました\n"));
        return 0;
    }
    YFRenderObjectReferenceManager& refs = References();
    const int32_t category = refs.GetCharCategory();
    auto change = [&](const std::string& anim) {
        if (add)
            refs.AddRef(category, name, anim);
        else
            refs.Release(category, name, anim);
    };
    if (count == 1) {
        for (const YFAnimEntry& entry : anims->m_anims)
            change(entry.m_name);
    } else {
        // Every argument is checked before anything changes.
        for (int i = 2; i <= count; ++i)
            if (!lua_isstring(L, i))
                yf::lua::Error(L, texts.animTypeError);
        for (int i = 2; i <= count; ++i) {
            const std::string anim = yf::ScriptString(L, i);
            if (anim.empty())
                continue;
            YFAnimEntry entry;
            if (anim == "base" || anims->GetAnimEntry(anim, entry))
                change(anim);
            else
                yf::platform::ShowMessageBox(Sjis(texts.missingAnim) + name + ", " + anim +
                                             Sjis(">はありません\n"));
        }
    }
    if (refs.AdjustObject(name) <= 0)
        yf::platform::ShowMessageBox(std::string(texts.function) + " : " + Sjis("モデル<") + name +
                                     Sjis(texts.failedAdjust));
    return 0;
}

int ScriptCharUseAnim(lua_State* L) {
    return ChangeAnimRefs(L, kUseTexts, true);
}

int ScriptCharUnuseAnim(lua_State* L) {
    return ChangeAnimRefs(L, kUnuseTexts, false);
}

int ScriptCharPushRefState(lua_State* L) {
    static const int kKinds[] = {0};
    if (!yf::ScriptArgumentsFit(L, kKinds, "charpushrefstate"))
        return 0;
    References().PushCategoryStateByName("char");
    return 0;
}

// yfCharPopRefState([adjust]): the saved "char" counts back; unless the flag is 0, the loaded
// objects follow them at once.
int ScriptCharPopRefState(lua_State* L) {
    const char* errorName = "charpoprefstate";
    const int count = lua_gettop(L);
    if (count >= 3) {
        yf::ShowScriptError(errorName, "bad argument number");
        return 0;
    }
    if (count == 2) {
        yf::ShowScriptError(errorName, "bad arguments num = 2");
        return 0;
    }
    if (count == 1 && !lua_isnumber(L, 1)) {
        yf::ShowScriptError(errorName, "bad argument type");
        return 0;
    }
    const bool adjust = count == 0 || yf::ScriptInt(L, 1) != 0;
    YFRenderObjectReferenceManager& refs = References();
    refs.PopCategoryStateByName("char");
    if (adjust && refs.AdjustObjects() <= 0)
        yf::ShowScriptError(errorName, Sjis("AdjustObjects() が失敗しました"));
    return 0;
}

} // namespace

void RegisterScriptCharModelFunctions(lua_State* L) {
    lua_register(L, "yfCharLoad", ScriptCharLoad);
    lua_register(L, "yfCharUseAnim", ScriptCharUseAnim);
    lua_register(L, "yfCharUnuseAnim", ScriptCharUnuseAnim);
    lua_register(L, "yfCharPushRefState", ScriptCharPushRefState);
    lua_register(L, "yfCharPopRefState", ScriptCharPopRefState);
}
