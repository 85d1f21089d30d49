#ifndef KESTRINE_APP_STARTARGS_H
#define KESTRINE_APP_STARTARGS_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// What the window program's command line asks for. Folders become the start
// paths of a search whose sheet opens at once (a desktop entry passes the
// folders dropped on it or opened with it). The toolkit's own options, such as
// --display, are left for GTK to read.
struct CStartArguments
{
    bool help = false;
    bool version = false;
    wxArrayString folders;    // absolute paths of existing folders, in the given order
    wxArrayString notFolders; // arguments that name no folder, as given
    wxString badOption;       // the first option that is neither ours nor the toolkit's
};

// args: the arguments after the program name, as file names (lossless, see
// FileNameFromBytes). Relative paths are taken from workingDir; "--" ends the
// options.
CStartArguments ParseStartArguments(const wxArrayString& args, const wxString& workingDir);

// What the program says on the terminal about its arguments before any window
// exists, so that --help and --version work without a display.
struct CStartAnswer
{
    bool exit = false; // end here with `status` instead of starting the window
    int status = 0;
    std::string out;                   // for standard output
    std::vector<std::string> messages; // lines for standard error, without the program's name
};
CStartAnswer AnswerStartArguments(const CStartArguments& start);

// The text of --help.
wxString StartUsageText();

#endif
