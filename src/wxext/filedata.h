#ifndef KESTRINE_WXEXT_FILEDATA_H
#define KESTRINE_WXEXT_FILEDATA_H

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>
#include <time.h>

#include "engine/maskrules.h"
#include "engine/scanfilter.h"

class CProgressSink;

// Attribute bits of a record. The values are stored in the settings (the
// filter's masks), so they never change.
enum : uint32_t
{
    FILE_ATTR_READONLY = 0x01,
    FILE_ATTR_HIDDEN = 0x02,
    FILE_ATTR_SYSTEM = 0x04,
    FILE_ATTR_DIRECTORY = 0x10,
    FILE_ATTR_ARCHIVE = 0x20,
    FILE_ATTR_ALL = 0x37
};

// Which digests ComputeDigests produces. One setting for the whole process;
// the matcher sets it at the start of every run.
class DigestMode
{
public:
    static void Set(bool byteSum, bool crc32, bool md5);
    // 0 = "CRC32 and Checksum" (byte sum and CRC-32), anything else = MD5.
    static void SetForAlgorithm(int matchAlgorithm);
    static bool ByteSum() { return s_byteSum; }
    static bool Crc32() { return s_crc32; }
    static bool Md5() { return s_md5; }

private:
    static bool s_byteSum;
    static bool s_crc32;
    static bool s_md5;
};

typedef std::array<unsigned char, 16> CMd5Digest;

// What the directory listing tells about one file: the Linux counterpart of
// a platform directory entry.
struct CFileEntry
{
    uint32_t attributes = 0;
    struct timespec modTime = {0, 0}; // UTC, as stat reports it
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Converts a file time (UTC) into a wxDateTime with millisecond precision.
// wxDateTime keeps UTC internally and shows local time when formatted.
void ConvertFileTimeToWx(wxDateTime* out, const struct timespec& fileTime);

// File names on Linux are bytes; wxString holds characters. These two
// conversions are lossless: bytes that are not valid UTF-8 become characters
// of a private-use range and turn back into the same bytes.
wxString FileNameFromBytes(const char* bytes, size_t len);
wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameToBytes(const wxString& name);
// Makes the toolkit's own file-name conversion (wxConvFileName, used by
// wxFile, wxRemoveFile, wxFileName...) the lossless one above, so that every
// recorded path can be opened, copied and deleted through the toolkit.
// Called by the scan; safe to call any number of times.
void InstallLosslessFileNameConversion();

// One pass over a file: byte sum and/or CRC-32 (either output may be null).
bool SumAndCrcPass(const wxString& path, uint32_t* sum, uint32_t* crc);
// One pass over a file: its MD5 digest, or null when it cannot be read.
std::unique_ptr<CMd5Digest> Md5Pass(const wxString& path);

// One scanned file.
class CFileData
{
public:
    CFileData(const wxString& path, const CFileEntry& entry);
    virtual ~CFileData();

    CFileData(const CFileData&) = delete;
    CFileData& operator=(const CFileData&) = delete;

    virtual wxString GetFullPath() const { return m_path; }
    virtual wxString GetRelativePath() const { return m_path.Mid(m_startDirLen); }
    virtual wxString GetPathTail() const { return m_path.Mid(m_lastSepPos); }
    virtual wxString GetStartDir() const { return m_path.Left(m_startDirLen); }
    // Computes the digests DigestMode asks for; true when the record can take
    // part in matching.
    virtual bool ComputeDigests();

    bool m_writable;
    bool m_isDir;
    wxDateTime m_modTime;
    uint64_t m_size;
    int32_t m_startDirLen;
    int32_t m_lastSepPos;
    uint32_t m_byteSum;
    uint32_t m_crc32;
    uint32_t m_attributes;
    std::unique_ptr<CMd5Digest> m_md5;
    wxString m_path;
    // Two records with the same device and inode are two names of one file.
    // An inode of 0 means "unknown" and never equals another record's.
    uint64_t m_device;
    uint64_t m_inode;

    bool IsSameFileAs(const CFileData& other) const
    {
        return m_inode != 0 && m_inode == other.m_inode && m_device == other.m_device;
    }
};

// Non-owning array of records.
class CFileDataArray
{
public:
    typedef int (*CMPFUNC)(CFileData** a, CFileData** b);

