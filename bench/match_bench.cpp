// Micro-benchmark of the matching alone: 1,000,000 records, half of them
// duplicates of the other half, with digests already computed so that no
// file is read. Prints the time of each matching run.
//
//   bench_match_bench [records [run]]
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "engine/duplicates.h"

namespace
{
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The digest of a made-up content: any 16 bytes that differ per content.
void FillDigests(CFileData& r, uint64_t content)
{
    r.m_md5.reset(new CMd5Digest());
    uint64_t x = content * 0x9E3779B97F4A7C15ull + 1;
    for (int i = 0; i < 16; ++i)
    {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        (*r.m_md5)[i] = static_cast<unsigned char>(x >> 56);
    }
    r.m_crc32 = static_cast<uint32_t>(x) | 1u;
    r.m_byteSum = static_cast<uint32_t>(x >> 32) | 1u;
}
// Processor time of this process: the figure that other programs running
// on the machine at the same time disturb least.
double CpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    const size_t records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const size_t contents = records / 2;
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;

    auto start = std::chrono::steady_clock::now();
    std::mt19937_64 rng(20261213);
    // Sizes spread like a home folder's: many small, some large; distinct
    // contents often share a size, so digests decide.
    std::vector<uint64_t> sizes(contents);
    for (auto& s : sizes)
        s = rng() % (1u << (4 + rng() % 20));
    // Every content twice, the two copies anywhere in the tree.
    std::vector<size_t> contentOf(records);
    for (size_t i = 0; i < records; ++i)
        contentOf[i] = i % contents;
    std::shuffle(contentOf.begin(), contentOf.end(), rng);
    // Records are made in the order a scan makes them: folder by folder.
    CFileArray all;
    all.Reserve(records);
    const wxString start0 = "/bench";
    const size_t perDir = std::max<size_t>(1, records / 20000);
    for (size_t i = 0; i < records; ++i)
    {
        const size_t content = contentOf[i];
        CFileEntry entry;
        entry.attributes = 0x20;
        entry.size = sizes[content];
        entry.modTime.tv_sec = 1600000000 + static_cast<time_t>(rng() % 100000000);
        entry.device = 1;
        entry.inode = i + 1;
        const size_t dir = i / perDir;
        const wxString path = wxString::Format("/bench/d%03zu/s%02zu/file%07zu.dat", dir / 20, dir % 20, i);
        CFileData* r = new CFileData(path, entry);
        r->m_startDirLen = static_cast<int32_t>(start0.length());
        FillDigests(*r, content);
        all.Add(r);
    }
    std::printf("built %zu records in %.2f s\n", records, Seconds(start));

    struct Run
    {
        const char* name;
        MatchAlgorithm algorithm;
        SortOrder sortOrder;
    };
    const Run runs[] = {
        {"MD5, path ascending", MATCH_MD5, SORT_PATH_ASC},
        {"MD5, size descending (as found)", MATCH_MD5, SORT_SIZE_DESC},
        {"CRC32 and Checksum, date descending", MATCH_CRC32, SORT_DATE_DESC},
    };
    int status = 0;
    for (const Run& run : runs)
    {
        if (only >= 0 && &run != &runs[only])
            continue;
        CFileDataArray list = all;
        bool cancel = false;
        start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        CMatchResult result = MatchDuplicates(list, run.algorithm, run.sortOrder, nullptr, &cancel);
        const double t = Seconds(start);
        const double cpu = CpuSeconds() - cpu0;
        std::printf("%-38s wall %5.2f s  cpu %5.2f s  groups %zu  duplicates %llu  left %zu\n", run.name, t,
                    cpu, result.groups.size(), static_cast<unsigned long long>(result.duplicateCount),
                    list.GetCount());
        if (result.duplicateCount != records - contents)
            status = 1; // every record of the second half is a duplicate
        // The records belong to `all`, used by the next run: the groups
        // let go of them unharmed.
        for (CDuplicateGroup& group : result.groups)
        {
            for (std::unique_ptr<CFileData>& member : group.members)
                (void)member.release();
        }
    }
    return status;
}
