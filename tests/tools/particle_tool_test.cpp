// The particle tool: its parameter text written and parsed back, the two property pages with
// their applied copies, test effects on the map, the texture list and the modal text window.
#include <cmath>
#include <sstream>

#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "root_fixture.h"
#include "tools/particle_text_window.h"
#include "tools/particle_tool.h"
#include "tools/tool_command_queue.h"
#include "world/effects/particle_effect.h"
#include "world/map/landscape.h"

namespace {

using roottest::EngineRootTest;
using yf::math::Vector3;
using yf::platform::Sjis;

// The text's lines without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    // getline splits at the line feed and leaves the carriage return, which every line must
    // therefore end with. A line without one is reported but still returned, so the line numbers
    // used by the tests do not shift.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The length is compared first because the subtraction is unsigned: a one-character text with a
// two-character ending would otherwise wrap to a huge offset.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every parameter of the pages' applied copies, in text order, as numbers.
std::vector<double> Numbers(const CDialogParticleTest& tool) {
    // The order is a contract with the tests, which compare two lists index by index and report
    // the index on a mismatch. The blend type stays last so that a test can leave it out by
    // stopping one entry early. Flags become 1 or 0, and 32-bit colours fit a double exactly, so
    // the small tolerance still demands equal colours.
    const YFParticleEmitParams& e = tool.m_page1.m_applied;
    const YFParticleParams& p = tool.m_page2.m_applied;
    return {e.m_vBasePos.x,
            e.m_vBasePos.y,
            e.m_vBasePos.z,
            e.m_fPosRandom,
            e.m_vCircleDir.x,
            e.m_vCircleDir.y,
            e.m_vCircleDir.z,
            e.m_bAlignOnCircle ? 1.0 : 0.0,
            static_cast<double>(e.m_nCircleDivisions),
            e.m_fCircleRadius,
            e.m_fRadiusRandomRatio,
            e.m_vBaseVelocity.x,
            e.m_vBaseVelocity.y,
            e.m_vBaseVelocity.z,
            e.m_fVelocityRandom,
            e.m_fRadialSpeed,
            e.m_fTangentialSpeed,
            static_cast<double>(e.m_nTimingType),
            static_cast<double>(e.m_nTotalParticles),
            e.m_fEmitInterval,
            static_cast<double>(e.m_nPerInterval),
            static_cast<double>(e.m_nPerSecond),
            p.m_fLifetime,
            p.m_fStartSize,
            p.m_fEndSize,
            p.m_fStartBrightness,
            p.m_fEndBrightness,
            p.m_fStartAngle,
            p.m_fAngularSpeed,
            p.m_bKeepSpeed ? 1.0 : 0.0,
            p.m_vGravity.x,
            p.m_vGravity.y,
            p.m_vGravity.z,
            p.m_vAttractorPos.x,
            p.m_vAttractorPos.y,
            p.m_vAttractorPos.z,
            p.m_vAttractorVelocity.x,
            p.m_vAttractorVelocity.y,
            p.m_vAttractorVelocity.z,
            p.m_fAttraction,
            static_cast<double>(p.m_startColor),
            static_cast<double>(p.m_endColor),
            static_cast<double>(tool.m_page2.m_nBlendType)};
}

// Gives a started engine and a recording message box sink to the tests that need the map, game
// files or boxes. The text and page tests that need none of these use plain TEST and build their
// dialogs alone.
class ParticleToolTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        Start();
        yf::platform::SetMessageBoxSink(&m_sink);
    }
    void TearDown() override {
        // Commands still queued are dropped first, so none runs in a later test. The sink is a
        // member of the fixture and must be unregistered before it is destroyed, or the platform
        // would keep a dangling pointer.
        GetToolCommands().Clear();
        yf::platform::SetMessageBoxSink(nullptr);
        EngineRootTest::TearDown();
    }
    yf::platform::RecordingMessageBoxSink m_sink;
};

