#include "base/random.h"

namespace yf {

Random& GameRandom() {
    static Random s_random;
    return s_random;
}

} // namespace yf
