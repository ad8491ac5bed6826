#include "engine/render/sin_table.h"

#include <cmath>
#include <cstdint>

namespace {

YFSinTableData BuildTable() {
    YFSinTableData table{};
    // The step is the single-precision value of 2pi / 262144, widened.
    const double step = static_cast<double>(2.3968450477696024e-05f);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(std::sin(static_cast<double>(i) * step));
    return table;
}

// The step index of |x|: 262144 steps per turn, large angles brought back into one turn first.
uint32_t StepIndex(float x) {
    float a = std::fabs(x);
    if (a > 100.0f)
        a = static_cast<float>(std::fmod(static_cast<double>(a), 6.2831854820251465));
    const float scaled = a * 41721.51171875f;
    // Angles beyond the int range (or not a number) land on step 0 instead of overflowing.
    if (!(scaled < 2147483647.0f))
        return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0x3FFFFu;
}

} // namespace

const YFSinTableData& SinTable() {
    static const YFSinTableData s_table = BuildTable();
    return s_table;
}

void FillSinTable() {
    (void)SinTable();
}

float TableSin(float x) {
    const YFSinTableData& t = SinTable();
    const uint32_t i = StepIndex(x);
    float s;
    if (i < 65536u)
        s = t[i];
    else if (i < 131072u)
        s = t[131072u - i];
    else if (i < 196608u)
        s = -t[i - 131072u];
    else
        s = -t[262144u - i];
    return x < 0.0f ? -s : s;
}

float TableCos(float x) {
    const YFSinTableData& t = SinTable();
    const uint32_t i = StepIndex(x);
    if (i < 65536u)
        return t[65536u - i];
    if (i < 131072u)
        return -t[i - 65536u];
    if (i < 196608u)
        return -t[196608u - i];
    return t[i - 196608u];
}
