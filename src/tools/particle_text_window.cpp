/*
 * Keeps the one particle text window in a static slot and ties it to the window that opened it.
 * Opening disables the owner's input; Release empties the slot and enables it again. OnClose only
 * sets a flag, so CollectClosed has to be called regularly for a closed window to go.
 */
#include "tools/particle_text_window.h"

#include "runtime/run_log.h"
#include "tools/particle_tool.h"

namespace {

std::unique_ptr<CDialogParticleText>& Slot() {
    static std::unique_ptr<CDialogParticleText> window;
    return window;
}

// The owner takes input again when its text window goes.
void Release(std::unique_ptr<CDialogParticleText>& slot, CDialogParticleTest* owner) {
    slot.reset();
    if (owner)
        owner->EnableWindow(true);
    yf::WriteRunLog("tool hide particle text");
}

} // namespace

void CDialogParticleText::Open(CDialogParticleTest* owner, const std::string& text) {
    // Releasing comes first: done later, it would enable the same owner again after it was
    // disabled below.
    if (CDialogParticleText* open = Current())
        Release(Slot(), open->m_pOwner);
    auto window = std::make_unique<CDialogParticleText>();
    window->m_strText = text;
    window->m_pOwner = owner;
    if (owner)
        owner->EnableWindow(false);
    Slot() = std::move(window);
    yf::WriteRunLog("tool show particle text");
}

CDialogParticleText* CDialogParticleText::Current() {
    return Slot().get();
}

void CDialogParticleText::CollectClosed() {
    if (Slot() && Slot()->m_bClosed)
        Release(Slot(), Slot()->m_pOwner);
}

void CDialogParticleText::CloseFor(const CDialogParticleTest* owner) {
    // Passing null keeps Release from calling into an owner that is being destroyed.
    if (Slot() && Slot()->m_pOwner == owner)
        Release(Slot(), nullptr);
}

void CDialogParticleText::OnParse() {
    if (m_pOwner)
        m_pOwner->ParseParams(m_strText);
}
