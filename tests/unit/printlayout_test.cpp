// Wrapping and page cutting of the printed results table, measured with a fake
// font whose characters all have the same width.
#include "wxext/printlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FixedMeasurer : public CTextMeasurer
{
public:
    FixedMeasurer(int charWidth, int height) : m_charWidth(charWidth), m_height(height) {}
    wxSize Measure(const wxString& text) const override
    {
        return wxSize(m_charWidth * static_cast<int>(text.length()), m_height);
    }

private:
    int m_charWidth;
    int m_height;
};

class FakeTable : public CPrintTableSource
{
public:
    std::vector<wxString> headings;
    std::vector<bool> hasHeading; // empty means every column has one
    std::vector<int> screenWidths;
    std::vector<std::vector<wxString>> rows;

    int GetColumnCount() const override { return static_cast<int>(headings.size()); }
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    bool GetHeading(int column, wxString& heading) const override
    {
        if (!hasHeading.empty() && !hasHeading[column])
            return false;
        heading = headings[column];
        return true;
    }
    int GetScreenColumnWidth(int column) const override
    {
        return screenWidths.empty() ? 0 : screenWidths[column];
    }
    wxString GetCell(int row, int column) const override { return rows[row][column]; }
};

const FixedMeasurer kCells(10, 20);
const FixedMeasurer kHeadings(12, 24);

std::vector<std::string> ToUtf8(const std::vector<wxString>& lines)
{
    std::vector<std::string> out;
    for (const wxString& line : lines)
        out.push_back(line.utf8_string());
    return out;
}
} // namespace

TEST(PrintLayout, BreakCharactersAreExactlyTheTwelve)
{
    const wxString breaks = "\t\r\n -_.,;?!|";
    for (wxUniChar c : breaks)
        EXPECT_TRUE(IsPrintBreakChar(c)) << int(c.GetValue());
    for (wxUniChar c : wxString("/\\:aZ0()+=~\"'"))
        EXPECT_FALSE(IsPrintBreakChar(c)) << int(c.GetValue());
}

TEST(PrintLayout, FitCharsTable)
{
    struct Case
    {
        const char* text;
        int maxWidth;
        size_t expected; // the line is the first expected + 1 characters
    };
    const Case cases[] = {
        {"", 50, 0},           {"abc", 50, 3}, // fits whole
        {"abcde", 50, 5},                      // exactly as wide as the limit
        {"abc de fgh", 50, 3},                 // back to the space that still fits: "abc "
        {"a-b.c,d", 50, 3},                    // "a-b." ends after the dot
        {"abcde fgh", 50, 3},                  // "abcde " is too wide: cut inside the word, "abcd"
        {"abcdefghij", 50, 4},                 // no break: one off, then two at a time -> "abcde"
        {"abcdefghi", 50, 3},                  // odd length lands one shorter -> "abcd"
        {"W", 5, 0},                           // a single character always makes a line
        {"WW", 5, 0},          {" ", 5, 0},    // a lone break character wider than the limit
    };
    for (const Case& c : cases)
    {
        const wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(FitChars(kCells, text, kCells.Measure(text).x, c.maxWidth), c.expected)
            << "text \"" << c.text << "\" max " << c.maxWidth;
    }
}

TEST(PrintLayout, WrapLinesAndCountLinesTable)
{
    struct Case
    {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"short", 100, {"short"}},
        {"one two three four", 60, {"one ", "two ", "three ", "four"}},
        {"my file name with spaces.txt", 100, {"my file ", "name with ", "spaces.txt"}},
        {"alpha_beta-gamma.delta", 80, {"alpha_", "beta-", "gamma.", "delta"}},
        // Paths without any break character are cut into pieces that fit.
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 100, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXY"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", 100, {"ABCDEFGHI", "JKLMNOPQRS", "TUVWX"}},
        {"/srv/a/b", 30, {"/sr", "v/", "a/b"}},
        {"xyz", 5, {"x", "y", "z"}},
    };
    for (const Case& c : cases)
    {
        const wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(ToUtf8(WrapLines(kCells, text, c.maxWidth)), c.lines) << c.text;
        EXPECT_EQ(CountLines(kCells, text, c.maxWidth), static_cast<int>(c.lines.size())) << c.text;
    }
    EXPECT_EQ(CountLines(kCells, "", 100), 1);
    EXPECT_TRUE(WrapLines(kCells, "", 100).empty());
}

