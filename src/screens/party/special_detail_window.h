#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

// "status_special_detail_win": a draggable panel over the status page with one special
// technique's description lines and attribute icon, closed by its button.
class YFQmSpecialDetailWindow : public YFPictureWindow {
public:
    static constexpr int32_t kTechniques = 19; // entry 0 is empty
    static constexpr size_t kLines = 6;

    // The close button's click: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t technique, int32_t attribute);

    float m_fWidth = 650.0f;
    float m_fHeight = 300.0f;
    int32_t m_nCloseButton = 0;
};

// The six description lines of technique 0..18 in Shift-JIS (name, cost and range, area, three
// lines of description; empty lines stay empty): empty for another number.
std::vector<std::string> SpecialDescription(int32_t technique);
