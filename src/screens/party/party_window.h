#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "gui/windows/picture_window.h"
#include "screens/party/party_support.h"

// What the full-size party windows (equipment, learning, secret stones) keep alike: the owner
// they report to, the unit they show and its name for the title, their size and their close
// button; the paged ones also their page buttons and the first row shown.
class YFQmPartyWindow : public YFPictureWindow {
public:
    YFQmPartyWindow(float width, float height) : m_fWidth(width), m_fHeight(height) {}

    int32_t m_nUnit = -1;
    int32_t m_nOwner = 0;
    float m_fWidth;
    float m_fHeight;
    std::string m_strUnitName;
    int32_t m_nCloseButton = 0;
    int32_t m_nNextButton = 0; // 0 in a window without pages
    int32_t m_nPrevButton = 0;
    int32_t m_nFirstRow = 0;

protected:
    // The close button closes the window; a page button turns the page and calls `rebuild`. True
    // for either, false for any other sender.
    bool CloseOrTurnPage(int32_t sender, int32_t rowsPerPage, const std::function<void()>& rebuild) {
        if (sender == m_nCloseButton) {
            Close();
            return true;
        }
        if (!yf::party::TurnPage(sender, m_nNextButton, m_nPrevButton, rowsPerPage, &m_nFirstRow))
            return false;
        rebuild();
        return true;
    }
};
