#ifndef KESTRINE_ENGINE_SCANFILTER_H
#define KESTRINE_ENGINE_SCANFILTER_H

#include <wx/datetime.h>

#include <cstdint>

#include "engine/attributes.h"

class CFileData;
class wxConfigBase;

// The "Exclude Files" filter of a search: by modification date, size and
// attribute pattern, or with m_reverse the files inside those bounds.
class CScanFilter
{
public:
    CScanFilter();

    // False when the filter keeps every file, so the scan can skip it.
    bool IsActive() const;
    bool IsExcluded(const CFileData& record) const;
    // The same test on the record's fields.
    bool IsExcluded(const wxDateTime& modTime, uint64_t size, uint32_t attributes) const;

    // save = true writes the seven keys at the store's current group, false
    // reads them (absent keys leave their fields as they are).
    void Persist(wxConfigBase* config, bool save);

    // Back to the defaults.
    void Reset();

    wxDateTime m_minDate;   // excluded when modified before it; invalid = no bound
    wxDateTime m_maxDate;   // excluded when modified at or after it (midnight after the chosen day)
    uint64_t m_minSize;     // excluded when smaller; 0 = no bound
    uint64_t m_maxSize;     // excluded when larger; 0 = no bound
    bool m_reverse;         // exclude what lies inside the bounds instead
    uint32_t m_attrMask;    // attribute pattern of files to exclude
    uint32_t m_ignoreAttrs; // bits that take no part in the attribute test
};

#endif
