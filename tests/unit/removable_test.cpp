/*
 * Checks how removable drives are detected: finding the mount that holds a path in mountinfo text,
 * recognising folders below the media mount folders, and reading the removable flag through a fake
 * sysfs tree. FindMountOf takes the table as a string and IsMountDeviceRemovable takes the sysfs
 * root as an argument, so both run on prepared data. IsOnRemovableDrive is checked last, on the
 * running system.
 */
#include "platform/removable.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

namespace
{
// The lines follow the mountinfo layout: mount ids, major:minor, root, mount point, options, a
// dash, then type and source. The USB mount point writes its space as the octal escape \040,
// /mnt/data is mounted twice, and the last line has no fields, yet every lookup below must still
// succeed.
const char* const kMountInfo = "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                               "30 22 0:25 / /home rw,relatime shared:5 - btrfs /dev/sdz9 rw,subvol=/home\n"
                               "41 22 8:17 / /media/anna/USB\\040STICK rw,nosuid - vfat /dev/sdb1 rw\n"
                               "42 22 8:33 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
                               "43 42 8:49 / /mnt/data rw - ext4 /dev/sdd1 rw\n"
                               "44 22 0:50 / /mnt/data2 rw - tmpfs tmpfs rw\n"
                               "bad line\n";

// Creates each ancestor of path and then path itself, one component at a time, ignoring mkdir
// errors such as an existing folder. The search starts at index 1 so the leading slash gives no
// empty prefix, and the final pass, with npos, makes the whole path.
void MakeDir(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        ::mkdir(path.substr(0, pos).c_str(), 0755);
    }
}
} // namespace

TEST(Removable, FindsTheMountOfAPath)
{
    struct Case
    {
        std::string path;
        std::string mountPoint, majorMinor, source;
    } cases[] = {
        {"/etc/passwd", "/", "254:0", "/dev/vda"},
        {"/home", "/home", "0:25", "/dev/sdz9"},
        {"/home/anna/a.txt", "/home", "0:25", "/dev/sdz9"},
        {"/homely/a.txt", "/", "254:0", "/dev/vda"},
        {"/media/anna/USB STICK/x.jpg", "/media/anna/USB STICK", "8:17", "/dev/sdb1"},
        {"/media/anna/USB", "/", "254:0", "/dev/vda"},
        // mounted over: the later line holds the folder now
        {"/mnt/data/f", "/mnt/data", "8:49", "/dev/sdd1"},
        {"/mnt/data2/f", "/mnt/data2", "0:50", "tmpfs"},
    };
    // /homely shows that a mount point matches only at a component boundary, and the USB path cut
    // before its space shows that the escape is decoded before comparing.
    for (const Case& c : cases)
    {
        MountEntry e;
        ASSERT_TRUE(FindMountOf(kMountInfo, c.path, &e)) << c.path;
        EXPECT_EQ(e.mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(e.majorMinor, c.majorMinor) << c.path;
        EXPECT_EQ(e.source, c.source) << c.path;
    }
    // An empty table, or one where no mount covers /etc, gives no match.
    EXPECT_FALSE(FindMountOf("", "/etc", nullptr));
    EXPECT_FALSE(FindMountOf("1 0 8:1 / /boot rw - ext4 /dev/sda1 rw\n", "/etc", nullptr));
}

TEST(Removable, MediaFolders)
{
    // Only paths strictly below a media folder count, and the folder name must match a whole
    // component.
    const std::pair<const char*, bool> cases[] = {
        {"/media/anna/STICK/a", true}, {"/run/media/anna/CARD", true}, {"/media", false},
        {"/run/media", false},         {"/mediafiles/a", false},       {"/home/anna/media/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBelowRemovableMediaFolder(c.first), c.second) << c.first;
}

// A fake /sys: a removable disk sdb with partition sdb1, a fixed disk sda with
// partition sda1, and a whole-disk file system on removable sde.
TEST(Removable, ReadsTheRemovableFlagOfTheDisk)
{
    // Links under dev/block are named major:minor and point, relative to the link, at a disk or
    // partition folder; each partition folder sits inside its disk's folder, which holds the
    // removable flag.
    ScratchDir sys;
    ASSERT_TRUE(sys.ok());
    const std::string s = sys.path();
    MakeDir(s + "/devices/pci/usb/block/sdb/sdb1");
    MakeDir(s + "/devices/pci/ata/block/sda/sda1");
    MakeDir(s + "/devices/pci/usb2/block/sde");
    MakeDir(s + "/dev/block");
    MakeDir(s + "/class/block");
    WriteFile(s + "/devices/pci/usb/block/sdb/removable", "1\n");
    WriteFile(s + "/devices/pci/usb/block/sdb/sdb1/partition", "1\n");
    WriteFile(s + "/devices/pci/ata/block/sda/removable", "0\n");
    WriteFile(s + "/devices/pci/ata/block/sda/sda1/partition", "1\n");
    WriteFile(s + "/devices/pci/usb2/block/sde/removable", "1\n");
    ASSERT_EQ(0, ::symlink("../../devices/pci/usb/block/sdb/sdb1", (s + "/dev/block/8:17").c_str()));
    ASSERT_EQ(0, ::symlink("../../devices/pci/ata/block/sda/sda1", (s + "/dev/block/8:1").c_str()));
    ASSERT_EQ(0, ::symlink("../../devices/pci/usb2/block/sde", (s + "/dev/block/8:64").c_str()));
    ASSERT_EQ(0, ::symlink("../../devices/pci/usb/block/sdb/sdb1", (s + "/class/block/sdb1").c_str()));

    // 8:17 reaches sdb1, whose disk is removable; 8:64 is a whole disk with its own flag; 0:44 has
    // no dev/block link, so only class/block/sdb1 leads to sdb; tmpfs and 8:99 give false.
    struct Case
    {
        MountEntry entry;
        bool removable;
    } cases[] = {
        {{"/mnt/stick", "8:17", "/dev/sdb1"}, true},
        {{"/", "8:1", "/dev/sda1"}, false},
        {{"/mnt/whole", "8:64", "/dev/sde"}, true},
        // a file system with a device number of its own: found by its source
        {{"/mnt/btrfs", "0:44", "/dev/sdb1"}, true},
        {{"/mnt/ram", "0:45", "tmpfs"}, false},
        {{"/mnt/gone", "8:99", "/dev/sdq1"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMountDeviceRemovable(s, c.entry), c.removable) << c.entry.mountPoint;
}

TEST(Removable, LiveSystem)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    EXPECT_FALSE(IsOnRemovableDrive(wxS("relative/path")));
    EXPECT_FALSE(IsOnRemovableDrive(wxString()));
    // The scratch folder and /proc lie on fixed or virtual file systems on a
    // test machine.
    EXPECT_FALSE(IsOnRemovableDrive(wxString::FromUTF8(dir.path())));
    EXPECT_FALSE(IsOnRemovableDrive(wxS("/proc/version")));
    // This path need not exist: lying below a media folder is enough.
    EXPECT_TRUE(IsOnRemovableDrive(wxS("/media/somebody/STICK/a.jpg")));
}
