#ifndef KESTRINE_ENGINE_SAMEFILE_H
#define KESTRINE_ENGINE_SAMEFILE_H

#include <wx/string.h>

#include <cstddef>
#include <vector>

class CFileArray;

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
size_t KeepOneRecordPerFile(CFileArray& files);

#endif
