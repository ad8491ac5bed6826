// A PIC picture read by the texture loaders and turned into the TGA image the device takes.
#include "engine/render/pic_texture_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    yf::fuzz::WriteGameFile("data/fuzz.pic", data, size);
    yf::PackOrLoose where;
    where.loosePath = "data\\fuzz.pic";
    std::unique_ptr<YFPicTextureReader> picture = yf::ReadPicture(where);
    if (picture) {
        const uint8_t* tga = nullptr;
        int32_t tgaSize = 0;
        picture->MakeTga(&tga, &tgaSize);
    }
    return 0;
}
