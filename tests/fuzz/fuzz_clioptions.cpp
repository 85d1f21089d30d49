// kestrine-cli's options: the input, cut at NUL bytes, is the argument list.
// Each argument is also given to every value parser, and as a path to the
// plain listing, which must never print a control byte.
#include "fuzzsupport.h"

#include "cli/clioptions.h"
#include "cli/clisearch.h"
#include "engine/filenames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    std::vector<std::string> args = FuzzSplit(data, size, '\0');
    // Keeps at most 64 arguments. FuzzSplit on NUL gives n+1 pieces for n NUL bytes, so "a\0\0b"
    // becomes "a", "", "b", and an empty input is one empty argument.
    if (args.size() > 64)
        args.resize(64);
    std::vector<char*> argv;
    std::string program = "kestrine-cli";
    // argv holds pointers into the strings' own buffers, so neither program nor args may change
    // size while argv is in use. An empty argument points at its terminating NUL.
    argv.push_back(&program[0]);
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // A null entry ends the list, as main's argv does. It is not counted in the argc passed below.
    argv.push_back(nullptr);

    CCliOptions options;
    wxString error;
    if (ParseCliArguments(static_cast<int>(argv.size() - 1), argv.data(), options, error))
    {
        if (options.help)
            CliUsageText();
        for (const wxString& dir : options.dirs)
            FileNameToBytes(dir);
    }
    else
    {
        const std::string line = CliErrorLine(error);
        // The error must have text and render as one line whose first newline is its last byte.
        // For "bad\n", find gives 3 and size()-1 is 3, so it passes.
        if (error.empty() || line.find('\n') != line.size() - 1)
            FuzzFail("a usage error is not one line");
    }

    for (const std::string& a : args)
    {
        const wxString text = FuzzText(a);
        uint64_t bytes = 0;
        wxDateTime date;
        SortOrder order = SORT_PATH_ASC;
        MatchAlgorithm algorithm = MATCH_MD5;
        uint32_t mask = 0, ignore = 0;
        ParseSizeArgument(text, bytes);
        ParseDateArgument(text, date);
        ParseSortArgument(text, order);
        ParseAlgorithmArgument(text, algorithm);
        ParseAttributeArgument(text, mask, ignore);
        // No argument holds a NUL, since the input was cut at them, so c_str() holds every byte of
        // the argument.
        if (FileNameToBytes(CliPathFromArgument(a.c_str())) != a.c_str())
            FuzzFail("a path argument does not reach its bytes");

        std::string line;
        AppendListingPath(line, a.data(), a.size());
        for (unsigned char c : line)
        {
            // c is unsigned, so only bytes 0x00 to 0x1F count. Bytes from 0x80 up may appear.
            if (c < 0x20)
                FuzzFail("the plain listing printed a control byte");
        }
    }
    return 0;
}
