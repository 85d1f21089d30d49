// What the byte-for-byte proof before each delete costs: pairs of identical
// photo-sized files, each compared with its copy as a delete of duplicates
// would, side by side with `cmp -s` of the same pairs (the cheapest proof a
// careful user would run by hand). Prints the bytes read per byte that would
// be deleted, the time of each and their ratio. The files are written first;
// they are mostly in the page cache then, so the times are those of a warm
// cache; the rounds alternate so that neither side gets a cache the other
// warmed.
//
//   bench_proof_bench [files [bytes-per-file [folder]]]
#include "engine/filecompare.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double CpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

bool WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}
// `cmp -s a b`: true when it says the files are equal.
bool CmpSaysEqual(const std::string& a, const std::string& b)
{
    const char* argv[] = {"cmp", "-s", a.c_str(), b.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "cmp", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 3 * 1024 * 1024;
    std::string folder = argc > 3 ? argv[3] : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    folder += "/kestrine-proof-XXXXXX";
    if (!::mkdtemp(&folder[0]))
    {
        std::perror("mkdtemp");
        return 1;
    }

    // One random buffer; each pair differs from the others in its first bytes.
    std::mt19937_64 random(42);
    std::vector<char> bytes(size);
    for (char& c : bytes)
        c = static_cast<char>(random());
    for (size_t i = 0; i < files; ++i)
    {
        const std::string n = std::to_string(i);
        std::copy(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(std::min(n.size(), bytes.size())),
                  bytes.begin());
        if (!WriteFile(folder + "/a" + n, bytes) || !WriteFile(folder + "/b" + n, bytes))
        {
            std::perror("write");
            return 1;
        }
    }

    // Rounds alternate: the proof, then cmp, three times each.
    const int rounds = 3;
    uint64_t read = 0, deleted = 0;
    size_t identical = 0, cmpEqual = 0;
    std::vector<double> proofWall, proofCpu, cmpWall;
    for (int round = 0; round < rounds; ++round)
    {
        read = deleted = 0;
        identical = 0;
        auto start = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        for (size_t i = 0; i < files; ++i)
        {
            const std::string n = std::to_string(i);
            const ContentComparison r = CompareFileContents(folder + "/a" + n, folder + "/b" + n);
            read += r.bytesRead;
            deleted += size;
            identical += r.match == ContentMatch::Identical;
        }
        proofWall.push_back(Seconds(start));
        proofCpu.push_back(CpuSeconds() - cpu);

        cmpEqual = 0;
        start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < files; ++i)
        {
            const std::string n = std::to_string(i);
            cmpEqual += CmpSaysEqual(folder + "/a" + n, folder + "/b" + n);
        }
        cmpWall.push_back(Seconds(start));
    }
    const double wall = Median(proofWall), cmpTime = Median(cmpWall);
    std::printf("%zu pairs of %zu bytes: %zu identical (cmp: %zu)\n", files, size, identical, cmpEqual);
    std::printf("bytes read per byte deleted: %.2f\n", deleted ? static_cast<double>(read) / deleted : 0.0);
    std::printf("proof: %.2f s wall, %.2f s processor (%.0f MB/s read); median of %d rounds\n", wall,
                Median(proofCpu), wall > 0 ? read / wall / 1e6 : 0.0, rounds);
    std::printf("cmp -s of the same pairs: %.2f s wall\n", cmpTime);
    std::printf("proof / cmp: %.2f (goal: at most 1.30)\n", cmpTime > 0 ? wall / cmpTime : 0.0);

    for (size_t i = 0; i < files; ++i)
    {
        const std::string n = std::to_string(i);
        ::unlink((folder + "/a" + n).c_str());
        ::unlink((folder + "/b" + n).c_str());
    }
    ::rmdir(folder.c_str());
    return identical == files && cmpEqual == files ? 0 : 1;
}
