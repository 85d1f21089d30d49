// A start folder's name cannot rewrite the settings: searched once in the
// window, a folder named with a line break and a key of its own is stored as
// one folder, and the next start reads every option as it was.
#include "searchfixture.h"

#include "frame/kestrine.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

using namespace searchtest;

namespace
{
class HostileSettings : public FrameTest
{
};

TEST_F(HostileSettings, AFolderNameWithALineBreakDoesNotTurnTheTrashOff)
{
    const wxString folder = Temp().File("photos\nOS File Operations=0");
    Temp().WriteFile("photos\nOS File Operations=0/a.jpg", "the same picture");
    Temp().WriteFile("photos\nOS File Operations=0/b.jpg", "the same picture");
    ASSERT_TRUE(m_frame->GetUseNativeFileOps());

    ASSERT_TRUE(SearchPaths(wxArrayString(1, &folder), 1));
    ASSERT_TRUE(testutil::WaitFor([&] { return List()->GetItemCount() == 2; }, 20000)) << StatusText();

    // The program ends, and starts again on the file it wrote.
    m_frame->ClearResults();
    testutil::DestroyNow(m_frame);
    m_frame = nullptr;
    ReloadConfig();
    wxString text;
    wxFFile(m_config->FilePath()).ReadAll(&text);
    m_frame = new Kestrine(nullptr);
    m_frame->Show();
    EXPECT_TRUE(m_frame->GetUseNativeFileOps()) << text;
    EXPECT_EQ(m_frame->GetSearchPaths(), wxArrayString(1, &folder)) << text;

    // The sheet offers the same one folder again.
    wxArrayString shown;
    ASSERT_TRUE(Search([&](wxWindow* sheet) { shown = GetSheetPaths(sheet); }, wxID_CANCEL));
    EXPECT_EQ(shown, wxArrayString(1, &folder));
}
} // namespace
