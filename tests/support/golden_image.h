#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace yf::test {

// Compares RGB rows (top first) with tests/<suite>/golden/<name>.png of the source tree, each
// channel within 3. The picture is written as <name>_actual.png beside the suite's build output
// (tests/<suite>) to be looked at; YF_UPDATE_GOLDEN=1 rewrites the golden image with it first.
void ExpectMatchesGolden(const std::string& suite, const std::string& name, uint32_t width, uint32_t height,
                         const std::vector<uint8_t>& rgb);

} // namespace yf::test
