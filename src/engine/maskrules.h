#ifndef KESTRINE_ENGINE_MASKRULES_H
#define KESTRINE_ENGINE_MASKRULES_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// The include/exclude rules of a mask text, parsed once per search: three
// lists of equal length, one entry per rule in text order. A file mask with a
// leading "~" belongs to an exclusion rule. Directory masks use "\" as their
// separator on every platform.
struct CMaskRules
{
    wxArrayString m_fileMasks;
    wxArrayString m_dirMasks;
    std::vector<bool> m_anyDepth;

    size_t GetCount() const { return m_fileMasks.GetCount(); }
};

// Splits the ";"-separated mask text into rules.
CMaskRules ParseMaskRules(const wxString& maskText);

// True when the file is to be scanned. name carries an appended "." when the
// name on disk has none; relDir is "\" or "\sub\dir\".
bool FileMatchesRules(const wxString& name, const wxString& relDir, const CMaskRules& rules);

// True when a rule excludes the whole directory dirPath (a path with the
// platform's separators), so that it need not be listed at all.
bool DirExcludedWhole(const wxString& dirPath, const CMaskRules& rules, size_t startDirLen);

bool MatchRule(const wxString& name, const wxString& fileMask, const wxString& relDir,
               const wxString& dirMask, bool anyDepth);

// "*" matches any run of characters (separators included), "?" exactly one;
// letters compare without regard to case.
bool WildcardMatch(const wxString& mask, const wxString& text);

// "readme" -> "readme.", ".txt" -> "*.txt"; a leading "~" is kept.
wxString NormalizeFileMask(const wxString& mask);

#endif
