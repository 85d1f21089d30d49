/*
 * Builds one record per scanned file and fills in its digests. Paths are kept as the file system's
 * bytes and turned into wxString through a UTF-8 conversion that maps invalid bytes to private-use
 * characters and back. DigestMode holds process-wide flags, set before a run, that decide whether
 * ComputeDigests reads the file for a byte sum and CRC-32 in one pass, for MD5 in another, or
 * both. Every pass opens only regular files and reads them through one shared buffer.
 * CFileDataArray holds records without owning them, while CFileArray deletes the records it still
 * holds.
 */
#include "wxext/filedata.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

bool DigestMode::s_byteSum = false;
bool DigestMode::s_crc32 = false;
// With no call to Set, only MD5 is computed.
bool DigestMode::s_md5 = true;

void DigestMode::Set(bool byteSum, bool crc32, bool md5)
{
    s_byteSum = byteSum;
    s_crc32 = crc32;
    s_md5 = md5;
}

void DigestMode::SetForAlgorithm(int matchAlgorithm)
{
    if (matchAlgorithm == 0)
        Set(true, true, false);
    else
        Set(false, false, true);
}

void ConvertFileTimeToWx(wxDateTime* out, const struct timespec& fileTime)
{
    // Nanoseconds are truncated to whole milliseconds: tv_sec 1 and tv_nsec 999999999 give 1000 +
    // 999 = 1999 ms.
    const wxLongLong ms = wxLongLong(static_cast<wxLongLong_t>(fileTime.tv_sec)) * 1000 +
                          static_cast<long>(fileTime.tv_nsec / 1000000);
    *out = wxDateTime(ms);
}

// ---------------------------------------------------------------------------
// File names

namespace
{
// Invalid UTF-8 bytes become characters of a private-use plane and back.
wxMBConvUTF8& LosslessConv()
{
    // A function-local static keeps the converter alive for the whole process, which the pointer
    // stored in wxConvFileName needs.
    static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}
} // namespace

wxString FileNameFromBytes(const char* bytes, size_t len)
{
    return wxString(bytes, LosslessConv(), len);
}

wxString FileNameFromBytes(const std::string& bytes)
{
    return FileNameFromBytes(bytes.data(), bytes.size());
}

std::string FileNameToBytes(const wxString& name)
{
    const wxScopedCharBuffer buf = name.mb_str(LosslessConv());
    // The length is taken from the buffer, not from a terminating zero, so the whole converted
    // name is returned.
    return std::string(buf.data(), buf.length());
}

void InstallLosslessFileNameConversion()
{
    wxConvFileName = &LosslessConv();
}

// ---------------------------------------------------------------------------
// Digest passes

namespace
{
// Chunk size of every content read; one buffer serves all passes.
const size_t kReadChunk = 64000;

unsigned char* ReadBuffer()
{
    // Allocated on first use and then reused by every later pass instead of allocating per file.
    static std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadChunk]);
    return buffer.get();
}

