#ifndef KESTRINE_FILEOPS_FILEOPPATHS_H
#define KESTRINE_FILEOPS_FILEOPPATHS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

// True when path is dir itself or lies below it. Whole folder names are
// compared, case-sensitively: "/photos2/a" is not below "/photos".
bool IsPathBelow(const wxString& path, const wxString& dir);

// The destination of source when its folders below the start directory it
// lies in are kept under target: "/photos/2017/a.jpg" with the start
// directory "/photos" and the target "/backup" gives "/backup/2017/a.jpg".
// Of nested start directories the longest that holds source counts. A source
// below no start directory goes straight into target.
wxString PreservedDestination(const wxString& source, const wxArrayString& startDirectories,
                              const wxString& target);

// The destination of source in the folder target, keeping only its name.
wxString FlatDestination(const wxString& source, const wxString& target);

// The folder, with its trailing '/', that holds every path when all their
// folders lie on one chain below it; empty when they do not (or for no paths).
wxString CommonDirectory(const wxArrayString& paths);

// The text with every line that is wider than maxWidth broken into pieces
// that fit, each break after a '/' or a space where there is one, so that a
// long path is shown whole over several lines. widthOf measures a piece.
wxString WrapLongLines(const wxString& text, int maxWidth,
                       const std::function<int(const wxString&)>& widthOf);

#endif
