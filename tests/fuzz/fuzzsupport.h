// Shared by the fuzz harnesses: the toolkit started once, its assertions
// turned into crashes (an assertion on fuzzed input is a finding), and the
// input split into texts.
#ifndef KESTRINE_FUZZ_FUZZSUPPORT_H
#define KESTRINE_FUZZ_FUZZSUPPORT_H

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts the toolkit (once per process) and makes every assertion abort.
void FuzzInit();

// The input cut at each byte sep into pieces (the last piece may be empty).
std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, char sep);

// Any bytes as text, the way file names are read.
wxString FuzzText(const std::string& bytes);

// While one of these lives (until End), the toolkit's assertions are
// ignored: for calls into the toolkit whose own faults are known.
class FuzzToleratedAssertions
{
public:
    FuzzToleratedAssertions();
    ~FuzzToleratedAssertions() { End(); }
    FuzzToleratedAssertions(const FuzzToleratedAssertions&) = delete;
    FuzzToleratedAssertions& operator=(const FuzzToleratedAssertions&) = delete;
    void End();

private:
    bool m_active = true;
};

// Stops the process with a message: a broken promise of the code under test.
[[noreturn]] void FuzzFail(const char* what);

// Fails unless bytes are strict UTF-16LE with its byte-order mark: whole code
// units, every surrogate in a pair (as the CSV file must be).
void CheckStrictUtf16(const std::string& bytes);

#endif
