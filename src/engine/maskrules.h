#ifndef KESTRINE_ENGINE_MASKRULES_H
#define KESTRINE_ENGINE_MASKRULES_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// One include/exclude rule of a mask text, parsed. Directory masks use "\"
// as their separator on every platform.
struct CMaskRule
{
    wxString fileMask;     // without the rule's "~"
    wxString dirMask;      // empty: any directory
    bool anyDepth = false; // the directory mask may match below any directory
    bool exclude = false;  // the text began with "~"
};

// The rules of a mask text, parsed once per search, in text order.
struct CMaskRules
{
    std::vector<CMaskRule> m_rules;

    size_t GetCount() const { return m_rules.size(); }
};

// Splits the ";"-separated mask text into rules.
CMaskRules ParseMaskRules(const wxString& maskText);

// Whether the mask text has an include rule: a rule that is not empty and
// does not begin with "~". Every file starts out not included, so without
// one the search would select no file and report no duplicates, as if there
// were none; the window and kestrine-cli refuse such a mask.
bool MaskHasIncludeRule(const wxString& maskText);

// True when the file is to be scanned. name carries an appended "." when the
// name on disk has none; relDir is "\" or "\sub\dir\".
bool FileMatchesRules(const wxString& name, const wxString& relDir, const CMaskRules& rules);

// True when a rule excludes the whole directory dirPath (a path with the
// platform's separators), so that it need not be listed at all.
bool DirExcludedWhole(const wxString& dirPath, const CMaskRules& rules, size_t startDirLen);
// The same for a folder known by its name; directlyInStart: its parent is
// the start folder.
bool DirExcludedWhole(const wxString& name, bool directlyInStart, const CMaskRules& rules);

bool MatchRule(const wxString& name, const wxString& fileMask, const wxString& relDir,
               const wxString& dirMask, bool anyDepth);

// "*" matches any run of characters (separators included), "?" exactly one;
// letters compare without regard to case.
bool WildcardMatch(const wxString& mask, const wxString& text);

// "readme" -> "readme.", ".txt" -> "*.txt"; a leading "~" is kept.
wxString NormalizeFileMask(const wxString& mask);

#endif
