#include "engine/filedata.h"

#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/filenames.h"
#include "engine/longpath.h"

bool DigestMode::s_byteSum = false;
bool DigestMode::s_crc32 = false;
bool DigestMode::s_md5 = true;

void DigestMode::Set(bool byteSum, bool crc32, bool md5)
{
    s_byteSum = byteSum;
    s_crc32 = crc32;
    s_md5 = md5;
}

void DigestMode::SetForAlgorithm(MatchAlgorithm algorithm)
{
    if (algorithm == MATCH_CRC32)
        Set(true, true, false);
    else
        Set(false, false, true);
}

void ConvertFileTimeToWx(wxDateTime* out, const struct timespec& fileTime)
{
    *out = wxDateTime(wxLongLong(FileTimeToMilliseconds(fileTime)));
}

int64_t FileTimeToMilliseconds(const struct timespec& fileTime)
{
    // File systems store 64-bit seconds, more than 64-bit milliseconds hold:
    // such times saturate. The lowest value stays free, as the toolkit
    // takes it for "no date".
    const int64_t lowest = INT64_MIN + 1;
    const int64_t highest = INT64_MAX;
    const int64_t sec = static_cast<int64_t>(fileTime.tv_sec);
    const int64_t subMs = static_cast<int64_t>(fileTime.tv_nsec) / 1000000;
    int64_t ms;
    if (__builtin_mul_overflow(sec, int64_t(1000), &ms))
        return sec < 0 ? lowest : highest;
    if (__builtin_add_overflow(ms, subMs, &ms))
        return subMs < 0 ? lowest : highest;
    return ms < lowest ? lowest : ms;
}

int64_t FileTimeToNanoseconds(const struct timespec& fileTime)
{
    const int64_t sec = static_cast<int64_t>(fileTime.tv_sec);
    int64_t ns;
    if (__builtin_mul_overflow(sec, int64_t(1000000000), &ns) ||
        __builtin_add_overflow(ns, static_cast<int64_t>(fileTime.tv_nsec), &ns))
        return sec < 0 ? INT64_MIN : INT64_MAX;
    return ns;
}

// ---------------------------------------------------------------------------
// Digest passes

namespace
{
// Chunk size of every content read; one buffer per thread serves all passes.
const size_t kReadChunk = 64000;

unsigned char* ReadBuffer()
{
    static thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadChunk]);
    return buffer.get();
}

// Set on helper threads: a pass stops between chunks once it turns true.
thread_local const std::atomic<bool>* t_abortFlag = nullptr;

thread_local const std::function<bool()>* t_poll = nullptr;
thread_local int t_lastDigestError = 0;

// Lock-free, so a signal handler may set it.
std::atomic<bool> s_cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the cancel request is set from a signal handler");

bool Aborted()
{
    return (t_abortFlag && t_abortFlag->load(std::memory_order_relaxed)) ||
           s_cancelRequested.load(std::memory_order_relaxed) || (t_poll && !(*t_poll)());
}

std::atomic<CContentReadObserver*> s_readObserver{nullptr};

void ReportRead(const char* path, uint64_t offset, size_t bytes, bool block)
{
    if (CContentReadObserver* observer = s_readObserver.load(std::memory_order_acquire))
        observer->OnContentRead(path, offset, bytes, block);
}

