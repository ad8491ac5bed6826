/*
 * Turns Lua calls into operations on the named pictures under the engine's decoration root window.
 * A working function first checks its arguments against a table of kinds, then fetches the root or
 * the image anew through the window services, and only then acts; the first step that fails ends
 * the call. No window pointer is kept from one call to the next, so the functions share no state
 * of their own. Three further names do no work and only show a notice. RegisterScriptDecoFunctions
 * has to run on a Lua state before its scripts can use the names.
 */
#include "gui/script/deco_script_functions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/window_services.h"
#include "gui/windows/deco_image_window.h"
#include "gui/windows/deco_root_window.h"
#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"
#include "runtime/script_args.h"

namespace {

constexpr int N = kScriptArgNumber;
constexpr int S = kScriptArgString;
// Each table lists the expected kinds in argument order and ends with 0. kCreateArgs, for example,
// stands for three strings followed by eleven numbers, the 14 values that
// ScriptDecoCreateRectImage reads at indexes 1 to 14.
constexpr int kNoArgs[] = {0};
constexpr int kNameArg[] = {S, 0};
constexpr int kCreateArgs[] = {S, S, S, N, N, N, N, N, N, N, N, N, N, N, 0};
constexpr int kColorArgs[] = {S, N, N, N, N, 0};
constexpr int kColorTextArgs[] = {S, S, 0};
constexpr int kPairArgs[] = {S, N, N, 0};

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// "imgname<%s> は登録済みです\n" and "AddImage Error<imgname=%s texname=%s>\n" around their names.
constexpr const char kTextNameTakenBefore[] = "imgname<";
constexpr const char kTextNameTakenAfter[] = "> \x82\xCD\x93o\x98^\x8D\xCF\x82\xDD\x82\xC5\x82\xB7\n";
// "アイテム<%s>がありません\n" around the image name.
constexpr const char kTextNoItemBefore[] = "\x83"
                                           "A\x83"
                                           "C\x83"
                                           "e\x83\x80<";
// The literal before this one is cut into pieces because a hex escape swallows every hexadecimal
// digit behind it: \x83 directly followed by A would be read as one escape, \x83A. Here each
// escape is followed by a backslash, so one piece is enough.
constexpr const char kTextNoItemAfter[] = ">\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";

constexpr auto ArgumentsFit = yf::ScriptArgumentsFit;

constexpr auto Number = yf::ScriptFloat;

constexpr auto Truncated = yf::ScriptInt;

constexpr auto Text = yf::ScriptString;

// The engine's decoration root, or null after the error box.
YFDecoRootWindow* DecoRoot(const char* alias) {
    const YFWindowServices* windows = GetWindowServices();
    if (!windows) {
        yf::ShowScriptError(alias, "null 3d engine");
        return nullptr;
    }
    // The cast gives null for a null pointer and for a window of another class alike, so the one
    // test below covers both.
    auto* root = dynamic_cast<YFDecoRootWindow*>(windows->GetDecoRoot());
    if (!root)
        yf::ShowScriptError(alias, "null deco root window");
    return root;
}

// The named image under the engine's decoration root, or null after the error box.
YFDecoImageWindow* DecoImage(const char* alias, const std::string& name) {
    // DecoRoot has already shown its box when it returns null, so this returns silently and the
    // user sees one box per failure.
    YFDecoRootWindow* root = DecoRoot(alias);
    if (!root)
        return nullptr;
    auto* image = dynamic_cast<YFDecoImageWindow*>(root->FindImageWindow(name));
    if (!image)
        yf::ShowScriptError(alias, kTextNoItemBefore + name + kTextNoItemAfter);
    return image;
}

// Takes the Lua name itself, not an alias, and the callers leave their arguments unchecked. The
// names stay registered, so a script that still calls one goes on after the box; calling an
// undefined global would raise a Lua error.
void ShowDeprecated(const char* function) {
    yf::platform::ShowMessageBox(std::string("Script Err : ") + function + " was deprecated.");
}

int ScriptDecoAddTexture(lua_State*) {
    ShowDeprecated("yfDecoAddTexture");
    return 0;
}

int ScriptDecoDeleteTexture(lua_State*) {
    ShowDeprecated("yfDecoDeleteTexture");
    return 0;
}

int ScriptDecoNewRectImageEx(lua_State*) {
    ShowDeprecated("yfDecoNewRectImageEx");
    return 0;
}

// yfDecoCreateRectImage(name, group, file, x, y, width, height, rotation, srcX, srcY, srcWidth,
// srcHeight, srcRotation, depthOffset): the picture in its own colours.
int ScriptDecoCreateRectImage(lua_State* L) {
    // The alias is the name the error boxes show, and it differs from the name under which Lua
    // knows the function.
    const char* alias = "deco_create_rectimage";
    if (!ArgumentsFit(L, kCreateArgs, alias))
        return 0;
    YFDecoRootWindow* root = DecoRoot(alias);
    if (!root)
        return 0;
    const std::string name = Text(L, 1);
    const std::string file = Text(L, 3);
    const int32_t result =
        root->CreateImage(name, Text(L, 2), file, Number(L, 4), Number(L, 5), Number(L, 6), Number(L, 7),
                          Number(L, 8), Number(L, 9), Number(L, 10), Number(L, 11), Number(L, 12),
                          Number(L, 13), Truncated(L, 14), kOpaqueWhite);
    // A result of 1 or more is success. -8 gets its own text for a name already in use; 0 and the
    // other negative values share the general one.
    if (result == -8)
        yf::ShowScriptError(alias, kTextNameTakenBefore + name + kTextNameTakenAfter);
    else if (result < 1)
        yf::ShowScriptError(alias, "AddImage Error<imgname=" + name + " texname=" + file + ">\n");
    return 0;
}

int ScriptDecoDeleteImage(lua_State* L) {
    const char* alias = "decodeleteimage";
    if (!ArgumentsFit(L, kNameArg, alias))
        return 0;
    YFDecoRootWindow* root = DecoRoot(alias);
    if (!root)
        return 0;
    const std::string name = Text(L, 1);
    if (root->RemoveImage(name) < 1)
        yf::ShowScriptError(alias, kTextNoItemBefore + name + kTextNoItemAfter);
    return 0;
}

int ScriptDecoDeleteAllItems(lua_State* L) {
    const char* alias = "decodeleteall";
    if (!ArgumentsFit(L, kNoArgs, alias))
        return 0;
    if (YFDecoRootWindow* root = DecoRoot(alias))
        root->ClearImageTables();
    return 0;
}

// yfDecoImageChangeColor(name, red, green, blue, alpha): each channel the low 8 bits of its
// whole number.
int ScriptDecoImageChangeColor(lua_State* L) {
    const char* alias = "decoimage_changecolor";
    if (!ArgumentsFit(L, kColorArgs, alias))
        return 0;
    YFDecoImageWindow* image = DecoImage(alias, Text(L, 1));
    if (!image)
        return 0;
    // The cast to unsigned comes before the mask, so values out of range wrap instead of being
    // clamped: 256 gives 0, 300 gives 44 and -1 gives 255.
    auto channel = [L](int index) { return static_cast<uint32_t>(Truncated(L, index)) & 0xFFu; };
    // Scripts pass alpha last, but it belongs in the top byte. Red 255, green 128, blue 0 and
    // alpha 64 become 0x40FF8000.
    const uint32_t colour = channel(5) << 24 | channel(2) << 16 | channel(3) << 8 | channel(4);
    image->SetPartColor(image->m_nImageSpriteId, colour);
    return 0;
}

// yfDecoImageChangeColorS(name, "AARRGGBB"): exactly eight hexadecimal digits.
int ScriptDecoImageChangeColorS(lua_State* L) {
    const char* alias = "decoimage_changecolor_s";
    if (!ArgumentsFit(L, kColorTextArgs, alias))
        return 0;
    // The text is checked before the image is looked up, so a bad colour is reported even when the
    // name is unknown too.
    const std::string text = Text(L, 2);
    // isxdigit is undefined for negative values, and bytes from 0x80 up can be negative as plain
    // char, hence the cast to unsigned char.
    const bool hex = std::all_of(text.begin(), text.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    // all_of is true for an empty text, so the length test is needed as well. Together they also
    // keep out the signs, blanks and 0x prefix that strtoul would accept.
    if (text.size() != 8 || !hex) {
        yf::ShowScriptError(alias, "invalid color format<" + text + ">");
        return 0;
    }
    YFDecoImageWindow* image = DecoImage(alias, Text(L, 1));
    if (!image)
        return 0;
    // Eight hexadecimal digits fit 32 bits exactly, so nothing can overflow: "80FF0000" gives
    // 0x80FF0000, red with alpha 128.
    const uint32_t colour = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    image->SetPartColor(image->m_nImageSpriteId, colour);
    return 0;
}

int ScriptDecoImageChangePos(lua_State* L) {
    const char* alias = "decoitemchangepos";
    if (!ArgumentsFit(L, kPairArgs, alias))
        return 0;
    if (YFDecoImageWindow* image = DecoImage(alias, Text(L, 1)))
        image->SetLocalPosition(Number(L, 2), Number(L, 3));
    return 0;
}

int ScriptDecoImageChangeSize(lua_State* L) {
    const char* alias = "deco_item_change_size";
    if (!ArgumentsFit(L, kPairArgs, alias))
        return 0;
    // The size belongs to the image's sprite part and needs its id, whereas yfDecoImageChangePos
    // moves the window itself.
    if (YFDecoImageWindow* image = DecoImage(alias, Text(L, 1)))
        image->SetPartSize(image->m_nImageSpriteId, Number(L, 2), Number(L, 3));
    return 0;
}

} // namespace

// lua_register stores a global, so a value already held under one of these names in the state is
// replaced.
void RegisterScriptDecoFunctions(lua_State* L) {
    lua_register(L, "yfDecoAddTexture", ScriptDecoAddTexture);
    lua_register(L, "yfDecoDeleteTexture", ScriptDecoDeleteTexture);
    lua_register(L, "yfDecoNewRectImageEx", ScriptDecoNewRectImageEx);
    lua_register(L, "yfDecoCreateRectImage", ScriptDecoCreateRectImage);
    lua_register(L, "yfDecoDeleteImage", ScriptDecoDeleteImage);
    lua_register(L, "yfDecoDeleteAllItems", ScriptDecoDeleteAllItems);
    lua_register(L, "yfDecoImageChangeColor", ScriptDecoImageChangeColor);
    lua_register(L, "yfDecoImageChangeColorS", ScriptDecoImageChangeColorS);
    lua_register(L, "yfDecoImageChangePos", ScriptDecoImageChangePos);
    lua_register(L, "yfDecoImageChangeSize", ScriptDecoImageChangeSize);
}