TEST(PrintLayout, MeasureWrapsWideColumnsAndRowsTakeTheirTallestCell)
{
    FakeTable table;
    table.headings = {"Path", "Note", "Size"};
    table.rows = {
        {"/a/b/c.txt", "ok", "10"},
        {"my file name with spaces.txt", "x", "2048"},
        {"/d", "one two three four", "7"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "", ""},
    };
    // Usable width 105 leaves 100 for one column: ten cell characters.
    const PrintTableMetrics m = MeasurePrintTable(table, kHeadings, kCells, 100);
    // Path: capped at the limit. Note: its widest text wraps, so the limit too.
    // Size: the bold heading (4 x 12) is wider than any of its cells.
    EXPECT_EQ(m.columnWidths, (std::vector<int>{100, 100, 48}));
    // Heading 24 + 5; row 1 wraps into three lines of 20 in column 0; row 2 has a
    // one-line path but a note of two lines ("one two ", "three four"); row 3 is
    // a path without breaks cut into three pieces.
    EXPECT_EQ(m.rowHeights, (std::vector<int>{29, 25, 65, 45, 65}));
}

TEST(PrintLayout, HeadingWiderThanThePageWrapsAndColumnsWithoutHeadingUseScreenWidth)
{
    FakeTable table;
    table.headings = {"Name", "A very long heading text"};
    table.hasHeading = {true, true};
    table.rows = {{"n", "v"}};
    // 24 bold characters of 12 = 288 > 100: "A very " (84), "long " (60), "heading " (96), "text".
    PrintTableMetrics m = MeasurePrintTable(table, kHeadings, kCells, 100);
    EXPECT_EQ(m.columnWidths, (std::vector<int>{48, 100}));
    EXPECT_EQ(m.rowHeights, (std::vector<int>{24 * 4 + 5, 25}));

    table.hasHeading = {false, false};
    table.screenWidths = {70, 30};
    m = MeasurePrintTable(table, kHeadings, kCells, 100);
    EXPECT_EQ(m.columnWidths, (std::vector<int>{70, 30}));
    EXPECT_EQ(m.rowHeights, (std::vector<int>{0, 25}));
}

TEST(PrintLayout, PaginationTable)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        std::vector<int> heights; // entry 0 is the heading row
        int pageWidth;
        int pageHeight;
        std::vector<PrintPageSpan> pages;
    };
    const std::vector<Case> cases = {
        {"columns but no rows", {100, 40}, {29}, 500, 500, {}},
        {"everything on one page", {100, 40}, {29, 25, 25}, 500, 500, {{1, 2, 0, 2}}},
        {"column bands: the third column does not fit beside the first two",
         {100, 100, 100},
         {29, 25, 25},
         210,
         500,
         {{1, 2, 0, 2}, {1, 2, 2, 1}}},
        {"a column band per column",
         {100, 100, 100},
         {29, 25},
         150,
         500,
         {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1, 2, 1}}},
        {"a row that does not fit opens the next band",
         {50},
         {29, 60, 60, 10},
         500,
         100,
         {{1, 1, 0, 1}, {2, 2, 0, 1}}},
        {"bands of rows crossed with bands of columns, row band by row band",
         {100, 100},
         {29, 40, 40, 40, 40},
         110,
         100,
         {{1, 2, 0, 1}, {1, 2, 1, 1}, {3, 2, 0, 1}, {3, 2, 1, 1}}},
        {"the last row stays on the last band past the bottom margin",
         {50},
         {29, 40, 40, 90},
         500,
         100,
         {{1, 3, 0, 1}}},
        {"a first row taller than the page gives a page with only the heading",
         {100, 100},
         {29, 150, 20, 20},
         110,
         100,
         {{1, 0, 0, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {2, 2, 0, 1}, {2, 2, 1, 1}}},
        {"a single row taller than the page is printed anyway", {50}, {29, 150}, 500, 100, {{1, 1, 0, 1}}},
        {"a column wider than the page still gets its own page",
         {40, 300, 40},
         {29, 25},
         200,
         500,
         {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1, 2, 1}}},
    };
    for (const Case& c : cases)
    {
        PrintTableMetrics m;
        m.columnWidths = c.widths;
        m.rowHeights = c.heights;
        const std::vector<PrintPageSpan> pages = PaginatePrintTable(m, c.pageWidth, c.pageHeight);
        ASSERT_EQ(pages.size(), c.pages.size()) << c.what;
        for (size_t i = 0; i < pages.size(); ++i)
        {
            EXPECT_EQ(pages[i], c.pages[i])
                << c.what << ", page " << i + 1 << ": got rows " << pages[i].firstRow << "+"
                << pages[i].rowCount << " columns " << pages[i].firstColumn << "+" << pages[i].columnCount;
        }
    }
}

