#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/windows/picture_window.h"

struct YFQmUnitParam;

// "soldiers_menu": the deployment window over the arrangement. On the left the soldier types of
// the party's stock with their counts, each with a detail and a deploy button; on the right the
// detail of one type. A deployment gives the leader one soldier of the type, within this
// window's rules: one subordinate unit per leader, nothing more beside a dragon, no dragon on an
// indoor stage. While open, the ring stays turned to the leader's group.
class YFQmDeployWindow : public YFPictureWindow {
public:
    YFQmDeployWindow() = default;
    ~YFQmDeployWindow() override = default;

    // Keeps the ring on the leader's group, then draws.
    void Update(float time) override;
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t leader);
    // The rows of the stock, with their buttons.
    void BuildSoldierList();
    // The detail area for a soldier id (empty: the area stays empty).
    void ShowDetail(const std::string& soldierId);
    static void GatherSpellNames(const YFQmUnitParam* record, std::vector<std::string>* names);
    static void GatherSpecialNames(const YFQmUnitParam* record, std::vector<std::string>* names);

    int32_t m_nLeader = -1;
    float m_fWidth = 600.0f;
    float m_fHeight = 584.0f;
    std::string m_strLeaderName;
    int32_t m_nCloseButtonId = 0;
    std::vector<std::string> m_soldierIds;
    std::vector<int32_t> m_detailButtonIds;
    std::vector<int32_t> m_deployButtonIds;
    std::vector<int32_t> m_listParts;
    std::vector<int32_t> m_detailParts;

private:
    // A 48 x 24 row button with the caption: its id, 0 when it could not be registered.
    int32_t AddRowButton(const std::string& caption, float x, float y);
    void Deploy(size_t row);
    // The error sound and a box "<leader>には既に１ユニット配備済です".
    void RefuseAlreadyDeployed();
    int32_t AddDetailText(const std::string& text, float x, float y, float spacing);
};