// Opens a file for a digest pass. Only regular files: a name that has become
// a FIFO or a device since the scan must not block or be read.
int OpenForReading(const char* bytes)
{
    // O_NONBLOCK keeps open from waiting on a FIFO before fstat can reject it, and O_NOCTTY stops
    // a terminal device from becoming the controlling terminal.
    const int fd = open(bytes, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    // The advice only hints the kernel to read ahead; its result does not affect the pass.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// Reads the next chunk; 0 at the end of the file or on a read error (which
// ends the input like the end of the file).
size_t ReadChunk(int fd, unsigned char* buffer)
{
    for (;;)
    {
        const ssize_t n = read(fd, buffer, kReadChunk);
        if (n >= 0)
            return static_cast<size_t>(n);
        // An interrupted read is retried; any other error returns 0 and ends the pass as if the
        // file had ended, so the pass still returns true.
        if (errno != EINTR)
            return 0;
    }
}

uint32_t AddBytes(uint32_t sum, const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}
} // namespace

bool SumAndCrcPass(const wxString& path, uint32_t* sum, uint32_t* crc)
{
    return SumAndCrcPassBytes(FileNameToBytes(path).c_str(), sum, crc);
}

bool SumAndCrcPassBytes(const char* pathBytes, uint32_t* sum, uint32_t* crc)
{
    const int fd = OpenForReading(pathBytes);
    if (fd < 0)
        return false;
    uint32_t s = 0;
    // crc32 called with Z_NULL returns zlib's starting value for a new CRC.
    uLong c = crc32(0L, Z_NULL, 0);
    unsigned char* buffer = ReadBuffer();
    // Read to the end rather than stopping at the first short read, so a
    // file system that returns short reads still gets its whole content read.
    for (size_t n; (n = ReadChunk(fd, buffer)) > 0;)
    {
        if (sum)
            s = AddBytes(s, buffer, n);
        if (crc)
            c = crc32(c, buffer, static_cast<uInt>(n));
    }
    close(fd);
    // The outputs are written only after the whole file is read, and only for the ones requested.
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
    const int fd = OpenForReading(pathBytes);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // A failed context allocation or init leaves ok false, so no update runs and the final call is
    // skipped.
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1;
    unsigned char* buffer = ReadBuffer();
    for (size_t n; ok && (n = ReadChunk(fd, buffer)) > 0;)
        ok = EVP_DigestUpdate(ctx.get(), buffer, n) == 1;
    close(fd);
    std::unique_ptr<CMd5Digest> digest(new CMd5Digest());
    unsigned int len = 0;
    // A length other than 16 bytes is treated as a failure, so a returned digest is always fully
    // written.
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

CFileData::CFileData(FromBytes, const std::string& pathBytes, const CFileEntry& entry) : m_pathBytes(pathBytes)
{
    Init(entry);
}

void CFileData::Init(const CFileEntry& entry)
{
    // A record is writable unless the read-only bit is set.
    m_writable = (entry.attributes & FILE_ATTR_READONLY) == 0;
    m_isDir = (entry.attributes & FILE_ATTR_DIRECTORY) != 0;
    ConvertFileTimeToWx(&m_modTime, entry.modTime);
    m_size = entry.size;
    m_startDirLen = 0;
    m_byteSum = 0;
    m_crc32 = 0;
    m_attributes = entry.attributes;
    m_device = entry.device;
    m_inode = entry.inode;
    // The scan sets both positions again; these serve records made elsewhere.
    size_t sep = wxString::npos;
    // For non-ASCII bytes the separator is searched in the decoded string, so the position counts
    // characters as the Mid-based getters expect.
    if (!m_pathBytes.IsAscii())
        sep = GetFullPath().find_last_of('/');
    else if (const void* last = memrchr(m_pathBytes.data(), '/', m_pathBytes.size()))
        sep = static_cast<size_t>(static_cast<const char*>(last) - m_pathBytes.data());
    // No separator gives 0, so the tail is the whole path; for "/a/b.txt" the position is 2 and
    // the tail is "/b.txt", separator included.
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
        // The start length is clamped to 0 and to the path size, so a negative or too-large value
        // cannot read outside the bytes.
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
        return wxString::FromAscii(m_pathBytes.data(),
                                   std::min(static_cast<size_t>(std::max(m_startDirLen, 0)), m_pathBytes.size()));
    return GetFullPath().Left(m_startDirLen);
}

CFileData::~CFileData() = default;

bool CFileData::ComputeDigests()
{
    bool part = false;
    if (DigestMode::ByteSum() || DigestMode::Crc32())
    {
        // Directories are never read, and a record whose sum and CRC are both nonzero is taken as
        // already computed. A file whose real sum or CRC is 0 is read again.
        if ((m_byteSum != 0 && m_crc32 != 0) || m_isDir)
            part = true;
        else
            part = SumAndCrcPassBytes(m_pathBytes.c_str(), DigestMode::ByteSum() ? &m_byteSum : nullptr,
                                      DigestMode::Crc32() ? &m_crc32 : nullptr);
    }
    if (!DigestMode::Md5())
        return part;
    // An MD5 from an earlier call is kept, so the file is read for MD5 at most once after it
    // succeeds.
    if (m_md5)
        return true;
    m_md5 = Md5PassBytes(m_pathBytes.c_str());
    // When MD5 is the only mode, a failed MD5 pass makes the record drop out of matching.
    return m_md5 ? true : part;
}

// ---------------------------------------------------------------------------
// Arrays

int CFileDataArray::Index(const CFileData* item) const
{
    // Records are compared by pointer, not by content.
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
    // The pointers are deleted first and then cleared, so a later DeleteAll or the destructor
    // finds nothing left to delete.
    for (CFileData* record : m_items)
        delete record;
    m_items.clear();
}
