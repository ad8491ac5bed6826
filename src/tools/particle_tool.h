#pragma once
#include <string>
#include <vector>

#include "tools/particle_pages.h"
#include "tools/tool_window.h"

// The particle test tool: the two property pages with their applied parameters and a texture
// choice. "テ・ス・ト♪" starts a test effect of the applied parameters on the map, "止める" takes
// every effect off the map, "ﾃｷｽﾄ出力" writes the applied parameters as a particle parameter text
// into the text window, whose "解析" parses a text back into the pages.
class CDialogParticleTest : public YFToolWindow {
public:
    enum : int {
        kCancel = 2,
        kTest = 1065,
        kTextOut = 1066,
        kStop = 1067,
        kTextureDir = 1087,
        kSheetArea = 1091,
        kTextureFile = 1101,
        kPages = 1200, // the tabs of the two pages (no control of the template)
    };

    // The pages are initialised from their applied defaults; the texture list holds the
    // template's items until the window is first shown.
    CDialogParticleTest();
    ~CDialogParticleTest() override;

    void OnTest();
    void OnStop();
    // The texture list from the files "modelpic\<dir>\*.pic" of the game folder; an item that
    // was selected stays selected by its index, a typed name stays as typed.
    void OnChangeTextureDir();
    // The text of the applied parameters, in the text window (modal to this window).
    void OnTextOut();
    std::string BuildText() const;
    // A parameter text into the pages' applied parameters and the texture choice; the pages
    // show the parsed values.
    void ParseParams(const std::string& text);
    // "×" (the window has no close box): it hides, as a closed tool window does.
    void OnCancel() { OnClose(); }

    void DrawView(yf::platform::ToolUi& ui) override;

    CPropertySheetParticlePage1 m_page1;
    CPropertySheetParticlePage2 m_page2;
    // The controls.
    std::string m_strTextureDir;
    std::string m_strTextureFile;
    std::vector<std::string> m_textureFiles;
    int m_nTextureSel = -1;

protected:
    void OnShowWindow(bool show) override;
};
