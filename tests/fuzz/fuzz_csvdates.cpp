// File names and modification times on their way into the CSV file. The
// input is 8 bytes of seconds, 4 of nanoseconds, 1 choosing the algorithm,
// then the name bytes. A record must reach exactly its bytes, every cell must
// have text, and the file must be valid UTF-16 whatever the name or date.
#include "fuzzsupport.h"

#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"
#include "engine/filenames.h"
#include "engine/formatting.h"

#include <cstring>

namespace
{
void CheckStrictUtf16(const std::string& bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        FuzzFail("the CSV does not start with the byte-order mark or has half a code unit");
    for (size_t i = 2; i < bytes.size(); i += 2)
    {
        const unsigned u =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u >= 0xDC00 && u <= 0xDFFF)
            FuzzFail("a lone low surrogate in the CSV");
        if (u >= 0xD800 && u <= 0xDBFF)
        {
            if (i + 3 >= bytes.size())
                FuzzFail("a high surrogate at the end of the CSV");
            const unsigned low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                FuzzFail("a lone high surrogate in the CSV");
            i += 2;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    if (size < 13)
        return 0;
    int64_t sec = 0;
    uint32_t nsec = 0;
    std::memcpy(&sec, data, 8);
    std::memcpy(&nsec, data + 8, 4);
    const MatchAlgorithm algorithm = (data[12] & 1) ? MATCH_MD5 : MATCH_CRC32;
    std::string name(reinterpret_cast<const char*>(data + 13), size - 13);
    for (char& c : name)
    {
        if (c == '\0') // no name holds one
            c = '_';
    }

    CFileEntry entry;
    entry.modTime.tv_sec = static_cast<time_t>(sec);
    entry.modTime.tv_nsec = static_cast<long>(nsec % 1000000000u);
    entry.size = sec < 0 ? 0 : static_cast<uint64_t>(sec);
    const std::string path = "/t/" + name;
    CFileData record(CFileData::FromBytes(), path, entry);
    if (FileNameToBytes(record.GetFullPath()) != path)
        FuzzFail("a record's path does not turn back into its bytes");
    if (!record.m_modTime.IsValid())
        FuzzFail("a file time gave no date");

    std::vector<wxArrayString> rows;
    rows.push_back(FormatCsvCells(record, true, algorithm));
    rows.push_back(FormatCsvCells(record, false, algorithm));
    if (rows[0][0].empty() || rows[0][1].empty())
        FuzzFail("an empty name or date cell");
    FormatDateText(record.m_modTime);

    // Any wide characters at all, as a cell.
    wxString wide;
    for (size_t i = 13; i + 4 <= size && wide.length() < 256; i += 4)
    {
        uint32_t v = 0;
        std::memcpy(&v, data + i, 4);
        if (v != 0)
            wide += wxUniChar(v);
    }
    wxArrayString odd;
    odd.Add(wide);
    rows.push_back(odd);
    CheckStrictUtf16(FormatCsvBytes(rows));
    return 0;
}
