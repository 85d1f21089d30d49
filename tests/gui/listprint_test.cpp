// Printing the results table: a preview window on screen and a real print
// through GTK into a PDF file, whose text must hold every row.
#include "view/vmlistview.h"
#include "wxext/vmlistviewprintout.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gtk/print.h>
#include <wx/listctrl.h>
#include <wx/print.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/txtstrm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{
// GTK is loaded by the toolkit; its print settings calls are looked up at run
// time so that the tests need no GTK development headers.
void SetGtkPrintSetting(GtkPrintSettings* settings, const char* key, const char* value)
{
    using SetFn = void (*)(GtkPrintSettings*, const char*, const char*);
    auto fn = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    ASSERT_NE(fn, nullptr);
    fn(settings, key, value);
}

// Without a print server, GTK waits for the CUPS backend forever; the file
// backend alone answers at once.
void UseOnlyTheFilePrintBackend()
{
    using GetSettingsFn = void* (*)();
    using SetFn = void (*)(void*, const char*, ...);
    auto getSettings = reinterpret_cast<GetSettingsFn>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    auto set = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "g_object_set"));
    ASSERT_NE(getSettings, nullptr);
    ASSERT_NE(set, nullptr);
    set(getSettings(), "gtk-print-backends", "file", nullptr);
}

// Answers an open GTK dialog of the given type as if the user pressed the
// button with that response. Returns whether such a dialog was open.
bool RespondToGtkDialog(const char* dialogType, int response)
{
    struct GList
    {
        void* data;
        GList* next;
        GList* prev;
    };
    using ListFn = GList* (*)();
    using TypeNameFn = const char* (*)(void*);
    using ResponseFn = void (*)(void*, int);
    using FreeFn = void (*)(GList*);
    auto list = reinterpret_cast<ListFn>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    auto typeName = reinterpret_cast<TypeNameFn>(dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
    auto respond = reinterpret_cast<ResponseFn>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    auto freeList = reinterpret_cast<FreeFn>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (!list || !typeName || !respond || !freeList)
        return false;
    bool found = false;
    GList* windows = list();
    for (GList* w = windows; w; w = w->next)
    {
        if (std::string(typeName(w->data)) == dialogType)
        {
            respond(w->data, response);
            found = true;
        }
    }
    freeList(windows);
    return found;
}

std::string RunCapture(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

wxString ArtifactDir()
{
    const wxString dir = wxString(KESTRINE_BINARY_DIR) + "/test-artifacts";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}

void SaveScreenshot(const wxString& name)
{
    // The toolkit's screen DC cannot read back the composited screen on GTK 3;
    // ImageMagick asks the X server directly.
    wxTheApp->Yield(true);
    const std::string cmd = "import -window root '" + (ArtifactDir() + "/" + name).utf8_string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// A report list shaped like the results: path, date, size and two digests.
struct ListFixture
{
    wxFrame* frame = nullptr;
    CVmListView* list = nullptr;

    explicit ListFixture(int rows)
    {
        wxTheApp->SetAppName("Kestrine");
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(800, 500));
        list = new CVmListView(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        list->AppendColumn("File Name");
        list->AppendColumn("Date");
        list->AppendColumn("Size");
        list->AppendColumn("CRC32");
        list->AppendColumn("Checksum");
        for (int i = 0; i < rows; ++i)
        {
            const long row =
                list->InsertItem(i, wxString::Format("/srv/archive/photos/2019/row%03d_img.jpg", i));
            list->SetItem(row, 1, "Sun 13 Dec 2026 12:00:00");
            if (i % 2 == 0)
            {
                list->SetItem(row, 2, "1.50 KB");
                list->SetItem(row, 3, wxString::Format("%08X", 0x1000 + i));
                list->SetItem(row, 4, wxString::Format("%08X", 0x2000 + i));
            }
        }
        frame->Show();
    }
    ~ListFixture()
    {
        frame->Destroy();
        testutil::Settle();
    }
};

} // namespace

TEST(ListPrint, GtkPrintToFileHoldsEveryRow)
{
    ListFixture f(200);
    const wxString pdf = ArtifactDir() + "/list200.pdf";
    if (wxFileExists(pdf))
        wxRemoveFile(pdf);

    UseOnlyTheFilePrintBackend();
    CListPrintSettings& settings = f.list->GetPrintSettings();
    settings.printData.SetPrinterName("Print to File");
    auto* native = static_cast<wxGtkPrintNativeData*>(settings.printData.GetNativeData());
    SetGtkPrintSetting(native->GetPrintConfig(), "output-file-format", "pdf");
    SetGtkPrintSetting(native->GetPrintConfig(), "output-uri", ("file://" + pdf.utf8_string()).c_str());

    // The user's path: Print, GTK's print dialog with Print to File (the only
    // printer here), then the Print button, pressed by a timer inside the
    // dialog's own loop.
    bool dialogSeen = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   SaveScreenshot("gtk_print_dialog.png");
                   if (RespondToGtkDialog("GtkPrintUnixDialog", -5)) // GTK_RESPONSE_OK
                   {
                       dialogSeen = true;
                       press.Stop();
                   }
               });
    press.Start(1500);
    f.list->PrintList();
    press.Stop();
    EXPECT_TRUE(dialogSeen);
    ASSERT_TRUE(testutil::WaitFor([&] { return wxFileExists(pdf); }));
    testutil::Settle();
    // A successful print keeps the chosen printer for the next one.
    EXPECT_EQ(settings.printData.GetPrinterName(), "Print to File");

    const std::string info = RunCapture("pdfinfo '" + pdf.utf8_string() + "'");
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    const int pages = std::atoi(info.c_str() + at + 6);
    ASSERT_GT(pages, 1) << "200 rows do not fit on one page";

    // Page by page: the furniture on each, and every row exactly once overall.
    std::multiset<std::string> rowsSeen;
    for (int page = 1; page <= pages; ++page)
    {
        const std::string text = RunCapture(
            wxString::Format("pdftotext -layout -f %d -l %d '%s' -", page, page, pdf).utf8_string());
        EXPECT_NE(text.find(wxString::Format("Page %d of %d", page, pages).utf8_string()), std::string::npos)
            << page;
        EXPECT_EQ(text.find("example.org"), std::string::npos) << "a placeholder address on page " << page;
        EXPECT_NE(text.find("Kestrine"), std::string::npos) << page;
        EXPECT_NE(text.find("File Name"), std::string::npos) << "heading row on page " << page;
        EXPECT_NE(text.find("Checksum"), std::string::npos) << "heading row on page " << page;
        size_t at = 0;
        while ((at = text.find("row", at)) != std::string::npos)
        {
            rowsSeen.insert(text.substr(at, 6));
            at += 6;
        }
    }
    for (int i = 0; i < 200; ++i)
    {
        const std::string row = wxString::Format("row%03d", i).utf8_string();
        EXPECT_EQ(rowsSeen.count(row), 1u) << row;
    }
    EXPECT_EQ(rowsSeen.size(), 200u);
}

