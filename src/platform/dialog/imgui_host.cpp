#include "platform/dialog/imgui_host.h"

#include "platform/dialog/dialog_raise.h"
#include "platform/input/key_mapping.h"
#include "platform/text/font_locator.h"
#include "platform/window/gl_surface.h"
#include "platform/window/headless.h"
#include "platform/window/main_window.h"
#include "platform/window/message_pump.h"
#include "platform/window/stop_signal.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>

namespace yf::platform {
namespace {

ModalFrameHook& Hook() {
    static ModalFrameHook hook;
    return hook;
}

GlSurface*& HookSurface() {
    static GlSurface* surface = nullptr;
    return surface;
}

std::function<void(const std::string&)>& RaiseObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// A request to come forward arrives on the instance's socket, which wakes no window event: a
// dialog's wait looks at it this often.
constexpr uint32_t kRaisePollMs = 50;

} // namespace

void SetDialogRaiseObserver(std::function<void(const std::string&)> observer) {
    RaiseObserver() = std::move(observer);
}

void SetModalFrameHook(ModalFrameHook hook) {
    Hook() = std::move(hook);
}

bool HasModalFrameHook() {
    return static_cast<bool>(Hook());
}

void ReadModalFramePixels(int& width, int& height, std::string& rgba) {
    width = height = 0;
    rgba.clear();
    if (HookSurface())
        HookSurface()->ReadPixels(width, height, rgba);
}

namespace detail {

bool CanShowDialogs() {
    if (IsHeadless())
        return false;
    if (HasModalFrameHook())
        return true;
    // Before video starts the driver is known only from the environment.
    if (VideoActive())
        return VideoIsInteractive();
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return !(driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0));
}

ImFont* LoadJapaneseFont(ImGuiIO& io, ImVector<ImWchar>& ranges, const std::string& extraUtf8,
                         float pixelSize, bool proportional) {
    // Symbol blocks of Shift-JIS beyond the kana and kanji ranges: general punctuation (※),
    // letterlike symbols, number forms (Roman numerals), arrows, mathematical operators,
    // technical symbols, enclosed numbers (①), box drawing, geometric shapes, misc symbols.
    static const ImWchar kSymbols[] = {0x00A0, 0x00FF, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000,
                                       0x206F, 0x2100, 0x21FF, 0x2200, 0x23FF, 0x2460, 0x24FF,
                                       0x2500, 0x26FF, 0x3200, 0x33FF, 0xFF00, 0xFFEF, 0};
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
    builder.AddRanges(kSymbols);
    if (!extraUtf8.empty())
        builder.AddText(extraUtf8.c_str(), extraUtf8.c_str() + extraUtf8.size());
    ranges.clear();
    builder.BuildRanges(&ranges);
    const std::string& path = proportional ? JapaneseProportionalFontPath() : JapaneseFontPath();
    ImFont* font = nullptr;
    if (!path.empty()) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            font = io.Fonts->AddFontFromFileTTF(path.c_str(), pixelSize, nullptr, ranges.Data);
        }
    }
    if (!font)
        font = io.Fonts->AddFontDefault();
    io.Fonts->Build();
    return font;
}

ImGuiHost::ImGuiHost(const std::string& glyphTextUtf8) {
    m_previousContext = ImGui::GetCurrentContext();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 2.0f;
    style.WindowBorderSize = 0.0f;
    m_font = LoadJapaneseFont(io, m_ranges, glyphTextUtf8);
}

ImGuiHost::~ImGuiHost() {
    ImGui::SetCurrentContext(m_context);
    if (m_glBackend) {
        m_surface->MakeCurrent();
        ImGui_ImplOpenGL2_Shutdown();
    }
    if (m_sdlBackend)
        ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m_context);
    ImGui::SetCurrentContext(m_previousContext);
    m_surface.reset(); // restores the GL context that was current before
    if (m_window)
        SDL_DestroyWindow(m_window);
    for (SDL_Event& e : m_deferred)
        SDL_PushEvent(&e);
}

ImVec2 ImGuiHost::MeasureText(const std::string& utf8, float wrapWidth) const {
    ImFont* font = m_font;
    return font->CalcTextSizeA(font->FontSize, 1.0e6f, wrapWidth, utf8.c_str(), utf8.c_str() + utf8.size());
}