    CFileDataArray() = default;
    CFileDataArray(const CFileDataArray&) = default;
    CFileDataArray& operator=(const CFileDataArray&) = default;
    virtual ~CFileDataArray() = default;

    void Add(CFileData* item) { m_items.push_back(item); }
    void Insert(CFileData* item, size_t index) { m_items.insert(m_items.begin() + index, item); }
    CFileData* Item(size_t index) const { return m_items[index]; }
    CFileData* operator[](size_t index) const { return m_items[index]; }
    CFileData* Last() const { return m_items.back(); }
    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    void RemoveAt(size_t index, size_t count = 1)
    {
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    // Index of a record, or wxNOT_FOUND.
    int Index(const CFileData* item) const;
    // Forgets every record (deletes none).
    void Clear() { m_items.clear(); }
    void Reserve(size_t n) { m_items.reserve(n); }
    // Stable sort: records the comparator calls equal keep their order.
    void Sort(CMPFUNC compare);

    std::vector<CFileData*>& Items() { return m_items; }
    const std::vector<CFileData*>& Items() const { return m_items; }
    std::vector<CFileData*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CFileData*>::const_iterator end() const { return m_items.end(); }

protected:
    std::vector<CFileData*> m_items;
};

// The records of one search; deletes every record it still holds.
class CFileArray : public CFileDataArray
{
public:
    CFileArray() = default;
    CFileArray(const CFileArray&) = delete;
    CFileArray& operator=(const CFileArray&) = delete;
    // Moving hands the records over; the source is left empty.
    CFileArray(CFileArray&& other) noexcept { m_items.swap(other.m_items); }
    CFileArray& operator=(CFileArray&& other) noexcept
    {
        if (this != &other)
        {
            DeleteAll();
            m_items.swap(other.m_items);
        }
        return *this;
    }
    virtual ~CFileArray();
    // Deletes every record and empties the array.
    void DeleteAll();
};

// Walks start directories into a file list, applying the rules of the mask
// text and the scan filter. Symbolic links are never followed, only regular
// files become records, and folders of pseudo file systems are not entered.
class CDirFileDataTraverser : public wxDirTraverser
{
public:
    CDirFileDataTraverser(CFileDataArray& files, const wxString& fileMask, const CScanFilter& filter,
                          bool recursive, CProgressSink* progress, bool* cancel);
    virtual ~CDirFileDataTraverser();

    virtual wxDirTraverseResult OnFile(const wxString& path) wxOVERRIDE;
    virtual wxDirTraverseResult OnDir(const wxString& path) wxOVERRIDE;
    virtual wxDirTraverseResult OnOpenError(const wxString& path) wxOVERRIDE;

    // Number of files met below the start directory.
    uint64_t TraverseDir(const wxString& startDir);
    // directory ends with a separator.
    uint64_t GetFileNames(const wxString& directory);
    wxString GetProgressText() const;

    uint64_t GetFilesSeen() const { return m_filesSeen; }
    uint64_t GetDirCount() const { return m_dirCount; }

    // Attribute bits of a file for the user who runs the program.
    struct Identity
    {
        uid_t euid = 0;
        std::vector<gid_t> groups; // effective and supplementary groups
    };
    static Identity CurrentIdentity();
    static uint32_t DeriveAttributes(mode_t mode, uid_t owner, gid_t group, const wxString& name,
                                     const Identity& who);
    // True for the file system types that hold no user files (proc, sysfs...).
    static bool IsPseudoFileSystemType(unsigned long fsType);

private:
    bool ReportProgress();
    bool IsPseudoDevice(uint64_t device, const std::string& bytePath);
    void UpdateRelativeDir();

    bool m_recursive;
    wxString m_curDir;
    wxString m_startDir;
    uint64_t m_filesSeen;
    uint64_t m_dirCount;
    CFileDataArray& m_files;
    CScanFilter m_filter;
    bool m_filterActive;
    CMaskRules m_rules;
    CProgressSink* m_progress;
    bool* m_cancel;
    const CFileEntry* m_entry;

    // Linux specifics: who runs the scan, which devices are pseudo file
    // systems, and the relative directory of m_curDir in rule form.
    Identity m_identity;
    std::vector<std::pair<uint64_t, bool>> m_deviceKinds;
    wxString m_relDir;
    wxString m_relDirOf;
    uint64_t m_curDevice;
};

#endif
