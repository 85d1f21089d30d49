#ifndef KESTRINE_ENGINE_FILEDATA_H
#define KESTRINE_ENGINE_FILEDATA_H

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "engine/attributes.h"
#include "engine/matchoptions.h"

// Which digests ComputeDigests produces. One setting for the whole process;
// the matcher sets it at the start of every run, before it starts the digest
// helper threads (CDigestPrefetcher), which read it without a lock: it must
// not change while a prefetcher lives.
class DigestMode
{
public:
    static void Set(bool byteSum, bool crc32, bool md5);
    // "CRC32 and Checksum": byte sum and CRC-32; "MD5": MD5 only.
    static void SetForAlgorithm(MatchAlgorithm algorithm);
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
    struct timespec modTime = {0, 0};    // UTC, as stat reports it
    struct timespec changeTime = {0, 0}; // st_ctim; {0, 0}: not known
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Converts a file time (UTC) into a wxDateTime with millisecond precision.
// wxDateTime keeps UTC internally and shows local time when formatted.
// Times beyond what milliseconds in 64 bits hold saturate at the limits.
void ConvertFileTimeToWx(wxDateTime* out, const struct timespec& fileTime);
int64_t FileTimeToMilliseconds(const struct timespec& fileTime);
// Nanoseconds since the epoch, saturating at the limits of 64 bits.
int64_t FileTimeToNanoseconds(const struct timespec& fileTime);

// While one of these lives, the digest passes of its thread stop between
// chunks as soon as the flag turns true, report the file unreadable and store
// nothing: a helper thread must not keep reading a large file after its
// results are no longer wanted. poll, when given, is called between chunks
// too (it keeps its own pace); a false answer stops the pass the same way.
// That is how a window stays responsive, and can be cancelled, while one
// large file is hashed. A scope without a flag keeps the flag of the scope
// around it.
class CDigestAbortScope
{
public:
    explicit CDigestAbortScope(const std::atomic<bool>* flag, const std::function<bool()>* poll = nullptr);
    ~CDigestAbortScope();
    CDigestAbortScope(const CDigestAbortScope&) = delete;
    CDigestAbortScope& operator=(const CDigestAbortScope&) = delete;

private:
    const std::atomic<bool>* m_previous;
    const std::function<bool()>* m_previousPoll;
};

// A request to stop every digest pass of the process between chunks, on any
// thread; the matcher then ends as on Cancel. Safe to call from a signal
// handler (the command line's Ctrl+C). Reset before the next search.
void RequestDigestCancel();
void ResetDigestCancel();
bool DigestCancelRequested();
// The process-wide request, or the flag of this thread's scope, is set.
bool DigestAbortRequested();

// The errno of the last digest pass (or block check) of this thread that
// could not open its file; 0 when that pass read the file or was stopped.
int LastDigestError();

// The block check of matching: files of one size are first compared by a key
// of their first block and, beyond two blocks, their last block; equal
// contents always give equal keys, so only records whose keys meet are
// compared further. A key never decides a match.
const size_t kCheckBlockSize = 4096;

// Tests: sees every read of file content (block checks and digest passes)
// on every thread; null stops it. block: a read of the block check.
class CContentReadObserver
{
public:
    virtual ~CContentReadObserver() = default;
    virtual void OnContentRead(const char* pathBytes, uint64_t offset, size_t bytes, bool block) = 0;
};
void SetContentReadObserver(CContentReadObserver* observer);
// For the engine's other readers of file content: tells the observer of a
// read, and whether the pass of this thread is to stop now (as a digest pass
// stops between chunks).
void ReportContentRead(const char* pathBytes, uint64_t offset, size_t bytes, bool block);
bool ContentReadAborted();

// One pass over a file: byte sum and/or CRC-32 (either output may be null).
bool SumAndCrcPass(const wxString& path, uint32_t* sum, uint32_t* crc);
bool SumAndCrcPassBytes(const char* pathBytes, uint32_t* sum, uint32_t* crc);
// One pass over a file: its MD5 digest, or null when it cannot be read.
std::unique_ptr<CMd5Digest> Md5Pass(const wxString& path);
std::unique_ptr<CMd5Digest> Md5PassBytes(const char* pathBytes);

// The bytes of a path, zero-terminated, in one exact-size block: a record's
// path costs its bytes plus one pointer and a length.
class CPathBytes
{
public:
    explicit CPathBytes(const std::string& bytes)
        : m_data(new char[bytes.size() + 1]), m_size(static_cast<uint32_t>(bytes.size())), m_ascii(true)
    {
        std::memcpy(m_data.get(), bytes.c_str(), bytes.size() + 1);
        for (unsigned char c : bytes)
            m_ascii = m_ascii && c < 0x80;
    }
    const char* data() const { return m_data.get(); }
    const char* c_str() const { return m_data.get(); }
    size_t size() const { return m_size; }
    std::string str() const { return std::string(m_data.get(), m_size); }
    // Plain ASCII: bytes and characters coincide.
    bool IsAscii() const { return m_ascii; }

private:
    std::unique_ptr<char[]> m_data;
    uint32_t m_size;
    bool m_ascii;
};

// One scanned file.
//
// The path is kept as the file name bytes the system uses, not as wide
// characters: a search holds every file of a tree, and four bytes per
// character made the path the largest part of a record. The path views
// convert on demand; m_startDirLen and m_lastSepPos count characters of
// GetFullPath(), as everywhere else.
class CFileData
{
public:
    CFileData(const wxString& path, const CFileEntry& entry);
    // From the bytes of the path, as a directory listing gives them.
    struct FromBytes
    {
    };
    CFileData(FromBytes, const std::string& pathBytes, const CFileEntry& entry);
    virtual ~CFileData();

