/*
 * Parses a semicolon-separated mask text into ordered include and exclude rules and tests file
 * names and folders against them. ParseMaskRules splits each entry into a file mask, a folder mask
 * written with backslashes, and an any-depth flag. FileMatchesRules walks the rules in order, and
 * WildcardMatch does every comparison without regard to case. DirExcludedWhole lets a scan skip a
 * whole folder when the last rules only exclude it.
 */
#include "engine/maskrules.h"

#include "engine/textcase.h"

namespace
{
const wxUniChar kRuleSep = '\\';

bool IsExclusion(const wxString& fileMask)
{
    return !fileMask.empty() && fileMask[0] == '~';
}

// A rule from its file mask as written (with the "~" of an exclusion).
void AddRule(CMaskRules& rules, const wxString& fileMask, const wxString& dirMask, bool anyDepth)
{
    CMaskRule rule;
    rule.exclude = IsExclusion(fileMask);
    rule.fileMask = rule.exclude ? fileMask.Mid(1) : fileMask;
    rule.dirMask = dirMask;
    rule.anyDepth = anyDepth;
    rules.m_rules.push_back(rule);
}
} // namespace

// An exclusion's "~" is set aside and put back afterwards. A mask without a dot or star gets a
// trailing dot ("readme" gives "readme."), and a leading dot gets a star (".txt" gives "*.txt").
wxString NormalizeFileMask(const wxString& mask)
{
    wxString m = mask;
    const bool exclusion = IsExclusion(m);
    if (exclusion)
        m.erase(0, 1);
    const size_t dot = m.find('.');
    if (dot == wxString::npos)
    {
        if (m.find('*') == wxString::npos)
            m += '.';
    }
    else if (dot == 0)
        m.insert(0, 1, '*');
    return exclusion ? "~" + m : m;
}

// "?" matches any one character and "*" matches any run, empty included.
bool WildcardMatch(const wxString& mask, const wxString& text)
{
    // Greedy matching with one backtrack point: the last "*" seen.
    const wxStringCharType* m = mask.wx_str();
    const wxStringCharType* s = text.wx_str();
    const size_t mLen = mask.length();
    const size_t sLen = text.length();
    size_t mi = 0, si = 0;
    size_t starM = wxString::npos, starS = 0;
    while (si < sLen)
    {
        if (mi < mLen && m[mi] == '*')
        {
            starM = mi++;
            starS = si;
        }
        else if (mi < mLen && (m[mi] == '?' || SameCharNoCase(m[mi], s[si])))
        {
            ++mi;
            ++si;
        }
        else if (starM != wxString::npos)
        {
            // When a mismatch follows a star, the star takes one more character and matching
            // resumes from there. For "*.txt" against "a.b.txt", the star first takes "a", fails
            // at "b", then takes "a.b".
            mi = starM + 1;
            si = ++starS;
        }
        else
            return false;
    }
    while (mi < mLen && m[mi] == '*')
        ++mi;
    return mi == mLen;
}

// For example, "a;b;" yields the entries "a" and "b".
CMaskRules ParseMaskRules(const wxString& maskText)
{
    CMaskRules rules;
    wxArrayString entries;
    size_t start = 0;
    while (start <= maskText.length())
    {
        const size_t sep = maskText.find(';', start);
        if (sep == wxString::npos)
        {
            // A final ";" leaves no empty rule behind it; an empty text is
            // one empty rule, which matches nothing.
            if (start < maskText.length() || start == 0)
                entries.Add(maskText.Mid(start));
            break;
        }
        entries.Add(maskText.Mid(start, sep - start));
        start = sep + 1;
    }

    for (wxString t : entries)
    {
        wxString fileMask, dirMask;
        bool anyDepth = false;
        // An entry without a backslash is a file mask that applies in every folder.
        if (t.find(kRuleSep) == wxString::npos)
        {
            AddRule(rules, NormalizeFileMask(t), wxString(), false);
            continue;
        }
        const bool exclusion = IsExclusion(t);
        if (exclusion)
            t.erase(0, 1);
        const wxString tilde = exclusion ? "~" : "";
        if (!t.empty() && t[0] == kRuleSep)
            t.erase(0, 1);
        if (t.empty())
        {
            // A bare "\" (or "~\") covers every file directly in the start folder only.
            AddRule(rules, tilde + "*", wxString(kRuleSep), false);
            continue;
        }
        wxString d;
        if (t.Last() == kRuleSep)
        {
            fileMask = tilde + "*";
            d = t;
        }
        else
        {
            const size_t last = t.rfind(kRuleSep);
            if (last == wxString::npos)
            {
                // For an entry such as "\*.txt", the file mask applies in the start folder only.
                AddRule(rules, NormalizeFileMask(tilde + t), wxString(kRuleSep), false);
                continue;
            }
            fileMask = NormalizeFileMask(tilde + t.Mid(last + 1));
            d = t.Left(last + 1);
        }

        // A leading "*\" lets the folder mask match any tail of the relative folder.
        if (d.length() >= 2 && d[0] == '*' && d[1] == kRuleSep)
        {
            d.erase(0, 2);
            anyDepth = true;
        }
        bool subdirs = false;
        // For "src\*\*.cpp", d is "src\*\". Removing the last two characters leaves "src\", which
        // becomes "\src\", and the star added below gives "\src\*". That matches "\src\" and every
        // folder below it.
        if (d.length() >= 3 && d.EndsWith("\\*\\"))
        {
            d.RemoveLast(2);
            subdirs = true;
        }
        if (!d.empty())
        {
            if (d[0] != kRuleSep)
                d.insert(0, 1, kRuleSep);
            if (d.Last() != kRuleSep)
                d += kRuleSep;
        }
        if (subdirs && (d.empty() || d.Last() != '*'))
            d += '*';
        dirMask = d;

        AddRule(rules, fileMask, dirMask, anyDepth);
    }
    return rules;
}

