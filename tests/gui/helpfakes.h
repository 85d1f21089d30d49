#ifndef KESTRINE_TESTS_GUI_HELPFAKES_H
#define KESTRINE_TESTS_GUI_HELPFAKES_H

// A help controller that records what it is asked to show, a provider that
// records tip windows instead of opening them, and a scope that installs a
// provider as the global one.

#include <vector>

#include <wx/cshelp.h>
#include <wx/helpbase.h>

#include "wxext/helpprovider.h"

namespace testutil
{

class FakeHelpController : public wxHelpControllerBase
{
public:
    bool LoadFile(const wxString& = wxEmptyString) override { return true; }
    bool DisplayContents() override
    {
        ++contentsShown;
        return true;
    }
    bool DisplaySection(int sectionNo) override
    {
        topics.push_back(sectionNo);
        return true;
    }
    bool DisplaySection(const wxString& section) override
    {
        names.push_back(section);
        return knowsNames;
    }
    bool DisplayBlock(long) override { return false; }
    bool KeywordSearch(const wxString&, wxHelpSearchMode = wxHELP_SEARCH_ALL) override { return false; }
    bool Quit() override { return true; }

    std::vector<int> topics;
    std::vector<wxString> names;
    int contentsShown = 0;
    bool knowsNames = false;
};

class TipRecordingProvider : public wxDialogContextHelpProvider
{
public:
    using wxDialogContextHelpProvider::wxDialogContextHelpProvider;
    std::vector<wxString> tips;

protected:
    bool ShowTip(wxWindowBase* window) override
    {
        tips.push_back(GetHelp(window));
        return true;
    }
};

class ScopedHelpProvider
{
public:
    explicit ScopedHelpProvider(wxHelpProvider* provider) { m_old = wxHelpProvider::Set(provider); }
    ~ScopedHelpProvider() { delete wxHelpProvider::Set(m_old); }
    ScopedHelpProvider(const ScopedHelpProvider&) = delete;
    ScopedHelpProvider& operator=(const ScopedHelpProvider&) = delete;

private:
    wxHelpProvider* m_old;
};

} // namespace testutil

#endif
