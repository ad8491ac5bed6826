/*
 * Runs the datakit tool's pic command on picture files written into a temporary directory and
 * checks its exit code, its messages and the PIC file it leaves. Good output is decoded again with
 * YFPicRgbaReader and compared pixel by pixel with the source, so these tests depend on that
 * reader as well as on the tool.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datakit_runner.h"
#include "io/pic_rgba_reader.h"
#include "memory_file.h"
#include "pic_fixtures.h"
#include "picture_files.h"

namespace yf::test {
namespace {

// Column, row and channel have different weights, so swapped axes or channels change the bytes. At
// 11 x 5 the largest colour value is 70 + 12 + 100 = 182 and the largest alpha 200, so nothing
// wraps at 256.
std::vector<uint8_t> Gradient(int w, int h, int channels) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                p[(static_cast<size_t>(y) * w + x) * channels + c] =
                    static_cast<uint8_t>(c == 3 ? x * 20 : x * 7 + y * 3 + c * 50);
    return p;
}

// The PIC file read back as RGBA; empty when it does not read.
std::vector<uint8_t> ReadPic(const std::string& path, int32_t* packets) {
    MemoryByteSource source(ReadWholeFile(path));
    YFPicRgbaReader reader(&source);
    if (!reader.Read())
        return {};
    *packets = reader.PacketCount();
    // The pixels are copied out because the reader is destroyed when this function returns.
    return std::vector<uint8_t>(reader.Pixels(),
                                reader.Pixels() + reader.ImageWidth() * reader.ImageHeight() * 4);
}

TEST(DatakitPic, ConvertsPngAndTga) {
    TempDir dir;
    const int w = 11, h = 5;
    auto rgba = Gradient(w, h, 4);
    auto rgb = Gradient(w, h, 3);
    ASSERT_TRUE(WritePng(dir.File("rgba.png"), w, h, 4, rgba));
    ASSERT_TRUE(WritePng(dir.File("rgb.png"), w, h, 3, rgb));
    ASSERT_TRUE(WriteTga(dir.File("rgba.tga"), w, h, 4, rgba));

    // A picture without alpha must read back fully opaque, so the expected data gets 0xFF as every
    // fourth byte.
    std::vector<uint8_t> rgbAsRgba;
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgbAsRgba.insert(rgbAsRgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0xFF});

    struct Case {
        const char* in;
        const std::vector<uint8_t>* expected;
        int32_t packets;
    };
    for (const Case& c :
         {Case{"rgba.png", &rgba, 2}, Case{"rgb.png", &rgbAsRgba, 1}, Case{"rgba.tga", &rgba, 2}}) {
        SCOPED_TRACE(c.in);
        // The cases share one out.pic. Neighbouring cases expect different pixels, so a run that
        // left the previous file in place would be noticed.
        DatakitRun r = RunDatakit(dir, "pic " + Quote(dir.File(c.in)) + " " + Quote(dir.File("out.pic")));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        int32_t packets = 0;
        EXPECT_EQ(ReadPic(dir.File("out.pic"), &packets), *c.expected);
        EXPECT_EQ(packets, c.packets);
    }
}

TEST(DatakitPic, BadInputGivesOneErrorLine) {
    TempDir dir;
    dir.Write("garbage.png", std::string("this is not a picture at all\n"));
    auto png = Gradient(8, 8, 3);
    ASSERT_TRUE(WritePng(dir.File("whole.png"), 8, 8, 3, png));
    auto whole = ReadWholeFile(dir.File("whole.png"));
    // The first half still begins as a real PNG, so the failure has to be found further in than
    // with the garbage file.
    dir.Write("cut.png", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));

    for (const char* in : {"garbage.png", "cut.png", "missing.png"}) {
        SCOPED_TRACE(in);
        DatakitRun r = RunDatakit(dir, "pic " + Quote(dir.File(in)) + " " + Quote(dir.File("out.pic")));
        EXPECT_EQ(r.exitCode, 1);
        // Needed before the next check: for an empty string both find and size() - 1 give npos,
        // and the comparison would pass.
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // exactly one line
        EXPECT_EQ(r.err.rfind("datakit pic: ", 0), 0u) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.pic")));
    }
}

TEST(DatakitPic, UsageErrorsAndHelp) {
    TempDir dir;
    DatakitRun missing = RunDatakit(dir, "pic onlyone.png");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1) << missing.err;

    // Help that was asked for is a success and arrives in out, whereas a missing operand is an
    // error reported in err.
    DatakitRun help = RunDatakit(dir, "pic --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: datakit pic IN OUT"), std::string::npos) << help.out;
}

} // namespace
} // namespace yf::test