TEST(ParticleToolText, TheDefaultsWrittenAndParsedBack) {
    CDialogParticleTest tool;
    // The checks below address lines by position, so adding, removing or moving a line in
    // BuildText breaks them. Blank separator lines count too, as index 3 shows.
    const std::vector<std::string> lines = Lines(tool.BuildText());
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[8], Sjis("円上整列射出     true"));
    EXPECT_EQ(lines[16], Sjis("タイミングタイプ     interval"));
    EXPECT_EQ(lines[2], Sjis("演算タイプ add "));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[34], Sjis("開始時カラー 00ff4040 "));

    const std::vector<double> before = Numbers(tool);
    tool.ParseParams(tool.BuildText());
    const std::vector<double> after = Numbers(tool);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 0.0005) << i;
    // The start angle keeps three decimals.
    EXPECT_FLOAT_EQ(tool.m_page2.m_applied.m_fStartAngle, 1.047f);
}

TEST(ParticleToolText, EveryParameterRoundTripsToThreeDecimals) {
    CDialogParticleTest tool;
    YFParticleEmitParams& e = tool.m_page1.m_applied;
    YFParticleParams& p = tool.m_page2.m_applied;
    // Many values have more than three decimals or a negative sign, to test rounding and sign. The
    // text rounds rather than cuts: 0.5236 becomes 0.524, off by 0.0004, while a cut to 0.523
    // would be off by 0.0006 and miss the 0.0005 tolerance.
    e.m_vBasePos = Vector3(1.2345f, -2.5f, 3.0004f);
    e.m_fPosRandom = 0.125f;
    e.m_vCircleDir = Vector3(0.1f, 0.7071f, -0.7071f);
    e.m_bAlignOnCircle = false;
    e.m_nCircleDivisions = 7;
    e.m_fCircleRadius = 12.75f;
    e.m_fRadiusRandomRatio = 0.333f;
    e.m_vBaseVelocity = Vector3(-1.5f, 2.25f, 99.999f);
    e.m_fVelocityRandom = 4.5f;
    e.m_fRadialSpeed = -3.25f;
    e.m_fTangentialSpeed = 6.5f;
    e.m_nTimingType = YFParticleEmitParams::kTimeRatio;
    e.m_nTotalParticles = 321;
    e.m_fEmitInterval = 0.05f;
    e.m_nPerInterval = 9;
    e.m_nPerSecond = 44;
    p.m_fLifetime = 2.5f;
    p.m_fStartSize = 1.125f;
    p.m_fEndSize = 30.5f;
    p.m_fStartBrightness = 0.875f;
    p.m_fEndBrightness = 0.125f;
    p.m_fStartAngle = 0.5236f;
    p.m_fAngularSpeed = -1.75f;
    p.m_bKeepSpeed = false;
    p.m_vGravity = Vector3(0.0f, -9.8f, 0.25f);
    p.m_vAttractorPos = Vector3(10.5f, -20.25f, 30.125f);
    p.m_vAttractorVelocity = Vector3(1.0f, 2.0f, -3.0f);
    p.m_fAttraction = 250.5f;
    p.m_startColor = 0x00123456;
    p.m_endColor = 0x00ABCDEF;
    tool.m_page2.m_nBlendType = kParticleBlendAlpha;
    tool.m_strTextureDir = "effect";
    tool.m_strTextureFile = "ptcl_smoke.pic";
    const std::string text = tool.BuildText();
    const std::vector<double> written = Numbers(tool);

    // A tool of its own parses the text: every parameter comes back.
    CDialogParticleTest other;
    // The second tool starts from the defaults, so a parameter that parsing skipped would keep its
    // default and differ from the written value, as with the timing type, 1 by default and 2 here.
    other.ParseParams(text);
    const std::vector<double> parsed = Numbers(other);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR(parsed[i], written[i], 0.0005) << i;
    EXPECT_EQ(other.m_strTextureDir, "effect");
    EXPECT_EQ(other.m_strTextureFile, "ptcl_smoke.pic");
    // The pages show the parsed values.
    EXPECT_EQ(other.m_page1.m_nTiming, 2);
    EXPECT_FALSE(other.m_page1.m_bAlign);
    // Parsing must refresh the enabled state as well as the values: with alignment off, the
    // divisions do not apply.
    EXPECT_FALSE(other.m_page1.IsEnabled(CPropertySheetParticlePage1::kDivisions));
    EXPECT_EQ(other.m_page1.m_strTotal, "321");
    EXPECT_EQ(other.m_page2.m_nBlendRadio, CPropertySheetParticlePage2::kBlendAlpha);
    EXPECT_TRUE(other.m_page2.m_bEndColor);
    // The end colour 0x00ABCDEF is shown as decimal channels, and its red byte 0xAB is 171.
    EXPECT_EQ(other.m_page2.m_strEndRgb[0], "171");
    // Writing the parsed values again gives the same text, so repeated round trips do not drift
    // further.
    EXPECT_EQ(other.BuildText(), text);
}

