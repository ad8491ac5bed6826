/*
 * Shows a modal window with a product line, a column of notices and an OK button, sized to fit its
 * text. The Shift-JIS texts become UTF-8 first, since the host builds its font from them and the
 * width is measured before a window is opened. A frame loop then draws the content, and a click, a
 * key, a close request or the frame hook ends it.
 */
#include "platform/dialog/about_box.h"

#include "platform/dialog/imgui_host.h"
#include "platform/text/sjis.h"

#include <SDL2/SDL_version.h>

#include <algorithm>

namespace yf::platform {

std::vector<std::string> PlatformNotices() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return {
        "Lua 5.1 Copyright (C) 1994-2012 Lua.org, PUC-Rio",
        "FFmpeg (libavformat, libavcodec, libswresample, libswscale), LGPL 2.1 or later",
        "OpenAL Soft, LGPL 2.0 or later",
        "SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
            std::to_string(sdl.patch) + " Copyright (C) Sam Lantinga, zlib licence",
        std::string("Dear ImGui ") + IMGUI_VERSION + " Copyright (c) Omar Cornut, MIT licence",
        Sjis("IPAゴシック フォント: IPAフォントライセンス v1.0"),
    };
}

void ShowAboutBox(const AboutBoxContent& content) {
    if (!detail::CanShowDialogs())
        return;
    std::string product = SjisToUtf8(content.productLine);
    std::vector<std::string> notices;
    // Product and notices joined, so that the host's font gets the glyphs of every line drawn
    // inside the box.
    std::string all = product;
    for (const std::string& n : content.notices) {
        notices.push_back(SjisToUtf8(n));
        all += notices.back();
    }
    detail::ImGuiHost host(all);
    // A wrap width of 0 measures each text as one unwrapped line; the widest one sets the window's
    // width.
    float width = host.MeasureText(product, 0.0f).x;
    for (const std::string& n : notices)
        width = std::max(width, host.MeasureText(n, 0.0f).x);
    const float lineH = host.MeasureText("Ag", 0.0f).y + 4.0f;
    // Top margin, the notices plus two lines for the product and the spacing, a gap, the button
    // and the bottom margin. With 6 notices and a line height of 20 this is 16 + 160 + 16 + 26 +
    // 16 = 234.
    const float height = 16.0f + lineH * (2.0f + static_cast<float>(notices.size())) + 16.0f + 26.0f + 16.0f;
    if (!host.Open(SjisToUtf8(content.caption), static_cast<int>(width + 40.0f), static_cast<int>(height),
                   false, nullptr))
        return;
    bool done = false;
    while (!done) {
        host.Frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(host.Size());
            ImGui::Begin("##about_box", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings);
            ImGui::SetCursorPos(ImVec2(20.0f, 16.0f));
            ImGui::TextUnformatted(product.c_str());
            ImGui::Spacing();
            for (const std::string& n : notices) {
                ImGui::SetCursorPosX(20.0f);
                ImGui::TextUnformatted(n.c_str());
            }
            ImVec2 size = ImGui::GetWindowSize();
            // Keeps the button 20 from the right edge and 16 from the bottom, matching the button
            // and margin reserved in the height.
            ImGui::SetCursorPos(ImVec2(size.x - 20.0f - 88.0f, size.y - 16.0f - 26.0f));
            if (ImGui::Button("OK", ImVec2(88.0f, 26.0f)))
                done = true;
            ImGui::End();
        });
        if (host.KeyPressed(Key::Return) || host.KeyPressed(Key::NumpadEnter) ||
            host.KeyPressed(Key::Escape) || host.TakeCloseRequest())
            done = true;
        // There is a single way to answer this box, so any action other than Continue closes it.
        if (host.AfterFrame("about_box") != ModalHookAction::Continue)
            done = true;
    }
}

} // namespace yf::platform
