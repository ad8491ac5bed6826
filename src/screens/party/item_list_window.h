#pragma once
#include <cstdint>
#include <vector>

#include "gui/sprites/font.h"
#include "gui/windows/picture_window.h"

// "status_item_list_win": the usable consumables (numbers 0..7) the party holds, with their
// counts and effects; read-only, built once, closed by its button. Tells its owner nothing.
class YFQmItemListWindow : public YFPictureWindow {
public:
    static constexpr int32_t kUsableConsumables = 8; // the skill books follow them

    // The close button's click: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner);
    void RebuildList();
    void AddItemRow(int32_t item, int32_t count, float x, float y, float width, const YFTextMetrics& main,
                    const YFTextMetrics& small, std::vector<int32_t>* parts);

    int32_t m_nOwner = 0;
    float m_fWidth = 432.0f;
    float m_fHeight = 500.0f;
    int32_t m_nCloseButton = 0;
    std::vector<int32_t> m_rowItems;
    std::vector<int32_t> m_listParts;
};
