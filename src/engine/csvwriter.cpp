/*
 * Turns duplicate groups into the bytes of the CSV results file and writes them. FormatCsvRows
 * builds each group's rows through FormatCsvCells, and FormatCsvBytes quotes each row with
 * FormatCsvLine and encodes it with AppendUtf16Le after the byte-order mark. WriteCsvFile hands
 * the finished bytes to WriteFileAtomically. An MD5 search gives four cells per row and a CRC
 * search five.
 */
#include "engine/csvwriter.h"

#include "engine/atomicfile.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/formatting.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

wxArrayString FormatCsvCells(const CFileData& record, bool firstOfGroup, MatchAlgorithm algorithm)
{
    const bool md5 = algorithm == MATCH_MD5;
    wxArrayString cells;
    // The shown name: undecodable bytes visible, and told from text that
    // looks like their escapes.
    cells.Add(FileNameDisplayText(record.GetFullPath()));
    cells.Add(FormatDateColumn(record.m_modTime));
    if (firstOfGroup)
    {
        cells.Add(FormatCount(record.m_size));
        // A record with no MD5 digest still gets an empty cell, so the row keeps its four cells.
        if (md5)
            cells.Add(record.m_md5 ? FormatMd5Text(record.m_md5->data()) : wxString());
        else
        {
            cells.Add(FormatHex32(record.m_crc32));
            cells.Add(FormatHex32(record.m_byteSum));
        }
    }
    else
    {
        // Blank cells keep every row as wide as its group's first: path and date, then two empty
        // cells for MD5 or three for CRC.
        cells.Add(wxString());
        cells.Add(wxString());
        if (!md5)
            cells.Add(wxString());
    }
    return cells;
}

std::vector<wxArrayString> FormatCsvRows(const std::vector<CDuplicateGroup>& groups, MatchAlgorithm algorithm)
{
    std::vector<wxArrayString> rows;
    for (const CDuplicateGroup& group : groups)
    {
        for (size_t i = 0; i < group.size(); ++i)
            rows.push_back(FormatCsvCells(*group[i], i == 0, algorithm));
    }
    return rows;
}

wxString FormatCsvLine(const wxArrayString& cells)
{
    wxString line;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        if (i > 0)
            line += wxS(',');
        line += wxS('"');
        const wxString& cell = cells[i];
        for (wxString::const_iterator it = cell.begin(); it != cell.end(); ++it)
        {
            // Each quote is doubled, so a cell a"b is written as "a""b".
            if (*it == wxS('"'))
                line += wxS('"');
            line += *it;
        }
        line += wxS('"');
    }
    line += wxS("\r\n");
    return line;
}

// The low byte goes first (little-endian): unit 0x00E9 gives the bytes E9 00.
static void AppendUnit(std::string& out, unsigned unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

void AppendUtf16Le(std::string& out, const wxString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUint32 cp = static_cast<wxUint32>((*it).GetValue());
        // A non-negative result is the file-name byte this character stands for, and it becomes
        // four ASCII units: byte 0xE9 gives \xE9.
        const int byte = UndecodableByteOf(*it);
        if (byte >= 0)
        {
            // The cells are shown texts already; a character that stands for
            // a file-name byte still gets a form UTF-16 has.
            for (const char c : {'\\', 'x', hex[byte >> 4], hex[byte & 0x0F]})
                AppendUnit(out, static_cast<unsigned char>(c));
        }
        else if (cp >= 0x10000 && cp <= 0x10FFFF)
        {
            // For U+1F600, v is 0xF600, which gives the high unit 0xD800 + 0x3D = 0xD83D and the
            // low unit 0xDC00 + 0x200 = 0xDE00.
            const wxUint32 v = cp - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        }
        else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        {
            // A lone surrogate or a value beyond Unicode has no UTF-16 form
            // a strict reader accepts.
            AppendUnit(out, 0xFFFD);
        }
        else
            AppendUnit(out, cp);
    }
}

std::string FormatCsvBytes(const std::vector<wxArrayString>& rows)
{
    // The mark is written once, so empty rows still give a two-byte file.
    std::string out("\xFF\xFE", 2);
    for (const wxArrayString& row : rows)
        AppendUtf16Le(out, FormatCsvLine(row));
    return out;
}

static wxString ErrorText(const char* what, const wxString& path, int err)
{
    return wxString::Format(wxS("%s '%s': %s"), what, path, wxString(std::strerror(err), wxConvLibc));
}

bool WriteCsvFile(const wxString& path, const std::vector<wxArrayString>& rows, wxString* errorText)
{
    const wxCharBuffer name = path.fn_str();
    // A null buffer means the path has no form in the file-name encoding. Both it and an empty
    // path fail before anything is written.
    if (!name.data() || path.empty())
    {
        if (errorText)
            *errorText = wxString::Format(wxS("cannot create '%s': invalid file name"), path);
        return false;
    }
    const int err = WriteFileAtomically(name.data(), FormatCsvBytes(rows));
    // A non-zero result is an errno, which ErrorText turns into the strerror text.
    if (err != 0)
    {
        if (errorText)
            *errorText = ErrorText("cannot write", path, err);
        return false;
    }
    return true;
}
