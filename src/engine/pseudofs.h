#ifndef KESTRINE_ENGINE_PSEUDOFS_H
#define KESTRINE_ENGINE_PSEUDOFS_H

#include <cstdint>
#include <utility>
#include <vector>

// Kernel file systems (proc, sysfs...) hold no user files; the scan does not
// enter them.

// True for such a file system type, as statfs reports it.
bool IsPseudoFileSystemType(unsigned long fsType);

// The devices of the mounted ones, each paired with true, from the mount
// table; devtmpfs reports the type of tmpfs to statfs, so only its mount
// table entry tells it apart.
std::vector<std::pair<uint64_t, bool>> PseudoDevicesFromMountTable();

#endif