TEST(ParticleToolText, ATextWithoutBlendOrAnythingSetsOnlyTheBlend) {
    CDialogParticleTest tool;
    tool.m_page2.m_nBlendType = kParticleBlendMul;
    std::string text = tool.BuildText();
    const std::vector<double> before = Numbers(tool);
    // The "演算タイプ" line deleted: the blend becomes add, nothing else changes.
    const size_t at = text.find(Sjis("演算タイプ"));
    ASSERT_NE(at, std::string::npos);
    // The count runs through the line feed, hence the + 1, so the whole line goes and no blank
    // line is left in its place.
    text.erase(at, text.find('\n', at) + 1 - at);
    tool.ParseParams(text);
    EXPECT_EQ(tool.m_page2.m_nBlendType, kParticleBlendAdd);
    EXPECT_EQ(tool.m_page2.m_nBlendRadio, CPropertySheetParticlePage2::kBlendAdd);
    // "クリア" then "解析": the same.
    tool.m_page2.m_nBlendType = kParticleBlendAlpha;
    tool.ParseParams("");
    std::vector<double> after = Numbers(tool);
    // The loop stops before the last entry, the blend type, which is meant to differ: it was
    // multiply when the list was taken and is add now.
    for (size_t i = 0; i + 1 < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 0.0005) << i;
    EXPECT_EQ(tool.m_page2.m_nBlendType, kParticleBlendAdd);
}

TEST(ParticlePages, PageOneAppliesByTimingType) {
    CPropertySheetParticlePage1 page;
    page.OnInitDialog();
    EXPECT_EQ(page.m_nTiming, 1);
    EXPECT_TRUE(page.IsEnabled(CPropertySheetParticlePage1::kInterval));
    EXPECT_FALSE(page.IsEnabled(CPropertySheetParticlePage1::kPerSecond));
    EXPECT_EQ(page.m_strInterval, "0.1");
    // Time ratio with a fractional count per second: cut to a whole number.
    page.m_nTiming = 2;
    // Setting the index alone does not change which fields are enabled; the selection handler does
    // that, so it has to be called after each change.
    page.OnSelchangeTiming();
    EXPECT_FALSE(page.IsEnabled(CPropertySheetParticlePage1::kInterval));
    EXPECT_TRUE(page.IsEnabled(CPropertySheetParticlePage1::kPerSecond));
    page.m_strPerSecond = "12.7";
    page.m_strInterval = "0.5";
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(page.m_applied.m_nTimingType, 2);
    EXPECT_EQ(page.m_applied.m_nPerSecond, 12);
    EXPECT_FLOAT_EQ(page.m_applied.m_fEmitInterval, 0.1f); // not this timing's field
    // One-shot keeps the interval and the counts of the other timings.
    page.m_nTiming = 0;
    // The total is read under one-shot timing, but the typed "3" per interval is not, so the
    // default 16 stays. The 12 per second comes from the previous apply.
    page.m_strTotal = "50";
    page.m_strPerInterval = "3";
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(page.m_applied.m_nTimingType, 0);
    EXPECT_EQ(page.m_applied.m_nTotalParticles, 50);
    EXPECT_EQ(page.m_applied.m_nPerInterval, 16);
    EXPECT_EQ(page.m_applied.m_nPerSecond, 12);
    // The divisions follow the align box, also after a revert.
    page.m_bAlign = false;
    page.OnAlignOnCircle();
    EXPECT_FALSE(page.IsEnabled(CPropertySheetParticlePage1::kDivisions));
    // The apply stores the cleared box first, so the revert has an unaligned state to bring back.
    // A revert that restored only the values would leave the divisions enabled.
    page.OnApply();
    page.OnRevert();
    EXPECT_FALSE(page.m_bAlign);
    EXPECT_FALSE(page.IsEnabled(CPropertySheetParticlePage1::kDivisions));
    // No selection reads as one-shot.
    page.m_nTiming = -1;
    page.OnSelchangeTiming();
    EXPECT_EQ(page.m_nTiming, 0);
}

