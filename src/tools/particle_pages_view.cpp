/*
 * Draws the two particle pages and lets their controls edit the page members directly. Typing
 * changes only the texts; the applied parameters stay as they are until the caller sees the
 * returned apply id and runs OnApply. Ticks and list choices that affect other controls call their
 * handler at once, which updates the flags that IsEnabled reports. Reverting also runs at once,
 * since it only copies values and shows no box.
 */
#include "platform/dialog/tool_ui.h"
#include "platform/text/sjis.h"
#include "tools/particle_pages.h"

using yf::platform::Sjis;
using yf::platform::ToolRect;

namespace {

// Three edits of a vector in a row.
void VectorRow(yf::platform::ToolUi& ui, const int (&ids)[3], float y, std::string (&texts)[3]) {
    // The edits are 33 wide and start 35 apart, at x = 45, 80 and 115. ids and texts share the
    // index, so the ids have to be passed in x, y, z order.
    for (int i = 0; i < 3; ++i)
        ui.Edit(ids[i], {45.0f + 35.0f * static_cast<float>(i), y, 33, 12}, &texts[i]);
}

} // namespace

// Dialog 108 (155 x 230 dialog units). The page draws its controls; the apply button's reading
// may show a box, so the window around it runs that between frames (the return value).
int CPropertySheetParticlePage1::DrawView(yf::platform::ToolUi& ui) {
    // The position in this list is the value of m_nTiming, which OnApply switches on: 0 one shot,
    // 1 interval, 2 per second. Reordering the captions would change their meaning. Being static,
    // the converted strings are built only on the first draw.
    static const std::vector<std::string> kTimings = {Sjis("ワンショット"), Sjis("時間間隔"),
                                                      Sjis("時間比率")};
    // Handled before the edits below are drawn, so a new choice enables or disables them in the
    // same draw.
    if (ui.DropList(kTiming, {5, 4, 60, 13}, kTimings, &m_nTiming))
        OnSelchangeTiming();
    ui.Label({70, 6, 45, 10}, Sjis("総ﾊﾟｰﾃｨｸﾙ数"));
    ui.Edit(kTotalCount, {115, 4, 35, 12}, &m_strTotal);
    ui.Label({5, 20, 40, 10}, Sjis("時間間隔"));
    ui.Edit(kInterval, {45, 18, 30, 12}, &m_strInterval, 0, IsEnabled(kInterval));
    ui.Label({80, 20, 45, 10}, Sjis("射出個数(１回）"));
    ui.Edit(kPerInterval, {125, 18, 25, 12}, &m_strPerInterval, 0, IsEnabled(kPerInterval));
    ui.Label({80, 34, 45, 10}, Sjis("射出個数(１秒）"));
    ui.Edit(kPerSecond, {125, 32, 25, 12}, &m_strPerSecond, 0, IsEnabled(kPerSecond));
    ui.Label({5, 50, 38, 10}, Sjis("基本位置"));
    VectorRow(ui, {kBasePosX, kBasePosY, kBasePosZ}, 48, m_strBasePos);
    ui.Label({5, 66, 38, 10}, Sjis("位置乱数"));
    ui.Edit(kPosRandom, {45, 64, 33, 12}, &m_strPosRandom);
    ui.Label({5, 82, 40, 10}, Sjis("射出円の向き"));
    VectorRow(ui, {kCircleDirX, kCircleDirY, kCircleDirZ}, 80, m_strCircleDir);
    ui.Label({5, 98, 38, 10}, Sjis("射出円半径"));
    ui.Edit(kRadius, {45, 96, 33, 12}, &m_strRadius);
    ui.Label({82, 98, 33, 10}, Sjis("半径乱数比"));
    ui.Edit(kRadiusRandom, {117, 96, 33, 12}, &m_strRadiusRandom);
    // Stands before the divisions edit for the same reason: its enabled state is already up to
    // date when it is drawn.
    if (ui.CheckBox(kAlignOnCircle, {5, 112, 72, 12}, Sjis("射出円周上整列"), &m_bAlign))
        OnAlignOnCircle();
    ui.Label({80, 114, 36, 10}, Sjis("円周分割数"));
    ui.Edit(kDivisions, {117, 112, 33, 12}, &m_strDivisions, 0, IsEnabled(kDivisions));
    ui.Label({5, 130, 38, 10}, Sjis("射出速度"));
    VectorRow(ui, {kVelocityX, kVelocityY, kVelocityZ}, 128, m_strVelocity);
    ui.Label({5, 146, 38, 10}, Sjis("速度乱数"));
    ui.Edit(kVelocityRandom, {45, 144, 33, 12}, &m_strVelocityRandom);
    ui.Label({5, 162, 38, 10}, Sjis("速度加算値"));
    ui.Label({45, 162, 30, 10}, Sjis("半径方向"));
    ui.Edit(kRadialSpeed, {80, 160, 33, 12}, &m_strRadial);
    ui.Label({45, 178, 30, 10}, Sjis("円周方向"));
    ui.Edit(kTangentialSpeed, {80, 176, 33, 12}, &m_strTangential);
    // Stays 0 unless the apply button was clicked in this draw.
    int clicked = 0;
    if (ui.Button(kApply, {30, 205, 40, 14}, Sjis("適用！")))
        clicked = kApply;
    if (ui.Button(kRevert, {85, 205, 40, 14}, Sjis("戻す！")))
        OnRevert();
    return clicked;
}

