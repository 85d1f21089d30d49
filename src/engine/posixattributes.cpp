#include "engine/posixattributes.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/attributes.h"

CUserIdentity CurrentIdentity()
{
    CUserIdentity who;
    who.euid = geteuid();
    who.groups.push_back(getegid());
    const int n = getgroups(0, nullptr);
    if (n > 0)
    {
        std::vector<gid_t> groups(static_cast<size_t>(n));
        const int got = getgroups(n, groups.data());
        if (got > 0)
            who.groups.insert(who.groups.end(), groups.begin(), groups.begin() + got);
    }
    return who;
}

uint32_t DeriveAttributes(mode_t mode, uid_t owner, gid_t group, const wxString& name,
                          const CUserIdentity& who)
{
    uint32_t attrs = S_ISDIR(mode) ? FILE_ATTR_DIRECTORY : FILE_ATTR_ARCHIVE;
    if (!name.empty() && name[0] == '.')
        attrs |= FILE_ATTR_HIDDEN;
    if (owner == 0 && who.euid != 0)
        attrs |= FILE_ATTR_SYSTEM;
    // The permission classes are exclusive: the owner's bits decide for the
    // owner even when the group or others could write. Root writes anything.
    bool writable;
    if (who.euid == 0)
        writable = true;
    else if (owner == who.euid)
        writable = (mode & S_IWUSR) != 0;
    else if (std::find(who.groups.begin(), who.groups.end(), group) != who.groups.end())
        writable = (mode & S_IWGRP) != 0;
    else
        writable = (mode & S_IWOTH) != 0;
    if (!writable)
        attrs |= FILE_ATTR_READONLY;
    return attrs;
}
