/*
 * Ends a one-menu screen in two steps. A clicked button's word reaches the state's BeginFinish,
 * which closes the menu window and passes the word on; a later Update sees the closing state and
 * finishes with the stored result.
 */
#include "screens/menu_state.h"

#include "gui/windows/window_manager.h"

YFQmMenuState::YFQmMenuState() {
    SetDesignSize(800.0f, 600.0f);
}

void YFQmMenuState::Update(float time) {
    // The test on m_bFinished keeps Finish from being called again once the state is finished.
    if (m_bClosing && !m_bFinished)
        Finish(m_strResult);
    YFStateWindow::Update(time);
}

void YFQmMenuState::BeginFinish(const std::string& result) {
    if (YFGuiWindow* menu = YFWindowManager::Instance().FindWindow(m_nMenuWindowId))
        menu->Close();
    YFStateWindow::BeginFinish(result);
}

void YFQmMenuWindow::Update(float time) {
    if (m_bClosing && m_nFadeSpriteId != 0) {
        const float t = YFWindowManager::Instance().m_fGuiTime - m_fClosingTime;
        uint32_t colour = 0;
        if (t <= 3.0f) {
            // Alpha falls linearly over 3 units of GUI time. At t = 1.5, scaled is 500 and 500 *
            // 255 / 1000 gives 127, so the colour is 0x7FFFFFFF; past 3 it is 0.
            const auto scaled = static_cast<int32_t>((1.0f - t * 0.33333334f) * 1000.0f);
            colour = (static_cast<uint32_t>(scaled * 255 / 1000) << 24) | 0x00FFFFFFu;
        }
        SetPartColor(m_nFadeSpriteId, colour);
    }
    Draw(time);
}

bool YFQmMenuWindow::OnButtonDown(float, float, int32_t, int32_t) {
    return true;
}

int32_t YFQmMenuWindow::FindButton(int32_t senderId) const {
    for (size_t i = 0; i < m_buttonIds.size(); ++i) {
        // Slots holding 0 are skipped, so a sender id of 0 cannot match a button that failed to
        // register.
        if (m_buttonIds[i] != 0 && m_buttonIds[i] == senderId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void YFQmMenuWindow::BeginFinishCurrentState(const std::string& word) {
    if (auto* state = dynamic_cast<YFStateWindow*>(YFWindowManager::Instance().m_pStateWindow))
        state->BeginFinish(word);
}
