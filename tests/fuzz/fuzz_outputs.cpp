// The command line's outputs for scripts: the plain listing, the -0 listing,
// the JSON and the CSV, for groups of records whose names, times, sizes and
// reference flags come from the input. The input is a sequence of records,
// each 8 bytes of seconds, 4 of nanoseconds, 1 of flags (bit 0: reference,
// bit 1: the last record of its group, bit 2: omit-first, bit 3: CRC), then
// the name up to a 0 byte. Every output must name exactly the records'
// paths, each once, and read back to their bytes; the JSON and the CSV must
// be valid UTF-8 and UTF-16, and the CSV must show no two paths alike.
#include "fuzzsupport.h"

#include "cli/clijson.h"
#include "cli/clisearch.h"
#include "engine/csvwriter.h"
#include "engine/duplicates.h"
#include "engine/filedata.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

namespace
{
// The listing's escapes undone; a backslash that starts no escape is a
// finding, since the line would not name one path for sure.
std::string Unescape(const std::string& line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] != '\\')
        {
            out += line[i];
            continue;
        }
        if (i + 1 >= line.size())
            FuzzFail("the listing has a line ending in a lone backslash");
        const char c = line[++i];
        if (c == '\\')
            out += '\\';
        else if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(line[i + 2])))
        {
            out += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            FuzzFail("the listing has a backslash that starts no escape");
    }
    return out;
}

