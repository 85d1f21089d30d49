#ifndef KESTRINE_ENGINE_SAMEFILE_H
#define KESTRINE_ENGINE_SAMEFILE_H

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/matchoptions.h"

class CFileArray;
class CFileData;
struct CMatchResult;

// The other names of files (hard links): for a record that stayed, the
// records of the same file under other directory entries, in list order.
typedef std::unordered_map<const CFileData*, std::vector<std::unique_ptr<CFileData>>> COtherNames;

// A start path as the user typed it, with repeated separators collapsed and a
// trailing one dropped ("dir//" and "dir/" become "dir"; "/" and "//" stay
// "/"), so that the paths shown below it are clean.
wxString NormalizeStartPath(const wxString& path);

// The start paths normalised, each text once, in their first order: walking
// the same folder twice would only find the same files again.
std::vector<wxString> NormalizeStartPaths(const std::vector<wxString>& paths);

// Keeps one record per file: of records with the same device and inode (one
// folder reached twice, through nested start paths, a bind mount or hard
// links), or with the same inode, size, modification and change times to
// the nanosecond on another device (one file through two mounts, such as a
// FUSE bind or a network share of a local folder), the first in list order
// stays and the later ones are deleted. Two
// names of one file are not two copies: deleting one frees nothing, and
// listing both would let a user delete "every duplicate" of the only copy.
// Records of unknown inode (0) are all kept. The record that stays is a
// reference when any of the removed ones was: a file found below a reference
// path is kept whatever other path also reached it. Returns the number
// removed.
// With otherNames, a later record of the same device and inode that is
// another directory entry of the file (a hard link: another name, or the same
// name in another folder) moves there, under the record that stays, instead
// of being deleted. Its reference flag becomes the file's, as the staying
// record's does: a file is a reference by any of its names. A record that is
// the same entry reached again (by the same path, or by a path through a link
// or a bind mount to its folder) is still deleted, and so is one of another
// device (one file through two mounts).
size_t KeepOneRecordPerFile(CFileArray& files, COtherNames* otherNames = nullptr);

// After the matching: puts the other names of each group member into its
// group, with the member's digests and reference flag, and orders the group
// again (OrderGroupMembers). Names of files in no group are deleted with
// otherNames. The totals stay those of the files: a name is no copy, as
// deleting it frees nothing.
void AddOtherNames(CMatchResult& result, COtherNames& otherNames, SortOrder order);

#endif
