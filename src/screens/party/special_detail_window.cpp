/*
 * Shows the description of one technique in a framed panel. Init adds the texts, the attribute
 * icon and a close button, whose id it keeps; OnNotify compares each click's sender with that id
 * and closes the panel on a match. The texts come from a constant table through
 * SpecialDescription, which converts them to Shift-JIS.
 */
#include "screens/party/special_detail_window.h"

#include "game/data/param_texts.h"
#include "gui/windows/window_builders.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"

using yf::platform::Sjis;

namespace {

// The commanders' techniques: name, cost and range, area, and what they do.
// clang-format off
const char* const kDescriptions[YFQmSpecialDetailWindow::kTechniques][YFQmSpecialDetailWindow::kLines] = {
    {"", "", "", "", "", ""},
    {"名称：吸血斬", "消費ＭＰ：５　射程：１", "効果範囲：単体", "斬りつけた敵の生命を吸い取り、", "与えたダメージの半分だけ", "自分のＨＰを回復する。"},
    {"名称：暗黒剣", "消費ＭＰ：６　射程：１", "効果範囲：単体", "闇の力を宿した一撃。", "光の敵には特に大きな", "ダメージを与える。"},
    {"名称：毒霧斬", "消費ＭＰ：５　射程：１", "効果範囲：単体", "毒の霧をまとった斬撃で、", "敵を毒の状態にする。", ""},
    {"名称：閃光突", "消費ＭＰ：５　射程：２", "効果範囲：直線", "光の速さで突き進み、", "並んだ敵をまとめて貫く。", ""},
    {"名称：聖光陣", "消費ＭＰ：６　射程：３", "効果範囲：周囲", "聖なる光の陣を描き、", "中の味方を癒し、", "闇の敵を焼く。"},
    {"名称：光翼斬", "消費ＭＰ：５　射程：１", "効果範囲：単体", "光の翼で舞い上がり、", "上空から斬りつける。", ""},
    {"名称：水流波", "消費ＭＰ：５　射程：３", "効果範囲：直線", "激しい水の流れで", "敵を押し流す。", ""},
    {"名称：大海嘯", "消費ＭＰ：６　射程：４", "効果範囲：周囲", "大波を呼び寄せ、", "広い範囲の敵を飲み込む。", ""},
    {"名称：眠りの霧", "消費ＭＰ：５　射程：３", "効果範囲：周囲", "深い霧で敵を包み、", "眠りの状態にする。", ""},
    {"名称：疾風斬", "消費ＭＰ：５　射程：１", "効果範囲：単体", "風のように素早い斬撃で、", "敵に反撃の隙を与えない。", ""},
    {"名称：真空波", "消費ＭＰ：６　射程：４", "効果範囲：直線", "真空の刃を飛ばし、", "遠くの敵を切り裂く。", ""},
    {"名称：烈風剣", "消費ＭＰ：５　射程：２", "効果範囲：単体", "烈しい風をまとった剣で", "敵を吹き飛ばす。", ""},
    {"名称：爆炎陣", "消費ＭＰ：５　射程：３", "効果範囲：周囲", "足元に炎の陣を描き、", "周りの敵を焼き払う。", ""},
    {"名称：紅蓮", "消費ＭＰ：６　射程：４", "効果範囲：周囲", "紅蓮の炎で", "広い範囲を焼き尽くす。", ""},
    {"名称：炎の祈り", "消費ＭＰ：５　射程：２", "効果範囲：単体", "炎の精霊に祈りを捧げ、", "味方の力を高める。", ""},
    {"名称：大地の癒し", "消費ＭＰ：５　射程：２", "効果範囲：周囲", "大地の力で", "周りの味方のＨＰを回復する。", ""},
    {"名称：地裂斬", "消費ＭＰ：６　射程：３", "効果範囲：直線", "大地を裂く一撃で、", "並んだ敵をまとめて打つ。", ""},
    {"名称：大地の加護", "消費ＭＰ：５　射程：２", "効果範囲：単体", "大地の加護を授け、", "味方の守りを固める。", ""},
};
// clang-format on

} // namespace

// A valid number yields exactly kLines entries, blank ones included, so Init may index all six
// once it knows the vector is not empty.
std::vector<std::string> SpecialDescription(int32_t technique) {
    std::vector<std::string> lines;
    if (technique < 0 || technique >= YFQmSpecialDetailWindow::kTechniques)
        return lines;
    for (const char* line : kDescriptions[technique])
        lines.push_back(Sjis(line));
    return lines;
}

// The window must already have its id, since the close button is created with m_nId.
void YFQmSpecialDetailWindow::Init(int32_t technique, int32_t attribute) {
    m_nFlags |= WF_SHOWN | WF_DRAGGABLE | WF_KEEP_IN_ROOT;
    m_nDepthOffset = 2;
    AddHitRect(YFGuiRect{0.0f, 0.0f, m_fWidth, m_fHeight});
    AddWindowFrame(*this, 0.0f, 0.0f, m_fWidth, m_fHeight, 0xC0FFFFFF);
    const YFTextMetrics text = yf::party::LargeText();
    yf::party::AddText(*this, Sjis("特殊技詳細"), 16.0f, 8.0f, text);
    const std::vector<std::string> lines = SpecialDescription(technique);
    // The step from 48 to 96 leaves the height 72 free for the attribute caption, and the wider
    // step from 120 to 160 sets the description apart from the technique's data.
    static const float kHeights[kLines] = {48.0f, 96.0f, 120.0f, 160.0f, 184.0f, 208.0f};
    // For an unknown technique the panel still opens, with just its title and close button.
    if (!lines.empty()) {
        for (size_t k = 0; k < kLines; ++k)
            yf::party::AddText(*this, lines[k], 16.0f, kHeights[k], text);
        yf::party::AddText(*this, Sjis("属性："), 16.0f, 72.0f, text);
        int32_t valid = 0;
        std::string key;
        // The icon needs both a valid attribute and a name for it; otherwise the caption stands
        // alone.
        if (YFQmParamTexts::ValidateAttribute(attribute, &valid) > 0 &&
            YFQmParamTexts::GetAttributeName(valid, &key))
            yf::party::AddKeyIcon(*this, key, 80.0f, 68.0f);
    }
    m_nCloseButton = CreateTextButton(m_nId, 60.0f, 24.0f, Sjis("閉じる"), "special_detail_close_btn");
    // With the default size the button stands at x = 650 - 60 - 16 = 574 and y = 300 - 36 = 264,
    // which leaves 16 to the right and 12 below its height of 24.
    if (m_nCloseButton != 0)
        AddChild(m_nCloseButton, m_fWidth - 60.0f - 16.0f, m_fHeight - 36.0f);
}

bool YFQmSpecialDetailWindow::OnNotify(const YFWindowEvent& event) {
    // The test for sender 0 matters when the button could not be created: m_nCloseButton is then 0
    // too, and a click without a sender would otherwise close the panel.
    if (event.code != WE_CLICKED || event.sender == 0 || event.sender != m_nCloseButton)
        return false;
    Close();
    return true;
}
