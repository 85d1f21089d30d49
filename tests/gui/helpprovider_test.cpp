// The context-help provider: numbers open topics, names are looked up, and
// the rest falls back to a tip window.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "helpfakes.h"
#include "testutil.h"

namespace
{

// Each row gives a help text and whether a controller exists and knows names: a numeric text opens
// a topic, any other non-empty text is tried as a section name, and with no controller or an
// unknown name the text goes to a tip; "13x" is not a number, so it counts as a name.
TEST(ContextHelp, HelpTextDispatch)
{
    struct Case
    {
        const char* text;
        bool controller;
        bool knowsNames;
        bool result;
        std::vector<int> topics;
        std::vector<wxString> names;
        std::vector<wxString> tips;
    };
    const Case cases[] = {
        {"131203", true, false, true, {131203}, {}, {}},
        {"Filter", true, true, true, {}, {"Filter"}, {}},
        {"Filter", true, false, true, {}, {"Filter"}, {"Filter"}}, // unknown name: a tip
        {"131203", false, false, true, {}, {}, {"131203"}},        // no controller: a tip
        {"13x", true, false, true, {}, {"13x"}, {"13x"}},
        {"", true, false, false, {}, {}, {}},
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "help");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        testutil::FakeHelpController controller;
        controller.knowsNames = c.knowsNames;
        // Heap-allocated because the scope deletes it on exit after restoring the previous
        // provider; the controller stays on the stack and is only borrowed.
        testutil::TipRecordingProvider* provider =
            new testutil::TipRecordingProvider(c.controller ? &controller : nullptr);
        testutil::ScopedHelpProvider scope(provider);
        frame->SetHelpText(c.text);
        EXPECT_EQ(c.result, provider->ShowHelp(frame));
        EXPECT_EQ(c.topics, controller.topics);
        EXPECT_EQ(c.names, controller.names);
        EXPECT_EQ(c.tips, provider->tips);
    }
    testutil::DestroyNow(frame);
}

TEST(ContextHelp, TheGlobalControllerIsTheInstalledProvidersOne)
{
    testutil::FakeHelpController controller;
    {
        testutil::ScopedHelpProvider scope(new wxSimpleHelpProvider);
        // A provider that is not a dialog context provider gives no global controller.
        EXPECT_EQ(nullptr, wxDialogContextHelpProvider::GetGlobalController());
    }
    testutil::ScopedHelpProvider scope(new wxDialogContextHelpProvider(&controller));
    // Once a dialog context provider is installed, the global controller is the very controller it
    // was given.
    EXPECT_EQ(&controller, wxDialogContextHelpProvider::GetGlobalController());
}

} // namespace
