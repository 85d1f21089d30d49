#include "engine/pseudofs.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <linux/magic.h>
#include <sys/sysmacros.h>

namespace
{
// File system types that hold no user files: entering them reads kernel
// state (and /proc even contains files that never end).
const char* const kPseudoFsNames[] = {
    "proc",      "sysfs",       "devtmpfs", "devpts",    "cgroup",   "cgroup2",    "debugfs",
    "tracefs",   "securityfs",  "pstore",   "bpf",       "configfs", "fusectl",    "mqueue",
    "hugetlbfs", "binfmt_misc", "efivarfs", "selinuxfs", "nsfs",     "rpc_pipefs", "nfsd"};

bool IsPseudoFsName(const std::string& name)
{
    for (const char* pseudo : kPseudoFsNames)
    {
        if (name == pseudo)
            return true;
    }
    return false;
}
} // namespace

std::vector<std::pair<uint64_t, bool>> PseudoDevicesFromMountTable()
{
    std::vector<std::pair<uint64_t, bool>> devices;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, field;
        if (!(fields >> id >> parent >> majorMinor))
            continue;
        // The file system type follows the "-" separator field.
        while (fields >> field && field != "-")
        {
        }
        std::string fsType;
        if (!(fields >> fsType))
            continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) != 2)
            continue;
        if (IsPseudoFsName(fsType))
            devices.emplace_back(static_cast<uint64_t>(makedev(major, minor)), true);
    }
    return devices;
}

bool IsPseudoFileSystemType(unsigned long fsType)
{
    switch (fsType)
    {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0x19800202: // mqueue
    case HUGETLBFS_MAGIC:
    case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case NSFS_MAGIC:
    case 0x67596969: // rpc_pipefs
    case 0x6e667364: // nfsd
        return true;
    default:
        return false;
    }
}