bool ImGuiHost::Open(const std::string& titleUtf8, int width, int height, bool onTop, std::string* error) {
    m_video = std::make_unique<VideoUse>(error);
    if (!m_video->Ok())
        return false;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (onTop)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    m_window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (!m_window) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    m_surface = GlSurface::Create(m_window, error);
    if (!m_surface)
        return false;
    ImGui::SetCurrentContext(m_context);
    m_sdlBackend = ImGui_ImplSDL2_InitForOpenGL(m_window, SDL_GL_GetCurrentContext());
    m_glBackend = ImGui_ImplOpenGL2_Init();
    if (!m_sdlBackend || !m_glBackend) {
        if (error)
            *error = "dialog drawing could not start";
        return false;
    }
    SDL_RaiseWindow(m_window);
    return true;
}

void ImGuiHost::Frame(const std::function<void()>& build) {
    ImGui::SetCurrentContext(m_context);
    m_surface->MakeCurrent();
    m_pressed.fill(false);
    m_sawEvents = false;
    Uint32 id = SDL_GetWindowID(m_window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Uint32 target = 0;
        switch (e.type) {
        case SDL_WINDOWEVENT:
            target = e.window.windowID;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            target = e.key.windowID;
            break;
        case SDL_TEXTINPUT:
            target = e.text.windowID;
            break;
        case SDL_MOUSEMOTION:
            target = e.motion.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            target = e.button.windowID;
            break;
        case SDL_MOUSEWHEEL:
            target = e.wheel.windowID;
            break;
        case SDL_QUIT:
            // The system asks the program to end: end the dialog and let the game see it too.
            m_closeRequested = true;
            m_sawEvents = true;
            m_deferred.push_back(e);
            continue;
        default:
            break;
        }
        if (target != id) {
            // The owner is disabled while a dialog is up: its input is dropped, its window
            // events (close, expose, focus) wait for the game's message pump.
            if (e.type == SDL_WINDOWEVENT || e.type >= SDL_USEREVENT)
                m_deferred.push_back(e);
            continue;
        }
        m_sawEvents = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closeRequested = true;
        if (e.type == SDL_KEYDOWN)
            m_pressed[static_cast<uint8_t>(KeyFromSdlScancode(e.key.keysym.scancode))] = true;
        ImGui_ImplSDL2_ProcessEvent(&e);
    }
    // Ctrl+C or SIGTERM: the same; the game's message pump takes the signal after the dialog.
    if (StopSignalPending()) {
        m_closeRequested = true;
        m_sawEvents = true;
    }
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    build();
    ImGui::Render();
    int w = 0;
    int h = 0;
    m_surface->GetSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    ++m_frames;
}

ModalHookAction ImGuiHost::AfterFrame(const char* dialogName) {
    ModalHookAction action = ModalHookAction::Continue;
    if (Hook()) {
        ModalFrame info;
        info.dialog = dialogName;
        info.frame = m_frames;
        m_surface->GetSize(info.width, info.height);
        HookSurface() = m_surface.get();
        action = Hook()(info);
        HookSurface() = nullptr;
    }
    m_surface->Present();
    m_pacer.OnFrame(m_sawEvents);
    WaitForEvent(Hook() ? RedrawPacer::kBusyWaitMs : m_pacer.WaitMs(), dialogName);
    return action;
}

// While a dialog runs, its loop takes the game's messages no more: a later start's request to
// come forward is answered here. The main window comes back where the player minimised it (a
// hidden one, as during the start dialog, stays hidden), and then the dialog, the window the
// player has to answer, comes forward over it.
void ImGuiHost::WaitForEvent(uint32_t ms, const char* dialogName) {
    for (;;) {
        if (GetMessagePump().TakeRaiseRequest()) {
            SDL_PumpEvents(); // the windows' states as the window system has them now
            if (MainWindow* main = GetMessagePump().AttachedWindow())
                main->RestoreIfMinimized();
            if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
                SDL_RestoreWindow(m_window);
            SDL_RaiseWindow(m_window);
            if (RaiseObserver())
                RaiseObserver()(dialogName);
            return;
        }
        const uint32_t slice = std::min(ms, kRaisePollMs);
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(slice)) != 0 || slice >= ms)
            return;
        ms -= slice;
    }
}

bool ImGuiHost::TakeCloseRequest() {
    bool was = m_closeRequested;
    m_closeRequested = false;
    return was;
}

ImVec2 ImGuiHost::Size() const {
    int w = 0;
    int h = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &w, &h);
    return ImVec2(static_cast<float>(w), static_cast<float>(h));
}

} // namespace detail
} // namespace yf::platform
