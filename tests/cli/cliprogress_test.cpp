#include "cli/cliprogress.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string Contents(FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string s;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        s += static_cast<char>(c);
    return s;
}

} // namespace

TEST(CliProgress, ScanLineFitsTheWidth)
{
    const struct
    {
        const char* message;
        int width;
        const char* line;
    } cases[] = {
        {"Found 5 files in 2 directories\n/home/ann", 80, "Found 5 files in 2 directories: /home/ann"},
        {"Found 5 files in 2 directories", 80, "Found 5 files in 2 directories"},
        // A long folder keeps its end, the part that changes.
        {"Found 5 files in 2 directories\n/a/very/long/path/to/somewhere/deep", 50,
         "Found 5 files in 2 directories: .../somewhere/deep"},
        // Too narrow for the folder: the counts alone, cut at the end.
        {"Found 5 files in 2 directories\n/a/b", 20, "Found 5 files in ..."},
        // Control characters of a file name never reach the terminal.
        {"Found 1 files in 1 directories\n/x/a\tb\x1b[2J", 80, "Found 1 files in 1 directories: /x/a?b?[2J"},
    };
    for (const auto& c : cases)
    {
        const wxString line = CCliProgress::ScanLine(wxString::FromUTF8(c.message), c.width);
        EXPECT_EQ(line.utf8_string(), c.line);
        EXPECT_LE(line.length(), static_cast<size_t>(c.width));
    }
}

TEST(CliProgress, MatchLineShowsStepsAndLastFinding)
{
    const struct
    {
        int value, maximum;
        const char* message;
        int width;
        const char* line;
    } cases[] = {
        {0, 200, "", 80, "Matching 0 of 200 (0%)"},
        {50, 200, "Found 3 duplicate files, 1.50 KB", 80,
         "Matching 50 of 200 (25%): Found 3 duplicate files, 1.50 KB"},
        {7, 0, "", 80, "Matching 7"},
        {50, 200, "Found 3 duplicate files, 1.50 KB", 30, "Matching 50 of 200 (25%): F..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            CCliProgress::MatchLine(c.value, c.maximum, wxString::FromUTF8(c.message), c.width).utf8_string(),
            c.line);
}

TEST(CliProgress, SilentWhenNotShownButStillAnswers)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        CCliProgress progress(f, false);
        EXPECT_TRUE(progress.ProgressPulse(wxS("Found 1 files in 1 directories\n/x")));
        EXPECT_TRUE(progress.ProgressUpdate(1, wxS("")));
        progress.Clear();
    }
    EXPECT_EQ(Contents(f), "");
    std::fclose(f);
}

// Drawn in place: carriage return, the text, erase to the end of the line; a
// burst of updates draws once; Clear erases.
TEST(CliProgress, DrawsOneLineInPlaceAndThrottles)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        CCliProgress progress(f, true, 80);
        progress.SetMaximum(4);
        EXPECT_TRUE(progress.ProgressPulse(wxS("Found 1 files in 1 directories\n/x")));
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(progress.ProgressPulse(wxS("Found 2 files in 1 directories\n/y")));
        progress.Clear();
    }
    EXPECT_EQ(Contents(f), "\rFound 1 files in 1 directories: /x\033[K\r\033[K");
    std::fclose(f);
}

// The first Ctrl+C becomes Cancel at the next update; a second one ends the
// program the ordinary way.
TEST(CliProgressDeathTest, InterruptCancelsThenKills)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CCliProgress::InstallInterruptHandler();
            CCliProgress progress(stderr, false);
            if (!progress.ProgressPulse(wxS("before")))
                std::exit(3);
            std::raise(SIGINT);
            if (progress.ProgressPulse(wxS("after")) || progress.ProgressUpdate(1, wxS("")))
                std::exit(4);
            if (!CCliProgress::Interrupted())
                std::exit(5);
            std::raise(SIGINT);
            std::exit(6);
        },
        ::testing::KilledBySignal(SIGINT), "");
}
