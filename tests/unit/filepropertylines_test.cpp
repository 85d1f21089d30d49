/*
 * Tests FilePropertyLines, which turns a CFileProperties into ordered label/value pairs: Path,
 * Size, Modified, Permissions, Owner and Group for a readable file, or only Path and Error for a
 * failed one. Sample supplies a readable record with fixed values, so each test varies one thing.
 */
#include "frame/filepropertiesdlg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using Lines = std::vector<std::pair<wxString, wxString>>;

// A successful record with every field filled in; only the size differs between calls.
CFileProperties Sample(uint64_t size)
{
    CFileProperties props;
    props.ok = true;
    props.path = "/data/a b/report.pdf";
    props.size = size;
    props.modTime = wxDateTime(static_cast<time_t>(1500000000));
    props.mode = S_IFREG | 0644;
    props.owner = "alice";
    props.group = "staff";
    return props;
}

TEST(FilePropertyLines, SizeShowsTheSizeTextAndTheExactBytes)
{
    struct Case
    {
        uint64_t size;
        const char* text;
    };
    // Below 1024 only the byte count appears. From 1024 up, a two-decimal size text comes first
    // and the exact bytes follow in parentheses: 1536 / 1024 gives 1.50 KB, and 5368709120 is 5 ×
    // 1024³, giving 5.00 GB.
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB (1024 bytes)"},
        {1536, "1.50 KB (1536 bytes)"},
        {5368709120ull, "5.00 GB (5368709120 bytes)"},
    };
    for (const auto& c : cases)
    {
        const Lines lines = FilePropertyLines(Sample(c.size));
        // This must pass before lines[1] is read, or the index would be out of range.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].first, "Size:");
        EXPECT_EQ(lines[1].second, c.text) << c.size;
    }
}

TEST(FilePropertyLines, AllLinesInOrder)
{
    // The Modified value is built with the same "%c" format, so the expectation follows the
    // current locale and time zone. Permissions joins the letter form and the octal form.
    const Lines expected = {
        {"Path:", "/data/a b/report.pdf"},
        {"Size:", "12 bytes"},
        {"Modified:", wxDateTime(static_cast<time_t>(1500000000)).Format("%c")},
        {"Permissions:", "-rw-r--r-- (0644)"},
        {"Owner:", "alice"},
        {"Group:", "staff"},
    };
    EXPECT_EQ(FilePropertyLines(Sample(12)), expected);
}

TEST(FilePropertyLines, UnreadableFileShowsPathAndReason)
{
    // With only path and error set, the expected list holds just the Path and Error lines.
    CFileProperties props;
    props.path = "/gone.txt";
    props.error = "No such file or directory";
    const Lines expected = {{"Path:", "/gone.txt"}, {"Error:", "No such file or directory"}};
    EXPECT_EQ(FilePropertyLines(props), expected);
}
} // namespace
