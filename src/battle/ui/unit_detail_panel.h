#pragma once
#include <cstdint>

#include "battle/ui/info_panel.h"

// The framed panel with everything about one unit: who it is and whom it serves, its face,
// attack and defence attributes, conditions, skills, spells, special techniques, HP and MP, the
// stats with their current bonuses, hit and critical rates, and its experience (allies) or the
// item it carries (enemies). "battle_status_compact" on the battle screen and
// "arrange_status_compact" on the arrangement, at (160, 100).
class YFQmUnitDetailPanel : public YFQmInfoPanel {
public:
    static constexpr float kBaseHeight = 460.0f;
    static constexpr float kEntryPitch = 13.0f;

    YFQmUnitDetailPanel() : YFQmInfoPanel(288.0f, kBaseHeight, 0xB0FFFFFF) {}
    ~YFQmUnitDetailPanel() override = default;

    // Grows the panel by one entry row for each list entry beyond the first, then builds the
    // frame and the contents. Once, after registration and before attaching; nothing for a
    // negative unit.
    void SetUnit(int32_t unit);
    void BuildContents() override;

    int32_t m_nUnit = -1;

private:
    // Adds the face or icon of the commander's type and, for a subordinate, its own type's icon.
    void AddFaces(int32_t commander);
    // Heading and entries from y; the y of the next heading.
    float AddList(const char* heading, const std::vector<std::string>& entries, bool hasField, float y);
};
