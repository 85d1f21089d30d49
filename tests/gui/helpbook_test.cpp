// The help book built beside the program: every topic number that a dialog or
// sheet page carries opens its page, and Help Contents opens the contents page.
#include "dialogs/includeexcludedlg.h"
#include "dialogs/includeexcludemaskdlg.h"
#include "dialogs/searchsheet.h"
#include "fileops/allpromptdlg.h"
#include "fileops/fileoperations.h"
#include "fileops/fileoperationspreview.h"
#include "frame/kestrine.h"
#include "frame/resultcommands.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/cshelp.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/toplevel.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the book's path from KESTRINE_BINARY_DIR, so these tests read the help book from the
// build directory; tests that need the file first assert it exists, with a hint to build the
// helpbook target.
wxString HelpBookPath()
{
    return wxString(KESTRINE_BINARY_DIR) + "/Kinscope.htb";
}

// Returns the address of the page the help window shows, or an empty string while the controller
// has no window or the window has no HTML view yet, so polling lambdas can call it before the
// frame exists.
wxString OpenedPage(wxHtmlHelpController& help)
{
    wxHtmlHelpWindow* window = help.GetHelpWindow();
    if (!window || !window->GetHtmlWindow())
        return wxString();
    return window->GetHtmlWindow()->GetOpenedPage();
}
} // namespace

// For each entry in the table, the id must resolve to the named page, and that page's text must
// contain a heading that only that page has, so a wrong page with the right name would still fail.
TEST(HelpBook, TopicNumbersOpenTheirPages)
{
    ASSERT_TRUE(wxFileExists(HelpBookPath())) << "build the helpbook target";
    // No window is shown in this test; the controller only holds the loaded book's data for
    // lookups.
    wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
    ASSERT_TRUE(help.AddBook(wxFileName(HelpBookPath())));

    struct Topic
    {
        int id;
        const char* page;
        const char* heading; // a text only that page has
    };
    const Topic topics[] = {
        {131196, "fileoperations.html", "Preserve directory structure"},
        {131199, "prompt.html", "No to All"},
        {131228, "preview.html", "File Operation Preview"},
        {131201, "rulelist.html", "Make First"},
        {131205, "ruleform.html", "Also process its subdirectories"},
        {131203, "paths.html", "Use native file operations"},
        {132614, "filter.html", "Reverse Filters"},
    };
    for (const Topic& t : topics)
    {
        const wxString url = help.GetHelpData()->FindPageById(t.id);
        // The URL may end either in "#zip:page" or in "/page"; both forms are accepted so the
        // check does not depend on which one the lookup returns.
        EXPECT_TRUE(url.EndsWith(wxString("#zip:") + t.page) || url.EndsWith(wxString("/") + t.page))
            << t.id << " -> " << url;

        // The page itself can be read from the book and is the one meant.
        wxFileSystem fs;
        // wxFileSystem resolves the "#zip:" form by reading inside the archive, so the same code
        // reads the page in either URL form.
        std::unique_ptr<wxFSFile> file(fs.OpenFile(url));
        ASSERT_TRUE(file) << url;
        wxString text;
        wxInputStream* in = file->GetStream();
        char buf[4096];
        // Appends LastRead bytes after each read of up to 4096 bytes, stopping at the first read
        // that delivers nothing.
        while (in->Read(buf, sizeof buf).LastRead() > 0)
            text += wxString::FromUTF8(buf, in->LastRead());
        EXPECT_NE(text.Find(t.heading), wxNOT_FOUND) << t.page;
    }
    // An id that no page carries must give an empty URL, not some fallback page.
    EXPECT_TRUE(help.GetHelpData()->FindPageById(4711).empty());
}

// Drives the real help window: a section id and the contents command must each end on the expected
// page, and a screenshot of the paths page is kept as a test artifact.
TEST(HelpBook, WindowShowsThePathsPageAndTheContents)
{
    wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
    ASSERT_TRUE(help.AddBook(wxFileName(HelpBookPath())));
    // "%s" as the title format makes the frame title just the page title.
    help.SetFrameParameters("%s", wxSize(900, 700));

    ASSERT_TRUE(help.DisplaySection(131203));
    // Polls rather than checking once, since the page may not be open when DisplaySection returns;
    // on failure the page actually open is printed.
    EXPECT_TRUE(testutil::WaitFor([&] { return OpenedPage(help).EndsWith("paths.html"); }))
        << OpenedPage(help);
    ASSERT_TRUE(help.GetFrame());
    EXPECT_TRUE(testutil::WaitForShown(help.GetFrame()));
    const std::string shot = std::string(KESTRINE_BINARY_DIR) + "/test-artifacts/help_paths.png";
    // Creates the artifacts directory, with any missing parents, before the screenshot is written
    // into it.
    wxFileName::Mkdir(wxString(KESTRINE_BINARY_DIR) + "/test-artifacts", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Captures the whole root window to a PNG with the external import command; a nonzero exit
    // fails this check, but the test goes on to the contents page.
    EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);

    ASSERT_TRUE(help.DisplayContents());
    EXPECT_TRUE(testutil::WaitFor([&] { return OpenedPage(help).EndsWith("index.html"); }))
        << OpenedPage(help);

    // Closes the help frame only if one was created, forcing the close.
    if (wxFrame* frame = help.GetFrame())
        frame->Close(true);
    testutil::Settle();
}