// Dialog 109 (163 x 232 dialog units).
int CPropertySheetParticlePage2::DrawView(yf::platform::ToolUi& ui) {
    // Control ids are unique only within a page: 1090 is the apply button on page 1 and the start
    // brightness on this one. The caller has to know which page returned an id.
    ui.Label({5, 6, 45, 10}, Sjis("寿命（秒）"));
    ui.Edit(kLifetime, {50, 4, 35, 12}, &m_strLifetime);
    ui.Label({5, 22, 55, 10}, Sjis("色（スタート時）"));
    const int startIds[3] = {kStartR, kStartG, kStartB};
    const int endIds[3] = {kEndR, kEndG, kEndB};
    const char* const rgb[3] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        // The three columns start at x = 62, 95 and 128, shared by the letter, the start edit and
        // the end edit of a channel.
        const float x = 62.0f + 33.0f * static_cast<float>(i);
        ui.Label({x, 12, 8, 8}, rgb[i]);
        ui.Edit(startIds[i], {x, 20, 25, 12}, &m_strStartRgb[i]);
        ui.Edit(endIds[i], {x, 36, 25, 12}, &m_strEndRgb[i], 0, IsEnabled(endIds[i]));
    }
    // Drawn after the end colour edits, so a changed tick shows in their enabled state from the
    // next draw on.
    if (ui.CheckBox(kEndColor, {5, 36, 50, 12}, Sjis("エンド時"), &m_bEndColor))
        OnEndColor();
    ui.Label({5, 54, 20, 10}, Sjis("演算"));
    const struct {
        int id;
        const char* caption;
        ToolRect at;
    } radios[] = {{kBlendAdd, "加算", {30, 52, 35, 12}},
                  {kBlendAlpha, "α合成", {68, 52, 40, 12}},
                  {kBlendMul, "乗算", {112, 52, 35, 12}}};
    // The button only gets told whether it is checked; storing the clicked id is what unchecks the
    // others, since all three compare with the same member. m_nBlendType does not change until the
    // page is applied.
    for (const auto& r : radios)
        if (ui.RadioButton(r.id, r.at, Sjis(r.caption), m_nBlendRadio == r.id))
            m_nBlendRadio = r.id;
    ui.Label({5, 70, 50, 10}, Sjis("ｻｲｽﾞ 　ｽﾀｰﾄ時"));
    ui.Edit(kStartSize, {57, 68, 30, 12}, &m_strStartSize);
    ui.Label({92, 70, 28, 10}, Sjis("ｴﾝﾄﾞ時"));
    ui.Edit(kEndSize, {122, 68, 30, 12}, &m_strEndSize);
    ui.Label({5, 86, 50, 10}, Sjis("明るさ　ｽﾀｰﾄ時"));
    ui.Edit(kStartBrightness, {57, 84, 30, 12}, &m_strStartBrightness);
    ui.Label({92, 86, 28, 10}, Sjis("ｴﾝﾄﾞ時"));
    ui.Edit(kEndBrightness, {122, 84, 30, 12}, &m_strEndBrightness);
    ui.Label({5, 102, 50, 10}, Sjis("角度    ｽﾀｰﾄ時"));
    ui.Edit(kStartAngle, {57, 100, 30, 12}, &m_strStartAngle);
    ui.Label({92, 102, 28, 10}, Sjis("角速度"));
    ui.Edit(kAngularSpeed, {122, 100, 30, 12}, &m_strAngularSpeed);
    // No handler is needed, as no other control depends on this tick; OnApply reads the bool.
    ui.CheckBox(kKeepVelocity, {5, 116, 50, 12}, Sjis("速度一定"), &m_bKeepVelocity);
    ui.Label({5, 134, 38, 10}, Sjis("重力"));
    VectorRow(ui, {kGravityX, kGravityY, kGravityZ}, 132, m_strGravity);
    ui.Label({5, 150, 95, 10}, Sjis("引力（１秒あたり加速度）"));
    ui.Edit(kAttraction, {100, 148, 50, 12}, &m_strAttraction);
    ui.Label({5, 166, 38, 10}, Sjis("引力位置"));
    VectorRow(ui, {kAttractorX, kAttractorY, kAttractorZ}, 164, m_strAttractor);
    ui.Label({5, 182, 40, 10}, Sjis("引力位置速度"));
    VectorRow(ui, {kAttractorVelX, kAttractorVelY, kAttractorVelZ}, 180, m_strAttractorVel);
    int clicked = 0;
    if (ui.Button(kApply, {30, 208, 40, 14}, Sjis("適用！")))
        clicked = kApply;
    // Throws away edits that were not applied. The controls above have been drawn already, so the
    // restored texts appear with the next draw.
    if (ui.Button(kRevert, {90, 208, 40, 14}, Sjis("戻す！")))
        OnRevert();
    return clicked;
}
