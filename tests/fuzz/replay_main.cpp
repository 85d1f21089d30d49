// Replays fuzz inputs without libFuzzer: every file named on the command line,
// or every file inside a folder named there, goes once through the harness.
// Built with any compiler, so the sanitizer build replays the seed corpus and
// the known reproducers as an ordinary test.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
int ReplayFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    int failures = 0, replayed = 0;
    for (int i = 1; i < argc; ++i)
    {
        struct stat st;
        if (stat(argv[i], &st) == 0 && S_ISDIR(st.st_mode))
        {
            DIR* dir = opendir(argv[i]);
            std::vector<std::string> names;
            while (dirent* e = dir ? readdir(dir) : nullptr)
            {
                if (e->d_name[0] != '.')
                    names.push_back(std::string(argv[i]) + "/" + e->d_name);
            }
            if (dir)
                closedir(dir);
            for (const std::string& name : names)
            {
                failures += ReplayFile(name);
                ++replayed;
            }
        }
        else
        {
            failures += ReplayFile(argv[i]);
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return failures == 0 && replayed > 0 ? 0 : 1;
}
