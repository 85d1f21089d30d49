/*
 * Decides whether each source of a delete or move may still be touched, and gathers the files a
 * command chose together with copies of their groups. CChosenFiles stores each chosen file as a
 * group and member index into stamps it owns, so AddGroup must come before Choose uses its index.
 * Guards turns the choice into one CSourceGuard per file for CheckGuard. GroupsTakenWhole finds
 * the groups left without a member, whose first paths LastCopyWarningText puts into the question.
 */
#include "fileops/fileguard.h"

#include "engine/duplicates.h"
#include "engine/filedata.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
// How many first paths the last-copy question names.
const size_t kNamedGroups = 5;

} // namespace

GuardVerdict CheckGuard(const CSourceGuard& guard)
{
    // Paths alone and members the search never stamped get no check at all.
    if (!guard.known)
        return GuardVerdict::Go;
    // A reference file is refused before its stamp is examined, whatever state it is in.
    if (guard.stamp.reference)
        return GuardVerdict::Reference;
    switch (CheckStamp(guard.stamp))
    {
    case FileState::Missing:
        return GuardVerdict::Missing;
    case FileState::Changed:
        return GuardVerdict::Changed;
    case FileState::Unreachable:
        return GuardVerdict::Unreachable;
    case FileState::Unchanged:
        break;
    }
    // No kept copies means the whole group was chosen; that case is the one GroupsTakenWhole
    // reports before the operation.
    if (guard.keptCopies.empty())
        return GuardVerdict::Go;
    // One unchanged copy is enough. For a group of three where member 0 is chosen, a missing
    // member 1 and an unchanged member 2 still give Go; if both are changed, the verdict is
    // NoKeptCopy.
    for (const CFileStamp& kept : guard.keptCopies)
    {
        // Another name of this very file would vanish with it.
        const bool sameFile =
            kept.inode != 0 && kept.inode == guard.stamp.inode && kept.device == guard.stamp.device;
        if (!sameFile && CheckStamp(kept) == FileState::Unchanged)
            return GuardVerdict::Go;
    }
    return GuardVerdict::NoKeptCopy;
}

wxString GuardVerdictReason(GuardVerdict verdict)
{
    switch (verdict)
    {
    case GuardVerdict::Changed:
        return _("changed since the search");
    case GuardVerdict::Missing:
        return _("no longer exists");
    case GuardVerdict::Unreachable:
        return _("it cannot be looked at");
    case GuardVerdict::NoKeptCopy:
        return _("no other copy of it is still unchanged");
    case GuardVerdict::Reference:
        return _("it lies in a reference folder");
    case GuardVerdict::Go:
        break;
    }
    return wxString();
}

wxString GuardVerdictLine(GuardVerdict verdict)
{
    // "<FromFileName>" is left in the line for the caller to replace.
    wxString line = _("File <FromFileName> was left alone: <REASON>");
    line.Replace(wxS("<REASON>"), GuardVerdictReason(verdict));
    return line;
}

CChosenFiles CChosenFiles::OfPaths(const wxArrayString& paths)
{
    CChosenFiles chosen;
    for (const wxString& path : paths)
    {
        CFileStamp stamp;
        stamp.path = path;
        // The member index of a path alone is its place in m_alone.
        chosen.m_files.push_back({kNoGroup, chosen.m_alone.size()});
        chosen.m_alone.push_back(stamp);
    }
    return chosen;
}

size_t CChosenFiles::AddGroup(const CDuplicateGroup& group)
{
    // Groups are recognised by their address, so adding the same result group again returns its
    // first index and duplicates nothing.
    const auto known = m_sources.find(&group);
    if (known != m_sources.end())
        return known->second;
    std::vector<CFileStamp> members;
    members.reserve(group.size());
    for (const auto& record : group.members)
        members.push_back(StampOf(*record));
    const size_t index = AddGroup(std::move(members));
    m_sources.emplace(&group, index);
    return index;
}

size_t CChosenFiles::AddGroup(std::vector<CFileStamp> members)
{
    m_groups.push_back(std::move(members));
    return m_groups.size() - 1;
}

void CChosenFiles::Choose(size_t group, size_t member)
{
    m_files.push_back({group, member});
}

const CFileStamp& CChosenFiles::GetStamp(size_t i) const
{
    const File& file = m_files[i];
    return file.group == kNoGroup ? m_alone[file.member] : m_groups[file.group][file.member];
}