TEST(ParticlePages, PageTwoColoursAnglesAndBlend) {
    CPropertySheetParticlePage2 page;
    page.OnInitDialog();
    EXPECT_TRUE(page.m_bEndColor); // the defaults differ
    EXPECT_EQ(page.m_strStartRgb[0], "255");
    // The end colour box cleared: the end colour is the start colour, and stays cleared.
    page.m_bEndColor = false;
    // Clearing the box also locks the end colour's fields, and the next apply copies the start
    // colour over the end colour.
    page.OnEndColor();
    EXPECT_FALSE(page.IsEnabled(CPropertySheetParticlePage2::kEndR));
    // The edit takes degrees and the applied copy holds radians, so 90 becomes about 1.5708. The
    // revert below converts back and replaces the unapplied "0" with "90".
    page.m_strStartAngle = "90";
    page.m_nBlendRadio = CPropertySheetParticlePage2::kBlendMul;
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(page.m_applied.m_endColor, page.m_applied.m_startColor);
    EXPECT_NEAR(page.m_applied.m_fStartAngle, 1.5708f, 1e-4f);
    EXPECT_EQ(page.m_nBlendType, kParticleBlendMul);
    page.m_strStartAngle = "0";
    page.OnRevert();
    // Start and end colours are equal after the apply, so the revert leaves the box cleared.
    EXPECT_FALSE(page.m_bEndColor);
    EXPECT_EQ(page.m_strStartAngle, "90");
    EXPECT_EQ(page.m_nBlendRadio, CPropertySheetParticlePage2::kBlendMul);
}

TEST_F(ParticleToolTest, ABadEditStopsTheReadingWithABoxAndKeepsTheFieldsAfterIt) {
    CPropertySheetParticlePage2 page;
    page.OnInitDialog();
    page.m_strLifetime = "3";
    page.m_strStartRgb[0] = "300"; // out of 0..255
    page.m_strStartSize = "7";
    // Applying is not all or nothing. Fields are copied one after another and the first bad one
    // ends the reading, so the lifetime of 3 is kept while the start size stays at its default 4
    // and not the typed 7.
    EXPECT_FALSE(page.OnApply());
    ASSERT_EQ(m_sink.Records().size(), 1u);
    EXPECT_EQ(m_sink.Records()[0].text, Sjis("0 から 255 までの整数を入力してください。"));
    // Read before the bad edit: applied; the bad one and those after it: as they were.
    EXPECT_FLOAT_EQ(page.m_applied.m_fLifetime, 3.0f);
    EXPECT_EQ(page.m_applied.m_startColor, 0x00FF4040u);
    EXPECT_FLOAT_EQ(page.m_applied.m_fStartSize, 4.0f);

    CPropertySheetParticlePage1 first;
    first.OnInitDialog();
    first.m_strTotal = "-1";
    EXPECT_FALSE(first.OnApply());
    first.m_strTotal = "10";
    // With the total corrected to 10, reading gets past it and stops at the position instead. The
    // total is therefore applied, and the y coordinate keeps its default 60.
    first.m_strBasePos[1] = "abc";
    EXPECT_FALSE(first.OnApply());
    EXPECT_EQ(m_sink.Records().back().text, Sjis("数値を入力してください。"));
    EXPECT_EQ(first.m_applied.m_nTotalParticles, 10);
    EXPECT_FLOAT_EQ(first.m_applied.m_vBasePos.y, 60.0f);
}

