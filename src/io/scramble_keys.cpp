/*
 * Proves at compile time that reading a coded byte restores the plain byte for all 256 values.
 */
#include "io/scramble_keys.h"

namespace yf {
namespace {

constexpr bool TablesAreInverse() {
    for (std::size_t i = 0; i < 256; ++i)
        if (kCodedReadTable[kCodedWriteTable[i]] != i)
            return false;
    return true;
}
static_assert(TablesAreInverse(), "the coded-byte substitution must be reversible");

} // namespace
} // namespace yf
