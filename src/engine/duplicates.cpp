// Duplicate matching.
//
// The file list is sorted once by size (largest first, equal sizes in path
// order), so the records of one size form a run. Within a run, each record
// that has not yet joined a group is taken in list order as the candidate G;
// G's group is every later record of the run with the same content that has
// not yet joined a group and is not G's own file under another name (same
// device and inode). The same content means equal bytes: the files of a run
// are compared side by side (CDigestPrefetcher, MatchBytes), which splits
// them into classes of byte-identical files and computes each class's
// digest once, only when the caller shows digests. Records that came with
// their digests (made by a caller that knows their content) are matched by
// those. To keep this near n log n, each run's records are sorted once by
// class (or digest), so G finds its partners in its own bucket instead of by
// comparing with every later record; and the records that joined groups
// leave the list in one compaction at the end instead of one removal each.
// The outcome (groups, member order, group order, totals, and where a cancel
// stops) is that of taking the candidates one by one in list order.
//
// A record whose content cannot be read joins no group, as candidate or as
// partner; the records after it are still compared.
//
// The sorts (the list by size, each group and the groups by the chosen
// order) are stable sorts by comparators that are total preorders (see the
// path order below). A large list is sorted on compact entries that hold
// the sort key and the first characters of the relative path, so that most
// comparisons need not fetch the record; they decide as the comparators on
// the records do.
#include "engine/duplicates.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/digestprefetch.h"
#include "engine/filenames.h"
#include "engine/formatting.h"
#include "engine/progress.h"
#include "engine/textcase.h"

