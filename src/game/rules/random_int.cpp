/*
 * Scales one raw generator value to a roll below n unless a stored replacement function answers
 * instead; the product is taken in double so a large n cannot overflow int.
 */
#include "game/rules/random_int.h"

#include <utility>

#include "base/random.h"

namespace {

std::function<int(int)>& Source() {
    static std::function<int(int)> s_source;
    return s_source;
}

} // namespace

int RandomInt(int n) {
    if (n <= 0)
        return 0;
    if (Source())
        return Source()(n);
    const int r = yf::GameRandom().Next();
    return static_cast<int>(static_cast<double>(r) * n / 32768.0);
}

namespace yf {

void SetRandomIntSource(std::function<int(int)> source) {
    Source() = std::move(source);
}

} // namespace yf
