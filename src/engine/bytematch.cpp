#include "engine/bytematch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <climits>
#include <ctime>
#include <deque>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/longpath.h"

namespace
{
// Tuning constants of the comparison, and the bounds they give.
//
// Open files: one comparison keeps at most kMaxOpenFiles files open; with
// more candidates it closes the one it used longest ago and opens it again
// when its turn comes (checking that it is still the same, unchanged file).
// Up to four threads compare at once, and the usual soft limit of open files
// is 1024, which the toolkit and the rest of the program share: 4 x 64 leaves
// most of it free, and 64 files side by side already read in long enough
// windows that reopening is rare.
const size_t kMaxOpenFiles = 64;
// Memory: per step, the window of each distinct content seen in one class
// is kept for comparing the class's other files with it, up to
// kMaxDistinctWindows of them, plus the window being read: at most
// (64 + 1) x 128 KiB = 8.1 MiB per comparing thread, whatever the number of
// files. Equal first and last blocks make more than one or two distinct
// contents in one window rare; a file that meets none of the kept ones is
// compared again in another sweep of the same window (its window read once
// more), so no byte is read more than twice unless one class splits into
// more than 128 contents at one window. 128 KiB windows read a large file
// in few system calls and keep the reads of two files interleaved finely
// enough for the page cache and read-ahead.
const size_t kWindowBytes = kByteMatchWindow;
const size_t kMaxDistinctWindows = 64;
// Blocks of the block check kept for the comparison, all threads together:
// beyond this they are read again (a second read) instead of kept. The
// blocks of a run stay until its last key is read, so a run of many files of
// one size fills the budget: 8 MiB holds the blocks of 1000 files in flight
// and keeps a run of 20,000 large files from costing 160 MB.
const size_t kKeptBlockBudget = 8u << 20;

// File times come from a coarse clock (a few milliseconds): a file written
// in the same tick as the block check read it would keep its times. Blocks
// of a file changed this recently are not kept, so that equal times prove
// that nothing changed since.
const int64_t kRecentChangeNs = 2000000000;

std::atomic<size_t> s_keptBytes{0};
std::atomic<size_t> s_maxOpenOverride{0};
std::atomic<int64_t> s_recentChangeNs{kRecentChangeNs};

const int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

int OpenContent(const char* pathBytes)
{
    int fd = open(pathBytes, kOpenFlags);
    // A file below a path longer than PATH_MAX is opened piece by piece.
    if (fd < 0 && errno == ENAMETOOLONG)
        fd = OpenLongPath(AT_FDCWD, pathBytes, kOpenFlags);
    return fd;
}

// Up to `bytes` bytes from `offset` on: fewer only at the end of the file or
// on an error.
size_t ReadFully(int fd, unsigned char* buffer, size_t bytes, uint64_t offset)
{
    size_t done = 0;
    while (done < bytes)
    {
        const ssize_t n = pread(fd, buffer + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const EVP_MD* Md5Algorithm()
{
    static const std::unique_ptr<EVP_MD, void (*)(EVP_MD*)> md5(EVP_MD_fetch(nullptr, "MD5", nullptr),
                                                                EVP_MD_free);
    return md5.get();
}

// The running digest of one class.
class Hasher
{
public:
    explicit Hasher(ContentDigest kind) : m_kind(kind)
    {
        if (m_kind == ContentDigest::Md5)
        {
            m_ctx = EVP_MD_CTX_new();
            m_ok = m_ctx && Md5Algorithm() && EVP_DigestInit_ex(m_ctx, Md5Algorithm(), nullptr) == 1;
        }
        m_crc = crc32(0L, Z_NULL, 0);
    }
    // The digest of the same bytes so far: where a class splits, the new
    // class goes on from here instead of reading its bytes again.
    explicit Hasher(const Hasher& other) : m_kind(other.m_kind), m_crc(other.m_crc), m_sum(other.m_sum)
    {
        if (m_kind == ContentDigest::Md5)
        {
            m_ctx = EVP_MD_CTX_new();
            m_ok = other.m_ok && m_ctx && EVP_MD_CTX_copy_ex(m_ctx, other.m_ctx) == 1;
        }
    }
    ~Hasher() { EVP_MD_CTX_free(m_ctx); }
    Hasher& operator=(const Hasher&) = delete;

    void Update(const unsigned char* p, size_t n)
    {
        switch (m_kind)
        {
        case ContentDigest::Md5:
            m_ok = m_ok && EVP_DigestUpdate(m_ctx, p, n) == 1;
            break;
        case ContentDigest::CrcAndSum:
            m_crc = crc32(m_crc, p, static_cast<uInt>(n));
            for (size_t i = 0; i < n; ++i)
                m_sum += p[i];
            break;
        case ContentDigest::None:
            break;
        }
    }
    bool Finish(CByteClass& out)
    {
        out.crc32 = static_cast<uint32_t>(m_crc);
        out.byteSum = m_sum;
        if (m_kind != ContentDigest::Md5)
            return true;
        unsigned int len = 0;
        return m_ok && EVP_DigestFinal_ex(m_ctx, out.md5.data(), &len) == 1 && len == out.md5.size();
    }

private:
    const ContentDigest m_kind;
    EVP_MD_CTX* m_ctx = nullptr;
    bool m_ok = true;
    uLong m_crc;
    uint32_t m_sum = 0;
};

// One side-by-side comparison.
class Comparison
{
public:
    Comparison(const std::vector<CByteFile>& files, uint64_t size, ContentDigest digest)
        : m_files(files), m_size(size), m_digest(digest), m_members(files.size()),
          m_maxOpen(ByteMatchMaxOpenFiles())
    {
    }
    ~Comparison()
    {
        for (Member& m : m_members)
            Close(m);
    }
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    CByteMatchOutcome Run()
    {
        const uint64_t B = kCheckBlockSize;
        m_head = std::min<uint64_t>(m_size, B);
        m_tailStart = m_size > 2 * B ? m_size - B : m_size;

        Class all;
        for (size_t i = 0; i < m_members.size(); ++i)
        {
            if (Touch(i))
                all.members.push_back(i);
        }
        all.hasher.reset(new Hasher(m_digest));
        std::vector<Class> classes;
        if (all.members.size() >= 2)
            classes.push_back(std::move(all));
        else
            DropAll(all);

        // The windows: the first block, the middle in long windows, the
        // last block; the blocks line up with what the block check kept.
        for (uint64_t offset = 0; offset < m_size && !classes.empty();)
        {
            uint64_t end;
            if (offset < m_head)
                end = m_head;
            else if (offset < m_tailStart)
                end = std::min<uint64_t>(m_tailStart, offset + kWindowBytes);
            else
                end = m_size;
            if (ContentReadAborted())
            {
                m_outcome.stopped = true;
                m_outcome.failures.clear();
                return std::move(m_outcome);
            }
            std::vector<Class> next;
            for (Class& c : classes)
                Split(c, offset, static_cast<size_t>(end - offset), next);
            classes.swap(next);
            offset = end;
        }

        for (Class& c : classes)
        {
            // A file that changed while it was read is no duplicate of
            // what it was.
            std::vector<size_t> unchanged;
            for (size_t m : c.members)
            {
                if (StillUnchanged(m))
                    unchanged.push_back(m);
                else
                    Drop(m);
            }
            if (unchanged.size() < 2)
            {
                for (size_t m : unchanged)
                    Drop(m);
                continue;
            }
            CByteClass out;
            out.members = std::move(unchanged);
            if (!c.hasher->Finish(out))
                continue;
            for (size_t m : out.members)
                Close(m_members[m]);
            m_outcome.classes.push_back(std::move(out));
        }
        std::sort(m_outcome.classes.begin(), m_outcome.classes.end(),
                  [](const CByteClass& a, const CByteClass& b) { return a.members[0] < b.members[0]; });
        std::sort(m_outcome.failures.begin(), m_outcome.failures.end());
        return std::move(m_outcome);
    }

private:
    struct Member
    {
        int fd = -1;
        bool touched = false;
        bool reuse = false; // its kept blocks stand for its first and last block
        dev_t device = 0;
        ino_t inode = 0;
        struct timespec modTime = {0, 0};
        struct timespec changeTime = {0, 0};
    };
    struct Class
    {
        std::vector<size_t> members;
        std::unique_ptr<Hasher> hasher;
    };
    typedef std::unique_ptr<unsigned char[]> Buffer;

    // Whether st is a regular file of the size being compared, and, once a
    // member has been seen, still the same file with the same times.
    bool Acceptable(Member& m, const struct stat& st)
    {
        if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != m_size)
            return false;
        if (!m.touched)
        {
            m.touched = true;
            m.device = st.st_dev;
            m.inode = st.st_ino;
            m.modTime = st.st_mtim;
            m.changeTime = st.st_ctim;
            return true;
        }
        return m.device == st.st_dev && m.inode == st.st_ino && SameTime(m.modTime, st.st_mtim) &&
               SameTime(m.changeTime, st.st_ctim);
    }

    // First look at a member: a file unchanged since its blocks were kept
    // needs no reading for them, and a small one no opening at all.
    bool Touch(size_t i)
    {
        Member& m = m_members[i];
        const CKeptBlocks* kept = m_files[i].kept;
        struct stat st;
        if (kept && stat(m_files[i].pathBytes, &st) == 0 && st.st_dev == kept->device &&
            st.st_ino == kept->inode && st.st_size == kept->size && SameTime(st.st_mtim, kept->modTime) &&
            SameTime(st.st_ctim, kept->changeTime) && Acceptable(m, st))
        {
            m.reuse = true;
            return true;
        }
        return Open(i);
    }

    bool Open(size_t i)
    {
        Member& m = m_members[i];
        if (m.fd >= 0)
            return true;
        while (m_open >= m_maxOpen && !m_openOrder.empty())
        {
            // The least recently opened: members are read in the same order
            // in every window.
            const size_t oldest = m_openOrder.front();
            m_openOrder.pop_front();
            Close(m_members[oldest]);
        }
        const int fd = OpenContent(m_files[i].pathBytes);
        if (fd < 0)
        {
            m_outcome.failures.emplace_back(i, errno);
            return false;
        }
        struct stat st;
        if (fstat(fd, &st) != 0 || !Acceptable(m, st))
        {
            close(fd);
            return false;
        }
        m.fd = fd;
        ++m_open;
        m_openOrder.push_back(i);
        return true;
    }

    void Close(Member& m)
    {
        if (m.fd >= 0)
        {
            close(m.fd);
            m.fd = -1;
            --m_open;
        }
    }

    void Drop(size_t i) { Close(m_members[i]); }
    void DropAll(const Class& c)
    {
        for (size_t m : c.members)
            Drop(m);
    }

    bool StillUnchanged(size_t i)
    {
        Member& m = m_members[i];
        if (m.fd < 0)
            return true; // checked when it was opened or touched
        struct stat st;
        return fstat(m.fd, &st) == 0 && Acceptable(m, st);
    }

    // The bytes [offset, offset + len) of a member: from its kept blocks,
    // or read into buffer. Null when the file cannot give them.
    const unsigned char* Bytes(size_t i, uint64_t offset, size_t len, unsigned char* buffer)
    {
        Member& m = m_members[i];
        if (m.reuse)
        {
            const CKeptBlocks& kept = *m_files[i].kept;
            if (offset + len <= m_head)
                return kept.bytes.get() + offset;
            if (m_tailStart < m_size && offset >= m_tailStart)
                return kept.bytes.get() + m_head + (offset - m_tailStart);
        }
        if (!Open(i))
            return nullptr;
        const size_t n = ReadFully(m.fd, buffer, len, offset);
        ReportContentRead(m_files[i].pathBytes, offset, n, false);
        return n == len ? buffer : nullptr;
    }

    Buffer TakeBuffer()
    {
        if (m_pool.empty())
            return Buffer(new unsigned char[kWindowBytes]);
        Buffer b = std::move(m_pool.back());
        m_pool.pop_back();
        return b;
    }

    // Splits class c at the window [offset, offset + len) into the classes
    // of equal bytes there, appended to next; classes of one drop out.
    void Split(Class& c, uint64_t offset, size_t len, std::vector<Class>& next)
    {
        struct Part
        {
            const unsigned char* bytes;
            Buffer buffer; // holds bytes, when they were read
            std::vector<size_t> members;
        };
        std::vector<Part> parts;
        std::vector<size_t> pending = c.members;
        std::vector<size_t> deferred;
        while (!pending.empty())
        {
            const size_t sweep = parts.size();
            deferred.clear();
            for (size_t i : pending)
            {
                Buffer buffer = TakeBuffer();
                const unsigned char* bytes = Bytes(i, offset, len, buffer.get());
                if (!bytes)
                {
                    Drop(i);
                    m_pool.push_back(std::move(buffer));
                    continue;
                }
                bool placed = false;
                for (size_t p = sweep; p < parts.size() && !placed; ++p)
                {
                    if (std::memcmp(parts[p].bytes, bytes, len) == 0)
                    {
                        parts[p].members.push_back(i);
                        placed = true;
                    }
                }
                if (!placed && parts.size() - sweep < kMaxDistinctWindows)
                {
                    parts.push_back(Part{bytes, bytes == buffer.get() ? std::move(buffer) : Buffer(), {i}});
                    placed = true;
                }
                else if (!placed)
                    deferred.push_back(i);
                if (buffer)
                    m_pool.push_back(std::move(buffer));
            }
            pending.swap(deferred);
        }

        // The new classes: copies of the digest so far, taken before the
        // first of them goes on with the original.
        std::vector<Part*> kept;
        for (Part& p : parts)
        {
            if (p.members.size() >= 2)
                kept.push_back(&p);
            else
                Drop(p.members[0]);
        }
        std::vector<std::unique_ptr<Hasher>> hashers(kept.size());
        for (size_t k = 1; k < kept.size(); ++k)
            hashers[k].reset(new Hasher(*c.hasher));
        if (!kept.empty())
            hashers[0] = std::move(c.hasher);
        for (size_t k = 0; k < kept.size(); ++k)
        {
            hashers[k]->Update(kept[k]->bytes, len);
            Class out;
            out.members = std::move(kept[k]->members);
            out.hasher = std::move(hashers[k]);
            next.push_back(std::move(out));
        }
        for (Part& p : parts)
        {
            if (p.buffer)
                m_pool.push_back(std::move(p.buffer));
        }
    }

    const std::vector<CByteFile>& m_files;
    const uint64_t m_size;
    const ContentDigest m_digest;
    std::vector<Member> m_members;
    const size_t m_maxOpen;
    size_t m_open = 0;
    std::deque<size_t> m_openOrder;
    std::vector<Buffer> m_pool;
    uint64_t m_head = 0;
    uint64_t m_tailStart = 0;
    CByteMatchOutcome m_outcome;
};
} // namespace

CKeptBlocks::CKeptBlocks(size_t bytes) : bytes(new unsigned char[bytes]), length(bytes) {}

CKeptBlocks::~CKeptBlocks()
{
    s_keptBytes.fetch_sub(length, std::memory_order_relaxed);
}

int ReadBlocks(const char* pathBytes, uint64_t size, bool keep, uint64_t* key,
               std::unique_ptr<CKeptBlocks>* kept)
{
    const int fd = OpenContent(pathBytes);
    if (fd < 0)
        return errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    const size_t B = kCheckBlockSize;
    const size_t firstLen = static_cast<size_t>(std::min<uint64_t>(size, B));
    const bool hasLast = size > 2 * B;
    const size_t total = firstLen + (hasLast ? B : 0);
    std::unique_ptr<CKeptBlocks> blocks;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age = (static_cast<int64_t>(now.tv_sec) - st.st_ctim.tv_sec) * 1000000000 +
                        (now.tv_nsec - st.st_ctim.tv_nsec);
    keep = keep && age >= s_recentChangeNs.load(std::memory_order_relaxed);
    if (keep && s_keptBytes.fetch_add(total, std::memory_order_relaxed) + total <= kKeptBlockBudget)
        blocks.reset(new CKeptBlocks(total));
    else if (keep)
        s_keptBytes.fetch_sub(total, std::memory_order_relaxed);
    unsigned char local[2 * kCheckBlockSize];
    unsigned char* buffer = blocks ? blocks->bytes.get() : local;

    size_t n = firstLen > 0 ? ReadFully(fd, buffer, firstLen, 0) : 0;
    if (firstLen > 0)
        ReportContentRead(pathBytes, 0, n, true);
    bool whole = n == firstLen;
    const uint64_t first = crc32(static_cast<uLong>(n), buffer, static_cast<uInt>(n));
    uint64_t last = 0;
    if (hasLast)
    {
        n = ReadFully(fd, buffer + firstLen, B, size - B);
        ReportContentRead(pathBytes, size - B, n, true);
        whole = whole && n == B;
        last = crc32(static_cast<uLong>(n), buffer + firstLen, static_cast<uInt>(n));
    }
    close(fd);
    *key = (first << 32) | (last & 0xffffffffu);
    // Blocks of a file that is no longer the size the scan saw stand for
    // nothing: the comparison drops such a file anyway.
    if (blocks && whole && static_cast<uint64_t>(st.st_size) == size)
    {
        blocks->device = st.st_dev;
        blocks->inode = st.st_ino;
        blocks->size = st.st_size;
        blocks->modTime = st.st_mtim;
        blocks->changeTime = st.st_ctim;
        *kept = std::move(blocks);
    }
    return 0;
}

CByteMatchOutcome MatchBytes(const std::vector<CByteFile>& files, uint64_t size, ContentDigest digest)
{
    Comparison comparison(files, size, digest);
    return comparison.Run();
}

size_t ByteMatchMaxOpenFiles()
{
    const size_t override = s_maxOpenOverride.load(std::memory_order_relaxed);
    return override != 0 ? override : kMaxOpenFiles;
}

void SetByteMatchMaxOpenFilesForTest(size_t files)
{
    s_maxOpenOverride.store(files, std::memory_order_relaxed);
}

void SetKeptBlocksOfRecentFilesForTest(bool keep)
{
    s_recentChangeNs.store(keep ? INT64_MIN : kRecentChangeNs, std::memory_order_relaxed);
}
