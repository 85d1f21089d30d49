#ifndef KESTRINE_TESTS_UNIT_ASSERTCOUNTER_H
#define KESTRINE_TESTS_UNIT_ASSERTCOUNTER_H

#include <wx/debug.h>
#include <wx/string.h>

// Counts the toolkit's assertions while it lives, instead of stopping, and
// keeps the condition of the last one.
class AssertCounter
{
public:
    AssertCounter() : m_previous(wxSetAssertHandler(&AssertCounter::Count))
    {
        s_count = 0;
        s_last.clear();
    }
    ~AssertCounter() { wxSetAssertHandler(m_previous); }
    AssertCounter(const AssertCounter&) = delete;
    AssertCounter& operator=(const AssertCounter&) = delete;
    int Count() const { return s_count; }
    wxString Last() const { return s_last; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString& cond, const wxString&)
    {
        ++s_count;
        s_last = cond;
    }
    static inline int s_count = 0;
    static inline wxString s_last;
    wxAssertHandler_t m_previous;
};

#endif