// An open file of a digest pass. Only regular files: a name that has become
// a FIFO or a device since the scan must not block or be read.
class CContentReader
{
public:
    explicit CContentReader(const char* bytes) : m_path(bytes), m_fd(open(bytes, kFlags))
    {
        // A file below a path longer than PATH_MAX is opened piece by piece.
        if (m_fd < 0 && errno == ENAMETOOLONG)
            m_fd = OpenLongPath(AT_FDCWD, bytes, kFlags);
        t_lastDigestError = m_fd < 0 ? errno : 0;
        struct stat st;
        if (m_fd >= 0 && (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)))
        {
            close(m_fd);
            m_fd = -1;
        }
        else if (m_fd >= 0)
            m_expected = static_cast<uint64_t>(st.st_size);
    }
    ~CContentReader()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CContentReader(const CContentReader&) = delete;
    CContentReader& operator=(const CContentReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // Up to `bytes` bytes from `offset` on (fewer only at the end of the
    // file or on an error); no effect on Next.
    size_t ReadAt(unsigned char* buffer, size_t bytes, uint64_t offset)
    {
        size_t done = 0;
        while (done < bytes)
        {
            const ssize_t n = pread(m_fd, buffer + done, bytes - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ReportRead(m_path, offset, done, true);
        return done;
    }

    // Reads the next chunk; 0 at the end of the file or on a read error
    // (which ends the input like the end of the file). A short read that
    // reaches the size the file had when opened is its end: asking again
    // would only return 0, and on small files that extra call is a good
    // part of the time. A short read before that size (some file systems
    // return them) is followed by more reads.
    size_t Next(unsigned char* buffer)
    {
        if (m_atEnd)
            return 0;
        for (;;)
        {
            const ssize_t n = read(m_fd, buffer, kReadChunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_atEnd = true;
                return 0;
            }
            ReportRead(m_path, m_total, static_cast<size_t>(n), false);
            m_total += static_cast<uint64_t>(n);
            if (static_cast<size_t>(n) < kReadChunk && m_total >= m_expected)
                m_atEnd = true;
            return static_cast<size_t>(n);
        }
    }

private:
    static const int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

    const char* m_path;
    int m_fd;
    uint64_t m_expected = 0;
    uint64_t m_total = 0;
    bool m_atEnd = false;
};

uint32_t AddBytes(uint32_t sum, const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}
} // namespace

int LastDigestError()
{
    return t_lastDigestError;
}

CDigestAbortScope::CDigestAbortScope(const std::atomic<bool>* flag, const std::function<bool()>* poll)
    : m_previous(t_abortFlag), m_previousPoll(t_poll)
{
    if (flag)
        t_abortFlag = flag;
    t_poll = poll;
}

CDigestAbortScope::~CDigestAbortScope()
{
    t_abortFlag = m_previous;
    t_poll = m_previousPoll;
}

void RequestDigestCancel()
{
    s_cancelRequested.store(true, std::memory_order_relaxed);
}

void ResetDigestCancel()
{
    s_cancelRequested.store(false, std::memory_order_relaxed);
}

bool DigestCancelRequested()
{
    return s_cancelRequested.load(std::memory_order_relaxed);
}

bool DigestAbortRequested()
{
    return DigestCancelRequested() || (t_abortFlag && t_abortFlag->load(std::memory_order_relaxed));
}

void SetContentReadObserver(CContentReadObserver* observer)
{
    s_readObserver.store(observer, std::memory_order_release);
}

void ReportContentRead(const char* pathBytes, uint64_t offset, size_t bytes, bool block)
{
    ReportRead(pathBytes, offset, bytes, block);
}

bool ContentReadAborted()
{
    return Aborted();
}

bool SumAndCrcPass(const wxString& path, uint32_t* sum, uint32_t* crc)
{
    return SumAndCrcPassBytes(FileNameToBytes(path).c_str(), sum, crc);
}

bool SumAndCrcPassBytes(const char* pathBytes, uint32_t* sum, uint32_t* crc)
{
    CContentReader file(pathBytes);
    if (!file.IsOpen())
        return false;
    uint32_t s = 0;
    uLong c = crc32(0L, Z_NULL, 0);
    unsigned char* buffer = ReadBuffer();
    for (size_t n; (n = file.Next(buffer)) > 0;)
    {
        if (Aborted())
            return false;
        if (sum)
            s = AddBytes(s, buffer, n);
        if (crc)
            c = crc32(c, buffer, static_cast<uInt>(n));
    }
    if (sum)
        *sum = s;
    if (crc)
        *crc = static_cast<uint32_t>(c);
    return true;
}

std::unique_ptr<CMd5Digest> Md5Pass(const wxString& path)
{
    return Md5PassBytes(FileNameToBytes(path).c_str());
}

std::unique_ptr<CMd5Digest> Md5PassBytes(const char* pathBytes)
{
    CContentReader file(pathBytes);
    if (!file.IsOpen())
        return nullptr;
    // Looking the algorithm up and making a context for every file cost a
    // tenth of the digest time on a tree of small files: one lookup for the
    // process and one context per thread, reset for each file.
    static const std::unique_ptr<EVP_MD, void (*)(EVP_MD*)> md5(EVP_MD_fetch(nullptr, "MD5", nullptr),
                                                                EVP_MD_free);
    thread_local const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(),
                                                                              EVP_MD_CTX_free);
    bool ok = md5 && ctx && EVP_DigestInit_ex(ctx.get(), md5.get(), nullptr) == 1;
    unsigned char* buffer = ReadBuffer();
    for (size_t n; ok && (n = file.Next(buffer)) > 0;)
        ok = !Aborted() && EVP_DigestUpdate(ctx.get(), buffer, n) == 1;
    std::unique_ptr<CMd5Digest> digest(new CMd5Digest());
    unsigned int len = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest->data(), &len) != 1 || len != digest->size())
        return nullptr;
    return digest;
}

