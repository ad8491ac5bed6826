// The Japanese face is found by its family alone: a machine's other faces and its fontconfig rules
// cannot put another face in its place, and without it there is no file rather than a stand-in.
#include "platform/text/font_locator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace yf::platform {
namespace fontlocatortest {

namespace fs = std::filesystem;

// A fontconfig configuration of the test's own while it lives: one folder of font links, its
// own cache, and a strong rule that asks for DejaVu Sans before IPAGothic whenever IPAGothic is
// asked for (as a machine's configuration may prefer another face for Japanese).
class OwnFontConfig {
public:
    OwnFontConfig() {
        std::string name = (fs::temp_directory_path() / "yf_fonts_XXXXXX").string();
        m_root = mkdtemp(name.data()) ? fs::path(name) : fs::path();
        fs::create_directories(m_root / "fonts");
        std::ofstream(m_root / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            << "  <dir>" << (m_root / "fonts").string() << "</dir>\n"
            << "  <cachedir>" << (m_root / "cache").string() << "</cachedir>\n"
            << "  <match target=\"pattern\">\n    <test name=\"family\"><string>IPAGothic</string></test>\n"
            << "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu "
               "Sans</string></edit>\n"
            << "  </match>\n</fontconfig>\n";
        if (const char* previous = std::getenv("FONTCONFIG_FILE"))
            m_previous = previous;
        setenv("FONTCONFIG_FILE", (m_root / "fonts.conf").c_str(), 1);
    }
    ~OwnFontConfig() {
        if (m_previous.empty())
            unsetenv("FONTCONFIG_FILE");
        else
            setenv("FONTCONFIG_FILE", m_previous.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    OwnFontConfig(const OwnFontConfig&) = delete;
    OwnFontConfig& operator=(const OwnFontConfig&) = delete;

    // Puts a link to the font file in the folder; the file the link resolves to.
    fs::path Link(const std::string& file, const std::string& name) {
        fs::create_symlink(file, m_root / "fonts" / name);
        return fs::canonical(m_root / "fonts" / name);
    }
    bool Ok() const { return !m_root.empty(); }

private:
    fs::path m_root;
    std::string m_previous;
};

TEST(FontLocator, TheJapaneseFaceIsFoundByItsFamilyAlone) {
    // The machine's own faces, under its own configuration.
    const std::string latin = FindFontFile("DejaVu Sans");
    const std::string japanese = FindFamilyFile("IPAGothic", "ja");
    ASSERT_FALSE(latin.empty());
    ASSERT_FALSE(japanese.empty()) << "IPA Gothic is not installed";
    ASSERT_NE(fs::canonical(latin), fs::canonical(japanese));

    {
        OwnFontConfig config;
        ASSERT_TRUE(config.Ok());
        config.Link(latin, "latin.ttf");
        // Only the Latin face: no file, not the Latin one.
        EXPECT_EQ(FindFamilyFile("IPAGothic", "ja"), "");
        // With both, the rule that prefers the Latin face for IPAGothic changes nothing.
        const fs::path ipa = config.Link(japanese, "ipa.ttf");
        EXPECT_EQ(FindFamilyFile("IPAGothic", "ja"), ipa.string());
    }
    EXPECT_EQ(FindFamilyFile("IPAGothic", "ja"), japanese);
}

} // namespace fontlocatortest
} // namespace yf::platform
