// Include/exclude rules and masks: the first line of the input is a mask text,
// every further line a "name|relative dir" to test against its rules.
#include "fuzzsupport.h"

#include "dialogs/maskform.h"
#include "dialogs/masklist.h"
#include "engine/maskrules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const std::vector<std::string> lines = FuzzSplit(data, size, '\n');
    const wxString maskText = FuzzText(lines[0]);
    const CMaskRules rules = ParseMaskRules(maskText);

    for (size_t i = 1; i < lines.size() && i < 64; ++i)
    {
        const wxString text = FuzzText(lines[i]);
        const size_t bar = text.find('|');
        const wxString name = text.Left(bar);
        const wxString relDir = bar == wxString::npos ? wxString(wxS("\\")) : text.Mid(bar + 1);
        FileMatchesRules(name, relDir, rules);
        DirExcludedWhole(wxS("/start/") + text, rules, 6);
        WildcardMatch(NormalizeFileMask(name), relDir);
        for (size_t r = 0; r < rules.GetCount() && r < 16; ++r)
        {
            const CMaskRule& rule = rules.m_rules[r];
            MatchRule(name, rule.fileMask, relDir, rule.dirMask, rule.anyDepth);
        }
    }

    // The rule editors: the list of rows and each rule's form.
    const wxArrayString rows = SplitMasksText(maskText);
    JoinMasksRows(rows);
    for (size_t r = 0; r < rows.size() && r < 16; ++r)
    {
        // Not a round trip: a directory pattern that begins with "*\" is
        // written behind a "\" and then reads as "any levels" (the rule text
        // cannot tell them apart), so only crashes count here.
        const wxString composed = ComposeMaskForm(ParseMaskForm(rows[r]));
        ComposeMaskForm(ParseMaskForm(composed));
    }
    return 0;
}