// ---------------------------------------------------------------------------
// CFileData

CFileData::CFileData(const wxString& path, const CFileEntry& entry) : m_pathBytes(FileNameToBytes(path))
{
    Init(entry);
}

CFileData::CFileData(FromBytes, const std::string& pathBytes, const CFileEntry& entry)
    : m_pathBytes(pathBytes)
{
    Init(entry);
}

void CFileData::Init(const CFileEntry& entry)
{
    m_writable = (entry.attributes & FILE_ATTR_READONLY) == 0;
    m_isDir = (entry.attributes & FILE_ATTR_DIRECTORY) != 0;
    m_reference = false;
    ConvertFileTimeToWx(&m_modTime, entry.modTime);
    m_size = entry.size;
    m_startDirLen = 0;
    m_byteSum = 0;
    m_crc32 = 0;
    m_attributes = entry.attributes;
    m_device = entry.device;
    m_inode = entry.inode;
    m_modTimeNs = FileTimeToNanoseconds(entry.modTime);
    m_changeTimeNs = FileTimeToNanoseconds(entry.changeTime);
    // The scan sets both positions again; these serve records made elsewhere.
    size_t sep = wxString::npos;
    if (!m_pathBytes.IsAscii())
        sep = GetFullPath().find_last_of('/');
    else if (const void* last = memrchr(m_pathBytes.data(), '/', m_pathBytes.size()))
        sep = static_cast<size_t>(static_cast<const char*>(last) - m_pathBytes.data());
    m_lastSepPos = sep == wxString::npos ? 0 : static_cast<int32_t>(sep);
}

wxString CFileData::GetFullPath() const
{
    if (m_pathBytes.IsAscii())
        return wxString::FromAscii(m_pathBytes.data(), m_pathBytes.size());
    return FileNameFromBytes(m_pathBytes.data(), m_pathBytes.size());
}

wxString CFileData::GetRelativePath() const
{
    if (m_pathBytes.IsAscii())
    {
        const size_t start = std::min(static_cast<size_t>(std::max(m_startDirLen, 0)), m_pathBytes.size());
        return wxString::FromAscii(m_pathBytes.data() + start, m_pathBytes.size() - start);
    }
    return GetFullPath().Mid(m_startDirLen);
}

wxString CFileData::GetPathTail() const
{
    if (m_pathBytes.IsAscii())
    {
        const size_t start = std::min(static_cast<size_t>(std::max(m_lastSepPos, 0)), m_pathBytes.size());
        return wxString::FromAscii(m_pathBytes.data() + start, m_pathBytes.size() - start);
    }
    return GetFullPath().Mid(m_lastSepPos);
}

wxString CFileData::GetStartDir() const
{
    if (m_pathBytes.IsAscii())
        return wxString::FromAscii(
            m_pathBytes.data(),
            std::min(static_cast<size_t>(std::max(m_startDirLen, 0)), m_pathBytes.size()));
    return GetFullPath().Left(m_startDirLen);
}

CFileData::~CFileData() = default;

bool CFileData::HasDigests() const
{
    if (DigestMode::Md5())
        return m_md5 != nullptr;
    if (DigestMode::ByteSum() || DigestMode::Crc32())
        return (m_byteSum != 0 && m_crc32 != 0) || m_isDir;
    return false;
}

bool CFileData::ComputeDigests()
{
    bool part = false;
    if (DigestMode::ByteSum() || DigestMode::Crc32())
    {
        if ((m_byteSum != 0 && m_crc32 != 0) || m_isDir)
            part = true;
        else
            part = SumAndCrcPassBytes(m_pathBytes.c_str(), DigestMode::ByteSum() ? &m_byteSum : nullptr,
                                      DigestMode::Crc32() ? &m_crc32 : nullptr);
    }
    if (!DigestMode::Md5())
        return part;
    if (m_md5)
        return true;
    m_md5 = Md5PassBytes(m_pathBytes.c_str());
    return m_md5 ? true : part;
}

// ---------------------------------------------------------------------------
// Arrays

int CFileDataArray::Index(const CFileData* item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? wxNOT_FOUND : static_cast<int>(it - m_items.begin());
}

void CFileDataArray::Sort(CMPFUNC compare)
{
    // A merge sort never reads outside the range, even if a comparator were
    // inconsistent, and keeps equal records in their order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [compare](CFileData* a, CFileData* b) { return compare(&a, &b) < 0; });
}

CFileArray::~CFileArray()
{
    DeleteAll();
}

void CFileArray::DeleteAll()
{
    for (CFileData* record : m_items)
        delete record;
    m_items.clear();
}
