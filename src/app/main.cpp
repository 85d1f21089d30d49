// The program's entry point. The command line is read before the toolkit
// starts, so that --help, --version and a bad option are answered without a
// display; everything else lives in the libraries.
#include "app/kinscopeapp.h"
#include "app/startargs.h"
#include "engine/filenames.h"

#include <wx/filefn.h>

#include <cstdio>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(KinscopeApp);

int main(int argc, char** argv)
{
    // Folder names that are not valid UTF-8 must reach their folders.
    InstallLosslessFileNameConversion();
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.Add(FileNameFromBytes(argv[i], std::strlen(argv[i])));
    const CStartArguments start = ParseStartArguments(args, wxGetCwd());
    const CStartAnswer answer = AnswerStartArguments(start);
    std::fputs(answer.out.c_str(), stdout);
    for (const std::string& message : answer.messages)
        std::fprintf(stderr, "kestrine: %s\n", message.c_str());
    if (answer.exit)
        return answer.status;

    KinscopeApp::SetStartFolders(start.folders);
    KinscopeApp::SetLeftOutArguments(start.notFolders);
    return wxEntry(argc, argv);
}