TEST(PrintLayout, MeasuredTableCutsIntoPagesThatHoldEveryRowOnce)
{
    FakeTable table;
    table.headings = {"File Name", "Date", "Size"};
    for (int i = 0; i < 57; ++i)
        table.rows.push_back({wxString::Format("/srv/share/file%02d.bin", i), "Sun Dec 13 12:00:00 2026",
                              i % 3 == 0 ? "1.00 KB" : ""});
    const int pageWidth = 300, pageHeight = 260;
    const PrintTableMetrics m = MeasurePrintTable(table, kHeadings, kCells, pageWidth - 5);
    const std::vector<PrintPageSpan> pages = PaginatePrintTable(m, pageWidth, pageHeight);
    // Every row is 25 high, so eight rows fill a band; the last row joins the
    // seventh band. Path, date and size need a column band each.
    std::vector<int> seen(58, 0);
    int expectedFirst = 1;
    for (const PrintPageSpan& p : pages)
    {
        if (p.firstColumn == 0)
        {
            EXPECT_EQ(p.firstRow, expectedFirst);
            expectedFirst += p.rowCount;
            for (int r = p.firstRow; r < p.firstRow + p.rowCount; ++r)
                ++seen[r];
        }
    }
    EXPECT_EQ(expectedFirst, 58);
    EXPECT_EQ(pages.size(), 7u * 3u);
    EXPECT_EQ(pages.back(), (PrintPageSpan{49, 9, 2, 1}));
    for (int r = 1; r <= 57; ++r)
        EXPECT_EQ(seen[r], 1) << "row " << r;
}

TEST(PrintLayout, FitColumnWidthsNarrowsTheWideColumnsFirst)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths;
        int available;
        std::vector<int> fitted;
    };
    const Case cases[] = {
        {"fits already", {300, 80, 60}, 440, {300, 80, 60}},
        {"only the path column gives way", {600, 80, 60, 100}, 500, {260, 80, 60, 100}},
        {"the two widest give way to the same width", {600, 80, 60, 200}, 500, {180, 80, 60, 180}},
        {"two wide columns share what is left equally", {600, 80, 500}, 480, {200, 80, 200}},
        {"every column too wide: equal shares", {300, 300, 300}, 300, {100, 100, 100}},
        {"no room at all still leaves one unit", {50, 50}, 0, {1, 1}},
        {"no columns", {}, 100, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<int> fitted = FitColumnWidths(c.widths, c.available);
        EXPECT_EQ(fitted, c.fitted) << c.what;
    }
}

TEST(PrintLayout, ATableMeasuredForThePagePrintsEveryRowOnOnePageWidth)
{
    // The columns of the results list: a long path, date, size and digest.
    FakeTable table;
    table.headings = {"File Name", "Date", "Size", "MD5"};
    for (int i = 0; i < 40; ++i)
        table.rows.push_back({wxString::Format("/home/user/Pictures/2019/07/holiday copy %02d.jpg", i),
                              "2019-07-14 10:00", i % 4 == 0 ? "1.00 MB" : "",
                              i % 4 == 0 ? "0123456789abcdef0123456789abcdef" : ""});
    const int pageWidth = 600, pageHeight = 900;
    const PrintTableMetrics m = MeasurePrintTableForPage(table, kHeadings, kCells, pageWidth);
    int total = 0;
    for (int w : m.columnWidths)
        total += w + 5;
    EXPECT_LE(total, pageWidth);
    // The date and size keep their width; path and digest wrap.
    EXPECT_EQ(m.columnWidths[1], 160);
    EXPECT_EQ(m.columnWidths[2], 70);
    EXPECT_GT(m.rowHeights[1], 25) << "the long path wraps onto a second line";
    for (const PrintPageSpan& page : PaginatePrintTable(m, pageWidth, pageHeight))
    {
        EXPECT_EQ(page.firstColumn, 0);
        EXPECT_EQ(page.columnCount, 4) << "a row split across pages";
    }
}