wxArrayString CChosenFiles::GetPaths() const
{
    wxArrayString paths;
    for (size_t i = 0; i < m_files.size(); ++i)
        paths.push_back(GetPath(i));
    return paths;
}

CChosenFiles CChosenFiles::Subset(const std::vector<size_t>& indices) const
{
    CChosenFiles subset;
    // All groups are copied, so the kept indices stay valid; members left out of the subset then
    // count as kept.
    subset.m_groups = m_groups;
    subset.m_sources = m_sources;
    subset.m_alone = m_alone;
    for (size_t i : indices)
        subset.m_files.push_back(m_files[i]);
    return subset;
}

wxArrayString CChosenFiles::TakeReferenceFiles()
{
    wxArrayString taken;
    std::vector<File> rest;
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        if (GetStamp(i).reference)
            taken.push_back(GetPath(i));
        else
            rest.push_back(m_files[i]);
    }
    // Groups are left whole, so a reference member taken out here counts as kept in Guards and
    // GroupsTakenWhole.
    m_files.swap(rest);
    return taken;
}

std::vector<std::vector<char>> CChosenFiles::ChosenMembers() const
{
    std::vector<std::vector<char>> chosen(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g)
        chosen[g].assign(m_groups[g].size(), 0);
    for (const File& file : m_files)
    {
        // Choosing the same member twice still marks it once.
        if (file.group != kNoGroup)
            chosen[file.group][file.member] = 1;
    }
    return chosen;
}

wxArrayString CChosenFiles::GroupsTakenWhole() const
{
    const std::vector<std::vector<char>> chosen = ChosenMembers();
    wxArrayString firstPaths;
    for (size_t g = 0; g < m_groups.size(); ++g)
    {
        const bool anyChosen = std::find(chosen[g].begin(), chosen[g].end(), 1) != chosen[g].end();
        const bool keepsOne = std::find(chosen[g].begin(), chosen[g].end(), 0) != chosen[g].end();
        // A group taken in but with nothing chosen is not reported; a group of two with both
        // members chosen is reported by its first member's path.
        if (anyChosen && !keepsOne && !m_groups[g].empty())
            firstPaths.push_back(m_groups[g].front().path);
    }
    return firstPaths;
}

std::vector<CSourceGuard> CChosenFiles::Guards() const
{
    const std::vector<std::vector<char>> chosen = ChosenMembers();
    // Each group's members that stay, once.
    std::vector<std::vector<CFileStamp>> kept(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g)
    {
        for (size_t m = 0; m < m_groups[g].size(); ++m)
        {
            if (!chosen[g][m])
                kept[g].push_back(m_groups[g][m]);
        }
    }
    std::vector<CSourceGuard> guards(m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        // A path alone keeps a default guard, whose known flag is false.
        if (m_files[i].group == kNoGroup)
            continue;
        guards[i].stamp = GetStamp(i);
        // A member the search never saw gets no check, even though it belongs to a group.
        guards[i].known = guards[i].stamp.seen;
        // Each guard gets its own copy of its group's kept members, which were computed once per
        // group above.
        guards[i].keptCopies = kept[m_files[i].group];
    }
    return guards;
}

wxString LastCopyWarningText(const wxArrayString& firstPaths, bool move)
{
    const auto groups = static_cast<unsigned>(firstPaths.size());
    wxString text = move ? wxPLURAL("This would move away every listed copy of <NUM_GROUPS> group:",
                                    "This would move away every listed copy of <NUM_GROUPS> groups:", groups)
                         : wxPLURAL("This would delete every listed copy of <NUM_GROUPS> group:",
                                    "This would delete every listed copy of <NUM_GROUPS> groups:", groups);
    text.Replace(wxS("<NUM_GROUPS>"), wxString::Format(wxS("%zu"), firstPaths.size()));
    // The heading is followed by a blank line, since every path below starts with its own line
    // break.
    text += wxS("\n");
    for (size_t i = 0; i < firstPaths.size() && i < kNamedGroups; ++i)
        text += wxS("\n") + firstPaths[i];
    // With 7 groups, 5 paths are named and followed by "and 2 more".
    if (firstPaths.size() > kNamedGroups)
    {
        wxString more = _("and <NUM_GROUPS> more");
        more.Replace(wxS("<NUM_GROUPS>"), wxString::Format(wxS("%zu"), firstPaths.size() - kNamedGroups));
        text += wxS("\n") + more;
    }
    return text;
}