// True when any non-empty entry lacks the "~" of an exclusion. The entries are neither normalised
// nor split at backslashes.
bool MaskHasIncludeRule(const wxString& maskText)
{
    size_t start = 0;
    for (;;)
    {
        const size_t sep = maskText.find(';', start);
        const size_t length = sep == wxString::npos ? maskText.length() - start : sep - start;
        if (length > 0 && maskText[start] != '~')
            return true;
        if (sep == wxString::npos)
            return false;
        start = sep + 1;
    }
}

// relDir is compared in the form the folder masks take, with backslashes at both ends.
bool MatchRule(const wxString& name, const wxString& fileMask, const wxString& relDir,
               const wxString& dirMask, bool anyDepth)
{
    if (!WildcardMatch(fileMask, name))
        return false;
    if (dirMask.empty())
        return true;
    if (WildcardMatch(dirMask, relDir))
        return true;
    if (!anyDepth)
        return false;
    // The tails of R that start at one of its separators after the first,
    // longest first: for \a\b\ these are \b\ and \.
    for (size_t pos = relDir.find(kRuleSep, 1); pos != wxString::npos; pos = relDir.find(kRuleSep, pos + 1))
    {
        if (WildcardMatch(dirMask, relDir.Mid(pos)))
            return true;
    }
    return false;
}

// With "*.txt;~secret*", "secret.txt" is included by the first rule and excluded by the second. A
// later include rule could bring it back.
bool FileMatchesRules(const wxString& name, const wxString& relDir, const CMaskRules& rules)
{
    // Once included, only an exclusion can change the outcome, and the other
    // way round.
    bool included = false;
    for (const CMaskRule& rule : rules.m_rules)
    {
        // While excluded, only include rules are tried; while included, only exclusions are.
        if (rule.exclude != included)
            continue;
        if (MatchRule(name, rule.fileMask, relDir, rule.dirMask, rule.anyDepth))
            included = !included;
    }
    return included;
}

// For a start folder "/home" (5 characters), "/home/tmp" has 5 + 1 + 3 characters, so it lies
// directly in the start folder.
bool DirExcludedWhole(const wxString& dirPath, const CMaskRules& rules, size_t startDirLen)
{
    const size_t lastSep = dirPath.find_last_of('/');
    const wxString lastComponent = lastSep == wxString::npos ? dirPath : dirPath.Mid(lastSep + 1);
    return DirExcludedWhole(lastComponent, dirPath.length() == startDirLen + 1 + lastComponent.length(),
                            rules);
}

// Walks the rules from the last one back, because the last matching rule decides a file's outcome.
bool DirExcludedWhole(const wxString& lastComponent, bool directlyInStart, const CMaskRules& rules)
{
    for (size_t i = rules.GetCount(); i-- > 0;)
    {
        const CMaskRule& rule = rules.m_rules[i];
        const wxString& dirMask = rule.dirMask;
        // Any include rule, or any rule without a folder mask, stops the search. Such a rule could
        // decide some file inside the folder, so the folder cannot be skipped whole.
        if (dirMask.empty() || !rule.exclude)
            return false;
        if (rule.fileMask != "*" && rule.fileMask != "*.*")
            continue;
        // The form \name\* : one name, then the subdirectory star.
        if (dirMask.length() < 4 || dirMask[0] != kRuleSep || !dirMask.EndsWith("\\*"))
            continue;
        // For "\tmp\*" (6 characters), Mid(1, 3) gives "tmp".
        const wxString name = dirMask.Mid(1, dirMask.length() - 3);
        if (name.empty() || name.find(kRuleSep) != wxString::npos)
            continue;
        if (WildcardMatch(name, lastComponent) && (rule.anyDepth || directlyInStart))
            return true;
    }
    return false;
}
