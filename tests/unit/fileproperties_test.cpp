/*
 * Tests the platform file-property helpers against known inputs. Mode values are rendered as
 * ls-style letters and as four-digit octal. A real temporary file is read back for size,
 * modification time, mode, owner and group, and a missing path gives a failure result. Ids with no
 * account fall back to their digits. The real-file test sets the content, mode and time before
 * calling ReadFileProperties, so each field it reads back has an exact expected value.
 */
#include "platform/fileproperties.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/ffile.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One permission case: a full st_mode value including the file-type bits, with the letter string
// and octal string it should produce.
struct ModeCase
{
    mode_t mode;
    const char* letters;
    const char* octal;
};

TEST(FileProperties, PermissionLettersIncludingSpecialBits)
{
    // For the special bits, a lowercase s or t means the matching execute bit is set and uppercase
    // S or T means it is clear; 04644 has no owner execute, so it gives "-rwSr--r--". The type
    // bits pick the first letter, and the octal text shows only the four permission digits.
    const ModeCase cases[] = {
        {S_IFREG | 0644, "-rw-r--r--", "0644"},  {S_IFDIR | 0755, "drwxr-xr-x", "0755"},
        {S_IFREG | 0000, "----------", "0000"},  {S_IFREG | 04755, "-rwsr-xr-x", "4755"},
        {S_IFREG | 04644, "-rwSr--r--", "4644"}, {S_IFREG | 02750, "-rwxr-s---", "2750"},
        {S_IFREG | 02640, "-rw-r-S---", "2640"}, {S_IFDIR | 01777, "drwxrwxrwt", "1777"},
        {S_IFDIR | 01776, "drwxrwxrwT", "1776"}, {S_IFLNK | 0777, "lrwxrwxrwx", "0777"},
        {S_IFIFO | 0600, "prw-------", "0600"},
    };
    for (const auto& c : cases)
    {
        // The mode is streamed in octal on failure so the message can be matched against the
        // table.
        EXPECT_EQ(FormatPermissions(c.mode), c.letters) << std::oct << c.mode;
        EXPECT_EQ(FormatPermissionsOctal(c.mode), c.octal) << std::oct << c.mode;
    }
}

TEST(FileProperties, ReadsSizeTimeModeAndOwnerOfARealFile)
{
    const wxString path = wxFileName::CreateTempFileName("kestrine-props");
    ASSERT_FALSE(path.empty());
    {
        wxFFile f(path, "wb");
        // 1536 copies of ASCII 'x' encode to 1536 UTF-8 bytes, which is the size checked below;
        // closing the scope closes the file before it is read.
        ASSERT_TRUE(f.Write(wxString(wxUniChar('x'), 1536), wxConvUTF8));
    }
    // The mode is set after creation, so the expected "-rw-r-----" does not depend on the umask in
    // effect when the file was made.
    ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
    const time_t stamp = 1500000000; // a fixed moment, to see it come back exactly
    const wxDateTime when(stamp);
    // Only the modification time is changed; the null pointers leave the access and creation times
    // alone.
    ASSERT_TRUE(wxFileName(path).SetTimes(nullptr, &when, nullptr));

    const CFileProperties props = ReadFileProperties(path);
    EXPECT_TRUE(props.ok);
    EXPECT_EQ(props.path, path);
    EXPECT_EQ(props.size, 1536u);
    EXPECT_EQ(props.modTime.GetTicks(), stamp);
    EXPECT_EQ(FormatPermissions(props.mode), "-rw-r-----");
    // The expected owner and group come from the same lookups applied to the process's own ids, so
    // no account name is hard-coded.
    EXPECT_EQ(props.owner, UserNameOf(getuid()));
    EXPECT_EQ(props.group, GroupNameOf(getgid()));
    wxRemoveFile(path);
}

TEST(FileProperties, MissingFileReportsTheReason)
{
    // A failed read still reports the path it was given, clears ok and carries a non-empty reason.
    const CFileProperties props = ReadFileProperties("/nonexistent-kestrine-dir/file.txt");
    EXPECT_FALSE(props.ok);
    EXPECT_EQ(props.path, "/nonexistent-kestrine-dir/file.txt");
    EXPECT_FALSE(props.error.empty());
}

TEST(FileProperties, IdsWithoutANameShowAsNumbers)
{
    // Ids this high are not assigned on any ordinary system.
    EXPECT_EQ(UserNameOf(3999999999u), "3999999999");
    EXPECT_EQ(GroupNameOf(3999999999u), "3999999999");
    EXPECT_EQ(UserNameOf(0), "root");
}
} // namespace
