/*
 * Pure string helpers for '/'-separated paths: testing containment, placing the copies and moves
 * of a file operation, finding the common folder shown in preview headers and wrapping long paths
 * for display. They never consult the file system, so "." and ".." segments and symbolic links are
 * taken literally, and every comparison is case-sensitive.
 */
#include "fileops/fileoppaths.h"

namespace
{
// "/a/b/" and "/a/b" become "/a/b"; the root stays "/".
wxString WithoutTrailingSeparators(const wxString& dir)
{
    size_t end = dir.length();
    while (end > 1 && dir[end - 1] == '/')
        --end;
    return dir.Left(end);
}

// The folder of a path, without its trailing separator except for the root.
wxString FolderOf(const wxString& path)
{
    // A path without '/' has no folder; "/x" gives the root.
    const size_t slash = path.find_last_of('/');
    if (slash == wxString::npos)
        return wxString();
    return slash == 0 ? wxString(wxS("/")) : path.Left(slash);
}

wxString NameOf(const wxString& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

// When either part is empty, the other is returned unchanged. A separator is added only if dir
// lacks one, so "/" and "a" give "/a", not "//a".
wxString Join(const wxString& dir, const wxString& name)
{
    if (dir.empty())
        return name;
    if (name.empty())
        return dir;
    return dir.EndsWith(wxS("/")) ? dir + name : dir + wxS("/") + name;
}
} // namespace

bool IsPathBelow(const wxString& path, const wxString& dir)
{
    // Trailing separators are dropped first, so "/a/" and "/a" behave alike. An empty dir contains
    // nothing, and the root contains every absolute path.
    const wxString base = WithoutTrailingSeparators(dir);
    if (base.empty())
        return false;
    if (base == wxS("/"))
        return path.StartsWith(wxS("/"));
    // Example: "/a/bc" against "/a/b" fails because the character after the prefix is 'c', not
    // '/'.
    return path.StartsWith(base) && (path.length() == base.length() || path[base.length()] == '/');
}

wxString PreservedDestination(const wxString& source, const wxArrayString& startDirectories,
                              const wxString& target)
{
    // Matching uses the file's folder, so a file lying directly in a start directory gets an empty
    // remainder and lands in target itself.
    const wxString folder = FolderOf(source);
    // Of nested start directories the innermost counts: the file was found
    // below it, whichever order the folders were listed in.
    size_t startLength = 0;
    bool below = false;
    for (const wxString& start : startDirectories)
    {
        const wxString base = WithoutTrailingSeparators(start);
        if (!base.empty() && IsPathBelow(folder, base) && (!below || base.length() > startLength))
        {
            startLength = base.length();
            below = true;
        }
    }
    // Example: folder "/m/n/o" with the starts "/m" and "/m/n": "/m/n" is longer and wins, leaving
    // "/o", which the loop trims to "o".
    wxString remainder = below ? folder.Mid(startLength) : wxString();
    while (remainder.StartsWith(wxS("/")))
        remainder.Remove(0, 1);

    const wxString destinationFolder =
        remainder.empty() ? target : Join(WithoutTrailingSeparators(target), remainder);
    return Join(destinationFolder, NameOf(source));
}

wxString FlatDestination(const wxString& source, const wxString& target)
{
    return Join(target, NameOf(source));
}

wxString CommonDirectory(const wxArrayString& paths)
{
    if (paths.empty())
        return wxString();
    wxString base;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const size_t slash = paths[i].find_last_of('/');
        // Each folder keeps its trailing '/', so the prefix tests below compare whole folder
        // names. A path without '/' contributes an empty folder.
        const wxString dir = slash == wxString::npos ? wxString() : paths[i].Left(slash + 1);
        if (i == 0)
        {
            base = dir;
            continue;
        }
        // Linux file names are case-sensitive, so the comparison is too.
        if (dir.length() < base.length())
        {
            if (base.Left(dir.length()) != dir)
                return wxString();
            base = dir;
        }
        else if (dir.Left(base.length()) != base)
        {
            return wxString();
        }
    }
    return base;
}

wxString WrapLongLines(const wxString& text, int maxWidth, const std::function<int(const wxString&)>& widthOf)
{
    wxString out;
    wxString line;
    const auto flush = [&](bool lastLine)
    {
        // Splitting stops at one character, so a single character wider than maxWidth is still
        // emitted rather than looping forever.
        while (widthOf(line) > maxWidth && line.length() > 1)
        {
            // The longest beginning that fits, at least one character (a
            // beginning is never narrower than a shorter one).
            size_t fits = 1;
            size_t tooLong = line.length();
            // Left(fits) is treated as fitting and Left(tooLong) as too wide; the gap halves until
            // the two are adjacent.
            while (tooLong - fits > 1)
            {
                const size_t mid = fits + (tooLong - fits) / 2;
                if (widthOf(line.Left(mid)) <= maxWidth)
                    fits = mid;
                else
                    tooLong = mid;
            }
            size_t cut = fits;
            // The break falls after the last '/' or space inside the part that fits, but not at
            // the first character, which would make no progress. Example: "/usr/sha" fits, so the
            // break falls after "/usr/".
            const size_t sep = line.Left(fits).find_last_of(wxS("/ "));
            if (sep != wxString::npos && sep > 0)
                cut = sep + 1;
            out += line.Left(cut) + wxS("\n");
            line = line.Mid(cut);
        }
        out += line;
        if (!lastLine)
            out += wxS("\n");
        line.clear();
    };
    // Lines are split only at '\n', and every flush except the last puts the newline back, so the
    // number of lines is kept.
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        if (*it == '\n')
            flush(false);
        else
            line += *it;
    }
    flush(true);
    return out;
}