// The paths of a listing: lines (or NUL-ended pieces), groups ending in an
// empty one.
std::vector<std::string> ListingPaths(const std::string& out, char terminator)
{
    std::vector<std::string> paths;
    size_t start = 0;
    bool emptyBefore = true;
    while (start < out.size())
    {
        const size_t end = out.find(terminator, start);
        if (end == std::string::npos)
            FuzzFail("the listing does not end with its terminator");
        const std::string piece = out.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
        {
            if (emptyBefore)
                FuzzFail("the listing has an empty group");
            emptyBefore = true;
            continue;
        }
        emptyBefore = false;
        if (terminator == '\n')
        {
            for (char c : piece)
            {
                if (static_cast<unsigned char>(c) < 0x20)
                    FuzzFail("the listing has a control byte inside a line");
            }
        }
        paths.push_back(terminator == '\n' ? Unescape(piece) : piece);
    }
    if (!out.empty() && !emptyBefore)
        FuzzFail("the listing's last group has no end");
    return paths;
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The JSON string literal that starts at text[pos] (its opening quote),
// decoded into UTF-8; pos moves past it.
std::string JsonStringAt(const std::string& text, size_t& pos)
{
    std::string out;
    for (++pos; pos < text.size(); ++pos)
    {
        const char c = text[pos];
        if (c == '"')
        {
            ++pos;
            return out;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            FuzzFail("the JSON has a raw control byte in a string");
        if (c != '\\')
        {
            out += c;
            continue;
        }
        const char e = text.at(++pos);
        switch (e)
        {
        case '"':
        case '\\':
        case '/':
            out += e;
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u':
        {
            int v = 0;
            for (int k = 1; k <= 4; ++k)
                v = v * 16 + HexValue(text.at(pos + k));
            pos += 4;
            if (v >= 0x80)
                FuzzFail("the JSON escapes a character beyond ASCII");
            out += static_cast<char>(v);
            break;
        }
        default:
            FuzzFail("the JSON has an unknown escape");
        }
    }
    FuzzFail("the JSON has an unterminated string");
}

std::string Base64Decode(const std::string& text)
{
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0)
        FuzzFail("path_base64 is not whole groups of four");
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4)
    {
        unsigned v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k)
        {
            const char c = text[i + k];
            const size_t d = digits.find(c);
            if (c == '=' && i + 4 == text.size() && k >= 2)
                ++pad;
            else if (d == std::string::npos || pad > 0)
                FuzzFail("path_base64 has a stray character");
            v = (v << 6) | (d == std::string::npos ? 0 : static_cast<unsigned>(d));
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

// The files' paths of the JSON, each from "path" or, when that is null, from
// "path_base64"; a null path without the bytes, or a text path beside them,
// is a finding.
std::vector<std::string> JsonPaths(const std::string& json)
{
    static const std::string key = "{\"path\":";
    std::vector<std::string> paths;
    for (size_t pos = json.find(key); pos != std::string::npos; pos = json.find(key, pos))
    {
        pos += key.size();
        std::string text;
        const bool null = json.compare(pos, 4, "null") == 0;
        if (null)
            pos += 4;
        else if (json[pos] == '"')
            text = JsonStringAt(json, pos);
        else
            FuzzFail("a path is neither a string nor null");
        static const std::string b64 = ",\"path_base64\":";
        const bool hasBytes = json.compare(pos, b64.size(), b64) == 0;
        if (null != hasBytes)
            FuzzFail("a path is null without its bytes, or has both a text and bytes");
        if (hasBytes)
        {
            pos += b64.size();
            text = Base64Decode(JsonStringAt(json, pos));
            if (IsValidUtf8(text.data(), text.size()))
                FuzzFail("a valid UTF-8 path is given as bytes only");
        }
        paths.push_back(text);
    }
    return paths;
}

// What each output must name: the paths of the groups, without the files
// Select All Duplicates keeps when omitFirst.
std::vector<std::string> ExpectedPaths(const CMatchResult& result, bool omitFirst)
{
    std::vector<std::string> paths;
    for (const CDuplicateGroup& group : result.groups)
    {
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (!(omitFirst && IsKeptMember(*group[i], i == 0)))
                paths.push_back(group[i]->GetPathBytes().str());
        }
    }
    return paths;
}

// A group left with no file to list is not listed at all.
bool AnyEmptyGroup(const CMatchResult& result, bool omitFirst)
{
    for (const CDuplicateGroup& group : result.groups)
    {
        size_t listed = 0;
        for (size_t i = 0; i < group.size(); ++i)
            listed += !(omitFirst && IsKeptMember(*group[i], i == 0));
        if (listed == 0)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    CMatchResult result;
    bool omitFirst = false, crc = false;
    CDuplicateGroup group;
    for (size_t pos = 0; pos + 13 <= size && result.groups.size() < 64;)
    {
        int64_t sec = 0;
        uint32_t nsec = 0;
        std::memcpy(&sec, data + pos, 8);
        std::memcpy(&nsec, data + pos + 8, 4);
        const uint8_t flags = data[pos + 12];
        pos += 13;
        const uint8_t* nameEnd = static_cast<const uint8_t*>(std::memchr(data + pos, 0, size - pos));
        const size_t nameLen = (nameEnd ? nameEnd : data + size) - (data + pos);
        const std::string name(reinterpret_cast<const char*>(data + pos), nameLen);
        pos += nameLen + 1;
        omitFirst = omitFirst || (flags & 4);
        crc = crc || (flags & 8);

        CFileEntry entry;
        entry.modTime.tv_sec = static_cast<time_t>(sec);
        entry.modTime.tv_nsec = static_cast<long>(nsec % 1000000000u);
        entry.size = static_cast<uint64_t>(sec) & 0xFFFFFF;
        std::unique_ptr<CFileData> record(new CFileData(CFileData::FromBytes(), "/t/" + name, entry));
        record->m_reference = (flags & 1) != 0;
        record->m_md5.reset(new CMd5Digest());
        record->m_md5->fill(static_cast<unsigned char>(flags));
        group.members.push_back(std::move(record));
        if (flags & 2)
        {
            result.groups.push_back(std::move(group));
            group = CDuplicateGroup();
        }
    }
    if (!group.empty())
        result.groups.push_back(std::move(group));
    // Reference members lead their groups, as the matching leaves them.
    for (CDuplicateGroup& g : result.groups)
        std::stable_partition(g.members.begin(), g.members.end(),
                              [](const std::unique_ptr<CFileData>& r) { return r->m_reference; });

    const std::vector<std::string> expected = ExpectedPaths(result, omitFirst);
    if (!AnyEmptyGroup(result, omitFirst))
    {
        if (ListingPaths(FormatGroupListing(result, omitFirst, '\n'), '\n') != expected)
            FuzzFail("the plain listing does not name exactly the files");
        if (ListingPaths(FormatGroupListing(result, omitFirst, '\0'), '\0') != expected)
            FuzzFail("the -0 listing does not name exactly the files");
    }
    const std::string json = FormatJson(result, crc ? MATCH_CRC32 : MATCH_MD5, omitFirst);
    if (!IsValidUtf8(json.data(), json.size()))
        FuzzFail("the JSON is not UTF-8");
    if (JsonPaths(json) != expected)
        FuzzFail("the JSON does not name exactly the files");
    const std::vector<wxArrayString> rows = ResultRows(result, crc ? MATCH_CRC32 : MATCH_MD5);
    CheckStrictUtf16(FormatCsvBytes(rows));
    // The CSV shows each path as the list does, as a text that no other
    // path shows as: an escaped byte never looks like text in a name.
    std::map<std::wstring, std::string> pathShownAs;
    size_t row = 0;
    for (const CDuplicateGroup& g : result.groups)
    {
        for (const auto& member : g.members)
        {
            const std::string bytes = member->GetPathBytes().str();
            if (pathShownAs.emplace(rows[row++][0].ToStdWstring(), bytes).first->second != bytes)
                FuzzFail("two paths are shown as the same text");
        }
    }
    return 0;
}