TEST_F(ParticleToolTest, TestEffectsGoOnTheMapAndStopTakesEveryEffect) {
    CDialogParticleTest tool;
    tool.m_strTextureDir = "effect";
    tool.m_strTextureFile = "ptcl_smoke.pic";
    tool.m_page2.m_nBlendType = kParticleBlendAlpha;
    tool.m_page1.m_applied.m_nTotalParticles = 33;
    // The effect is built from the applied copies and the tool's texture names, so setting these
    // directly is enough and no page has to be opened or applied.
    tool.OnTest();
    YFLandscape& map = *m_engine->m_pLandscape;
    ASSERT_EQ(map.GetEffects().size(), 1u);
    auto* effect = dynamic_cast<YFFixedStepParticleEffect*>(map.GetEffects()[0]);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_emitter.m_strTexturePath, "effect");
    EXPECT_EQ(effect->m_emitter.m_strTextureFile, "ptcl_smoke.pic");
    EXPECT_EQ(effect->m_emitter.m_nBlendType, kParticleBlendAlpha);
    EXPECT_EQ(effect->m_emitter.m_emit.m_nTotalParticles, 33);
    // An effect of another maker is taken too.
    ASSERT_NE(CreateMapParticleEffect(Vector3(0, 0, 0), 0.0f, ""), nullptr);
    tool.OnTest();
    // Two tests of the tool and one effect made outside it give three: a new test adds to the
    // running effects and does not replace them.
    EXPECT_EQ(map.GetEffects().size(), 3u);
    tool.OnStop();
    EXPECT_TRUE(map.GetEffects().empty());
}

TEST_F(ParticleToolTest, TextureFolderIsListedBelowModelpicOnly) {
    m_dir.Write("modelpic/effect/b.pic", "x");
    m_dir.Write("modelpic/effect/a.PIC", "x");
    m_dir.Write("modelpic/effect/notes.txt", "x");
    m_dir.Write("secret/c.pic", "x");
    CDialogParticleTest tool;
    tool.m_strTextureDir = "effect";
    tool.OnChangeTextureDir();
    // The extension is matched without regard to case, so "a.PIC" is listed and "notes.txt" is
    // not.
    EXPECT_EQ(tool.m_textureFiles, (std::vector<std::string>{"a.PIC", "b.pic"}));
    tool.m_nTextureSel = 1;
    tool.m_strTextureFile = "b.pic";
    // A typed folder goes through the game-path resolver: one with ".." lists nothing.
    tool.m_strTextureDir = "..\\secret";
    // The folder named by ".." does exist and holds a .pic file, so the empty list comes from the
    // refused path and not from an empty folder. The selection is reset with the list, but the
    // file name already chosen stays.
    tool.OnChangeTextureDir();
    EXPECT_TRUE(tool.m_textureFiles.empty());
    EXPECT_EQ(tool.m_nTextureSel, -1);
    EXPECT_EQ(tool.m_strTextureFile, "b.pic");
}

TEST_F(ParticleToolTest, TheTextWindowIsModalAndParsesIntoItsOwner) {
    CDialogParticleTest tool;
    tool.OnTextOut();
    CDialogParticleText* window = CDialogParticleText::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(tool.IsWindowEnabled());
    EXPECT_EQ(window->m_strText, tool.BuildText());
    // Edited and parsed: the owner's applied parameters change at once.
    std::string& text = window->m_strText;
    const size_t at = text.find(Sjis("寿命         "));
    ASSERT_NE(at, std::string::npos);
    // The replaced range ends before the carriage return, which keeps the line ending intact. The
    // new line has a single space after the label, so parsing must not depend on the column
    // padding.
    text.replace(at, text.find('\r', at) - at, Sjis("寿命 2.25"));
    window->OnParse();
    EXPECT_FLOAT_EQ(tool.m_page2.m_applied.m_fLifetime, 2.25f);
    EXPECT_EQ(tool.m_page2.m_strLifetime, "2.25");
    window->OnClear();
    EXPECT_TRUE(window->m_strText.empty());
    window->OnClose();
    // Closing and removing are separate steps; only after the collection is the current window
    // checked to be gone and the owner enabled again.
    CDialogParticleText::CollectClosed();
    EXPECT_EQ(CDialogParticleText::Current(), nullptr);
    EXPECT_TRUE(tool.IsWindowEnabled());

    // The owner going takes its text window with it.
    {
        CDialogParticleTest shortLived;
        shortLived.OnTextOut();
        ASSERT_NE(CDialogParticleText::Current(), nullptr);
    }
    EXPECT_EQ(CDialogParticleText::Current(), nullptr);
    // The outer tool still works after the other one and its window are gone, and its text ends
    // with a complete line, which an appended line would rely on.
    EXPECT_TRUE(EndsWith(tool.BuildText(), "\r\n"));
}

} // namespace