// The numbers the dialogs actually carry lead to the pages written for them.
TEST(HelpBook, EveryDialogsTopicIsItsPage)
{
    // Help texts live in the help provider; the program installs one at start-up.
    struct ScopedProvider
    {
        // Holds the provider only when this scope created it; if one was already installed, own
        // stays empty and that provider is left in place.
        std::unique_ptr<wxHelpProvider> own;
        ScopedProvider()
        {
            if (!wxHelpProvider::Get())
            {
                own.reset(new wxSimpleHelpProvider);
                wxHelpProvider::Set(own.get());
            }
        }
        // Uninstalls only a provider this scope installed, clearing the global before own deletes
        // it so no dangling global pointer remains.
        ~ScopedProvider()
        {
            if (own)
                wxHelpProvider::Set(nullptr);
        }
    } provider;
    wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
    ASSERT_TRUE(help.AddBook(wxFileName(HelpBookPath())));
    // Parses a window's help text as a topic id, looks it up and cuts the URL after the last ':'
    // and then after the last '/', so "book.htb#zip:paths.html" and ".../paths.html" both become
    // "paths.html".
    auto pageOf = [&](wxWindow* window)
    {
        long id = 0;
        // A help text that is not a number fails here, naming the window's class.
        EXPECT_TRUE(window->GetHelpText().ToLong(&id)) << window->GetClassInfo()->GetClassName();
        const wxString url = help.GetHelpData()->FindPageById(static_cast<int>(id));
        return url.AfterLast(':').AfterLast('/');
    };

    struct Case
    {
        wxWindow* window;
        const char* page;
    };
    // The sheet is created first because its first two book pages are checked as windows of their
    // own.
    auto* sheet = new SearchSheet(nullptr);
    const Case cases[] = {
        {new FileOperations(nullptr), "fileoperations.html"},
        {new AllPromptDlg(nullptr), "prompt.html"},
        {new FileOperationsPreview(nullptr), "preview.html"},
        {new IncludeExcludeDlg(nullptr), "rulelist.html"},
        {new IncludeExcludeMaskDlg(nullptr), "ruleform.html"},
        {sheet->GetBookCtrl()->GetPage(0), "paths.html"},
        {sheet->GetBookCtrl()->GetPage(1), "filter.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageOf(c.window), c.page) << c.window->GetClassInfo()->GetClassName();
    // Only top-level windows are destroyed here; the sheet's pages are its children and go when
    // the sheet is destroyed below.
    for (const Case& c : cases)
        if (c.window->IsTopLevel())
            c.window->Destroy();
    sheet->Destroy();
    testutil::Settle();
}

namespace
{
// A menu label as the help's index names it: no mnemonic, shortcut or dots.
wxString IndexName(const wxString& label)
{
    // wxStrip_All removes both the mnemonic and the accelerator; the trailing dots are cut
    // separately, so "&Open...\tCtrl+O" becomes "Open".
    wxString name = wxStripMenuCodes(label, wxStrip_All);
    if (name.EndsWith("..."))
        name.RemoveLast(3);
    return name;
}
} // namespace

// Every item of the list's context menu and of each menu-bar menu must have an index entry,
// matched without regard to case, whose page contains the item's name.
TEST(HelpBook, EveryMenuCommandHasAnIndexEntryOnAPageThatNamesIt)
{
    ASSERT_TRUE(wxFileExists(HelpBookPath())) << "build the helpbook target";
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(HelpBookPath()));
    // Index name -> the page it opens.
    std::map<wxString, wxString> index;
    const wxHtmlHelpDataItems& entries = book.GetIndexArray();
    for (size_t i = 0; i < entries.size(); ++i)
        index[entries[i].name.Lower()] = entries[i].GetFullPath();

    auto* frame = new Kestrine(nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    // Owned by the unique_ptr so the context menu, which belongs to no window here, is deleted
    // when the test ends.
    std::unique_ptr<wxMenu> context(CreateListContextMenu(frame->GetList()));
    std::vector<wxMenu*> menus{context.get()};
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        menus.push_back(bar->GetMenu(i));
    wxFileSystem fs;
    int commands = 0;
    for (wxMenu* menu : menus)
    {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            // Separators have no label and are skipped; only items directly in each menu are
            // visited, so a submenu's own items are not checked.
            if (item->IsSeparator())
                continue;
            ++commands;
            const wxString name = IndexName(item->GetItemLabel());
            const auto entry = index.find(name.Lower());
            if (entry == index.end())
            {
                ADD_FAILURE() << "the help has no index entry for \"" << name << "\"";
                continue;
            }
            std::unique_ptr<wxFSFile> page(fs.OpenFile(entry->second));
            ASSERT_TRUE(page) << entry->second;
            wxString text;
            wxStringOutputStream out(&text);
            page->GetStream()->Read(out);
            EXPECT_TRUE(text.Lower().Contains(name.Lower()))
                << "\"" << name << "\" leads to " << entry->second << ", which does not name it";
        }
    }
    // A floor on the number of commands, so a menu bar that came out nearly empty cannot pass with
    // almost nothing checked.
    EXPECT_GT(commands, 20);
    frame->Destroy();
    // Destroy of a top-level window is deferred; processing idle lets the app delete the frame
    // before the test returns.
    wxTheApp->ProcessIdle();
}
