// datakit pic: converts a PNG or TGA picture into the PIC pictures the game reads.
#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "io/pic_writer.h"

// Only the formats the data set is drawn in; anything else is refused as foreign.
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace datakit {
namespace {

constexpr const char* kName = "pic";
constexpr int kMaxSide = 32767;

std::string Reason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown error";
}

const char* kUsage = "usage: datakit pic IN OUT\n"
                     "\n"
                     "Converts the PNG or TGA picture IN into the PIC picture OUT (mixed run-length coded).\n"
                     "Pictures with transparency keep their alpha channel; grey pictures become RGB.\n"
                     "Width and height must be at most 32767.\n";

int RunPic(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail(kName, "expects IN and OUT (see 'datakit pic --help')");
    const std::string& in = args[0];
    const std::string& out = args[1];

    int width = 0, height = 0, channels = 0;
    // Check the size before decoding, so that a damaged header cannot ask for a huge buffer.
    if (!stbi_info(in.c_str(), &width, &height, &channels))
        return Fail(kName, "cannot read '" + in + "' as PNG or TGA: " + Reason());
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return Fail(kName, "'" + in + "' is " + std::to_string(width) + "x" + std::to_string(height) +
                               ": PIC pictures hold at most 32767x32767");

    // Grey (1) and grey-alpha (2) widen to RGB and RGBA.
    const int wanted = (channels == 2 || channels == 4) ? 4 : 3;
    stbi_uc* pixels = stbi_load(in.c_str(), &width, &height, &channels, wanted);
    if (!pixels)
        return Fail(kName, "cannot decode '" + in + "' (damaged or cut short): " + Reason());
    yf::PicPixels picture{width, height, wanted, pixels};
    std::string error;
    bool written = yf::WritePicFile(out, picture, error);
    stbi_image_free(pixels);
    if (!written)
        return Fail(kName, error);
    return 0;
}

const Registrar s_pic({kName, "convert a PNG or TGA picture into a PIC picture", kUsage, RunPic});

} // namespace
} // namespace datakit
