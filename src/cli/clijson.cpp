#include "cli/clijson.h"

#include "engine/formatting.h"

#include <cstdio>
#include <ctime>

namespace
{

// The length of the valid UTF-8 sequence that starts at s[i], or 0.
size_t SequenceLength(const unsigned char* s, size_t n, size_t i)
{
    const unsigned c = s[i];
    if (c < 0x80)
        return 1;
    size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c == 0xE0)
    {
        len = 3;
        lo = 0xA0; // no overlong form
    }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        len = 3;
    else if (c == 0xED)
    {
        len = 3;
        hi = 0x9F; // no surrogate
    }
    else if (c == 0xF0)
    {
        len = 4;
        lo = 0x90;
    }
    else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else if (c == 0xF4)
    {
        len = 4;
        hi = 0x8F; // nothing beyond U+10FFFF
    }
    else
        return 0;
    if (n - i < len || s[i + 1] < lo || s[i + 1] > hi)
        return 0;
    for (size_t k = 2; k < len; ++k)
    {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return len;
}

// The record's time to the second, from its nanoseconds or, beyond the
// years they hold, its milliseconds; a saturated value is shown as no time
// (null) rather than as if it were real.
std::string ModifiedText(const CFileData& record)
{
    const int64_t ns = record.m_modTimeNs;
    if (ns != INT64_MAX && ns != INT64_MIN)
        return IsoLocalTime(ns / 1000000000 - (ns % 1000000000 < 0 ? 1 : 0));
    if (!record.m_modTime.IsValid())
        return std::string();
    const long long ms = record.m_modTime.GetValue().GetValue();
    if (ms == INT64_MAX || ms == INT64_MIN + 1)
        return std::string();
    return IsoLocalTime(record.m_modTime);
}

void AppendFileEntry(std::string& out, const CFileData& record)
{
    const CPathBytes& path = record.GetPathBytes();
    out += "{\"path\":";
    // Text with replacement characters could name another file, one that
    // is really called so: a path that is not UTF-8 has no "path" text at
    // all, only its exact bytes.
    if (IsValidUtf8(path.data(), path.size()))
        out += JsonString(path.str());
    else
        out += "null,\"path_base64\":\"" + Base64(path.data(), path.size()) + "\"";
    const std::string modified = ModifiedText(record);
    out += ",\"modified\":" + (modified.empty() ? std::string("null") : "\"" + modified + "\"");
    if (record.m_reference)
        out += ",\"reference\":true";
    out += "}";
}

} // namespace

bool IsValidUtf8(const char* bytes, size_t size)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size;)
    {
        const size_t len = SequenceLength(s, size, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string Base64(const char* bytes, size_t size)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        const size_t left = size - i;
        const unsigned v = (s[i] << 16) | (left > 1 ? s[i + 1] << 8 : 0) | (left > 2 ? s[i + 2] : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += left > 1 ? digits[(v >> 6) & 63] : '=';
        out += left > 2 ? digits[v & 63] : '=';
    }
    return out;
}

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (unsigned char c : utf8)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string IsoLocalTime(const wxDateTime& time)
{
    if (!time.IsValid())
        return std::string();
    // Whole seconds, rounded down also before 1970 (without negating ms,
    // which has no positive counterpart at the lowest value).
    const long long ms = time.GetValue().GetValue();
    return IsoLocalTime(static_cast<int64_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0)));
}

std::string IsoLocalTime(int64_t seconds)
{
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm;
    if (static_cast<long long>(t) != seconds || !localtime_r(&t, &tm))
        return std::string();
    const long long year = 1900LL + tm.tm_year;
    const long offset = tm.tm_gmtoff;
    const long offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    // Years outside 0000..9999 take ISO 8601's expanded form with a sign.
    std::snprintf(text, sizeof text,
                  year >= 0 && year <= 9999 ? "%04lld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld"
                                            : "%+06lld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, offset < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text;
}

std::string FormatJson(const CMatchResult& result, MatchAlgorithm matchAlgorithm, bool omitFirst,
                       const CKeepPolicy& keep)
{
    const bool md5 = matchAlgorithm != MATCH_CRC32;
    // Every top-level key is always there, so that a script can read each
    // one without testing for it first.
    std::string out = "{\"format\":" + std::to_string(kJsonFormat) + ",\"algorithm\":";
    out += md5 ? "\"md5\"" : "\"crc\"";
    out += ",\"duplicates\":" + std::to_string(result.duplicateCount);
    out += ",\"duplicate_bytes\":" + std::to_string(result.duplicateBytes);
    out += ",\"reference_only_groups\":" + std::to_string(result.referenceOnlyGroups);
    out += ",\"groups\":[";
    bool firstGroup = true;
    for (const CDuplicateGroup& group : result.groups)
    {
        if (group.empty())
            continue;
        out += firstGroup ? "\n" : ",\n";
        firstGroup = false;
        // The digests exactly as the list and the CSV file show them.
        const CFileData& leader = group.Leader();
        out += "{\"size\":" + std::to_string(leader.m_size);
        if (md5)
        {
            const wxString text = leader.m_md5 ? FormatMd5Text(leader.m_md5->data()) : wxString();
            out += ",\"md5\":\"" + text.ToStdString() + "\"";
        }
        else
        {
            out += ",\"crc32\":\"" + FormatHex32(leader.m_crc32).ToStdString() + "\"";
            out += ",\"checksum\":\"" + FormatHex32(leader.m_byteSum).ToStdString() + "\"";
        }
        out += ",\"files\":[";
        bool firstFile = true;
        const std::vector<bool> kept = omitFirst ? KeptMembers(group, keep) : std::vector<bool>(group.size());
        for (size_t i = 0; i < group.size(); ++i)
        {
            if (kept[i])
                continue;
            if (!firstFile)
                out += ",";
            firstFile = false;
            AppendFileEntry(out, *group[i]);
        }
        out += "]}";
    }
    out += "\n]}\n";
    return out;
}
