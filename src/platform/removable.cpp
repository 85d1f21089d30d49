/*
 * Decides whether a path lies on removable media. IsOnRemovableDrive resolves the path and accepts
 * anything below /media or /run/media at once; otherwise it reads /proc/self/mountinfo,
 * FindMountOf picks the mount holding the path, and IsMountDeviceRemovable looks that mount's
 * device up under sysfs, by its major:minor number or else by its /dev source name, and reads the
 * removable flag of the disk.
 */
#include "platform/removable.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace
{
bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// Mount points escape blanks, tabs, line feeds and backslashes as \ooo.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i)
    {
        // A backslash counts only with three octal digits after it: "My\040Disk" becomes "My
        // Disk", since octal 040 is 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3]))
        {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        }
        else
        {
            out += field[i];
        }
    }
    return out;
}

bool IsSameOrBelow(const std::string& path, const std::string& dir)
{
    // The root holds every absolute path; elsewhere the prefix must end at a slash or the path's
    // end, so "/mediax" is not below "/media".
    if (dir == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string ReadFirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool FileExists(const std::string& file)
{
    struct stat st;
    return ::stat(file.c_str(), &st) == 0;
}

std::string RealPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The removable flag of a block device's sysfs folder, looking at the disk
// when the folder is one of its partitions.
bool DeviceFolderRemovable(const std::string& folder)
{
    // The sysfs entries are symbolic links; only the resolved folder makes "/.." reach the disk
    // that holds a partition.
    const std::string dir = RealPath(folder);
    if (dir.empty())
        return false;
    if (FileExists(dir + "/partition"))
        return ReadFirstLine(dir + "/../removable") == "1";
    return ReadFirstLine(dir + "/removable") == "1";
}
} // namespace

bool FindMountOf(const std::string& mountinfo, const std::string& path, MountEntry* entry)
{
    std::istringstream lines(mountinfo);
    std::string line;
    bool found = false;
    size_t bestLength = 0;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::vector<std::string> f;
        std::string field;
        while (fields >> field)
            f.push_back(field);
        // id parent major:minor root mount-point options [optional...] - type source super-options
        if (f.size() < 7)
            continue;
        // The optional fields vary in number, so the "-" separator is searched for from the
        // seventh field; the type follows it and the source comes second after it.
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (dash + 2 >= f.size())
            continue;
        const std::string mountPoint = Unescape(f[4]);
        // Only a shorter mount point is skipped: an equally long one that also holds the path is
        // the same mount point, so the later line replaces the earlier.
        if (!IsSameOrBelow(path, mountPoint) || (found && mountPoint.size() < bestLength))
            continue;
        found = true;
        bestLength = mountPoint.size();
        if (entry)
        {
            entry->mountPoint = mountPoint;
            entry->majorMinor = f[2];
            entry->source = Unescape(f[dash + 2]);
        }
    }
    return found;
}

bool IsBelowRemovableMediaFolder(const std::string& path)
{
    // The folders themselves are excluded: "/media/stick" counts, "/media" does not.
    return (IsSameOrBelow(path, "/media") && path != "/media") ||
           (IsSameOrBelow(path, "/run/media") && path != "/run/media");
}

bool IsMountDeviceRemovable(const std::string& sysRoot, const MountEntry& entry)
{
    const std::string byNumber = sysRoot + "/dev/block/" + entry.majorMinor;
    if (FileExists(byNumber))
        return DeviceFolderRemovable(byNumber);
    // Some file systems (btrfs) report a device number of their own: the
    // source device names the disk instead.
    if (entry.source.compare(0, 5, "/dev/") != 0)
        return false;
    // The source may be a link such as a by-uuid name; unresolvable, its own last part is used, so
    // "/dev/sdb1" looks up class/block/sdb1.
    std::string device = RealPath(entry.source);
    if (device.empty())
        device = entry.source;
    const std::string name = device.substr(device.find_last_of('/') + 1);
    return !name.empty() && DeviceFolderRemovable(sysRoot + "/class/block/" + name);
}

bool IsOnRemovableDrive(const wxString& path)
{
    std::string p(path.fn_str());
    // Relative or empty paths cannot be matched against mount points.
    if (p.empty() || p[0] != '/')
        return false;
    const std::string resolved = RealPath(p);
    // A path that does not resolve (not existing yet) is matched as given.
    if (!resolved.empty())
        p = resolved;
    if (IsBelowRemovableMediaFolder(p))
        return true;

    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    MountEntry entry;
    if (!FindMountOf(text.str(), p, &entry))
        return false;
    return IsBelowRemovableMediaFolder(entry.mountPoint) || IsMountDeviceRemovable("/sys", entry);
}
