/*
 * Opens a named test message window and applies the dialog's face, mouth and animation settings to
 * it. The handlers read members that the controls have already updated, such as m_bStarted and
 * m_nSelection, and look the window up afresh, doing nothing when the engine, the manager or the
 * window is absent. The face list is a copy of the configuration's names, so it has to be refilled
 * after a reload.
 */
#include "tools/face_tool.h"

#include "engine/root/engine.h"
#include "gui/message/face_config.h"
#include "gui/message/message_manager.h"
#include "gui/message/message_window.h"

YFMessageManager* CDialogFace::Manager() {
    YF3DEngine* engine = Get3DEngine();
    return engine ? engine->m_pMessageManager : nullptr;
}

YFMessageWindow* CDialogFace::TestWindow() const {
    YFMessageManager* manager = Manager();
    return manager ? manager->FindMessageWindow(manager->FindWindowId(kWindowName)) : nullptr;
}

void CDialogFace::OnShowWindow(bool show) {
    if (show)
        FillFaceList();
}

void CDialogFace::FillFaceList() {
    m_faceNames.clear();
    // An index into the old list means nothing in the new one; -1 stands for no selection.
    m_nSelection = -1;
    YFMessageManager* manager = Manager();
    const YFFaceConfig* config = manager ? manager->GetFaceConfig() : nullptr;
    if (!config)
        return;
    for (int32_t i = 0; i < config->GetFaceCount(); ++i)
        m_faceNames.push_back(config->GetName(i));
}

void CDialogFace::OnStart() {
    YFMessageManager* manager = Manager();
    if (!manager)
        return;
    // The check box has already changed m_bStarted, so false here means it was just unticked.
    if (!m_bStarted) {
        if (YFMessageWindow* window = TestWindow())
            manager->CloseMessageWindow(window->m_nId);
        return;
    }
    // A window that is already open is kept as it is, with its face and settings.
    if (TestWindow())
        return;
    // The test for a negative index comes first because -1 cast to size_t would be a huge number.
    // Without a valid selection the face "tam_normal" is used.
    const std::string face = m_nSelection >= 0 && static_cast<size_t>(m_nSelection) < m_faceNames.size()
                                 ? m_faceNames[static_cast<size_t>(m_nSelection)]
                                 : std::string("tam_normal");
    manager->OpenMessageWindow(kWindowName, 448, 128, 3, face);
    // Looked up again, since opening may not have produced a window.
    if (YFMessageWindow* window = TestWindow()) {
        window->SetLocalPosition(400.0f, 350.0f);
        window->SetFaceMouthLevel(100);
    }
    m_bAnimDebug = false;
    // Agrees with the mouth level of 100 given to the new window; OnMouth uses 100 for ticked and
    // 0 for unticked.
    m_bMouth = true;
}

void CDialogFace::OnChangeFace() {
    YFMessageManager* manager = Manager();
    YFMessageWindow* window = TestWindow();
    if (!manager || !window || m_nSelection < 0 || static_cast<size_t>(m_nSelection) >= m_faceNames.size())
        return;
    manager->ChangeFace(window->m_nId, m_faceNames[static_cast<size_t>(m_nSelection)]);
}

void CDialogFace::OnSelchangeList() {
    m_strName = m_nSelection >= 0 && static_cast<size_t>(m_nSelection) < m_faceNames.size()
                    ? m_faceNames[static_cast<size_t>(m_nSelection)]
                    : std::string();
}

void CDialogFace::OnAnimDebug() {
    if (YFMessageWindow* window = TestWindow())
        window->SetAnimDebug(m_bAnimDebug ? 1 : 0);
}

void CDialogFace::OnMouth() {
    if (YFMessageWindow* window = TestWindow())
        window->SetFaceMouthLevel(m_bMouth ? 100 : 0);
}

void CDialogFace::OnReload() {
    YFMessageManager* manager = Manager();
    if (!manager)
        return;
    // The old entries are cleared before loading, and the list is filled last because it copies
    // the names from the loaded configuration.
    if (YFFaceConfig* config = manager->GetFaceConfig())
        config->Clear();
    manager->LoadFaceConfig();
    FillFaceList();
}

void CDialogFace::OnClose() {
    YFToolWindow::OnClose();
    if (YFMessageManager* manager = Manager())
        if (YFMessageWindow* window = TestWindow())
            manager->CloseMessageWindow(window->m_nId);
    // Keeps the check box in step with the closed window, so that the next tick opens one again.
    m_bStarted = false;
}
