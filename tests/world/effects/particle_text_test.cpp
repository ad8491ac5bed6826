// The particle parameter text: its line and token readers, the parser's keys and values, and the
// tool's text, which parses back to the same parameters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/text/sjis.h"
#include "world/effects/particle_text.h"

namespace {

using yf::platform::Sjis;

// Feeds small texts to the particle text functions and checks what comes out. Parse turns a UTF-8
// literal into Shift-JIS and fills a fresh Parsed, whose starting values show which outputs a text
// left alone. The reader tests call the two readers directly in a loop: the offset, begun at 0,
// carries the position from call to call, and a result of 0 ends the loop. The last tests start
// from WriteParticleParams: one looks for pieces of its text, the other parses it back into
// default parameters and compares field by field.
struct Parsed {
    YFParticleEmitParams emit;
    YFParticleParams params;
    std::string path = "keep";
    std::string file = "keep";
    // 7 is none of the blend values the parser gives (0, 1 or 2), so a 7 afterwards means that
    // blend was not written.
    int32_t blend = 7;
};

// The text in UTF-8, parsed as the system holds it (Shift-JIS).
Parsed Parse(const std::string& utf8) {
    Parsed p;
    ParseParticleParams(p.emit, p.params, p.path, p.file, p.blend, Sjis(utf8));
    return p;
}

TEST(ParticleTextTest, KeysAndValues) {
    struct Case {
        const char* text;
        std::function<void(const Parsed&)> check;
    };
    const Case cases[] = {
        {"",
         [](const Parsed& p) {
             // Nothing named: every output keeps what the caller put in.
             EXPECT_EQ(p.path, "keep");
             EXPECT_EQ(p.blend, 7);
             // 160 and 1.0472 are the defaults the two structs construct themselves with.
             EXPECT_EQ(p.emit.m_nTotalParticles, 160);
             EXPECT_FLOAT_EQ(p.params.m_fStartAngle, 1.0472f);
         }},
        {"テクスチャパス deco\nテクスチャファイル名 spark.pic extra\n演算タイプ mul",
         [](const Parsed& p) {
             EXPECT_EQ(p.path, "deco");
             // A name is one token: "extra" behind it is dropped, not joined to the file name.
             EXPECT_EQ(p.file, "spark.pic");
             // The words give add 0, mul 1 and alpha 2. As the rows below show, case counts and an
             // unknown word such as "Mul" gives 0, while a key with no word behind it leaves the
             // 7.
             EXPECT_EQ(p.blend, 1);
         }},
        {"演算タイプ alpha", [](const Parsed& p) { EXPECT_EQ(p.blend, 2); }},
        {"演算タイプ add", [](const Parsed& p) { EXPECT_EQ(p.blend, 0); }},
        {"演算タイプ Mul", [](const Parsed& p) { EXPECT_EQ(p.blend, 0); }},
        {"演算タイプ", [](const Parsed& p) { EXPECT_EQ(p.blend, 7); }},
        {"円上整列射出 yes\n速度保存 TRUE",
         [](const Parsed& p) {
             // Neither "yes" nor "TRUE" is the "true" the tool writes, yet both count as true; the
             // next row has "false" clear both flags.
             EXPECT_TRUE(p.emit.m_bAlignOnCircle);
             EXPECT_TRUE(p.params.m_bKeepSpeed);
         }},
        {"円上整列射出 false\n速度保存 false",
         [](const Parsed& p) {
             EXPECT_FALSE(p.emit.m_bAlignOnCircle);
             EXPECT_FALSE(p.params.m_bKeepSpeed);
         }},
        {"基本位置 1 2",
         [](const Parsed& p) {
             // Two numbers are too few for a vector, so the default stays: y would be 2 here if
             // the numbers were stored as they were read.
             EXPECT_FLOAT_EQ(p.emit.m_vBasePos.y, 60.0f);
             EXPECT_FLOAT_EQ(p.emit.m_vBasePos.z, -50.0f);
         }},
        {"基本位置\t1   -2.5\t3e1 4",
         [](const Parsed& p) {
             // Runs of blanks and tabs separate like a single blank, exponents are read (3e1 is
             // 30), and the fourth number is ignored.
             EXPECT_FLOAT_EQ(p.emit.m_vBasePos.x, 1.0f);
             EXPECT_FLOAT_EQ(p.emit.m_vBasePos.y, -2.5f);
             EXPECT_FLOAT_EQ(p.emit.m_vBasePos.z, 30.0f);
         }},
        {"総パーティクル数 20.9\n円周分割数 -3.7\n時間あたり射出数 1e12",
         [](const Parsed& p) {
             // Whole numbers are read with their fraction and cut toward zero, so -3.7 gives -3
             // and not -4. 1e12 stops at the largest int32_t; converting it unchecked would be
             // undefined behaviour.
             EXPECT_EQ(p.emit.m_nTotalParticles, 20);
             EXPECT_EQ(p.emit.m_nCircleDivisions, -3);
             EXPECT_EQ(p.emit.m_nPerSecond, 2147483647);
         }},
        {"開始時カラー 00800000\n終了時カラー zz",
         [](const Parsed& p) {
             EXPECT_EQ(p.params.m_startColor, 0x00800000u);
             // "zz" has no hex digit and still writes 0 over the default 0x000000FF. The next row
             // shows that a 0x prefix is passed over and that only the first eight digits count.
             EXPECT_EQ(p.params.m_endColor, 0u);
         }},
        {"開始時カラー 0x1234ABCDEF", [](const Parsed& p) { EXPECT_EQ(p.params.m_startColor, 0x1234ABCDu); }},
        {"  # 寿命 3\n#寿命 4", [](const Parsed& p) { EXPECT_FLOAT_EQ(p.params.m_fLifetime, 5.0f); }},
        {"寿命 2\r\n寿命 3.25\r\n", [](const Parsed& p) { EXPECT_FLOAT_EQ(p.params.m_fLifetime, 3.25f); }},
        // Text that is no number gives 0; infinities and NaNs are no numbers; a number past the
        // float range stops at its largest value.
        {"寿命 abc\n射出円半径 inf\n位置乱数 nan\n速度乱数 1e99\n半径乱数比 -1e99",
         [](const Parsed& p) {
             // The default lifetime is 5, so 0 is a value written for "abc", not a line passed
             // over.
             EXPECT_EQ(p.params.m_fLifetime, 0.0f);
             EXPECT_EQ(p.emit.m_fCircleRadius, 0.0f);
             EXPECT_EQ(p.emit.m_fPosRandom, 0.0f);
             EXPECT_EQ(p.emit.m_fVelocityRandom, FLT_MAX);
             EXPECT_EQ(p.emit.m_fRadiusRandomRatio, -FLT_MAX);
         }},
        {"射出時間間隔 .5x\n引力強度 -7.",
         [](const Parsed& p) {
             // The number ends at the first character that cannot belong to it, so ".5x" is 0.5;
             // digits may be missing on either side of the point.
             EXPECT_FLOAT_EQ(p.emit.m_fEmitInterval, 0.5f);
             EXPECT_FLOAT_EQ(p.params.m_fAttraction, -7.0f);
         }},
        {"タイミングタイプ one-shot", [](const Parsed& p) { EXPECT_EQ(p.emit.m_nTimingType, 0); }},
        {"タイミングタイプ time-ratio", [](const Parsed& p) { EXPECT_EQ(p.emit.m_nTimingType, 2); }},
        {"タイミングタイプ other", [](const Parsed& p) { EXPECT_EQ(p.emit.m_nTimingType, 1); }},
        {"開始時角度 0.5\n角速度 2",
         [](const Parsed& p) {
             EXPECT_FLOAT_EQ(p.params.m_fStartAngle, 0.5f);
             EXPECT_FLOAT_EQ(p.params.m_fAngularSpeed, 2.0f);
         }},
        {"重力 0 -9.8 0\n引力位置 1 2 3\n引力位置速度 4 5 6\n射出円方向 0 1 0\n基本速度 7 8 9",
         [](const Parsed& p) {
             EXPECT_FLOAT_EQ(p.params.m_vGravity.y, -9.8f);
             // The key of the position is also the beginning of the key of the attractor's
             // velocity on the next line. Were a key matched by its beginning, "4 5 6" would land
             // here too and z would be 6.
             EXPECT_FLOAT_EQ(p.params.m_vAttractorPos.z, 3.0f);
             EXPECT_FLOAT_EQ(p.params.m_vAttractorVelocity.x, 4.0f);
             EXPECT_FLOAT_EQ(p.emit.m_vCircleDir.y, 1.0f);
             EXPECT_FLOAT_EQ(p.emit.m_vBaseVelocity.z, 9.0f);
         }},
        // A key must match whole.
        {"寿命寿命 9\n寿 9", [](const Parsed& p) { EXPECT_FLOAT_EQ(p.params.m_fLifetime, 5.0f); }},
    };
    for (const Case& c : cases) {
        // The checks are lambdas shared by one loop, so the trace names the row's text when one
        // fails.
        SCOPED_TRACE(c.text);
        c.check(Parse(c.text));
    }
}

TEST(ParticleTextTest, LinesEndAtLineFeedsAndLongLinesAreCut) {
    char line[16];
    int32_t offset = 0;
    const std::string text = "ab\r\ncd\re\n\nlast";
    std::string lines;
    // Each call gives one line and moves the offset past its line feed. The empty line between two
    // line feeds counts as a line, and so does "last", which has no line feed.
    while (ReadParticleTextLine(text.c_str(), line, sizeof line, &offset))
        lines += std::string("[") + line + "]";
    // A carriage return without a line feed behind it stays in the line.
    EXPECT_EQ(lines, "[ab][cd\re][][last]");
    // The offset stops at the terminator and not past it, so a further call gives 0 again.
    EXPECT_EQ(offset, static_cast<int32_t>(text.size()));
    EXPECT_EQ(ReadParticleTextLine(text.c_str(), line, sizeof line, &offset), 0);

    // A line longer than the buffer keeps what fits, never half a two-byte character, and the
    // rest of it is skipped.
    const std::string wide = "abcdefghijklm" + Sjis("寿") + "tail\nnext";
    offset = 0;
    // With 15 bytes, 14 are left for text: the 13 letters fit, and the one byte over cannot hold
    // the two-byte character. The array's full 16 would let it fit, hence the smaller size.
    ASSERT_EQ(ReadParticleTextLine(wide.c_str(), line, 15, &offset), 1);
    EXPECT_EQ(std::string(line), "abcdefghijklm");
    // The second call must give "next"; "tail" coming back as a line of its own would be parsed as
    // a key.
    ASSERT_EQ(ReadParticleTextLine(wide.c_str(), line, 15, &offset), 1);
    EXPECT_EQ(std::string(line), "next");

    // A key of a line longer than 999 bytes still counts; the values beyond the cut do not.
    const std::string longLine = Sjis("寿命") + std::string(1200, ' ') + "3";
    YFParticleEmitParams emit;
    YFParticleParams params;
    std::string path, file;
    int32_t blend = 0;
    ParseParticleParams(emit, params, path, file, blend, longLine + "\n" + Sjis("開始時サイズ 9"));
    // The key takes 4 bytes and the blanks 1200, so the "3" stands at byte 1204, past the cut. The
    // key is left without a value and the default 5 stays; the 9 below shows that reading resumes
    // at the next line.
    EXPECT_FLOAT_EQ(params.m_fLifetime, 5.0f);
    EXPECT_FLOAT_EQ(params.m_fStartSize, 9.0f);
}

TEST(ParticleTextTest, TokensSplitAtBlanksTabsAndLineEnds) {
    char token[8];
    int32_t offset = 0;
    const char* line = " \t one  two\r\nthree-is-long a\rb ";
    std::string tokens;
    // Eight bytes hold seven characters, so "three-is-long" gives "three-i" and its rest is
    // skipped. The reader passes over a carriage return with line feed like a blank, so it does
    // not stop at the end of a line.
    while (ReadParticleToken(line, token, sizeof token, &offset))
        tokens += std::string("[") + token + "]";
    // A carriage return without a line feed stays in the token; a long token is cut.
    EXPECT_EQ(tokens, "[one][two][three-i][a\rb]");
    offset = 0;
    EXPECT_EQ(ReadParticleToken("  \t\r\n", token, sizeof token, &offset), 0);
}

// With the defaults the text carries "interval" and "true" and 36 lines, each ending with a
// carriage return and a line feed.
TEST(ParticleTextTest, ToolTextOfTheDefaults) {
    const std::string text =
        WriteParticleParams(YFParticleEmitParams(), YFParticleParams(), "deco", "fire.pic", 0);
    // The writer gives Shift-JIS; converted back, the text can be searched with this file's UTF-8
    // literals.
    const std::string utf8 = yf::platform::SjisToUtf8(text);
    size_t lines = 0;
    for (size_t at = utf8.find("\r\n"); at != std::string::npos; at = utf8.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 36u);
    // The first line feed must be the one of the first pair, so no bare line feed comes before it.
    EXPECT_EQ(utf8.find('\n'), utf8.find("\r\n") + 1);
    EXPECT_NE(utf8.find("テクスチャパス       deco \r\n"), std::string::npos);
    // The heading starts with "#", which makes it a comment to the parser.
    EXPECT_NE(utf8.find("演算タイプ add \r\n\r\n# << パーティクル射出パラメータ >>\r\n"), std::string::npos);
    // Numbers after the first take nine characters with their padding: three blanks before 60.000,
    // two before -50.000.
    EXPECT_NE(utf8.find("基本位置            0.000   60.000  -50.000\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("円上整列射出     true\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("円周分割数             16\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("タイミングタイプ     interval\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("開始時角度      1.047\r\n"), std::string::npos);
    EXPECT_NE(utf8.find("重力            0.000    0.000    0.000 \r\n"), std::string::npos);
    // Colours are eight lower-case hex digits, filled with zeros and without a prefix.
    EXPECT_NE(utf8.find("開始時カラー 00ff4040 \r\n終了時カラー 000000ff \r\n"), std::string::npos);
}

// Every parameter comes back from the tool's text, floats to three decimals.
TEST(ParticleTextTest, ToolTextParsesBack) {
    YFParticleEmitParams e;
    e.m_vBasePos = {1.2345f, -60.5f, 7.0f};
    e.m_fPosRandom = 2.5f;
    e.m_vCircleDir = {0.0f, 1.0f, 0.25f};
    // The default is true, so false can only come back by being read from the text.
    e.m_bAlignOnCircle = false;
    e.m_nCircleDivisions = 7;
    e.m_fCircleRadius = 3.75f;
    e.m_fRadiusRandomRatio = 0.125f;
    e.m_vBaseVelocity = {-1.0f, 2.0f, -3.0f};
    e.m_fVelocityRandom = 0.0f;
    e.m_fRadialSpeed = -40.0f;
    e.m_fTangentialSpeed = 12.0f;
    e.m_nTimingType = 2;
    e.m_nTotalParticles = 321;
    e.m_fEmitInterval = 0.05f;
    e.m_nPerInterval = 3;
    e.m_nPerSecond = 90;
    YFParticleParams p;
    p.m_startColor = 0x00123456;
    p.m_endColor = 0x00FEDCBA;
    p.m_fLifetime = 1.5f;
    p.m_fStartSize = 0.5f;
    p.m_fEndSize = 9.0f;
    p.m_fStartBrightness = 0.75f;
    // 0.0625 lies exactly midway between two values of three decimals; near3 below prints the
    // expected value the same way, so either rounding agrees.
    p.m_fEndBrightness = 0.0625f;
    p.m_fAngularSpeed = -3.14159f;
    // Too small for three decimals: it is written 0.000 and comes back as 0.
    p.m_fStartAngle = 0.0001f;
    p.m_bKeepSpeed = false;
    p.m_vGravity = {0.0f, -98.0f, 0.5f};
    p.m_vAttractorPos = {10.0f, 20.0f, 30.0f};
    p.m_vAttractorVelocity = {-1.0f, 0.0f, 1.0f};
    p.m_fAttraction = 0.0f;

    YFParticleEmitParams e2;
    YFParticleParams p2;
    std::string path, file;
    int32_t blend = 0;
    ParseParticleParams(e2, p2, path, file, blend, WriteParticleParams(e, p, "efx", "spark.pic", 2));
    EXPECT_EQ(path, "efx");
    EXPECT_EQ(file, "spark.pic");
    EXPECT_EQ(blend, 2);
    // Back as the value written with three decimals.
    auto near3 = [](float a, float b) {
        // The expected value goes through the same rounding as the text: -3.14159 is compared as
        // -3.142. Compared with the unrounded value, EXPECT_FLOAT_EQ would fail, as it allows only
        // a few units in the last place.
        char written[64];
        std::snprintf(written, sizeof written, "%.3f", static_cast<double>(b));
        EXPECT_FLOAT_EQ(a, std::strtof(written, nullptr)) << b;
    };
    auto near3v = [&](const yf::math::Vector3& a, const yf::math::Vector3& b) {
        near3(a.x, b.x);
        near3(a.y, b.y);
        near3(a.z, b.z);
    };
    near3v(e2.m_vBasePos, e.m_vBasePos);
    near3(e2.m_fPosRandom, e.m_fPosRandom);
    near3v(e2.m_vCircleDir, e.m_vCircleDir);
    EXPECT_EQ(e2.m_bAlignOnCircle, e.m_bAlignOnCircle);
    EXPECT_EQ(e2.m_nCircleDivisions, e.m_nCircleDivisions);
    near3(e2.m_fCircleRadius, e.m_fCircleRadius);
    near3(e2.m_fRadiusRandomRatio, e.m_fRadiusRandomRatio);
    near3v(e2.m_vBaseVelocity, e.m_vBaseVelocity);
    near3(e2.m_fVelocityRandom, e.m_fVelocityRandom);
    near3(e2.m_fRadialSpeed, e.m_fRadialSpeed);
    near3(e2.m_fTangentialSpeed, e.m_fTangentialSpeed);
    EXPECT_EQ(e2.m_nTimingType, e.m_nTimingType);
    EXPECT_EQ(e2.m_nTotalParticles, e.m_nTotalParticles);
    near3(e2.m_fEmitInterval, e.m_fEmitInterval);
    EXPECT_EQ(e2.m_nPerInterval, e.m_nPerInterval);
    EXPECT_EQ(e2.m_nPerSecond, e.m_nPerSecond);
    // Colours, whole numbers and flags lose nothing in the text, so they are compared exactly.
    EXPECT_EQ(p2.m_startColor, p.m_startColor);
    EXPECT_EQ(p2.m_endColor, p.m_endColor);
    near3(p2.m_fLifetime, p.m_fLifetime);
    near3(p2.m_fStartSize, p.m_fStartSize);
    near3(p2.m_fEndSize, p.m_fEndSize);
    near3(p2.m_fStartBrightness, p.m_fStartBrightness);
    near3(p2.m_fEndBrightness, p.m_fEndBrightness);
    near3(p2.m_fAngularSpeed, p.m_fAngularSpeed);
    near3(p2.m_fStartAngle, p.m_fStartAngle);
    EXPECT_EQ(p2.m_bKeepSpeed, p.m_bKeepSpeed);
    near3v(p2.m_vGravity, p.m_vGravity);
    near3v(p2.m_vAttractorPos, p.m_vAttractorPos);
    near3v(p2.m_vAttractorVelocity, p.m_vAttractorVelocity);
    near3(p2.m_fAttraction, p.m_fAttraction);

    // A timing type outside 0 to 2 is written "other" and leaves the field as it was.
    e.m_nTimingType = 5;
    // A fresh struct, since e2 already holds timing type 2. The path, file and blend are reused on
    // purpose: they still hold "efx", "spark.pic" and 2 from the first parse, which shows what
    // this text changes.
    YFParticleEmitParams e3;
    ParseParticleParams(e3, p2, path, file, blend, WriteParticleParams(e, p, "", "", 9));
    EXPECT_EQ(e3.m_nTimingType, YFParticleEmitParams::kInterval);
    EXPECT_EQ(blend, 0);    // written "add"
    EXPECT_EQ(path, "efx"); // an empty name leaves no token to read
}

} // namespace
