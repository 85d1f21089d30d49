// Printing the results table: a preview window on screen and a real print
// through GTK into a PDF file, whose text must hold every row.
#include "wxext/vmlistviewprintout.h"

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

// Presses Print on GTK's print dialog once it is up, the way a user would
// after choosing Print to File. Returns whether a dialog was found.
bool AcceptGtkPrintDialog()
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
        if (std::string(typeName(w->data)) == "GtkPrintUnixDialog")
        {
            respond(w->data, -5); // GTK_RESPONSE_OK
            found = true;
        }
    }
    freeList(windows);
    return found;
}

void Pump(int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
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
    wxListCtrl* list = nullptr;

    explicit ListFixture(int rows)
    {
        wxTheApp->SetAppName("Kestrine");
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(800, 500));
        list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        list->AppendColumn("File Name");
        list->AppendColumn("Date");
        list->AppendColumn("Size");
        list->AppendColumn("CRC32");
        list->AppendColumn("Checksum");
        for (int i = 0; i < rows; ++i)
        {
            const long row = list->InsertItem(i, wxString::Format("/srv/archive/photos/2019/row%03d_img.jpg", i));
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
    ~ListFixture() { frame->Destroy(); Pump(50); }
};

wxPageSetupDialogData MakePageSetup(wxPrintData& printData)
{
    wxPageSetupDialogData setup(printData);
    setup.SetMarginTopLeft(wxPoint(15, 15));
    setup.SetMarginBottomRight(wxPoint(15, 15));
    return setup;
}
} // namespace

TEST(ListPrint, GtkPrintToFileHoldsEveryRow)
{
    ListFixture f(200);
    const wxString pdf = ArtifactDir() + "/list200.pdf";
    if (wxFileExists(pdf))
        wxRemoveFile(pdf);

    UseOnlyTheFilePrintBackend();
    wxPrintData printData;
    printData.SetPrinterName("Print to File");
    wxPageSetupDialogData setup = MakePageSetup(printData);
    wxPrintDialogData dialogData(printData);
    auto* native = static_cast<wxGtkPrintNativeData*>(dialogData.GetPrintData().GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();
    SetGtkPrintSetting(settings, "output-file-format", "pdf");
    SetGtkPrintSetting(settings, "output-uri", ("file://" + pdf.utf8_string()).c_str());

    wxPrinter printer(&dialogData);
    VmListViewPrintout printout(f.list, &setup);
    // The user's path: the print dialog, Print to File (the only printer
    // here), then Print. A timer presses the button inside the dialog's loop.
    bool dialogSeen = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        SaveScreenshot("gtk_print_dialog.png");
        if (AcceptGtkPrintDialog())
        {
            dialogSeen = true;
            press.Stop();
        }
    });
    press.Start(1500);
    const bool ok = printer.Print(f.frame, &printout, true);
    press.Stop();
    EXPECT_TRUE(dialogSeen);
    Pump(500);
    EXPECT_TRUE(ok) << "last error " << wxPrinter::GetLastError();
    ASSERT_TRUE(wxFileExists(pdf));
    const int pages = printout.CountPages();
    ASSERT_GT(pages, 1);
    const std::string info = RunCapture("pdfinfo '" + pdf.utf8_string() + "'");
    EXPECT_NE(info.find(wxString::Format("Pages:%*d", 11 + (pages > 9 ? 0 : 1), pages).utf8_string()),
              std::string::npos)
        << info;

    // Page by page: the furniture on each, and every row exactly once overall.
    std::multiset<std::string> rowsSeen;
    for (int page = 1; page <= pages; ++page)
    {
        const std::string text = RunCapture(wxString::Format("pdftotext -layout -f %d -l %d '%s' -", page,
                                                             page, pdf)
                                                .utf8_string());
        EXPECT_NE(text.find(wxString::Format("PAGE %d", page).utf8_string()), std::string::npos) << page;
        EXPECT_NE(text.find("https://kestrine.example.org/"), std::string::npos) << page;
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
    wxPrintData printData;
    wxPageSetupDialogData setup = MakePageSetup(printData);
    wxPrintDialogData dialogData(printData);
    auto* preview = new wxPrintPreview(new VmListViewPrintout(f.list, &setup),
                                       new VmListViewPrintout(f.list, &setup), &dialogData);
    ASSERT_TRUE(preview->IsOk());
    auto* frame = new wxPreviewFrame(preview, f.frame, "", wxDefaultPosition, wxSize(1100, 950));
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show();
    Pump(1500);
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    EXPECT_GT(preview->GetMaxPage(), 1);
    EXPECT_EQ(preview->GetMinPage(), 1);
    SaveScreenshot("print_preview.png");
    frame->Close(true);
    Pump(200);
}
