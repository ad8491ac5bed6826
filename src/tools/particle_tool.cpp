/*
 * Runs the particle test: it plays an effect built from the two pages' applied parameters, lists
 * the texture files to choose from, and converts the settings to text and back. Edits that were
 * not applied on a page affect neither the effect nor the text. Parsed text goes straight into the
 * applied copies, and the pages are then reverted so that their controls show it.
 */
#include "tools/particle_tool.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "engine/root/engine.h"
#include "io/game_path.h"
#include "tools/particle_text_window.h"
#include "world/effects/particle_effect.h"
#include "world/effects/particle_text.h"
#include "world/map/landscape.h"

namespace {

bool HasPicExtension(const std::string& name) {
    if (name.size() < 4)
        return false;
    // Lower-casing the last four characters makes "FIRE.PIC" match as well.
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".pic";
}

} // namespace

CDialogParticleTest::CDialogParticleTest() : YFToolWindow("particle") {
    // A starting list that holds until the window is first shown, when OnChangeTextureDir replaces
    // it with the files found.
    m_textureFiles = {"ef_fire1.pic", "ef_light1.pic", "ef_light2.pic", "ef_light3.pic", "ef_shine1.pic"};
    m_page1.OnInitDialog();
    m_page2.OnInitDialog();
}

CDialogParticleTest::~CDialogParticleTest() {
    // The text window holds a plain pointer to this one, so it has to go first.
    CDialogParticleText::CloseFor(this);
}

void CDialogParticleTest::OnShowWindow(bool show) {
    if (show)
        OnChangeTextureDir();
}

void CDialogParticleTest::OnTest() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine || !engine->m_pLandscape)
        return;
    auto effect = std::make_unique<YFFixedStepParticleEffect>();
    YFLinearEmitter& emitter = effect->m_emitter;
    emitter.m_strTexturePath = m_strTextureDir;
    emitter.m_strTextureFile = m_strTextureFile;
    emitter.m_nBlendType = m_page2.m_nBlendType;
    emitter.m_emit = m_page1.m_applied;
    emitter.m_params[0] = m_page2.m_applied;
    effect->Start(static_cast<float>(engine->GetMotionTime()));
    // The map keeps it and drops it once it has finished; one it refuses goes here.
    if (engine->m_pLandscape->AddEffect(effect.get()) == 1)
        effect.release();
}

void CDialogParticleTest::OnStop() {
    YF3DEngine* engine = Get3DEngine();
    if (engine && engine->m_pLandscape)
        engine->m_pLandscape->RemoveAllEffects();
}

void CDialogParticleTest::OnChangeTextureDir() {
    // The selection is kept by position, not by name. Index 2 in a new list of five picks its
    // third file and changes m_strTextureFile; in a list of two nothing is selected and the old
    // file name stays.
    const int selected = m_nTextureSel;
    m_textureFiles.clear();
    m_nTextureSel = -1;
    // The typed folder is a game path below "modelpic": a name that would leave the game folder
    // lists nothing.
    std::string folder = "modelpic";
    if (!m_strTextureDir.empty())
        folder += "\\" + m_strTextureDir;
    if (const std::optional<std::string> real = yf::ResolveGamePath(folder)) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(*real, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(ec) && HasPicExtension(name))
                m_textureFiles.push_back(name);
        }
    }
    // Directory order is unspecified, so sorting gives the positions a fixed meaning.
    std::sort(m_textureFiles.begin(), m_textureFiles.end());
    if (selected >= 0 && static_cast<size_t>(selected) < m_textureFiles.size()) {
        m_nTextureSel = selected;
        m_strTextureFile = m_textureFiles[static_cast<size_t>(selected)];
    }
}

std::string CDialogParticleTest::BuildText() const {
    return WriteParticleParams(m_page1.m_applied, m_page2.m_applied, m_strTextureDir, m_strTextureFile,
                               m_page2.m_nBlendType);
}

void CDialogParticleTest::OnTextOut() {
    CDialogParticleText::Open(this, BuildText());
}

void CDialogParticleTest::ParseParams(const std::string& text) {
    std::string dir, file;
    int32_t blend = 0;
    ParseParticleParams(m_page1.m_applied, m_page2.m_applied, dir, file, blend, text);
    if (!file.empty()) {
        m_strTextureFile = file;
        // Cleared before the folder is listed again; otherwise the old position could overwrite
        // the file name just parsed.
        m_nTextureSel = -1;
    }
    if (!dir.empty()) {
        m_strTextureDir = dir;
        OnChangeTextureDir();
    }
    m_page2.m_nBlendType = blend;
    // Has to follow the blend assignment, because OnRevert derives the checked radio button from
    // m_nBlendType.
    m_page2.OnRevert();
    m_page1.OnRevert();
}
