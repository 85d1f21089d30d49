// The German catalog built beside the program: it loads under a German locale,
// translates the main frame, keeps placeholders intact, and without a catalog
// the program's English texts stand.
#include "dialogs/searchsheet.h"
#include "engine/duplicates.h"
#include "frame/kestrine.h"
#include "frame/resultcommands.h"
#include "testutil.h"
#include "view/vmlistview.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Each test builds its own locale through GermanLocale and holds it in the returned pointer for as
// long as it needs German texts; m_catalogLoaded records whether the program's catalog was found
// for that locale.
class Catalog : public testutil::GuiTest
{
protected:
    // A German locale (de_DE.UTF-8) with the program's catalog, as at start-up.
    std::unique_ptr<wxLocale> GermanLocale()
    {
        // The build folder is added as a lookup prefix so the catalog made by the catalogs target
        // is found without installing the program.
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(KESTRINE_BINARY_DIR);
        auto locale = std::make_unique<wxLocale>();
        // wxLogNull keeps the toolkit from logging when the German locale is not installed; the
        // caller gets nullptr and asserts with a hint instead.
        wxLogNull quiet;
        // wxLOCALE_DONT_LOAD_DEFAULT leaves out the toolkit's own catalog, so the translations
        // checked below can only come from "vmlang".
        if (!locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT))
            return nullptr;
        // The locale is returned even when this fails, so a test can tell a missing system locale
        // apart from an unbuilt catalog.
        m_catalogLoaded = locale->AddCatalog("vmlang");
        return locale;
    }
    bool m_catalogLoaded = false;
};
} // namespace

TEST_F(Catalog, GermanLoadsAndTranslatesUnderAGermanLocale)
{
    auto locale = GermanLocale();
    ASSERT_TRUE(locale) << "de_DE.UTF-8 is not available (scripts/deps.sh generates it)";
    // The process's message locale must carry this exact name, not just any German variant.
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8");
    ASSERT_TRUE(m_catalogLoaded) << "build the catalogs target";
    ASSERT_TRUE(locale->IsLoaded("vmlang"));

    struct Case
    {
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"&File", "&Datei"},
        {"E&xit", "&Beenden"},
        {"&Print\tCtrl+P", "D&rucken\tCtrl+P"},
        {"Select All Duplicates", "Alle Duplikate auswählen"},
        // Placeholders and format specifiers come through untouched.
        {"Error <%s> copying file <FromFileName> to <ToFileName>",
         "Fehler <%s> beim Kopieren der Datei <FromFileName> nach <ToFileName>"},
        {"Page <PAGE> of <PAGES>", "Seite <PAGE> von <PAGES>"},
        // Topic numbers must still name the help pages.
        {"131203", "131203"},
    };
    // Each text is compared as UTF-8 bytes, so umlauts must match exactly.
    for (const Case& c : cases)
        EXPECT_EQ(wxGetTranslation(wxString::FromUTF8(c.english)).utf8_string(), std::string(c.german))
            << c.english;
    // The format string is translated and then formatted under the German locale: 1.5 with two
    // decimals prints as "1,50".
    EXPECT_EQ(wxString::Format(wxGetTranslation("%.2lf KB"), 1.5), "1,50 KB") << "German decimal comma";

    // Plural forms follow the catalog's rule, through the program's own texts.
    EXPECT_EQ(FormatFoundText(1, 0).utf8_string(), "1 doppelte Datei gefunden, 0 Bytes");
    EXPECT_EQ(FormatFoundText(2, 0).utf8_string(), "2 doppelte Dateien gefunden, 0 Bytes");
    {
        CMatchResult result;
        result.duplicateCount = 2;
        // With two duplicates, one reference-only group takes "Gruppe" and three take "Gruppen".
        for (uint64_t groups : {1, 3})
        {
            result.referenceOnlyGroups = groups;
            EXPECT_EQ(FormatSearchStatusText(result).utf8_string(),
                      "2 doppelte Dateien gefunden, 0 Bytes, " + std::to_string(groups) +
                          (groups == 1 ? " Gruppe" : " Gruppen") + " nur in Referenzordnern");
        }
    }
    EXPECT_EQ(FormatSelectionText(1, 3).utf8_string(), "1 Datei ausgewählt, 3 Bytes");
    // Zero files take the plural "Dateien", as the German rule treats 0 as plural.
    EXPECT_EQ(FormatSelectionText(0, 0).utf8_string(), "0 Dateien ausgewählt, 0 Bytes");
}

TEST_F(Catalog, WithoutACatalogTheEnglishTextsStand)
{
    // A separate wxTranslations object set to French: with no French "vmlang" catalog beside the
    // program, AddCatalog fails and the English source text has no translation.
    wxTranslations translations;
    translations.SetLanguage("fr");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(KESTRINE_BINARY_DIR);
    EXPECT_FALSE(translations.AddCatalog("vmlang"));
    EXPECT_EQ(translations.GetTranslatedString("&File"), nullptr);
}

TEST_F(Catalog, MainFrameInGerman)
{
    auto locale = GermanLocale();
    ASSERT_TRUE(locale);
    ASSERT_TRUE(m_catalogLoaded);
    auto* frame = new Kestrine(nullptr, ID_MAIN_FRAME, _("Kestrine"), wxDefaultPosition, wxSize(760, 420),
                               SYMBOL_KESTRINE_STYLE);
    // The frame is placed at 40,40 so it falls inside the screen shot taken below.
    frame->SetSize(40, 40, 760, 420);
    frame->Show(true);
    ASSERT_TRUE(testutil::WaitForShown(frame));

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Bearbeiten");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Ansicht");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Hilfe");
    // GetItemLabelText strips the mnemonic, so the item reads "Beenden" without its ampersand.
    wxMenuItem* exit = bar->FindItem(wxID_EXIT);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetItemLabelText(), "Beenden");
    // The empty list's hint names the menu and its item as they read in German.
    EXPECT_TRUE(frame->GetList()->GetEmptyHint().Contains(wxStripMenuCodes(bar->GetMenuLabel(0)) + " > " +
                                                          wxStripMenuCodes(bar->GetLabel(ID_SEARCH))))
        << frame->GetList()->GetEmptyHint();

    const std::string dir = std::string(KESTRINE_BINARY_DIR) + "/test-artifacts";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // ImageMagick's import captures the whole screen into test-artifacts; a non-zero exit, such as
    // from a missing import command, fails the test.
    EXPECT_EQ(std::system(("import -window root '" + dir + "/main_frame_de.png'").c_str()), 0);

    testutil::DestroyNow(frame);
}

TEST_F(Catalog, SearchSheetInGerman)
{
    auto locale = GermanLocale();
    ASSERT_TRUE(locale);
    ASSERT_TRUE(m_catalogLoaded);
    auto* sheet = new SearchSheet(nullptr);
    EXPECT_EQ(sheet->GetTitle(), wxString::FromUTF8("Doppelte Dateien suchen"));
    // The sheet has exactly two pages, paths first and filters second.
    ASSERT_EQ(sheet->GetBookCtrl()->GetPageCount(), 2u);
    EXPECT_EQ(sheet->GetBookCtrl()->GetPageText(0), "Pfade");
    EXPECT_EQ(sheet->GetBookCtrl()->GetPageText(1), "Filter");
    sheet->Show();
    ASSERT_TRUE(testutil::WaitForShown(sheet));
    const std::string dir = std::string(KESTRINE_BINARY_DIR) + "/test-artifacts";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_EQ(std::system(("import -window root '" + dir + "/search_sheet_de.png'").c_str()), 0);
    sheet->Hide();
    testutil::DestroyNow(sheet);
}
