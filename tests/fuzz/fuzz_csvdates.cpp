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