namespace
{
// The "Found ..." progress message costs a formatted size text; a progress
// display shows at most a couple of updates per second, so the message is
// built at most this often instead of after every match.
const int kFoundMessageIntervalMs = 200;

// The path order. Paths are compared as characters: for plain ASCII paths
// the record's bytes are those characters; other paths are converted to wide
// characters first (Ch is unsigned char or wxChar). It is a total preorder,
// as a sort needs, because it compares, one after the other, two character
// sequences of each path, each mapped character by character and compared in
// lexicographic order:
//   1. the folder below the start folder, so that a folder's own files come
//      before those of its subfolders (a sequence before its extensions);
//   2. the whole path, start folder included, so that files of one folder
//      below two start folders follow their start folders' order.
// Each character maps to its lower case (LowerChar), the separator to a
// value below every other character, so that "a/b" comes before "a-b" and
// "a.b" at any depth. Paths that differ only in case are equivalent: a stable
// sort keeps them in the order it was given.

template <typename Ch> uint32_t PathCharKey(Ch c)
{
    return c == '/' ? 0u : static_cast<uint32_t>(LowerChar(static_cast<wxChar>(c))) + 1u;
}

// Lexicographic order of two mapped character sequences.
template <typename Ch> int CompareMapped(const Ch* a, size_t na, const Ch* b, size_t nb)
{
    const size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i)
    {
        if (a[i] == b[i])
            continue;
        const uint32_t ka = PathCharKey(a[i]);
        const uint32_t kb = PathCharKey(b[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (na == nb)
        return 0;
    return na < nb ? -1 : 1;
}

// Where the parts of a path lie: the folder below the start folder is
// [start, sep). Out-of-range positions are clamped.
struct PathParts
{
    size_t start;
    size_t sep;
};

PathParts PartsOf(size_t len, long startDirLen, long lastSepPos)
{
    PathParts parts;
    parts.start = static_cast<size_t>(std::min<long>(std::max(startDirLen, 0L), static_cast<long>(len)));
    const long sep = std::min<long>(std::max(lastSepPos, -1L), static_cast<long>(len) - 1);
    parts.sep = std::max(parts.start, static_cast<size_t>(std::max(sep, 0L)));
    return parts;
}

template <typename Ch>
int ComparePathTexts(const Ch* pa, size_t lenA, long startA, long sepA, const Ch* pb, size_t lenB,
                     long startB, long sepB)
{
    const PathParts a = PartsOf(lenA, startA, sepA);
    const PathParts b = PartsOf(lenB, startB, sepB);
    int r = CompareMapped(pa + a.start, a.sep - a.start, pb + b.start, b.sep - b.start);
    if (r == 0)
        r = CompareMapped(pa, lenA, pb, lenB);
    return r;
}

int ComparePathRecords(const CFileData& a, const CFileData& b)
{
    if (a.m_isDir != b.m_isDir)
        return a.m_isDir ? -1 : 1;
    if (a.IsAsciiPath() && b.IsAsciiPath())
    {
        const CPathBytes& pa = a.GetPathBytes();
        const CPathBytes& pb = b.GetPathBytes();
        return ComparePathTexts(reinterpret_cast<const unsigned char*>(pa.data()), pa.size(), a.m_startDirLen,
                                a.m_lastSepPos, reinterpret_cast<const unsigned char*>(pb.data()), pb.size(),
                                b.m_startDirLen, b.m_lastSepPos);
    }
    const wxString pa = a.GetFullPath();
    const wxString pb = b.GetFullPath();
    return ComparePathTexts(pa.wx_str(), pa.length(), a.m_startDirLen, a.m_lastSepPos, pb.wx_str(),
                            pb.length(), b.m_startDirLen, b.m_lastSepPos);
}

// A record's time as a number; a time not known comes first.
int64_t TimeKey(const CFileData& r)
{
    return r.m_modTime.IsValid() ? r.m_modTime.GetValue().GetValue() : INT64_MIN;
}

// Sorting a large list by path spends its time fetching path texts from all
// over memory. A sort entry keeps what the comparators need next to the
// record pointer, including the first characters of the relative path, so
// most comparisons are decided without touching the record; the others fall
// back to the comparator on the records. Twenty-four characters decide most
// comparisons of real trees below one start folder (names in one folder
// often share a long beginning) and keep an entry at 56 bytes; the entries
// of a whole list exist at once while it is sorted, so more would cost.
const size_t kCachedPathChars = 24;

struct SortEntry
{
    CFileData* record;
    int64_t key;        // size or time, whichever the order sorts by
    int32_t relDirLen;  // length of the relative directory part
    uint32_t index;     // position before the sort
    uint16_t startId;   // equal ids: the same start folder text; 0: unknown
    uint8_t cachedLen;  // characters of the relative path in the cache
    bool cacheComplete; // the cache holds the whole relative path
    bool isDir;
    unsigned char cache[kCachedPathChars]; // ASCII characters only
};

// Gives equal start folder texts equal ids (a search has a few start folders).
class StartFolderIds
{
public:
    // 0 for paths that are not plain ASCII: their entries never use the cache.
    uint16_t IdOf(const CFileData& r)
    {
        if (!r.IsAsciiPath())
            return 0;
        const char* text = r.GetPathBytes().data();
        const size_t len =
            std::min(static_cast<size_t>(std::max(r.m_startDirLen, 0)), r.GetPathBytes().size());
        if (m_lastId != 0 && m_known[m_lastId - 1].size() == len &&
            std::memcmp(m_known[m_lastId - 1].data(), text, len) == 0)
            return m_lastId;
        for (size_t i = 0; i < m_known.size(); ++i)
        {
            if (m_known[i].size() == len && std::memcmp(m_known[i].data(), text, len) == 0)
                return m_lastId = static_cast<uint16_t>(i + 1);
        }
        if (m_known.size() >= kMaxIds)
            return 0;
        m_known.emplace_back(text, len);
        return m_lastId = static_cast<uint16_t>(m_known.size());
    }

private:
    // Beyond this many start folders, comparisons simply use the records.
    static const size_t kMaxIds = 64;

    std::vector<std::string> m_known;
    uint16_t m_lastId = 0;
};

SortEntry MakeEntry(CFileData* r, int64_t key, size_t index, StartFolderIds& ids)
{
    SortEntry e;
    e.record = r;
    e.key = key;
    e.relDirLen = r->m_lastSepPos - r->m_startDirLen;
    e.index = static_cast<uint32_t>(index);
    e.startId = ids.IdOf(*r);
    e.isDir = r->m_isDir;
    e.cachedLen = 0;
    e.cacheComplete = false;
    if (e.startId != 0)
    {
        const CPathBytes& bytes = r->GetPathBytes();
        const size_t start = static_cast<size_t>(std::max(r->m_startDirLen, 0));
        const size_t relLen = bytes.size() > start ? bytes.size() - start : 0;
        const size_t n = std::min(kCachedPathChars, relLen);
        std::memcpy(e.cache, bytes.data() + start, n);
        e.cachedLen = static_cast<uint8_t>(n);
        e.cacheComplete = n == relLen;
    }
    return e;
}

// ComparePath decided from the caches of two entries below the same start
// folder: -1, 0 or 1, or kUndecided when the cached characters do not suffice.
const int kUndecided = 2;

int ComparePathCached(const SortEntry& a, const SortEntry& b)
{
    if (a.relDirLen < 0 || b.relDirLen < 0)
        return kUndecided;
    const size_t da = static_cast<size_t>(a.relDirLen);
    const size_t db = static_cast<size_t>(b.relDirLen);
    // The folders below the start folder.
    for (size_t i = 0; i < std::min(da, db); ++i)
    {
        if (i >= a.cachedLen || i >= b.cachedLen)
            return kUndecided;
        const uint32_t ka = PathCharKey(a.cache[i]);
        const uint32_t kb = PathCharKey(b.cache[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (da != db)
        return da < db ? -1 : 1;
    // The names. The start folders are the same text, so equal relative
    // paths make equal whole paths.
    for (size_t i = da + 1;; ++i)
    {
        const bool aEnd = i >= a.cachedLen;
        const bool bEnd = i >= b.cachedLen;
        if ((aEnd && !a.cacheComplete) || (bEnd && !b.cacheComplete))
            return kUndecided;
        if (aEnd || bEnd)
            return aEnd == bEnd ? 0 : (aEnd ? -1 : 1);
        const uint32_t ka = PathCharKey(a.cache[i]);
        const uint32_t kb = PathCharKey(b.cache[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
}

int ComparePathEntries(const SortEntry& a, const SortEntry& b)
{
    if (a.isDir != b.isDir)
        return a.isDir ? -1 : 1;
    if (a.startId != 0 && a.startId == b.startId)
    {
        const int r = ComparePathCached(a, b);
        if (r != kUndecided)
            return r;
    }
    return ComparePathRecords(*a.record, *b.record);
}

int64_t KeyFor(SortOrder order, const CFileData& r)
{
    switch (order)
    {
    case SORT_DATE_ASC:
    case SORT_DATE_DESC:
        return TimeKey(r);
    case SORT_SIZE_ASC:
    case SORT_SIZE_DESC:
        // Sizes above 2^63 do not occur; the clamp keeps the order sane anyway.
        return r.m_size > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(r.m_size);
    default:
        return 0;
    }
}

// The comparator of an order, on sort entries.
int CompareEntries(SortOrder order, const SortEntry& a, const SortEntry& b)
{
    switch (order)
    {
    case SORT_PATH_ASC:
        return ComparePathEntries(a, b);
    case SORT_PATH_DESC:
        return ComparePathEntries(b, a);
    default:
        break;
    }
    if (a.isDir != b.isDir)
        return a.isDir ? -1 : 1;
    if (a.key != b.key)
    {
        const bool ascending = order == SORT_DATE_ASC || order == SORT_SIZE_ASC;
        return (a.key < b.key) == ascending ? -1 : 1;
    }
    return ComparePathEntries(a, b);
}

// The order in which a stable sort by the comparator of sortOrder puts the
// records: the old index of each record, new position by new position.
std::vector<size_t> StableOrder(const std::vector<CFileData*>& records, SortOrder sortOrder)
{
    std::vector<size_t> order(records.size());

    // The entries decide every pair as the comparator on the records does,
    // so the order is the one a stable sort of the records gives.
    StartFolderIds ids;
    std::vector<SortEntry> entries;
    entries.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        entries.push_back(MakeEntry(records[i], KeyFor(sortOrder, *records[i]), i, ids));
    std::stable_sort(entries.begin(), entries.end(),
                     [sortOrder](const SortEntry& a, const SortEntry& b)
                     { return CompareEntries(sortOrder, a, b) < 0; });
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].index;
    return order;
}

// Below this many records a group is sorted directly on its records.
const size_t kSmallSort = 16;

// The comparator of an order (for "Size - Descending" too: the file list is
// sorted by it).
CFileDataArray::CMPFUNC ComparatorOf(SortOrder order)
{
    switch (order)
    {
    case SORT_PATH_ASC:
        return ComparePath;
    case SORT_PATH_DESC:
        return ComparePathDesc;
    case SORT_DATE_ASC:
        return CompareDate;
    case SORT_DATE_DESC:
        return CompareDateDesc;
    case SORT_SIZE_ASC:
        return CompareSize;
    case SORT_SIZE_DESC:
        break;
    }
    return CompareSizeDesc;
}

// Stable sort of records by the comparator of an order.
void SortRecords(std::vector<CFileData*>& records, SortOrder order)
{
    if (records.size() < 2)
        return;
    const CFileDataArray::CMPFUNC compare = ComparatorOf(order);
    if (records.size() == 2)
    {
        // Most groups are pairs: one comparison, no allocation.
        if (compare(&records[1], &records[0]) < 0)
            std::swap(records[0], records[1]);
        return;
    }
    if (records.size() <= kSmallSort)
    {
        std::stable_sort(records.begin(), records.end(),
                         [compare](CFileData* a, CFileData* b) { return compare(&a, &b) < 0; });
        return;
    }
    const std::vector<size_t> position = StableOrder(records, order);
    std::vector<CFileData*> sorted(records.size());
    for (size_t i = 0; i < position.size(); ++i)
        sorted[i] = records[position[i]];
    records.swap(sorted);
}

// The same for the members of a group.
void SortRecords(std::vector<std::unique_ptr<CFileData>>& members, SortOrder order)
{
    if (members.size() < 2)
        return;
    std::vector<CFileData*> records;
    records.reserve(members.size());
    for (const auto& member : members)
        records.push_back(member.get());
    SortRecords(records, order);
    // Ownership moves only once the order is known (nothing below throws).
    for (auto& member : members)
        (void)member.release();
    for (size_t i = 0; i < records.size(); ++i)
        members[i].reset(records[i]);
}

// A record's digests as one comparable key.
struct DigestKey
{
    unsigned char bytes[16];

    bool operator<(const DigestKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) < 0; }
    bool operator==(const DigestKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
};

DigestKey ClassKey(size_t firstOfClass)
{
    DigestKey key;
    std::memset(key.bytes, 0, sizeof key.bytes);
    std::memcpy(key.bytes, &firstOfClass, sizeof firstOfClass);
    return key;
}

DigestKey KeyOf(const CFileData& record, bool md5)
{
    DigestKey key;
    std::memset(key.bytes, 0, sizeof key.bytes);
    if (md5)
    {
        if (record.m_md5)
            std::memcpy(key.bytes, record.m_md5->data(), 16);
    }
    else
    {
        std::memcpy(key.bytes, &record.m_crc32, 4);
        std::memcpy(key.bytes + 4, &record.m_byteSum, 4);
    }
    return key;
}

class Matcher
{
public:
    // order: the order of the members of each group and of the groups;
    // "Size - Descending" keeps both as found.
    // digests: whether the groups' digests are shown, so computed.
    Matcher(std::vector<CFileData*>& items, bool md5, bool digests, SortOrder order, CProgressSink* progress,
            bool* cancel)
        : m_items(items), m_md5(md5), m_digests(digests), m_groupOrder(order), m_progress(progress),
          m_cancel(cancel), m_joined(items.size(), 0)
    {
    }

    void Run(CMatchResult& result)
    {
        // The runs of equal sizes, and which of them hold more than one file:
        // those records will all be read, so helpers may start on them now.
        const size_t n = m_items.size();
        struct RunEntry
        {
            size_t lo;
            size_t end; // hi for a run of several files, else lo
            bool byBytes;
        };
        std::vector<RunEntry> runs;
        std::vector<CDigestPrefetcher::Run> work;
        for (size_t lo = 0; lo < n;)
        {
            size_t hi = lo + 1;
            bool severalFiles = false;
            bool digestsKnown = m_items[lo]->HasDigests();
            while (hi < n && m_items[hi]->m_size == m_items[lo]->m_size)
            {
                severalFiles = severalFiles || !m_items[hi]->IsSameFileAs(*m_items[lo]);
                digestsKnown = digestsKnown || m_items[hi]->HasDigests();
                ++hi;
            }
            // A run where some digests are known already compares digests.
            runs.push_back({lo, severalFiles ? hi : lo, !digestsKnown});
            if (severalFiles)
                work.push_back({lo, hi, !digestsKnown});
            lo = hi;
        }
        {
            // The helpers read the list; they are stopped before it changes.
            const ContentDigest shown =
                !m_digests ? ContentDigest::None : (m_md5 ? ContentDigest::Md5 : ContentDigest::CrcAndSum);
            CDigestPrefetcher digests(m_items, std::move(work), CDigestPrefetcher::DefaultHelpers(), shown);
            m_prefetch = &digests;
            // While one large file is read, here or by a helper, the display
            // is still polled and a cancel stops the read between chunks.
            const std::function<bool()> poll = [this] { return Poll(); };
            CDigestAbortScope pollDuringDigests(nullptr, &poll);
            digests.SetPoll(&poll);
            for (size_t r = 0; r < runs.size() && !m_stopped; ++r)
            {
                const size_t lo = runs[r].lo;
                const size_t hi = r + 1 < runs.size() ? runs[r + 1].lo : n;
                m_byBytes = runs[r].byBytes;
                MatchRun(lo, hi, runs[r].end == hi, result);
            }
            // Files that could not be opened for their digests, in list order.
            std::vector<std::pair<size_t, int>> failures = digests.Failures();
            std::sort(failures.begin(), failures.end());
            for (const auto& failure : failures)
                result.skipped.push_back(CSkippedItem::Failure(m_items[failure.first]->GetPathBytes().str(),
                                                               failure.second, false));
            m_prefetch = nullptr;
        }
        CloseGroup(result);
        DropReferenceOnlyGroups(result);
        // Groups were closed in the order found; a stable sort by their
        // leaders keeps that order among leaders the comparator calls equal.
        if (SortsGroups() && result.groups.size() > 1)
        {
            std::vector<CFileData*> leaders;
            leaders.reserve(result.groups.size());
            for (const CDuplicateGroup& group : result.groups)
                leaders.push_back(group[0]);
            const std::vector<size_t> order = StableOrder(leaders, m_groupOrder);
            std::vector<CDuplicateGroup> sorted;
            sorted.reserve(result.groups.size());
            for (size_t i : order)
                sorted.push_back(std::move(result.groups[i]));
            result.groups.swap(sorted);
        }
        // The records that joined a group leave the list, all at once.
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
        {
            if (!m_joined[i])
                m_items[kept++] = m_items[i];
        }
        m_items.resize(kept);
    }

private:
    bool SortsGroups() const { return m_groupOrder != SORT_SIZE_DESC; }

    // Nothing of a group of reference files can be acted on: it is counted,
    // not listed. The totals become what can be acted on in the groups that
    // stay.
    static void DropReferenceOnlyGroups(CMatchResult& result)
    {
        result.duplicateCount = 0;
        result.duplicateBytes = 0;
        size_t kept = 0;
        for (size_t i = 0; i < result.groups.size(); ++i)
        {
            CDuplicateGroup& group = result.groups[i];
            const size_t references = static_cast<size_t>(
                std::count_if(group.members.begin(), group.members.end(),
                              [](const std::unique_ptr<CFileData>& record) { return record->m_reference; }));
            if (references == group.size())
            {
                ++result.referenceOnlyGroups;
                continue; // its records go with it
            }
            const uint64_t actionable = group.size() - std::max<size_t>(references, 1);
            result.duplicateCount += actionable;
            result.duplicateBytes += actionable * group.FileSize();
            if (kept != i)
                result.groups[kept] = std::move(group);
            ++kept;
        }
        result.groups.resize(kept);
    }

    // Before every candidate: progress, and the cancel check.
    bool NextCandidate()
    {
        if (m_progress && !m_progress->ProgressUpdate(static_cast<int>(m_position), wxString()))
            *m_cancel = true;
        return Poll();
    }

    // At most every kPollMilliseconds, also from inside a digest: lets the
    // display handle its events. False once the search is cancelled (which
    // also stops the helpers).
    bool Poll()
    {
        if (!m_stopped && !*m_cancel && !DigestAbortRequested())
        {
            const auto now = std::chrono::steady_clock::now();
            if (now - m_lastPoll < std::chrono::milliseconds(CDigestPrefetcher::kPollMilliseconds))
                return true;
            m_lastPoll = now;
            if (!m_progress || m_progress->ProgressPoll())
                return true;
            *m_cancel = true;
        }
        if (!m_stopped)
        {
            m_stopped = true;
            if (m_prefetch)
                m_prefetch->Cancel();
        }
        return false;
    }

    void ReportFound(const CMatchResult& result)
    {
        if (!m_progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (m_messageShown && now - m_lastMessage < std::chrono::milliseconds(kFoundMessageIntervalMs))
            return;
        m_messageShown = true;
        m_lastMessage = now;
        // Its answer is not consulted: a Cancel shows again at the next step.
        m_progress->ProgressUpdate(static_cast<int>(m_position),
                                   FormatFoundText(result.duplicateCount, result.duplicateBytes));
    }

    // Runs while the digest helpers may still be writing digests into other
    // records of the list: the group orders read paths, sizes, times and the
    // directory flag, never a digest.
    void CloseGroup(CMatchResult& result)
    {
        if (m_openGroup)
        {
            OrderGroupMembers(result.groups.back().members, m_groupOrder);
            m_openGroup = false;
        }
    }

    // The files (device and inode) that joined the group being built.
    struct FileId
    {
        uint64_t device;
        uint64_t inode;
        bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
    };
    struct FileIdHash
    {
        size_t operator()(const FileId& id) const
        {
            return static_cast<size_t>((id.device * 0x9e3779b97f4a7c15ULL) ^ id.inode);
        }
    };
    std::unordered_map<FileId, std::vector<const CFileData*>, FileIdHash> m_groupFiles;

    // Whether a record names, by the same path, a file that joined the group
    // already: a file met through two overlapping start folders joins once,
    // as its other record is no copy of it. Other names of one file (links,
    // another mount) join as names.
    bool MetAgainUnderItsPath(const CFileData& record)
    {
        if (record.m_inode == 0)
            return false;
        std::vector<const CFileData*>& names = m_groupFiles[FileId{record.m_device, record.m_inode}];
        const CPathBytes& path = record.GetPathBytes();
        for (const CFileData* name : names)
        {
            const CPathBytes& other = name->GetPathBytes();
            if (other.size() == path.size() && std::memcmp(other.data(), path.data(), path.size()) == 0)
                return true;
        }
        names.push_back(&record);
        return false;
    }

    // 1: has a possible partner (by bytes: one with equal bytes), -1 not.
    signed char Digest(size_t index) { return m_prefetch->Digest(index) ? 1 : -1; }

    // severalFiles: the run holds more than one file (not only several names
    // of one file); otherwise nothing is compared and nothing read.
    void MatchRun(size_t lo, size_t hi, bool severalFiles, CMatchResult& result)
    {
        m_runLo = lo;
        m_bucketed = false;

        for (size_t g = lo; g < hi; ++g)
        {
            if (m_joined[g])
                continue;
            if (!NextCandidate())
                return;
            if (!severalFiles || Digest(g) < 0)
            {
                ++m_position;
                continue;
            }
            if (!m_bucketed)
            {
                BuildBuckets(g, hi);
                if (m_stopped)
                    return; // some digests of the run are missing
            }

            CFileData* leader = m_items[g];
            CDuplicateGroup* group = nullptr;
            m_groupFiles.clear();
            MetAgainUnderItsPath(*leader);
            const size_t start = m_bucketPos[g - lo];
            const size_t end = m_bucketEnd[g - lo];
            for (size_t pos = start + 1; pos < end; ++pos)
            {
                const size_t h = m_order[pos];
                if (m_joined[h] || m_items[h]->IsSameFileAs(*leader))
                    continue;
                if (MetAgainUnderItsPath(*m_items[h]))
                    continue;
                if (!group)
                {
                    CloseGroup(result);
                    result.groups.emplace_back();
                    group = &result.groups.back();
                    // The group owns its records from here; they leave the
                    // list in the compaction at the end of the run.
                    group->members.reserve(end - pos + 1); // at most the rest of the bucket
                    group->members.emplace_back(leader);
                    m_openGroup = true;
                    m_joined[g] = 1;
                }
                group->members.emplace_back(m_items[h]);
                m_joined[h] = 1;
                ++result.duplicateCount;
                result.duplicateBytes += leader->m_size;
            }
            if (group)
                ReportFound(result);
            else
                ++m_position;
        }
    }

    // Reads every record of the run from the first readable candidate on,
    // as comparing that candidate with all later records would, and sorts
    // the readable ones by digest (then list order) into buckets.
    void BuildBuckets(size_t first, size_t hi)
    {
        m_bucketed = true;
        const size_t count = hi - m_runLo;
        m_keyed.clear();
        for (size_t i = first; i < hi; ++i)
        {
            if (Digest(i) > 0)
                m_keyed.emplace_back(m_byBytes ? ClassKey(m_prefetch->ClassOf(i)) : KeyOf(*m_items[i], m_md5),
                                     i);
        }
        std::sort(m_keyed.begin(), m_keyed.end(),
                  [](const std::pair<DigestKey, size_t>& a, const std::pair<DigestKey, size_t>& b)
                  { return a.first < b.first || (a.first == b.first && a.second < b.second); });
        m_order.resize(m_keyed.size());
        m_bucketPos.assign(count, 0);
        m_bucketEnd.assign(count, 0);
        size_t bucketStart = 0;
        for (size_t pos = 0; pos < m_keyed.size(); ++pos)
        {
            m_order[pos] = m_keyed[pos].second;
            if (pos > 0 && !(m_keyed[pos].first == m_keyed[pos - 1].first))
            {
                for (size_t p = bucketStart; p < pos; ++p)
                    m_bucketEnd[m_order[p] - m_runLo] = pos;
                bucketStart = pos;
            }
            m_bucketPos[m_keyed[pos].second - m_runLo] = pos;
        }
        for (size_t p = bucketStart; p < m_keyed.size(); ++p)
            m_bucketEnd[m_order[p] - m_runLo] = m_keyed.size();
    }

    std::vector<CFileData*>& m_items;
    const bool m_md5;
    const bool m_digests;
    const SortOrder m_groupOrder;
    CProgressSink* const m_progress;
    bool* const m_cancel;

    std::vector<char> m_joined; // the record left the list for a group
    uint64_t m_position = 0;    // the candidate's position in the shrinking list
    bool m_stopped = false;
    bool m_openGroup = false;
    std::chrono::steady_clock::time_point m_lastMessage;
    std::chrono::steady_clock::time_point m_lastPoll = std::chrono::steady_clock::now();
    bool m_messageShown = false;

    // The current run.
    CDigestPrefetcher* m_prefetch = nullptr;
    bool m_byBytes = false; // matched by classes of equal bytes, not by digests
    size_t m_runLo = 0;
    bool m_bucketed = false;
    std::vector<std::pair<DigestKey, size_t>> m_keyed;
    std::vector<size_t> m_order;     // list indices, by digest then index
    std::vector<size_t> m_bucketPos; // run index -> its position in m_order
    std::vector<size_t> m_bucketEnd; // run index -> end of its bucket in m_order
};
} // namespace

int ComparePath(CFileData** a, CFileData** b)
{
    return ComparePathRecords(**a, **b);
}

int ComparePathDesc(CFileData** a, CFileData** b)
{
    return ComparePathRecords(**b, **a);
}

int CompareDate(CFileData** a, CFileData** b)
{
    const CFileData& ra = **a;
    const CFileData& rb = **b;
    if (ra.m_isDir != rb.m_isDir)
        return ra.m_isDir ? -1 : 1;
    if (TimeKey(ra) != TimeKey(rb))
        return TimeKey(ra) < TimeKey(rb) ? -1 : 1;
    return ComparePathRecords(ra, rb);
}

int CompareDateDesc(CFileData** a, CFileData** b)
{
    const CFileData& ra = **a;
    const CFileData& rb = **b;
    if (ra.m_isDir != rb.m_isDir)
        return ra.m_isDir ? -1 : 1;
    if (TimeKey(ra) != TimeKey(rb))
        return TimeKey(ra) > TimeKey(rb) ? -1 : 1;
    return ComparePathRecords(ra, rb);
}

int CompareSize(CFileData** a, CFileData** b)
{
    const CFileData& ra = **a;
    const CFileData& rb = **b;
    if (ra.m_isDir != rb.m_isDir)
        return ra.m_isDir ? -1 : 1;
    if (ra.m_size != rb.m_size)
        return ra.m_size < rb.m_size ? -1 : 1;
    return ComparePathRecords(ra, rb);
}

int CompareSizeDesc(CFileData** a, CFileData** b)
{
    const CFileData& ra = **a;
    const CFileData& rb = **b;
    if (ra.m_isDir != rb.m_isDir)
        return ra.m_isDir ? -1 : 1;
    if (ra.m_size != rb.m_size)
        return ra.m_size > rb.m_size ? -1 : 1;
    return ComparePathRecords(ra, rb);
}

CFileDataArray::CMPFUNC GetSortFunction(SortKind kind, bool ascending)
{
    switch (kind)
    {
    case SORT_KIND_PATH:
        return ascending ? ComparePath : ComparePathDesc;
    case SORT_KIND_DATE:
        return ascending ? CompareDate : CompareDateDesc;
    case SORT_KIND_SIZE:
    default:
        return ascending ? CompareSize : CompareSizeDesc;
    }
}

CFileDataArray::CMPFUNC GetGroupComparator(SortOrder order)
{
    // "Size - Descending": groups and members stay in the order found.
    return order == SORT_SIZE_DESC ? nullptr : ComparatorOf(order);
}

CMatchResult MatchDuplicates(CFileDataArray& files, MatchAlgorithm algorithm, SortOrder order,
                             CProgressSink* progress, bool* cancel, bool digests)
{
    CMatchResult result;
    bool localCancel = false;
    if (!cancel)
        cancel = &localCancel;

    // Largest first, equal sizes in path order.
    SortRecords(files.Items(), SORT_SIZE_DESC);
    DigestMode::SetForAlgorithm(algorithm);
    Matcher matcher(files.Items(), algorithm == MATCH_MD5, digests, order, progress, cancel);
    matcher.Run(result);
    return result;
}

namespace
{
// The catalog's plural rules take an unsigned int; beyond that only the last
// digits matter to any language's rule.
unsigned PluralCount(uint64_t count)
{
    return count < 1000000000u ? static_cast<unsigned>(count)
                               : 1000000000u + static_cast<unsigned>(count % 1000000u);
}
} // namespace

void OrderGroupMembers(std::vector<std::unique_ptr<CFileData>>& members, SortOrder order)
{
    if (order != SORT_SIZE_DESC)
        SortRecords(members, order);
    // The files to keep lead, in the group's order among themselves.
    std::stable_partition(members.begin(), members.end(),
                          [](const std::unique_ptr<CFileData>& record) { return record->m_reference; });
}

wxString FormatFoundText(uint64_t count, uint64_t bytes)
{
    const unsigned n = PluralCount(count);
    wxString text = wxPLURAL("Found <NUM_DUPS> duplicate file, <DUP_BYTES>",
                             "Found <NUM_DUPS> duplicate files, <DUP_BYTES>", n);
    text.Replace("<NUM_DUPS>", FormatCount(count));
    ReplaceSizePlaceholder(text, "<DUP_BYTES>", bytes);
    return text;
}

wxString FormatSearchStatusText(const CMatchResult& result)
{
    wxString text = FormatFoundText(result.duplicateCount, result.duplicateBytes);
    if (result.referenceOnlyGroups == 0)
        return text;
    wxString more =
        wxPLURAL("<NUM_GROUPS> group only in reference folders",
                 "<NUM_GROUPS> groups only in reference folders", PluralCount(result.referenceOnlyGroups));
    more.Replace("<NUM_GROUPS>", FormatCount(result.referenceOnlyGroups));
    return text + wxS(", ") + more;
}