TEST(ListPrint, PreviewShowsTheFirstPage)
{
    ListFixture f(200);
    f.list->PreviewList();
    wxPreviewFrame* frame = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w))
            frame = p;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(testutil::WaitForShown(frame));

    EXPECT_EQ(frame->GetName(), "frame");
    EXPECT_EQ(frame->GetTitle(), "Print Preview - " + wxTheApp->GetAppDisplayName());
    EXPECT_EQ(frame->GetParent(), f.list);
    const wxSize display = wxGetDisplaySize();
    testutil::WaitFor([&] { return frame->GetSize() == wxSize(int(display.x * 0.9), int(display.y * 0.9)); });
    EXPECT_EQ(frame->GetSize(), wxSize(int(display.x * 0.9), int(display.y * 0.9)));
    wxPrintPreviewBase* preview = nullptr;
    for (wxWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
            preview = bar->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsOk());
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    EXPECT_EQ(preview->GetMinPage(), 1);
    EXPECT_GT(preview->GetMaxPage(), 1);
    SaveScreenshot("print_preview.png");
    frame->Close(true);
    testutil::Settle();
}

TEST(ListPrint, PageSetupKeepsTheMarginsWhenCancelled)
{
    ListFixture f(3);
    CListPrintSettings& settings = f.list->GetPrintSettings();
    const wxPaperSize paper = settings.printData.GetPaperId();
    bool dialogSeen = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   SaveScreenshot("page_setup.png");
                   if (RespondToGtkDialog("GtkPageSetupUnixDialog", -6)) // GTK_RESPONSE_CANCEL
                   {
                       dialogSeen = true;
                       press.Stop();
                   }
               });
    press.Start(1000);
    f.list->PageSetupList();
    press.Stop();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(settings.pageSetupData.GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(settings.pageSetupData.GetMarginBottomRight(), wxPoint(15, 15));
    EXPECT_EQ(settings.printData.GetPaperId(), paper);
}
