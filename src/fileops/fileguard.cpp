#include "fileops/fileguard.h"

#include "engine/filedata.h"
#include "view/groupmark.h"

#include <wx/intl.h>

#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace
{
// How many first paths the last-copy question names.
const size_t kNamedGroups = 5;

std::wstring Key(const wxString& path)
{
    return path.ToStdWstring();
}

std::unordered_set<std::wstring> KeysOf(const wxArrayString& paths)
{
    std::unordered_set<std::wstring> keys;
    for (const wxString& path : paths)
        keys.insert(Key(path));
    return keys;
}
} // namespace

CFileStamp StampOf(const CFileData& record)
{
    CFileStamp stamp;
    stamp.seen = true;
    stamp.path = record.GetFullPath();
    stamp.pathBytes = record.GetPathBytes().str();
    stamp.device = record.m_device;
    stamp.inode = record.m_inode;
    stamp.size = record.m_size;
    stamp.modTime = record.m_modTime;
    stamp.reference = record.m_reference;
    return stamp;
}

FileState CheckStamp(const CFileStamp& stamp)
{
    struct stat st;
    if (!stamp.seen)
        return ::lstat(stamp.path.fn_str(), &st) == 0 ? FileState::Unchanged : FileState::Missing;
    if (::lstat(stamp.pathBytes.c_str(), &st) != 0)
        return FileState::Missing;
    if (!S_ISREG(st.st_mode))
        return FileState::Changed;
    if (stamp.inode != 0 &&
        (static_cast<uint64_t>(st.st_ino) != stamp.inode || static_cast<uint64_t>(st.st_dev) != stamp.device))
        return FileState::Changed;
    wxDateTime modTime;
    ConvertFileTimeToWx(&modTime, st.st_mtim);
    if (static_cast<uint64_t>(st.st_size) != stamp.size || !stamp.modTime.IsValid() ||
        modTime != stamp.modTime)
        return FileState::Changed;
    return FileState::Unchanged;
}

GuardVerdict CheckGuard(const CSourceGuard& guard)
{
    if (!guard.known)
        return GuardVerdict::Go;
    if (guard.stamp.reference)
        return GuardVerdict::Reference;
    switch (CheckStamp(guard.stamp))
    {
    case FileState::Missing:
        return GuardVerdict::Missing;
    case FileState::Changed:
        return GuardVerdict::Changed;
    case FileState::Unchanged:
        break;
    }
    if (guard.keptCopies.empty())
        return GuardVerdict::Go;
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
    wxString line = _("File <FromFileName> was left alone: <REASON>");
    line.Replace(wxS("<REASON>"), GuardVerdictReason(verdict));
    return line;
}

void CResultGroups::AddRow(int groupMark, const CFileStamp& stamp)
{
    if (groupMark == GROUP_MARK_FIRST || m_rows.empty())
        ++m_groups;
    m_rows.push_back({m_groups - 1, stamp});
}

wxArrayString CResultGroups::GroupsTakenWhole(const wxArrayString& sources) const
{
    const std::unordered_set<std::wstring> taken = KeysOf(sources);
    std::vector<char> keepsOne(m_groups, 0);
    for (const Row& row : m_rows)
    {
        if (!taken.count(Key(row.stamp.path)))
            keepsOne[row.group] = 1;
    }
    wxArrayString firstPaths;
    size_t group = m_groups; // none yet
    for (const Row& row : m_rows)
    {
        if (row.group == group)
            continue;
        group = row.group;
        if (!keepsOne[group])
            firstPaths.push_back(row.stamp.path);
    }
    return firstPaths;
}

std::vector<CSourceGuard> CResultGroups::GuardsFor(const wxArrayString& sources) const
{
    const std::unordered_set<std::wstring> taken = KeysOf(sources);
    std::unordered_map<std::wstring, size_t> rowOf;
    for (size_t i = 0; i < m_rows.size(); ++i)
        rowOf.emplace(Key(m_rows[i].stamp.path), i);
    // Each group's members that stay, once.
    std::vector<std::vector<CFileStamp>> kept(m_groups);
    for (const Row& row : m_rows)
    {
        if (!taken.count(Key(row.stamp.path)))
            kept[row.group].push_back(row.stamp);
    }

    std::vector<CSourceGuard> guards(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto found = rowOf.find(Key(sources[i]));
        if (found == rowOf.end())
            continue;
        const Row& row = m_rows[found->second];
        guards[i].known = row.stamp.seen;
        guards[i].stamp = row.stamp;
        guards[i].keptCopies = kept[row.group];
    }
    return guards;
}

wxArrayString CResultGroups::TakeReferenceFiles(wxArrayString& sources) const
{
    std::unordered_set<std::wstring> reference;
    for (const Row& row : m_rows)
    {
        if (row.stamp.reference)
            reference.insert(Key(row.stamp.path));
    }
    wxArrayString taken, rest;
    for (const wxString& source : sources)
        (reference.count(Key(source)) ? taken : rest).push_back(source);
    sources = rest;
    return taken;
}

wxString LastCopyWarningText(const wxArrayString& firstPaths, bool move)
{
    wxString text = move ? _("This would move away every listed copy of <NUM_GROUPS> group(s):")
                         : _("This would delete every listed copy of <NUM_GROUPS> group(s):");
    text.Replace(wxS("<NUM_GROUPS>"), wxString::Format(wxS("%zu"), firstPaths.size()));
    text += wxS("\n");
    for (size_t i = 0; i < firstPaths.size() && i < kNamedGroups; ++i)
        text += wxS("\n") + firstPaths[i];
    if (firstPaths.size() > kNamedGroups)
    {
        wxString more = _("and <NUM_GROUPS> more");
        more.Replace(wxS("<NUM_GROUPS>"), wxString::Format(wxS("%zu"), firstPaths.size() - kNamedGroups));
        text += wxS("\n") + more;
    }
    return text;
}
