/*
 * Reads and writes the text form of a particle effect, one parameter per line: a Shift-JIS key
 * word followed by its value or values. Reading goes from ParseParticleParams, which cuts the text
 * into lines, to ParseLine, which cuts a line into tokens, looks the first one up among the keys
 * and stores what follows in the caller's records. A byte offset owned by the caller carries the
 * position from one line or token to the next. What the text leaves out keeps the value the caller
 * passed in, so the records must be filled before parsing. Writing goes straight through a list of
 * formats that repeat the key words, so a key changed in the table must also be changed there.
 */
#include "world/effects/particle_text.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "io/text_format.h"
#include "platform/text/sjis.h"

namespace {

// Room for one line or one token with its closing zero, so 999 bytes of a line are kept. A token
// is cut from a line already held to that size, so it always fits a buffer of the same size.
constexpr int32_t kBufferSize = 1000;

// The keys in the order the tool writes them.
enum Key {
    // Each value is also the index of its key word in kKeyTexts; insert or move an entry in both
    // places, or lines will set the wrong parameter.
    kTexturePath,
    kTextureFile,
    kBlend,
    kBasePos,
    kPosRandom,
    kCircleDir,
    kAlign,
    kDivisions,
    kRadius,
    kRadiusRandom,
    kBaseVelocity,
    kVelocityRandom,
    kRadialSpeed,
    kTangentialSpeed,
    kTiming,
    kTotal,
    kInterval,
    kPerInterval,
    kPerSecond,
    kLifetime,
    kStartSize,
    kEndSize,
    kStartBrightness,
    kEndBrightness,
    kStartAngle,
    kAngularSpeed,
    kKeepSpeed,
    kGravity,
    kAttractorPos,
    kAttractorVelocity,
    kAttraction,
    kStartColor,
    kEndColor,
    // Must stay last, as it sizes both key arrays and bounds the search in ParseLine.
    kKeyCount
};

// A missing entry at the end would still compile and leave a null pointer there, since the array
// size is fixed by kKeyCount.
constexpr std::array<const char*, kKeyCount> kKeyTexts = {"テクスチャパス",   "テクスチャファイル名",
                                                          "演算タイプ",       "基本位置",
                                                          "位置乱数",         "射出円方向",
                                                          "円上整列射出",     "円周分割数",
                                                          "射出円半径",       "半径乱数比",
                                                          "基本速度",         "速度乱数",
                                                          "半径方向加算速度", "円周方向加算速度",
                                                          "タイミングタイプ", "総パーティクル数",
                                                          "射出時間間隔",     "時間間隔あたり射出数",
                                                          "時間あたり射出数", "寿命",
                                                          "開始時サイズ",     "終了時サイズ",
                                                          "開始時明るさ",     "終了時明るさ",
                                                          "開始時角度",       "角速度",
                                                          "速度保存",         "重力",
                                                          "引力位置",         "引力位置速度",
                                                          "引力強度",         "開始時カラー",
                                                          "終了時カラー"};

// The keys as the system holds them, converted once.
const std::array<std::string, kKeyCount>& Keys() {
    // Built on the first call and shared afterwards; the conversion is needed because ParseLine
    // compares the keys byte for byte with the Shift-JIS text.
    static const std::array<std::string, kKeyCount> keys = [] {
        std::array<std::string, kKeyCount> k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = yf::platform::Sjis(kKeyTexts[i]);
        return k;
    }();
    return keys;
}

bool IsLineEnd(const char* p) {
    // A carriage return alone does not end a line. Looking at p[1] stays inside the string,
    // because p[0] is then not the closing zero.
    return p[0] == '\n' || (p[0] == '\r' && p[1] == '\n');
}

bool IsLead(char c) {
    // Lead bytes lie above 0x7F and would be negative where char is signed, hence the cast.
    return yf::platform::IsSjisLeadByte(static_cast<unsigned char>(c));
}

// Decimal floating-point text: sign, digits, point, exponent; the first other character ends it
// and text without a number gives 0. Infinities, NaNs and hexadecimal forms are no numbers here.
float ReadNumber(const char* s) {
    // The extent of the number is found by hand because strtod alone would also take "inf", "nan"
    // and "0x10"; here "0x10" stops at the x and gives 0.
    const char* p = s;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9')
        ++p;
    bool any = p > digits;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        any = any || p > fraction;
    }
    // A sign or a point without a digit on either side, such as "-" or "-.", is no number; ".5"
    // and "5." are.
    if (!any)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        // The exponent is taken only when a digit follows it: "1.5e3" gives 1500, while "1.5e+"
        // gives 1.5.
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    const std::string number(s, p);
    const double value = std::strtod(number.c_str(), nullptr);
    // Out of the float range: the largest float of that sign, so that nothing becomes infinite.
    constexpr double kMax = std::numeric_limits<float>::max();
    // Compared as double before the cast, since converting a double outside the float range is
    // undefined. "1e50" therefore gives the largest float, and so does "1e999", for which strtod
    // returns infinity.
    if (value > kMax)
        return std::numeric_limits<float>::max();
    if (value < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// A count: the number cut toward zero, held within the 32-bit range.
int32_t ReadCount(const char* s) {
    // "2.9" gives 2 and "-2.9" gives -2. The number passes through a float, so whole numbers above
    // 16777216 are held only to float precision. The bounds are tested before the cast because an
    // out-of-range conversion to an integer is undefined.
    const double v = std::trunc(static_cast<double>(ReadNumber(s)));
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Up to eight hexadecimal digits (an optional "0x" first); no digit gives 0.
uint32_t ReadColor(const char* s) {
    const char* p = s;
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise its 0 is read as
    // the single digit of the number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
        p += 2;
    uint32_t value = 0;
    // Eight digits fill the 32 bits exactly, and further ones are ignored. Setting bit 0x20 turns
    // a capital into a small letter, so 'F' and 'f' both give 15, and "ff8" gives 0xFF8.
    for (int i = 0; i < 8 && std::isxdigit(static_cast<unsigned char>(*p)); ++i, ++p) {
        const char c = *p;
        const uint32_t digit =
            c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        value = value * 16 + digit;
    }
    return value;
}

// Reads three numbers into v only when all three tokens are there.
void ReadVector(const char* line, int32_t* offset, yf::math::Vector3& v) {
    char token[kBufferSize];
    // Collected aside first, so that a line with only two numbers leaves v as it was. A token that
    // is no number still counts as present: "1 x 3" gives (1, 0, 3).
    float values[3];
    for (float& value : values) {
        if (!ReadParticleToken(line, token, kBufferSize, offset))
            return;
        value = ReadNumber(token);
    }
    v = yf::math::Vector3(values[0], values[1], values[2]);
}

// Applies one line to the records. Blank lines, unknown keys and keys without a value change
// nothing; when a key comes twice, the later line wins, and tokens after the needed ones are
// ignored.
void ParseLine(const char* line, YFParticleEmitParams& emit, YFParticleParams& params,
               std::string& texturePath, std::string& textureFile, int32_t& blendType) {
    int32_t offset = 0;
    char key[kBufferSize];
    if (!ReadParticleToken(line, key, kBufferSize, &offset))
        return;
    const auto& keys = Keys();
    int found = -1;
    for (int i = 0; i < kKeyCount; ++i)
        if (keys[static_cast<size_t>(i)] == key) {
            found = i;
            break;
        }
    if (found < 0)
        return;
    // The three-number keys go first and return from here, because the code below takes exactly
    // one token as the value.
    switch (found) {
    case kBasePos:
        return ReadVector(line, &offset, emit.m_vBasePos);
    case kCircleDir:
        return ReadVector(line, &offset, emit.m_vCircleDir);
    case kBaseVelocity:
        return ReadVector(line, &offset, emit.m_vBaseVelocity);
    case kGravity:
        return ReadVector(line, &offset, params.m_vGravity);
    case kAttractorPos:
        return ReadVector(line, &offset, params.m_vAttractorPos);
    case kAttractorVelocity:
        return ReadVector(line, &offset, params.m_vAttractorVelocity);
    default:
        break;
    }
    // One token is the whole value, so a texture path or file name ends at its first blank.
    char value[kBufferSize];
    if (!ReadParticleToken(line, value, kBufferSize, &offset))
        return;
    // A string, so that the comparisons below look at the characters and not at the addresses of
    // two arrays.
    const std::string word = value;
    switch (found) {
    case kTexturePath:
        texturePath = word;
        break;
    case kTextureFile:
        textureFile = word;
        break;
    case kBlend:
        // An unknown word selects additive blending, unlike the switches and the timing type
        // below, where an unknown word keeps the old setting.
        blendType = word == "mul"     ? kParticleBlendMul
                    : word == "alpha" ? kParticleBlendAlpha
                                      : kParticleBlendAdd;
        break;
    case kPosRandom:
        emit.m_fPosRandom = ReadNumber(value);
        break;
    case kAlign:
        if (word == "true" || word == "false")
            emit.m_bAlignOnCircle = word == "true";
        break;
    case kDivisions:
        emit.m_nCircleDivisions = ReadCount(value);
        break;
    case kRadius:
        emit.m_fCircleRadius = ReadNumber(value);
        break;
    case kRadiusRandom:
        emit.m_fRadiusRandomRatio = ReadNumber(value);
        break;
    case kVelocityRandom:
        emit.m_fVelocityRandom = ReadNumber(value);
        break;
    case kRadialSpeed:
        emit.m_fRadialSpeed = ReadNumber(value);
        break;
    case kTangentialSpeed:
        emit.m_fTangentialSpeed = ReadNumber(value);
        break;
    case kTiming:
        // The word "other", which the writer puts out for a timing type outside the three, matches
        // none of these and so leaves the type unchanged.
        if (word == "one-shot")
            emit.m_nTimingType = YFParticleEmitParams::kOneShot;
        else if (word == "interval")
            emit.m_nTimingType = YFParticleEmitParams::kInterval;
        else if (word == "time-ratio")
            emit.m_nTimingType = YFParticleEmitParams::kTimeRatio;
        break;
    case kTotal:
        emit.m_nTotalParticles = ReadCount(value);
        break;
    case kInterval:
        emit.m_fEmitInterval = ReadNumber(value);
        break;
    case kPerInterval:
        emit.m_nPerInterval = ReadCount(value);
        break;
    case kPerSecond:
        emit.m_nPerSecond = ReadCount(value);
        break;
    case kLifetime:
        params.m_fLifetime = ReadNumber(value);
        break;
    case kStartSize:
        params.m_fStartSize = ReadNumber(value);
        break;
    case kEndSize:
        params.m_fEndSize = ReadNumber(value);
        break;
    case kStartBrightness:
        params.m_fStartBrightness = ReadNumber(value);
        break;
    case kEndBrightness:
        params.m_fEndBrightness = ReadNumber(value);
        break;
    case kStartAngle:
        params.m_fStartAngle = ReadNumber(value);
        break;
    case kAngularSpeed:
        params.m_fAngularSpeed = ReadNumber(value);
        break;
    case kKeepSpeed:
        if (word == "true" || word == "false")
            params.m_bKeepSpeed = word == "true";
        break;
    case kAttraction:
        params.m_fAttraction = ReadNumber(value);
        break;
    case kStartColor:
        params.m_startColor = ReadColor(value);
        break;
    case kEndColor:
        params.m_endColor = ReadColor(value);
        break;
    default:
        break;
    }
}

} // namespace

// Copies the line at *offset without its line end, moves *offset to the start of the next one and
// returns 1, also for an empty line. At the end of the text it returns 0 and leaves line and
// *offset alone. The offset must lie within the text and not inside a two-byte character.
int32_t ReadParticleTextLine(const char* text, char* line, int32_t capacity, int32_t* offset) {
    if (!text || !line || !offset || capacity < 1)
        return 0;
    const char* p = text + *offset;
    if (*p == '\0')
        return 0;
    int32_t n = 0;
    bool full = false; // the rest of the line is skipped
    while (*p != '\0' && !IsLineEnd(p)) {
        // A lead byte travels with the byte after it, unless that byte ends the line or the text.
        const bool pair = IsLead(*p) && p[1] != '\0' && !IsLineEnd(p + 1);
        const int32_t size = pair ? 2 : 1;
        // Once something did not fit, nothing later is stored either, or a shorter character could
        // slip in behind the gap. With a capacity of 4, "ab" and a two-byte character keep just
        // "ab": 2 + 2 is more than the 3 bytes beside the closing zero.
        full = full || n + size > capacity - 1;
        if (!full) {
            std::memcpy(line + n, p, static_cast<size_t>(size));
            n += size;
        }
        p += size;
    }
    line[n] = '\0';
    // The loop stops at a '\r' only when a '\n' follows, so stepping over two bytes cannot pass
    // the closing zero.
    if (*p == '\n')
        p += 1;
    else if (*p == '\r')
        p += 2;
    *offset = static_cast<int32_t>(p - text);
    return 1;
}

// Works like ReadParticleTextLine, but skips blanks and line ends before the token. Returns 0 with
// *offset unchanged when only those are left, which is how ParseLine notices a missing value.
int32_t ReadParticleToken(const char* line, char* token, int32_t capacity, int32_t* offset) {
    if (!line || !token || !offset || capacity < 1)
        return 0;
    const char* p = line + *offset;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    if (*p == '\0')
        return 0;
    int32_t n = 0;
    bool full = false;
    while (*p != '\0' && *p != ' ' && *p != '\t' && !IsLineEnd(p)) {
        // A lead byte directly before a blank stays single; paired, it would swallow the separator
        // and join two tokens.
        const bool pair = IsLead(*p) && p[1] != '\0' && p[1] != ' ' && p[1] != '\t' && !IsLineEnd(p + 1);
        const int32_t size = pair ? 2 : 1;
        full = full || n + size > capacity - 1;
        if (!full) {
            std::memcpy(token + n, p, static_cast<size_t>(size));
            n += size;
        }
        p += size;
    }
    token[n] = '\0';
    // Past the one separator that ended the token.
    if (*p == '\r')
        p += 2;
    else if (*p != '\0')
        p += 1;
    *offset = static_cast<int32_t>(p - line);
    return 1;
}

void ParseParticleParams(YFParticleEmitParams& emit, YFParticleParams& params, std::string& texturePath,
                         std::string& textureFile, int32_t& blendType, const std::string& text) {
    char line[kBufferSize];
    int32_t offset = 0;
    while (ReadParticleTextLine(text.c_str(), line, kBufferSize, &offset)) {
        // A comment needs its '#' in the first column. An indented one still does nothing, as its
        // first token matches no key.
        if (line[0] == '#')
            continue;
        ParseLine(line, emit, params, texturePath, textureFile, blendType);
    }
}

// Gives a text that ParseParticleParams can read back. Numbers keep three decimals, so a start
// angle of 1.0472 returns as 1.047. The two texture strings go in as they are, while the formats
// around them are converted to Shift-JIS.
std::string WriteParticleParams(const YFParticleEmitParams& e, const YFParticleParams& p,
                                const std::string& texturePath, const std::string& textureFile,
                                int32_t blendType) {
    std::string out;
    // Each line's format as the system holds it (Shift-JIS; no trail byte is a '%').
    auto line = [&out](const char* format, auto... values) {
        // Only the format is converted, so string values must already be in the system's encoding.
        std::string s;
        FormatText(s, 2048, yf::platform::Sjis(format).c_str(), values...);
        out += s;
        out += "\r\n";
    };
    auto d = [](float v) { return static_cast<double>(v); };
    const char* blend = blendType == kParticleBlendMul     ? "mul"
                        : blendType == kParticleBlendAlpha ? "alpha"
                                                           : "add";
    // The numbers are those of kOneShot, kInterval and kTimeRatio and must follow them.
    const char* timing = e.m_nTimingType == 0   ? "one-shot"
                         : e.m_nTimingType == 1 ? "interval"
                         : e.m_nTimingType == 2 ? "time-ratio"
                                                : "other";
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    const auto v3 = [&](const char* format, const yf::math::Vector3& v) {
        line(format, d(v.x), d(v.y), d(v.z));
    };

    // At least one blank must stand between key and value, as it ends the key token; the padding
    // blanks are skipped when reading.
    line("テクスチャパス       %s ", texturePath.c_str());
    line("テクスチャファイル名 %s ", textureFile.c_str());
    line("演算タイプ %s ", blend);
    line("");
    line("# << パーティクル射出パラメータ >>");
    v3("基本位置         %8.3f %8.3f %8.3f", e.m_vBasePos);
    line("位置乱数         %8.3f", d(e.m_fPosRandom));
    v3("射出円方向       %8.3f %8.3f %8.3f", e.m_vCircleDir);
    line("円上整列射出     %s", flag(e.m_bAlignOnCircle));
    line("円周分割数       %8d", static_cast<int>(e.m_nCircleDivisions));
    line("射出円半径       %8.3f", d(e.m_fCircleRadius));
    line("半径乱数比       %8.3f", d(e.m_fRadiusRandomRatio));
    v3("基本速度         %8.3f %8.3f %8.3f", e.m_vBaseVelocity);
    line("速度乱数         %8.3f", d(e.m_fVelocityRandom));
    line("半径方向加算速度 %8.3f", d(e.m_fRadialSpeed));
    line("円周方向加算速度 %8.3f", d(e.m_fTangentialSpeed));
    line("タイミングタイプ     %s", timing);
    line("総パーティクル数     %d", static_cast<int>(e.m_nTotalParticles));
    line("射出時間間隔         %8.3f", d(e.m_fEmitInterval));
    line("時間間隔あたり射出数 %d", static_cast<int>(e.m_nPerInterval));
    line("時間あたり射出数     %d", static_cast<int>(e.m_nPerSecond));
    line("# << パーティクル移動パラメータ >>");
    line("寿命         %8.3f", d(p.m_fLifetime));
    line("開始時サイズ %8.3f", d(p.m_fStartSize));
    line("終了時サイズ %8.3f", d(p.m_fEndSize));
    line("開始時明るさ %8.3f", d(p.m_fStartBrightness));
    line("終了時明るさ %8.3f", d(p.m_fEndBrightness));
    line("開始時角度   %8.3f", d(p.m_fStartAngle));
    line("角速度       %8.3f", d(p.m_fAngularSpeed));
    line("速度保存     %s", flag(p.m_bKeepSpeed));
    v3("重力         %8.3f %8.3f %8.3f ", p.m_vGravity);
    v3("引力位置     %8.3f %8.3f %8.3f ", p.m_vAttractorPos);
    v3("引力位置速度 %8.3f %8.3f %8.3f ", p.m_vAttractorVelocity);
    line("引力強度     %8.3f ", d(p.m_fAttraction));
    // Eight digits with leading zeros, the most ReadColor takes: 0x00FF4040 is written as 00ff4040
    // and comes back exactly. The cast matches the argument to the long in the format.
    line("開始時カラー %08lx ", static_cast<unsigned long>(p.m_startColor));
    line("終了時カラー %08lx ", static_cast<unsigned long>(p.m_endColor));
    return out;
}
