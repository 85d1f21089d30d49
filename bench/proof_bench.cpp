// What the byte-for-byte proof before each delete costs: pairs of identical
// photo-sized files, each compared with its copy as a delete of duplicates
// would. Prints the bytes read per byte that would be deleted and the time
// of the comparisons. The files are written first; they are mostly in the
// page cache then, so the time is that of a warm cache (the note says so).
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

    uint64_t read = 0, deleted = 0;
    size_t identical = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    for (size_t i = 0; i < files; ++i)
    {
        const std::string n = std::to_string(i);
        const ContentComparison r = CompareFileContents(folder + "/a" + n, folder + "/b" + n);
        read += r.bytesRead;
        deleted += size;
        identical += r.match == ContentMatch::Identical;
    }
    const double wall = Seconds(start), used = CpuSeconds() - cpu;
    std::printf("%zu pairs of %zu bytes: %zu identical\n", files, size, identical);
    std::printf("bytes read per byte deleted: %.2f\n", deleted ? static_cast<double>(read) / deleted : 0.0);
    std::printf("time: %.2f s wall, %.2f s processor (%.0f MB/s read)\n", wall, used,
                wall > 0 ? read / wall / 1e6 : 0.0);

    for (size_t i = 0; i < files; ++i)
    {
        const std::string n = std::to_string(i);
        ::unlink((folder + "/a" + n).c_str());
        ::unlink((folder + "/b" + n).c_str());
    }
    ::rmdir(folder.c_str());
    return identical == files ? 0 : 1;
}
