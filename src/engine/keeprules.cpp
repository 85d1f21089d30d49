#include "engine/keeprules.h"

#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/samefile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
struct RuleName
{
    KeepRule rule;
    const char* name;
};

const RuleName kRuleNames[] = {
    {KeepRule::First, "first"},
    {KeepRule::Newest, "newest"},
    {KeepRule::Oldest, "oldest"},
    {KeepRule::ShortestPath, "shortest-path"},
    {KeepRule::LongestPath, "longest-path"},
    {KeepRule::FirstStartFolder, "first-start-folder"},
};

// The modification time to the nanosecond where the scan knew it, else to
// the millisecond the record always has; never INT64_MIN, so that it can be
// negated.
int64_t ModTimeKey(const CFileData& record)
{
    if (record.m_modTimeNs != 0 || !record.m_modTime.IsValid())
        return std::max(record.m_modTimeNs, -INT64_MAX);
    const int64_t ms = record.m_modTime.GetValue().GetValue();
    const int64_t limit = INT64_MAX / 1000000;
    return ms > limit ? INT64_MAX : ms < -limit ? -INT64_MAX : ms * 1000000;
}

// Whether path lies below folder (both the system's bytes, the folder
// normalised): the records of a search begin with their start folder's text.
bool LiesBelow(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The rank of a member under the rule: the smallest key wins.
int64_t Rank(const CFileData& record, KeepRule rule, const std::vector<std::string>& folders)
{
    switch (rule)
    {
    case KeepRule::First:
        return 0;
    case KeepRule::Newest:
        // Negated: the newest has the smallest key (no key is INT64_MIN).
        return -ModTimeKey(record);
    case KeepRule::Oldest:
        return ModTimeKey(record);
    case KeepRule::ShortestPath:
        return static_cast<int64_t>(record.GetFullPath().length());
    case KeepRule::LongestPath:
        return -static_cast<int64_t>(record.GetFullPath().length());
    case KeepRule::FirstStartFolder:
    {
        const std::string path = record.GetPathBytes().str();
        for (size_t i = 0; i < folders.size(); ++i)
        {
            if (LiesBelow(path, folders[i]))
                return static_cast<int64_t>(i);
        }
        return static_cast<int64_t>(folders.size());
    }
    }
    return 0;
}
} // namespace

bool ParseKeepRule(const wxString& text, KeepRule& rule)
{
    for (const RuleName& r : kRuleNames)
    {
        if (text == wxString::FromAscii(r.name))
        {
            rule = r.rule;
            return true;
        }
    }
    return false;
}

const char* KeepRuleName(KeepRule rule)
{
    for (const RuleName& r : kRuleNames)
    {
        if (r.rule == rule)
            return r.name;
    }
    return "first";
}

size_t KeptMemberIndex(const CDuplicateGroup& group, const CKeepPolicy& policy)
{
    std::vector<std::string> folders;
    if (policy.rule == KeepRule::FirstStartFolder)
    {
        for (const wxString& folder : policy.startFolders)
            folders.push_back(FileNameToBytes(NormalizeStartPath(folder)));
    }
    size_t best = 0;
    int64_t bestRank = 0;
    for (size_t i = 0; i < group.size(); ++i)
    {
        const int64_t rank = Rank(*group[i], policy.rule, folders);
        // Strictly better only: a tie leaves the earlier member.
        if (i == 0 || rank < bestRank)
        {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

std::vector<bool> KeptMembers(const CDuplicateGroup& group, const CKeepPolicy& policy)
{
    std::vector<bool> kept(group.size(), false);
    bool anyReference = false;
    for (size_t i = 0; i < group.size(); ++i)
    {
        kept[i] = group[i]->m_reference;
        anyReference = anyReference || kept[i];
    }
    if (!anyReference && !group.empty())
        kept[KeptMemberIndex(group, policy)] = true;
    return kept;
}
