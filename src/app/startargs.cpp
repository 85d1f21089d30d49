#include "app/startargs.h"

#include "engine/filenames.h"
#include "engine/licence.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#ifndef KESTRINE_VERSION
#define KESTRINE_VERSION "3.7"
#endif

namespace
{
// The options GTK and GDK read from the command line themselves; the first
// ones take a value, after "=" or as the next argument.
const char* const kToolkitOptionsWithValue[] = {"--display",    "--class",       "--name",
                                                "--gtk-module", "--gtk-debug",   "--gtk-no-debug",
                                                "--gdk-debug",  "--gdk-no-debug"};
const char kToolkitFlag[] = "--g-fatal-warnings";

bool IsToolkitOptionWithValue(const wxString& name)
{
    for (const char* option : kToolkitOptionsWithValue)
    {
        if (name == option)
            return true;
    }
    return false;
}

// The folder an argument names, made absolute, or empty when it names none.
wxString FolderOf(const wxString& arg, const wxString& workingDir)
{
    // The shell has expanded what it meant to: a "~" that arrives here is a
    // folder of that name, as it is for kestrine-cli.
    wxFileName name = wxFileName::DirName(arg.StartsWith("/") ? arg : workingDir + "/" + arg);
    name.Normalize(wxPATH_NORM_DOTS);
    wxString path = name.GetPath();
    if (path.empty())
        path = wxString(wxFileName::GetPathSeparator());
    return wxDirExists(path) ? path : wxString();
}
} // namespace

CStartArguments ParseStartArguments(const wxArrayString& args, const wxString& workingDir)
{
    // A folder whose name is not valid UTF-8 must still be found.
    InstallLosslessFileNameConversion();
    CStartArguments start;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (!optionsEnded && arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.length() > 1 && arg[0] == '-')
        {
            const wxString name = arg.BeforeFirst('=');
            if (arg == "-h" || arg == "--help")
                start.help = true;
            else if (arg == "-V" || arg == "--version")
                start.version = true;
            else if (IsToolkitOptionWithValue(name))
            {
                if (name == arg)
                    ++i; // the value is the next argument
            }
            else if (arg != kToolkitFlag && start.badOption.empty())
                start.badOption = arg;
            continue;
        }
        const wxString folder = FolderOf(arg, workingDir);
        if (folder.empty())
            start.notFolders.Add(arg);
        else
            start.folders.Add(folder);
    }
    return start;
}

CStartAnswer AnswerStartArguments(const CStartArguments& start)
{
    CStartAnswer answer;
    if (!start.badOption.empty())
    {
        answer.exit = true;
        answer.status = 2;
        answer.messages.push_back("unknown option '" + FileNameToBytes(start.badOption) + "' (try --help)");
        return answer;
    }
    if (start.help || start.version)
    {
        answer.exit = true;
        answer.out =
            start.help ? std::string(StartUsageText().utf8_str()) : VersionText("kestrine", KESTRINE_VERSION);
        return answer;
    }
    for (const wxString& arg : start.notFolders)
        answer.messages.push_back("not a folder, left out: " + FileNameToBytes(arg));
    return answer;
}

wxString StartUsageText()
{
    return wxS("Usage: kestrine [OPTION]... [FOLDER]...\n"
               "Find duplicate files, in a window. Each FOLDER becomes a start path of the\n"
               "search, and the search window opens at once; without folders the program\n"
               "opens as it was left.\n"
               "\n"
               "  -h, --help      show this help and exit\n"
               "  -V, --version   show the version and the licence, and exit\n"
               "\n"
               "The standard GTK options, such as --display=DISPLAY, are accepted as well.\n"
               "kestrine-cli searches without a window. Manual: man kestrine\n");
}
