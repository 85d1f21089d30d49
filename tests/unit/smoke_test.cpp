/*
 * Checks that wxString reads UTF-8 bytes as characters and gives back the same bytes.
 */
#include <gtest/gtest.h>
#include <wx/string.h>

TEST(Smoke, WideStringsRoundTrip)
{
    const wxString s = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                          "e");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.utf8_string(), "Gr\xC3\xBC\xC3\x9F"
                               "e");
}