    CFileData(const CFileData&) = delete;
    CFileData& operator=(const CFileData&) = delete;

    virtual wxString GetFullPath() const;
    virtual wxString GetRelativePath() const;
    virtual wxString GetPathTail() const;
    virtual wxString GetStartDir() const;
    // Computes the digests DigestMode asks for; true when the record can take
    // part in matching.
    virtual bool ComputeDigests();
    // True when ComputeDigests would read nothing: the digests DigestMode
    // asks for are known.
    bool HasDigests() const;

    // The path as the system's bytes: what open() and friends want.
    const CPathBytes& GetPathBytes() const { return m_pathBytes; }
    // True when the path is plain ASCII, so bytes and characters coincide.
    bool IsAsciiPath() const { return m_pathBytes.IsAscii(); }

    bool IsSameFileAs(const CFileData& other) const
    {
        return m_inode != 0 && m_inode == other.m_inode && m_device == other.m_device;
    }

    // The fields are ordered so that a record has no padding (memory for a
    // million records counts).
    wxDateTime m_modTime;
    uint64_t m_size;
    int32_t m_startDirLen;
    int32_t m_lastSepPos;
    uint32_t m_byteSum;
    uint32_t m_crc32;
    uint32_t m_attributes;
    bool m_writable;
    bool m_isDir;
    // Found below a reference start path: compared, but never marked, moved
    // or deleted.
    bool m_reference;
    std::unique_ptr<CMd5Digest> m_md5;
    // Two records with the same device and inode are two names of one file.
    // An inode of 0 means "unknown" and never equals another record's.
    uint64_t m_device;
    uint64_t m_inode;
    // Both times to the nanosecond since the epoch (0: not known): the file
    // must still be the one the search saw when it is deleted, and no
    // program can set the change time back after writing to a file. One file
    // seen through two mounts has two device numbers but the same inode,
    // size and times.
    int64_t m_modTimeNs;
    int64_t m_changeTimeNs;

private:
    void Init(const CFileEntry& entry);

    CPathBytes m_pathBytes;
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

#endif
