/*
 * Sends lines to a text log window and reads back what its eight rows display. Lines come in by
 * window id through LogWindowPrintf or straight through LogWindowAddLine, are stored oldest first,
 * and reach the rows through a scroll offset counted back from the newest line. The fixture builds
 * the rows before a test adds its first line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/text_log_window.h"
#include "widget_fixture.h"

namespace yf::test {
namespace {

class TextLogTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        log = Attach(std::make_unique<YFTextLogWindow>(), root, 0.0f, 0.0f, "log");
        ASSERT_EQ(log->BuildRows(10.0f, 400.0f, 400.0f, 192.0f), 1);
    }
    // What the eight rows show, top first (single-byte texts).
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t id : log->m_rowSpriteIds) {
            std::string row;
            for (char16_t code : Text(id)->m_codes)
                row.push_back(static_cast<char>(code));
            rows.push_back(row);
        }
        return rows;
    }
    YFTextLogWindow* log = nullptr;
};

TEST_F(TextLogTest, AFewLinesFillTheTopRows) {
    // A row without a line holds a single space, not an empty text.
    EXPECT_EQ(Rows(), std::vector<std::string>(8, " "));
    for (int i = 1; i <= 3; ++i)
        LogWindowPrintf(log->m_nId, "line %d", i);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"line 1", "line 2", "line 3", " ", " ", " ", " ", " "}));
}

TEST_F(TextLogTest, KeepsFiftyLinesAndShowsTheNewestEight) {
    for (int i = 1; i <= 60; ++i)
        LogWindowPrintf(log->m_nId, "line %d", i);
    // Of 60 lines the oldest ten are dropped, leaving 11 to 60; the eight rows then show 53 to 60.
    ASSERT_EQ(log->m_lines.size(), 50u);
    EXPECT_EQ(log->m_lines.front(), "line 11");
    EXPECT_EQ(log->m_lines.back(), "line 60");
    std::vector<std::string> expected;
    for (int i = 53; i <= 60; ++i)
        expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(Rows(), expected);

    // Scrolled back three lines; a new line brings the view back to the newest.
    log->m_nScrollOffset = 3;
    // Writing the offset alone does not touch the rows; the refresh moves the view from 53-60 to
    // 50-57.
    LogWindowRefresh(*log);
    EXPECT_EQ(Rows().front(), "line 50");
    EXPECT_EQ(Rows().back(), "line 57");
    LogWindowAddLine(*log, "line 61");
    EXPECT_EQ(log->m_nScrollOffset, 0);
    EXPECT_EQ(Rows().back(), "line 61");
}

TEST_F(TextLogTest, OnlyALogWindowTakesLines) {
    RecordingWindow* other = Recorder(root, 0.0f, 0.0f, 10.0f, 10.0f);
    // The id of another kind of window and the id 0 are both ignored.
    LogWindowPrintf(other->m_nId, "lost %s", "line");
    LogWindowPrintf(0, "lost");
    EXPECT_TRUE(log->m_lines.empty());
    // A long line is cut, not overrun.
    LogWindowPrintf(log->m_nId, "%s", std::string(2000, 'x').c_str());
    ASSERT_EQ(log->m_lines.size(), 1u);
    // Of the 2000 characters 999 are kept, and they still count as one line.
    EXPECT_EQ(log->m_lines[0].size(), 999u);
}

} // namespace
} // namespace yf::test
