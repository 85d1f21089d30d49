/*
 * Gives each test its own folder, made with mkdtemp under a given base, else TMPDIR, else /tmp,
 * and removes it with everything in it when the ScratchDir is destroyed. Paths inside the folder
 * are built with operator/ or wx. The free functions write, read and inspect single files.
 */
#ifndef KESTRINE_TESTS_UNIT_SCRATCHDIR_H
#define KESTRINE_TESTS_UNIT_SCRATCHDIR_H

// A temporary folder for one test, removed with everything in it afterwards,
// plus the few file helpers the file operation tests share.
#include <wx/string.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

class ScratchDir
{
public:
    explicit ScratchDir(const std::string& under = std::string())
    {
        std::string base = under;
        if (base.empty())
        {
            const char* tmp = std::getenv("TMPDIR");
            // An empty TMPDIR counts as unset.
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = base + "/kestrine-test-XXXXXX";
        // mkdtemp rewrites the X's in place, so pattern becomes the folder's path; on failure
        // m_path stays empty and ok() returns false.
        if (::mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~ScratchDir()
    {
        if (!m_path.empty())
            RemoveTree(m_path);
    }
    // Not copyable, so only one object ever removes the folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    wxString wx(const std::string& name) const { return wxString::FromUTF8(m_path + "/" + name); }

    static void RemoveTree(const std::string& path)
    {
        struct stat st;
        // lstat does not follow links, so a link is unlinked itself and its target is left alone;
        // a path that does not exist is ignored.
        if (::lstat(path.c_str(), &st) != 0)
            return;
        if (S_ISDIR(st.st_mode))
        {
            ::chmod(path.c_str(), 0700);
            for (const std::string& name : List(path))
                RemoveTree(path + "/" + name);
            ::rmdir(path.c_str());
        }
        else
        {
            ::unlink(path.c_str());
        }
    }

    // The names in a folder, "." and ".." left out, sorted.
    static std::vector<std::string> List(const std::string& dir)
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str()))
        {
            while (dirent* e = ::readdir(d))
            {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(d);
        }
        // readdir returns names in no set order; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& content)
{
    // trunc drops any earlier content, and binary writes the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline mode_t ModeOf(const std::string& path)
{
    struct stat st;
    // stat follows links; only the permission and special bits are kept, and 0 means the path
    // could not be stat'ed.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

#endif
