#ifndef KESTRINE_ENGINE_BYTEMATCH_H
#define KESTRINE_ENGINE_BYTEMATCH_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/filedata.h"

// Deciding matches by the files' bytes.
//
// A file's first block (and, beyond two blocks, its last block) is read once
// by the block check, which gives a key; files of one size whose keys meet
// are then read side by side, window by window, and split into classes of
// byte-identical files where they differ. The blocks of the check are kept
// (within a memory budget) so that the comparison does not read them again
// when the file has not changed since.

// What the block check saw of a file: its identity and times, and the bytes
// of its blocks. Only made while the budget of kept blocks allows.
struct CKeptBlocks
{
    CKeptBlocks(size_t bytes);
    ~CKeptBlocks();
    CKeptBlocks(const CKeptBlocks&) = delete;
    CKeptBlocks& operator=(const CKeptBlocks&) = delete;

    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    struct timespec modTime = {0, 0};
    struct timespec changeTime = {0, 0};
    // The first min(size, kCheckBlockSize) bytes, then, for a file longer
    // than two blocks, its last kCheckBlockSize bytes.
    std::unique_ptr<unsigned char[]> bytes;
    size_t length;
};

// The block check of one file of `size` bytes (the size the scan saw): its
// key (CRC-32 of the first block in the high half, of the last block beyond
// two blocks in the low half; each seeded with the block's length, so a file
// that shrank does not meet one that did not). *kept receives the blocks
// when keep is true and the budget allows. Returns 0, or the errno of a
// file that could not be opened (-1: opened, but not a regular file).
int ReadBlocks(const char* pathBytes, uint64_t size, bool keep, uint64_t* key,
               std::unique_ptr<CKeptBlocks>* kept);

// Which whole-content digest the comparison computes for each class.
enum class ContentDigest
{
    None,
    Md5,
    CrcAndSum
};

struct CByteFile
{
    const char* pathBytes;
    const CKeptBlocks* kept; // may be null: then every byte is read
};

struct CByteClass
{
    std::vector<size_t> members; // indices into the files, ascending
    CMd5Digest md5{};            // ContentDigest::Md5
    uint32_t crc32 = 0;          // ContentDigest::CrcAndSum
    uint32_t byteSum = 0;
};

struct CByteMatchOutcome
{
    // Classes of two or more byte-identical files, by their first member.
    std::vector<CByteClass> classes;
    // Files that could not be opened: index and errno.
    std::vector<std::pair<size_t, int>> failures;
    // The pass was stopped (cancel, or the helpers are no longer wanted):
    // classes is empty.
    bool stopped = false;
};

// Splits files of `size` bytes into classes of byte-identical files. A file
// that cannot be opened, is no longer a regular file of `size` bytes, or
// changes identity or times while it is read joins no class. Every byte of
// every file is read at most once here (kept blocks not at all, when the
// file is unchanged since they were read); see the bounds in bytematch.cpp.
CByteMatchOutcome MatchBytes(const std::vector<CByteFile>& files, uint64_t size, ContentDigest digest);

// The bytes read from each file per step of the comparison, between the
// first and the last block.
const size_t kByteMatchWindow = 128 * 1024;

// The most files one comparison keeps open at once; tests lower it.
size_t ByteMatchMaxOpenFiles();
void SetByteMatchMaxOpenFilesForTest(size_t files); // 0: the default
// Blocks of files changed in the last two seconds are not kept (their times
// could stay the same through a change); tests of freshly written files keep
// them (true) to see the comparison use them.
void SetKeptBlocksOfRecentFilesForTest(bool keep);

#endif
