/*
 * Tests the path helpers that decide where a moved or copied file lands and how paths are compared
 * and shown. PreservedDestination keeps the part of a source path below the innermost start
 * directory holding it, and FlatDestination drops every folder. IsPathBelow and CommonDirectory
 * match whole path components, case-sensitively. WrapLongLines breaks long lines to a width. Each
 * test is a table of inputs with expected results, and a failing row prints its inputs.
 */
#include "fileops/fileoppaths.h"

#include <gtest/gtest.h>

namespace
{
// Turns UTF-8 literals into a wxArrayString in the same order, so cases can list paths as plain C
// strings; an empty list yields an empty array.
wxArrayString List(std::initializer_list<const char*> items)
{
    wxArrayString list;
    for (const char* item : items)
        list.push_back(wxString::FromUTF8(item));
    return list;
}
} // namespace

TEST(FileOpPaths, PreservedDestination)
{
    struct Case
    {
        const char* source;
        // The start directories of the search. An empty list, or one holding only an empty string,
        // matches nothing, so the file goes straight into the target.
        std::initializer_list<const char*> starts;
        const char* target;
        const char* expected;
    } cases[] = {
        {"/photos/2017/a.jpg", {"/photos"}, "/backup", "/backup/2017/a.jpg"},
        {"/photos/b.jpg", {"/photos"}, "/backup", "/backup/b.jpg"},
        {"/photos/2017/x/a.jpg", {"/photos/"}, "/backup/", "/backup/2017/x/a.jpg"},
        // a start path of the root keeps every folder
        {"/docs/x.txt", {"/"}, "/out", "/out/docs/x.txt"},
        {"/x.txt", {"/"}, "/out", "/out/x.txt"},
        {"/docs/x.txt", {"/docs"}, "/", "/x.txt"},
        {"/docs/sub/x.txt", {"/docs"}, "/", "/sub/x.txt"},
        // of nested start directories the innermost counts, in any order
        {"/a/b/c/f", {"/a/b", "/a"}, "/t", "/t/c/f"},
        {"/a/b/c/f", {"/a", "/a/b"}, "/t", "/t/c/f"},
        {"/a/b/c/f", {"/a/", "/a/b/", "/"}, "/t", "/t/c/f"},
        {"/a/bc/f", {"/a", "/a/b"}, "/t", "/t/bc/f"},
        {"/d/e/f", {"/a", "/d"}, "/t", "/t/e/f"},
        // a start directory is one name whatever it holds: ";" splits nothing
        {"/s/semi;x/sub1/f", {"/s/semi;x"}, "/t", "/t/sub1/f"},
        {"/s/semi;x/sub2/f", {"/s/semi;x"}, "/t", "/t/sub2/f"},
        {"/s/semi;x/sub1/f", {"/s/semi", "/s/semi;x"}, "/t", "/t/sub1/f"},
        {"/s/semi/sub3/f", {"/s/semi", "/s/semi;x"}, "/t", "/t/sub3/f"},
        {"/s/x\\/sub/f", {"/s/x\\"}, "/t", "/t/sub/f"},
        // below no start directory: straight into the target
        {"/other/f", {"/a"}, "/t", "/t/f"},
        {"/photos2/f", {"/photos"}, "/t", "/t/f"},
        {"/Photos/2017/f", {"/photos"}, "/t", "/t/f"},
        {"/a/b/f", {""}, "/t", "/t/f"},
        {"/a/b/f", {}, "/t", "/t/f"},
    };
    for (const Case& c : cases)
    {
        // Example: for "/a/b/c/f" with starts "/a" and "/a/b", the innermost "/a/b" wins, giving
        // "/t/c/f". For "/a/bc/f", "/a/b" is no whole-component prefix, so only "/a" applies,
        // giving "/t/bc/f".
        EXPECT_EQ(
            PreservedDestination(wxString::FromUTF8(c.source), List(c.starts), wxString::FromUTF8(c.target)),
            wxString::FromUTF8(c.expected))
            << c.source << " -> " << c.target;
    }
}

TEST(FileOpPaths, FlatDestination)
{
    EXPECT_EQ(FlatDestination(wxS("/a/b/c.txt"), wxS("/t")), wxS("/t/c.txt"));
    EXPECT_EQ(FlatDestination(wxS("/a/b/c.txt"), wxS("/t/")), wxS("/t/c.txt"));
    EXPECT_EQ(FlatDestination(wxS("/a/c.txt"), wxS("/")), wxS("/c.txt"));
}

TEST(FileOpPaths, IsPathBelow)
{
    // A folder counts as below itself, and a trailing slash on the folder changes nothing. An
    // empty folder or a relative path never matches.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/photos/a.jpg", "/photos", true},
        {"/photos", "/photos", true},
        {"/photos/a", "/photos/", true},
        {"/photos2/a", "/photos", false},
        {"/Photos/a", "/photos", false},
        {"/a", "/", true},
        {"/a", "", false},
        {"relative/a", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathBelow(std::get<0>(c), std::get<1>(c)), std::get<2>(c))
            << std::get<0>(c) << " in " << std::get<1>(c);
}

TEST(FileOpPaths, CommonDirectory)
{
    struct Case
    {
        std::initializer_list<const char*> paths;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"/a/b/f"}, "/a/b/"},
        {{"/a/f", "/a/b/g"}, "/a/"},
        {{"/a/b/g", "/a/f"}, "/a/"},
        {{"/a/b/f", "/a/c/g"}, ""},
        {{"/a/b/f", "/a/bc/g"}, ""},
        {{"/x/f", "/x/sub/g", "/x/sub/deeper/h"}, "/x/"},
        {{"/f", "/a/g"}, "/"},
        {{"/A/f", "/a/g"}, ""},
        {{"/a/f", "/a/g", "/b/h"}, ""},
    };
    // The expected result is the folder of one listed file that all the others lie in, with a
    // trailing slash. When no file's folder holds the others, as with "/a/b/f" and "/a/c/g", the
    // result is empty even though "/a/" is shared.
    for (const Case& c : cases)
    {
        wxArrayString paths = List(c.paths);
        // The message names the first path, and stays empty for the empty case, where indexing
        // would be out of range.
        EXPECT_EQ(CommonDirectory(paths), wxString::FromUTF8(c.expected))
            << (paths.empty() ? wxString() : paths[0]);
    }
}

TEST(WrapLongLines, LongLinesBreakAfterSeparatorsAndNothingIsLost)
{
    // One unit of width per character.
    const auto chars = [](const wxString& s) { return static_cast<int>(s.length()); };
    const struct
    {
        const char* in;
        int width;
        const char* out;
    } cases[] = {
        {"short\nlines stay", 20, "short\nlines stay"},
        {"/home/user/photos/2017/a.jpg", 12, "/home/user/\nphotos/2017/\na.jpg"},
        {"replace\n/a/verylongname\nwith", 8, "replace\n/a/\nverylong\nname\nwith"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"", 5, ""},
        {"\n\n", 5, "\n\n"},
    };
    for (const auto& c : cases)
    {
        // Example: "/home/user/photos/2017/a.jpg" at width 12 breaks after the last "/" that still
        // fits. Text without a separator, like "abcdefghij", is cut at the width.
        const wxString out = WrapLongLines(c.in, c.width, chars);
        EXPECT_EQ(out, c.out) << c.in;
        // Removing every newline from output and input must give equal text, so wrapping only
        // inserts line breaks and never drops or changes a character.
        wxString joined = out;
        joined.Replace("\n", "");
        wxString original = c.in;
        original.Replace("\n", "");
        EXPECT_EQ(joined, original);
    }
}
