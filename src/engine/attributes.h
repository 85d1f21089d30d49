#ifndef KESTRINE_ENGINE_ATTRIBUTES_H
#define KESTRINE_ENGINE_ATTRIBUTES_H

#include <cstdint>

// Attribute bits of a record, of the scan filter's masks and of the Filter
// page's boxes. The values are stored in the settings (the filter's masks),
// so they never change.
enum : uint32_t
{
    FILE_ATTR_READONLY = 0x01,
    FILE_ATTR_HIDDEN = 0x02,
    FILE_ATTR_SYSTEM = 0x04,
    FILE_ATTR_DIRECTORY = 0x10,
    FILE_ATTR_ARCHIVE = 0x20,
    // Every bit the program knows (0x37): as an ignore mask, "no attribute
    // test".
    FILE_ATTR_ALL =
        FILE_ATTR_READONLY | FILE_ATTR_HIDDEN | FILE_ATTR_SYSTEM | FILE_ATTR_DIRECTORY | FILE_ATTR_ARCHIVE
};

#endif
