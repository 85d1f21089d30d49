#ifndef KESTRINE_ENGINE_CSVWRITER_H
#define KESTRINE_ENGINE_CSVWRITER_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "engine/matchoptions.h"

class CFileData;
struct CDuplicateGroup;

// The CSV results file, shared by the window's Save As and kestrine-cli --csv so
// that both write the same bytes for the same search: UTF-16 little-endian with
// its byte-order mark, no header, one line per result row ending in CR LF, every
// cell between double quotes, cells joined by "," with no spaces. A double quote
// inside a cell is written as two (RFC 4180): Linux file names may hold one, and
// without the doubling the file could not be read back.

// The cells of one result row: the path as the results list shows it
// (FileNameDisplayText: undecodable bytes as "\xHH"), the date, and on a group's first row the
// size and the digests (MD5: one column, CRC: two), which the other rows
// leave empty. The results list shows the same texts in its columns.
wxArrayString FormatCsvCells(const CFileData& record, bool firstOfGroup, MatchAlgorithm algorithm);
// The rows of every member of groups, group by group.
std::vector<wxArrayString> FormatCsvRows(const std::vector<CDuplicateGroup>& groups,
                                         MatchAlgorithm algorithm);

// One row as text: the quoted cells joined by "," and the closing CR LF.
wxString FormatCsvLine(const wxArrayString& cells);

// UTF-16LE code units of a text, two bytes each, appended to out. Characters
// beyond the Basic Multilingual Plane become surrogate pairs; a character that
// stands for an undecodable file-name byte (text is meant to be shown text
// already, as FormatCsvCells gives it) is written as its "\xHH" text and
// anything without a UTF-16 form (a lone surrogate, a value beyond U+10FFFF)
// as U+FFFD, so the result is always valid UTF-16.
void AppendUtf16Le(std::string& out, const wxString& text);

// The whole file: byte-order mark FF FE, then every row's line.
std::string FormatCsvBytes(const std::vector<wxArrayString>& rows);

// Writes FormatCsvBytes(rows) as the file at path, as a whole
// (WriteFileAtomically): a new file gets permissions 0666 less the umask, an
// existing one keeps its own, and a failure leaves an existing file as it was
// and no new one. On failure returns false, logs nothing and sets errorText
// (when given) to a one-line reason naming the path. Anything else at the
// path (a device, a pipe) is written to and left alone.
bool WriteCsvFile(const wxString& path, const std::vector<wxArrayString>& rows,
                  wxString* errorText = nullptr);

#endif
