#ifndef KESTRINE_CLI_CLIJSON_H
#define KESTRINE_CLI_CLIJSON_H

#include "engine/duplicates.h"
#include "engine/keeprules.h"

#include <wx/datetime.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The version of the --json layout, its "format" key: raised when a key is
// removed or changes its meaning, not when one is added.
const int kJsonFormat = 1;

// --json: one UTF-8 object, one group per line:
//   {"format":1,"algorithm":"md5","duplicates":N,"duplicate_bytes":B,
//   "reference_only_groups":R,"groups":[
//   {"size":S,"md5":"...","files":[{"path":"...","modified":"..."},...]},
//   ...]}
// Every top-level key is always present.
// A group carries the digests its first row shows ("md5", or "crc32" and
// "checksum", lowercase hexadecimal). A path that is not valid UTF-8 is
// written as a readable "path" (each offending byte as U+FFFD) and, beside
// it, "path_base64": the exact bytes, base64-encoded. "modified" is local
// time in ISO 8601 with its UTC offset, or null when it cannot be written.
// A file of a reference folder carries "reference":true;
// "reference_only_groups" counts the groups of reference files alone, which
// are left out. omitFirst leaves the files keep keeps (KeptMembers; by
// default those "Select All Duplicates" keeps, IsKeptMember) out of "files".
std::string FormatJson(const CMatchResult& result, MatchAlgorithm matchAlgorithm, bool omitFirst,
                       const CKeepPolicy& keep = CKeepPolicy());

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(const char* bytes, size_t size);
std::string Base64(const char* bytes, size_t size);
// A JSON string literal (quotes included) for UTF-8 text.
std::string JsonString(const std::string& utf8);
// "2024-01-02T03:04:05+01:00" in the local time zone; empty when the time
// is not valid or the system cannot convert it.
std::string IsoLocalTime(const wxDateTime& time);
// The same for whole seconds since 1970 (a file time as stat gives it).
std::string IsoLocalTime(int64_t seconds);

#endif
