// The file operation job against temporary trees, its questions answered
// through wxTEST_DIALOG.
#include "modaltest.h"
#include "testutil.h"

#include "fileops/allpromptdlg.h"
#include "fileops/fileoperation.h"
#include "fileops/fileoperationspreview.h"
#include "platform/fileattributes.h"
#include "platform/filecopy.h"
#include "view/vmlistview.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/progdlg.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The "<missing>" sentinel lets one EXPECT_EQ check both a destination's content and its absence.
std::string ReadAll(const wxString& path)
{
    // A missing file is an answer here, not an error to pop up later.
    wxLogNull noLog;
    wxFFile f(path, "rb");
    std::string data;
    if (!f.IsOpened())
        return "<missing>";
    // Reads in 4096-byte chunks until Read returns 0, so a 5 MiB file takes 1280 reads.
    char buffer[4096];
    size_t n;
    while ((n = f.Read(buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    return data;
}

// lstat does not follow links, so a dangling link still counts as existing and a link is checked
// as the link itself.
bool Exists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

// A fatal assertion inside a helper ends only the helper; the calling test goes on.
void SetMode(const wxString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(path.fn_str(), mode), 0);
}

// Both the access and the modification time are set to the same second; a flag of 0 follows a
// symlink.
void SetModTime(const wxString& path, time_t when)
{
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
}

// The progress window of a running job, if one is up.
wxGenericProgressDialog* FindProgressWindow()
{
    // Returns the first generic progress dialog among the top-level windows, or nullptr once the
    // run has closed it.
    for (wxWindow* w : wxTopLevelWindows)
    {
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(w))
            return progress;
    }
    return nullptr;
}

// Fills a result template with paths: Line("File <FromFileName> was deleted", "/t/plain") gives
// "File /t/plain was deleted"; `to` defaults to empty for templates that name one path.
wxString Line(const char* text, const wxString& from, const wxString& to = wxString())
{
    wxString line = wxString::FromUTF8(text);
    line.Replace("<FromFileName>", from);
    line.Replace("<ToFileName>", to);
    return line;
}

// What a prompt asked, and the answer it got.
struct Asked
{
    // The kind is derived in Answer from the prompt's text, not from the dialog type.
    char kind; // 'R' replace, 'O' read-only
    wxString message;
};

class FileOperationTest : public testutil::GuiTest
{
protected:
    // Clears the removable-drive hook that ProgressWindowForMoreThanThreeSourcesOrARemovableDrive
    // installs, so it does not carry over into later tests; this happens before the base teardown.
    void TearDown() override
    {
        CFileOperation::SetRemovableDriveTest(nullptr);
        testutil::GuiTest::TearDown();
    }

    // Writes under the fixture's temporary folder and returns the full path.
    wxString Write(const wxString& relative, const std::string& content)
    {
        return Temp().WriteFile(relative, content);
    }
};

// Answers a prompt and notes which kind of prompt it was.
AnswerDialog<AllPromptDlg> Answer(int answer, std::vector<Asked>* asked)
{
    // The read-only prompt's text contains "read-only" (see
    // PromptsShowThePathsWithTheirTimesOnLinesOfTheirOwn), which is how the two prompt kinds are
    // told apart.
    return AnswerDialog<AllPromptDlg>(answer,
                                      [asked](AllPromptDlg* dlg)
                                      {
                                          const char kind = dlg->m_message.Contains("read-only") ? 'O' : 'R';
                                          asked->push_back({kind, dlg->m_message});
                                      });
}
} // namespace

TEST_F(FileOperationTest, RefusesWithoutSourcesOrWithUnpairedDestinations)
{
    const wxString a = Write("a", "a"), b = Write("b", "b"), c = Write("c", "c");
    for (FileOpKind operation : {FileOpKind::Copy, FileOpKind::Move, FileOpKind::Delete})
    {
        // A job with no sources is refused for all three kinds, before any dialog opens.
        CFileOperation empty;
        empty.m_useShell = false;
        EXPECT_NO_MODAL(EXPECT_FALSE(empty.Run(operation, nullptr, true, true)));
    }
    for (FileOpKind operation : {FileOpKind::Copy, FileOpKind::Move})
    {
        CFileOperation job;
        job.m_useShell = false;
        job.AddFile(a.wc_str(), TempPath("out/a").wc_str());
        job.AddFile(b.wc_str(), TempPath("out/b").wc_str());
        // The third source has no destination, so a copy or move with three sources and two
        // destinations is refused as a whole.
        job.AddFile(c.wc_str(), nullptr);
        EXPECT_NO_MODAL(EXPECT_FALSE(job.Run(operation, nullptr, true, true)));
        // A refused run leaves no result lines, creates no output folder and does not touch b.
        EXPECT_TRUE(job.GetResults().empty());
    }
    EXPECT_FALSE(Exists(TempPath("out")));
    EXPECT_EQ(ReadAll(b), "b");
}

TEST_F(FileOperationTest, DeleteConfirmationCountsTheFilesAndCancelTouchesNothing)
{
    wxArrayString files;
    for (int i = 0; i < 5; ++i)
        files.push_back(Write(wxString::Format("f%d", i), "x"));

    struct Case
    {
        int answer;
        bool runResult, aborted, filesRemain;
    } cases[] = {
        {wxID_CANCEL, false, true, true},
        {wxID_OK, true, false, false},
    };
    for (const Case& c : cases)
    {
        CFileOperation job;
        job.m_useShell = false;
        for (const wxString& f : files)
            job.AddFile(f.wc_str(), nullptr);
        wxString message;
        wxArrayString listed;
        // Starts as the opposite of the expected value, so a Run that never assigns it shows up as
        // a failure.
        bool result = !c.runResult;
        // preview on: the confirmation stands in for it, one dialog only
        wxTEST_DIALOG(result = job.Run(FileOpKind::Delete, nullptr, true, true),
                      AnswerDialog<FileOperationsPreview>(c.answer,
                                                          [&](FileOperationsPreview* dlg)
                                                          {
                                                              message = dlg->m_message;
                                                              listed = dlg->m_fromFiles;
                                                          }));
        EXPECT_EQ(result, c.runResult);
        EXPECT_EQ(job.WasAborted(), c.aborted);
        // The message counts the sources: 5 here.
        EXPECT_EQ(message, "Are you sure you want to delete 5 file(s) permanently? They cannot be restored.");
        EXPECT_EQ(listed, files);
        for (const wxString& f : files)
            EXPECT_EQ(Exists(f), c.filesRemain) << f;
    }
}

// Every answer of the replace and read-only prompts, and how Yes to All and
// No to All settle later questions; run as copy and as move.
TEST_F(FileOperationTest, PromptAnswersSettleLaterQuestions)
{
    // What sits at each destination before the run; a PROTECTED destination is set to mode 0444
    // after it is written.
    enum Dest
    {
        NEW,      // no destination yet
        PLAIN,    // an existing destination
        PROTECTED // an existing destination without write permission
    };
    struct Case
    {
        const char* what;
        std::vector<Dest> destinations;
        std::vector<std::pair<char, int>> answers; // expected prompt kind, answer
        std::string outcome; // per source: C copied/moved, A user aborted, - no line (loop left)
    } cases[] = {
        {"Yes", {PLAIN}, {{'R', wxID_YES}}, "C"},
        {"No", {PLAIN}, {{'R', wxID_NO}}, "A"},
        {"Yes, then asked again", {PLAIN, PLAIN}, {{'R', wxID_YES}, {'R', wxID_NO}}, "CA"},
        {"Yes to All asks no more", {PLAIN, NEW, PLAIN, PLAIN}, {{'R', wxID_YESTOALL}}, "CCCC"},
        {"Yes to All still asks about a protected one",
         {PLAIN, PROTECTED, PLAIN},
         {{'R', wxID_YESTOALL}, {'O', wxID_YES}},
         "CCC"},
        {"Yes to All, then read-only No", {PLAIN, PROTECTED}, {{'R', wxID_YESTOALL}, {'O', wxID_NO}}, "CA"},
        {"No to All skips every existing one", {PLAIN, PROTECTED, NEW, PLAIN}, {{'R', wxID_NOTOALL}}, "AACA"},
        {"a protected one asks only the read-only question", {PROTECTED}, {{'O', wxID_YES}}, "C"},
        {"read-only No", {PROTECTED}, {{'O', wxID_NO}}, "A"},
        {"read-only Yes to All, replace still asked",
         {PROTECTED, PROTECTED, PLAIN},
         {{'O', wxID_YESTOALL}, {'R', wxID_YES}, {'R', wxID_NO}},
         "CCA"},
        {"read-only No to All keeps protected ones without asking again",
         {PROTECTED, PROTECTED, PLAIN},
         {{'O', wxID_NOTOALL}, {'R', wxID_YES}},
         "AAC"},
        {"Cancel leaves the loop", {PLAIN, PLAIN}, {{'R', wxID_CANCEL}}, "--"},
        {"Cancel after a Yes", {PLAIN, PLAIN, NEW}, {{'R', wxID_YES}, {'R', wxID_CANCEL}}, "C--"},
        {"Cancel on the read-only question", {PROTECTED, PLAIN}, {{'O', wxID_CANCEL}}, "--"},
    };

    // Each table row runs once as a copy and once as a move, each time in a fresh TempDir.
    for (FileOpKind operation : {FileOpKind::Copy, FileOpKind::Move})
    {
        const bool move = operation == FileOpKind::Move;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(move ? "move: " : "copy: ") + c.what);
            testutil::TempDir dir;
            CFileOperation job;
            job.m_useShell = false;
            wxArrayString sources, destinations;
            for (size_t i = 0; i < c.destinations.size(); ++i)
            {
                const std::string n = std::to_string(i);
                sources.push_back(dir.WriteFile("src/" + n, "new " + n));
                destinations.push_back(dir.File("dst/" + n));
                // A NEW destination is not created, so its expected old content is ReadAll's
                // "<missing>".
                if (c.destinations[i] != NEW)
                    dir.WriteFile("dst/" + n, "old " + n);
                if (c.destinations[i] == PROTECTED)
                    SetMode(destinations.back(), 0444);
                job.AddFile(sources[i].wc_str(), destinations[i].wc_str());
            }

            std::vector<Asked> asked;
            bool result = false;
            // wxTEST_DIALOG takes its expected dialogs as fixed arguments, so there is one branch
            // for each answer count in the table.
            switch (c.answers.size())
            {
            case 1:
                wxTEST_DIALOG(result = job.Run(operation, nullptr, true, false),
                              Answer(c.answers[0].second, &asked));
                break;
            case 2:
                wxTEST_DIALOG(result = job.Run(operation, nullptr, true, false),
                              Answer(c.answers[0].second, &asked), Answer(c.answers[1].second, &asked));
                break;
            case 3:
                wxTEST_DIALOG(result = job.Run(operation, nullptr, true, false),
                              Answer(c.answers[0].second, &asked), Answer(c.answers[1].second, &asked),
                              Answer(c.answers[2].second, &asked));
                break;
            default:
                FAIL() << "table entry with an unexpected number of answers";
            }
            // With the preview off, Run returns true even when a prompt was cancelled.
            EXPECT_TRUE(result);
            ASSERT_EQ(asked.size(), c.answers.size());
            for (size_t k = 0; k < asked.size(); ++k)
                EXPECT_EQ(asked[k].kind, c.answers[k].first) << "prompt " << k << ": " << asked[k].message;

            // The number of result lines is the index of the first '-', or the whole length when
            // there is none: "C--" gives 1, "AACA" gives 4.
            const size_t lines =
                c.outcome.find('-') == std::string::npos ? c.outcome.size() : c.outcome.find('-');
            ASSERT_EQ(job.GetResults().size(), lines);
            for (size_t i = 0; i < c.outcome.size(); ++i)
            {
                const std::string n = std::to_string(i);
                // Worked case "No to All skips every existing one": PLAIN, PROTECTED, NEW, PLAIN
                // with one NOTOALL gives A (asked), A (no read-only question), C (nothing to
                // replace) and A, so the new file is copied without a prompt.
                const std::string old = c.destinations[i] == NEW ? "<missing>" : "old " + n;
                switch (c.outcome[i])
                {
                case 'C':
                    EXPECT_EQ(ReadAll(destinations[i]), "new " + n);
                    // A move removes its source; a copy keeps it.
                    EXPECT_EQ(Exists(sources[i]), !move);
                    EXPECT_EQ(job.GetResults()[i],
                              Line(move ? "File <FromFileName> was moved to <ToFileName>"
                                        : "File <FromFileName> was copied to <ToFileName>",
                                   sources[i], destinations[i]));
                    break;
                case 'A':
                    EXPECT_EQ(ReadAll(destinations[i]), old);
                    EXPECT_TRUE(Exists(sources[i]));
                    EXPECT_EQ(job.GetResults()[i],
                              Line(move ? "User aborted replacing file <ToFileName> with <FromFileName>"
                                        : "User aborted copying over file <ToFileName> with <FromFileName>",
                                   sources[i], destinations[i]));
                    break;
                // '-': the loop stopped before this source, so both files are as they were.
                default:
                    EXPECT_EQ(ReadAll(destinations[i]), old);
                    EXPECT_TRUE(Exists(sources[i]));
                }
            }
        }
    }
}

TEST_F(FileOperationTest, PromptsShowThePathsWithTheirTimesOnLinesOfTheirOwn)
{
    const wxString src = Write("a/file.txt", "new");
    const wxString dst = Write("b/file.txt", "old");
    // Fixed times; formatting them with "%c" in local time must give the same text the prompt
    // shows.
    SetModTime(src, 1500000000);
    SetModTime(dst, 1400000000);

    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(src.wc_str(), dst.wc_str());
    wxString replace, caption;
    wxTEST_DIALOG(job.Run(FileOpKind::Copy, nullptr, true, false),
                  AnswerDialog<AllPromptDlg>(wxID_NO,
                                             [&](AllPromptDlg* dlg)
                                             {
                                                 replace = dlg->m_message;
                                                 caption = dlg->m_caption;
                                             }));
    const wxString srcTime = wxDateTime(static_cast<time_t>(1500000000)).Format("%c");
    const wxString dstTime = wxDateTime(static_cast<time_t>(1400000000)).Format("%c");
    // Each path and its size and time have lines of their own; "3 bytes" comes from "old" and
    // "new". The text must also end with the note about a volume without Trash.
    EXPECT_EQ(replace, "Are you sure you want to replace file \n" + dst + "\n3 bytes, modified " + dstTime +
                           "\n with \n" + src + "\n3 bytes, modified " + srcTime +
                           "\n?\nIts volume has no Trash: the replaced file will be deleted permanently.");
    EXPECT_EQ(caption, wxTheApp->GetAppDisplayName());

    // The same pair with a read-only destination gets the read-only wording instead.
    SetMode(dst, 0444);
    CFileOperation again;
    again.m_useShell = false;
    again.AddFile(src.wc_str(), dst.wc_str());
    wxString readOnly;
    wxTEST_DIALOG(again.Run(FileOpKind::Copy, nullptr, true, false),
                  AnswerDialog<AllPromptDlg>(wxID_NO, [&](AllPromptDlg* dlg) { readOnly = dlg->m_message; }));
    EXPECT_TRUE(readOnly.StartsWith("Are you sure you want to replace read-only file \n" + dst + "\n3 bytes"))
        << readOnly;
}

TEST_F(FileOperationTest, WithoutPromptsEveryDestinationIsReplacedSilently)
{
    const wxString a = Write("src/a", "new a"), b = Write("src/b", "new b");
    const wxString da = Write("dst/a", "old a"), db = Write("dst/b", "old b");
    SetMode(db, 0444);
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(a.wc_str(), da.wc_str());
    job.AddFile(b.wc_str(), db.wc_str());
    // a copy that fails is recorded, but without prompts no report appears
    job.AddFile(TempPath("src/missing").wc_str(), TempPath("dst/missing").wc_str());
    bool result = false;
    // Prompts are off: the existing and read-only destinations are replaced without any dialog.
    EXPECT_NO_MODAL(result = job.Run(FileOpKind::Copy, nullptr, false, false));
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadAll(da), "new a");
    EXPECT_EQ(ReadAll(db), "new b");
    ASSERT_EQ(job.GetResults().size(), 3u);
    // The missing source is reported as no longer existing, with an empty second path.
    EXPECT_EQ(job.GetResults()[2],
              Line("File <FromFileName> was left alone: no longer exists", TempPath("src/missing")));

    // A destination that is a link to a protected file elsewhere: the link is
    // replaced, the file it pointed to keeps its content and its mode.
    const wxString elsewhere = Write("elsewhere/kept", "kept");
    SetMode(elsewhere, 0444);
    const wxString linked = TempPath("dst/linked");
    ASSERT_EQ(::symlink(elsewhere.fn_str(), linked.fn_str()), 0);
    CFileOperation overLink;
    overLink.m_useShell = false;
    overLink.AddFile(a.wc_str(), linked.wc_str());
    EXPECT_NO_MODAL(EXPECT_TRUE(overLink.Run(FileOpKind::Copy, nullptr, false, false)));
    EXPECT_EQ(ReadAll(linked), "new a");
    EXPECT_EQ(ReadAll(elsewhere), "kept");
    struct stat st;
    ASSERT_EQ(::lstat(elsewhere.fn_str(), &st), 0);
    // The mask 07777 keeps the permission bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ASSERT_EQ(::lstat(linked.fn_str(), &st), 0);
    // lstat on the path shows that the link itself was replaced by a regular file.
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(FileOperationTest, CopyCreatesMissingFoldersAndPassesOverFolders)
{
    const wxString a = Write("src/a.txt", "a");
    Write("src/folder/inner", "i");
    CFileOperation job;
    job.m_useShell = false;
    // Three missing folder levels, dst/x/y/z, are created for the copy.
    job.AddFile(a.wc_str(), TempPath("dst/x/y/z/a.txt").wc_str());
    job.AddFile(TempPath("src/folder").wc_str(), TempPath("dst/folder").wc_str());
    EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, true, false)));
    EXPECT_EQ(ReadAll(TempPath("dst/x/y/z/a.txt")), "a");
    // A folder given as a source is passed over: nothing is made for it, and its result line is
    // empty.
    EXPECT_FALSE(Exists(TempPath("dst/folder")));
    ASSERT_EQ(job.GetResults().size(), 2u);
    EXPECT_EQ(job.GetResults()[1], "");
}

// A move onto the file itself must not end with the file removed.
TEST_F(FileOperationTest, MoveOntoItselfKeepsTheFile)
{
    // A move whose source and destination are the same path is reported as an error, and Run still
    // returns true.
    const wxString a = Write("a.txt", "precious");
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(a.wc_str(), a.wc_str());
    EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, false, false)));
    EXPECT_EQ(ReadAll(a), "precious");
    ASSERT_EQ(job.GetResults().size(), 1u);
    EXPECT_EQ(job.GetResults()[0],
              Line("Error <the source and the destination are the same file> moving file <FromFileName> to "
                   "<ToFileName>",
                   a, a));
}

// An overwrite of a read-only destination that does not happen leaves it
// read-only: refused because it is the source itself, or failed (reading
// /proc/self/mem at its start fails, also for root).
TEST_F(FileOperationTest, DestinationsNotReplacedStayReadOnly)
{
    // Mode 0444 on a file copied onto itself, and 0440 on the destination of a failing copy; after
    // the run both modes must be unchanged.
    const wxString self = Write("self", "mine");
    SetMode(self, 0444);
    const wxString target = Write("target", "kept");
    SetMode(target, 0440);
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(self.wc_str(), self.wc_str());
    job.AddFile(wxS("/proc/self/mem"), target.wc_str());
    EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, false, false)));
    ASSERT_EQ(job.GetResults().size(), 2u);
    // The /proc/self/mem copy is recorded as an error and the target keeps "kept".
    EXPECT_TRUE(job.GetResults()[1].StartsWith("Error <")) << job.GetResults()[1];
    EXPECT_EQ(ReadAll(target), "kept");
    struct stat st;
    ASSERT_EQ(::stat(self.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ASSERT_EQ(::stat(target.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0440u);
}

// A source gone before its turn is reported at once: nobody is asked whether
// to replace a destination with a file that is not there.
TEST_F(FileOperationTest, VanishedSourcesAreReportedWithoutAQuestion)
{
    // Prompts on, preview off: the only dialog expected is the report; no replace question comes
    // up for the missing source.
    const wxString dst = Write("dst/x", "old");
    for (FileOpKind operation : {FileOpKind::Copy, FileOpKind::Move})
    {
        CFileOperation job;
        job.m_useShell = false;
        job.AddFile(TempPath("src/x").wc_str(), dst.wc_str());
        wxArrayString lines;
        wxTEST_DIALOG(EXPECT_TRUE(job.Run(operation, nullptr, true, false)),
                      AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* report)
                                                          { lines = report->m_resultLines; }));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], Line("File <FromFileName> was left alone: no longer exists", TempPath("src/x")));
        EXPECT_EQ(ReadAll(dst), "old");
    }
}

TEST_F(FileOperationTest, DeleteRecordsEachFileAndNeverTouchesAFolder)
{
    const wxString plain = Write("plain", "p");
    const wxString locked = Write("locked", "l");
    SetMode(locked, 0444);
    Write("folder/sub/x", "x");
    Write("folder/.hidden", "h");
    const wxString outside = Write("outside/keep", "k");
    // A link inside the folder points outside it, to show that nothing is followed or removed
    // through it.
    ASSERT_EQ(::symlink(TempPath("outside").fn_str(), TempPath("folder/link").fn_str()), 0);

    CFileOperation job;
    job.m_useShell = false;
    // One result line per source, in the order added: deleted, already deleted, deleted despite
    // mode 0444, and a folder left alone.
    for (const char* name : {"plain", "missing", "locked", "folder"})
        job.AddFile(TempPath(name).wc_str(), nullptr);
    EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Delete, nullptr, false, false)));

    const wxArrayString& r = job.GetResults();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], Line("File <FromFileName> was deleted", plain));
    EXPECT_EQ(r[1], Line("File <FromFileName> was already deleted", TempPath("missing")));
    EXPECT_EQ(r[2], Line("File <FromFileName> was deleted", locked));
    EXPECT_EQ(r[3], Line("File <FromFileName> is a folder now and was left alone", TempPath("folder")));
    EXPECT_FALSE(Exists(plain));
    EXPECT_FALSE(Exists(locked));
    // A finder of duplicate files removes files, never a folder's contents.
    EXPECT_TRUE(Exists(TempPath("folder/sub/x")));
    EXPECT_TRUE(Exists(TempPath("folder/.hidden")));
    EXPECT_TRUE(Exists(TempPath("folder/link")));
    EXPECT_EQ(ReadAll(outside), "k");
}

// A file under /proc cannot be removed, not even by root: it stands for a
// source whose removal fails.
TEST_F(FileOperationTest, FailedRemovalsAreErrorsAndBringTheReport)
{
    // Copying /proc/version works, but removing it as the source of the move fails with EPERM; the
    // second move goes through.
    const wxString moved = Write("src/b", "b");
    const wxString kept = TempPath("dst/version");
    const wxString bDest = TempPath("dst/b");

    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(wxS("/proc/version"), kept.wc_str());
    job.AddFile(moved.wc_str(), bDest.wc_str());
    wxString message, title;
    bool isReport = false;
    wxArrayString from, lines;
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK,
                                                      [&](FileOperationsPreview* dlg)
                                                      {
                                                          message = dlg->m_message;
                                                          title = dlg->GetTitle();
                                                          isReport = dlg->m_isReport;
                                                          from = dlg->m_fromFiles;
                                                          lines = dlg->m_resultLines;
                                                      }));
    // An error line brings up a report rather than a question.
    EXPECT_EQ(title, "File Operation Report");
    EXPECT_TRUE(isReport) << "a report asks nothing and has no Cancel";
    EXPECT_EQ(ReadAll(kept), ReadAll("/proc/version")); // the copy stays
    EXPECT_EQ(ReadAll(bDest), "b");
    EXPECT_FALSE(Exists(moved));
    ASSERT_EQ(job.GetResults().size(), 2u);
    EXPECT_EQ(job.GetResults()[0],
              wxString::Format(Line("Error <%s> deleting file while moving <FromFileName> to <ToFileName>",
                                    "/proc/version", kept),
                               SystemErrorText(EPERM)));
    EXPECT_EQ(message, "File Operations Errors");
    // The report lists the job's sources and its result lines unchanged.
    EXPECT_EQ(from, job.GetSources());
    EXPECT_EQ(lines, job.GetResults());

    // The same for a delete; "already deleted" alone would bring no report.
    CFileOperation del;
    del.m_useShell = false;
    del.AddFile(wxS("/proc/version"), nullptr);
    del.AddFile(TempPath("missing").wc_str(), nullptr);
    wxArrayString reported;
    wxTEST_DIALOG(EXPECT_TRUE(del.Run(FileOpKind::Delete, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK),
                  AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                      { reported = dlg->m_resultLines; }));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(del.GetResults(), reported);
    EXPECT_EQ(reported[0], wxString::Format(Line("Error <%s> deleting file <FromFileName>", "/proc/version"),
                                            SystemErrorText(EPERM)));
    // The "already deleted" line appears in a report brought up by the error; on its own it would
    // bring none.
    EXPECT_EQ(reported[1], Line("File <FromFileName> was already deleted", TempPath("missing")));
}

// Lines that are not errors never bring the report, even with prompts on:
// the confirmation is the only dialog.
TEST_F(FileOperationTest, AlreadyDeletedAndUserAbortedAreNoErrors)
{
    // Only the confirmation comes up; the missing file brings no report.
    CFileOperation del;
    del.m_useShell = false;
    del.AddFile(TempPath("gone").wc_str(), nullptr);
    wxTEST_DIALOG(EXPECT_TRUE(del.Run(FileOpKind::Delete, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK));
    EXPECT_EQ(del.GetResults()[0], Line("File <FromFileName> was already deleted", TempPath("gone")));

    const wxString src = Write("src", "new"), dst = Write("dst", "old");
    CFileOperation copy;
    copy.m_useShell = false;
    copy.AddFile(src.wc_str(), dst.wc_str());
    // No to All on the single replace question gives a "User aborted" line and no report.
    wxTEST_DIALOG(EXPECT_TRUE(copy.Run(FileOpKind::Copy, nullptr, true, false)),
                  AnswerDialog<AllPromptDlg>(wxID_NOTOALL));
    EXPECT_EQ(copy.GetResults()[0],
              Line("User aborted copying over file <ToFileName> with <FromFileName>", src, dst));
}

TEST_F(FileOperationTest, MoveOutOfAReadOnlyFolderLeavesTheFileWhereItIs)
{
    // Root can remove entries from a folder of mode 0555, so the refusal tested here cannot happen
    // for root.
    if (::geteuid() == 0)
        GTEST_SKIP()
            << "root may remove files from a read-only folder; the /proc case above covers the failure";
    const wxString src = Write("ro/a", "a");
    const wxString dst = TempPath("dst/a");
    // Mode 0555 on the source folder forbids removing its entry, so the rename fails with EACCES.
    SetMode(TempPath("ro"), 0555);
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(src.wc_str(), dst.wc_str());
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK));
    // The mode is restored so the temporary folder can be removed afterwards.
    SetMode(TempPath("ro"), 0755);
    // One file system: the rename is refused, so there is no half-made move.
    EXPECT_FALSE(Exists(dst));
    EXPECT_EQ(ReadAll(src), "a");
    ASSERT_EQ(job.GetResults().size(), 1u);
    EXPECT_EQ(job.GetResults()[0],
              wxString::Format(Line("Error <%s> moving file <FromFileName> to <ToFileName>", src, dst),
                               SystemErrorText(EACCES)));
}

// A destination folder that cannot be made (its parent is not writable): the
// report gives that reason, not that the file then found no folder.
TEST_F(FileOperationTest, CopyIntoAFolderThatCannotBeMadeSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into a read-only folder; run as another user";
    const wxString src = Write("src/a", "a");
    // The placeholder makes "ro" exist, so only "ro/new" has to be made, and that fails.
    Write("ro/placeholder", "");
    const wxString dst = TempPath("ro/new/a");
    SetMode(TempPath("ro"), 0555);
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(src.wc_str(), dst.wc_str());
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK));
    // Restored before the checks, so an early failed assertion does not leave a folder that cannot
    // be removed.
    SetMode(TempPath("ro"), 0755);
    EXPECT_FALSE(Exists(dst));
    ASSERT_EQ(job.GetResults().size(), 1u);
    EXPECT_EQ(job.GetResults()[0],
              wxString::Format(Line("Error <%s> copying file <FromFileName> to <ToFileName>", src, dst),
                               SystemErrorText(EACCES)));
}

// A move within one file system is a rename: the very file arrives (its
// inode), however large.
TEST_F(FileOperationTest, MoveWithinOneFileSystemRenames)
{
    // 5 MiB makes the point that the size does not matter: the inode check below shows a rename,
    // not a copy.
    const wxString src = Write("src/big", std::string(5 * 1024 * 1024, 'x'));
    struct stat before;
    ASSERT_EQ(::stat(src.fn_str(), &before), 0);
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(src.wc_str(), TempPath("dst/big").wc_str());
    EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, false, false)));
    struct stat after;
    ASSERT_EQ(::stat(TempPath("dst/big").fn_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(Exists(src));
    EXPECT_EQ(job.GetResults()[0],
              Line("File <FromFileName> was moved to <ToFileName>", src, TempPath("dst/big")));
}

// A file appended to while it is moved to another file system (here after the
// first block is copied) keeps every line where it was; the copy is removed
// and the report says why. The other file moves.
TEST_F(FileOperationTest, MoveAcrossFileSystemsLeavesAFileWrittenMeanwhile)
{
    {
        // wxLogNull is scoped to this block, so only the Mkdir failure is kept quiet.
        wxLogNull quiet;
        if (!wxFileName::Mkdir("/dev/shm/kestrine-move-test", 0700, wxPATH_MKDIR_FULL))
            GTEST_SKIP() << "no /dev/shm";
    }
    const wxString target = "/dev/shm/kestrine-move-test";
    struct stat here, there;
    // Comparing st_dev tells whether the temporary folder and /dev/shm are on different file
    // systems; if they are not, a move there would be a rename and the test is skipped.
    if (::stat(Temp().Path().fn_str(), &here) != 0 || ::stat(target.fn_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system";
    const std::string lines = std::string(3 * 1024 * 1024, 'l');
    const wxString log = Write("src/app.log", lines);
    const wxString quiet = Write("src/quiet.bin", std::string(2 * 1024 * 1024, 'q'));
    int appended = 0;
    // The hook is called for each copied block; it appends once, on the log's first block only,
    // because appended++ > 0 turns later calls away, and it ignores the other file.
    SetCopyBlockHookForTesting(
        [&](const std::string& source)
        {
            if (source != std::string(log.fn_str()) || appended++ > 0)
                return;
            wxFFile f(log, "ab");
            f.Write("a line written during the move\n");
        });
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(log.wc_str(), (target + "/app.log").wc_str());
    job.AddFile(quiet.wc_str(), (target + "/quiet.bin").wc_str());
    wxArrayString reported;
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                      { reported = dlg->m_resultLines; }));
    // Cleared right after the run, so no later test meets the hook.
    SetCopyBlockHookForTesting(nullptr);
    EXPECT_GE(appended, 1);
    // The source keeps its original lines plus the appended one, and the partial copy at the
    // target is removed.
    EXPECT_EQ(ReadAll(log), lines + "a line written during the move\n");
    EXPECT_FALSE(Exists(target + "/app.log"));
    EXPECT_EQ(ReadAll(target + "/quiet.bin"), std::string(2 * 1024 * 1024, 'q'));
    EXPECT_FALSE(Exists(quiet));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], Line("Error <the file changed while it was being moved; it was left where it was> "
                                "moving file <FromFileName> to <ToFileName>",
                                log, target + "/app.log"));
    // Removes the folder under /dev/shm with everything in it.
    wxFileName::Rmdir(target, wxPATH_RMDIR_RECURSIVE);
}

// Cancel in the progress window while a file replaces an existing one: the
// old file stays whole, the run stops, and the report lists the sources that
// were not reached with empty cells.
TEST_F(FileOperationTest, CancelledCopyKeepsTheOldDestination)
{
    CFileOperation job;
    job.m_useShell = false;
    wxArrayString destinations;
    for (int i = 0; i < 4; ++i)
    {
        const wxString n = wxString::Format("%d", i);
        // 3 MiB per file, each with its own letter, so the copy is still running when Cancel is
        // pressed.
        const wxString src = Write("src/" + n, std::string(3 * 1024 * 1024, static_cast<char>('a' + i)));
        destinations.push_back(Write("dst/" + n, "old " + n.ToStdString()));
        job.AddFile(src.wc_str(), destinations.back().wc_str());
    }
    bool sawWindow = false;
    wxString reportCell1 = "not shown";
    // Yes to All on the first replace question; the callback runs while the progress window is
    // already up and presses its Cancel button.
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, true, false)),
                  AnswerDialog<AllPromptDlg>(wxID_YESTOALL,
                                             [&](AllPromptDlg*)
                                             {
                                                 wxGenericProgressDialog* progress = FindProgressWindow();
                                                 sawWindow = progress != nullptr;
                                                 if (!progress)
                                                     return;
                                                 // a press on Cancel, as the user would make it
                                                 wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
                                                 ASSERT_NE(cancel, nullptr);
                                                 wxMouseEvent press(wxEVT_LEFT_DOWN);
                                                 press.SetEventObject(cancel);
                                                 cancel->GetEventHandler()->ProcessEvent(press);
                                             }),
                  AnswerDialog<FileOperationsPreview>(wxID_OK,
                                                      [&](FileOperationsPreview* dlg)
                                                      {
                                                          // InitDialog fills the list, so row 1, column 1 can
                                                          // be read; empty means the second source was not
                                                          // reached.
                                                          dlg->InitDialog();
                                                          reportCell1 = dlg->GetList()->GetItemText(1, 1);
                                                      }));
    ASSERT_TRUE(sawWindow);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadAll(destinations[i]), "old " + std::to_string(i));
    wxArrayString left; // no temporary file stays behind
    // Exactly four files, hidden ones included: the old destinations and no temporary file.
    EXPECT_EQ(wxDir::GetAllFiles(TempPath("dst"), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 4u);
    // The cancelled copy is the only result line, and it is recorded as an error.
    ASSERT_EQ(job.GetResults().size(), 1u);
    EXPECT_TRUE(job.GetResults()[0].StartsWith("Error <")) << job.GetResults()[0];
    EXPECT_EQ(reportCell1, "");
}

TEST_F(FileOperationTest, ProgressWindowForMoreThanThreeSourcesOrARemovableDrive)
{
    struct Case
    {
        int sources;
        bool showProgress;
        bool removable;
        int expectedRange; // 0: no window
    } cases[] = {
        {2, true, false, 0},  {3, true, false, 0},   {4, true, false, 400},
        {4, false, false, 0}, {1, false, true, 100}, {2, true, true, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sources << " sources, progress " << c.showProgress
                                        << ", removable " << c.removable);
        testutil::TempDir dir;
        // The unary plus turns each captureless lambda into a function pointer, so both branches
        // of ?: have one type.
        CFileOperation::SetRemovableDriveTest(c.removable ? +[](const wxString&) { return true; }
                                                          : +[](const wxString&) { return false; });
        CFileOperation job;
        job.m_useShell = false;
        job.SetShowProgress(c.showProgress);
        for (int i = 0; i < c.sources; ++i)
        {
            const wxString n = wxString::Format("%d", i);
            // Every destination already exists, so a replace prompt comes up and gives the
            // callback a moment to look for the window.
            job.AddFile(dir.WriteFile("s" + n, "s").wc_str(), dir.WriteFile("d" + n, "d").wc_str());
        }
        int range = -1;
        wxTEST_DIALOG(job.Run(FileOpKind::Copy, nullptr, true, false),
                      AnswerDialog<AllPromptDlg>(wxID_YESTOALL,
                                                 [&](AllPromptDlg*)
                                                 {
                                                     wxGenericProgressDialog* progress = FindProgressWindow();
                                                     // The callback runs while the run is in progress,
                                                     // which is when the window, if any, is up.
                                                     range = progress ? progress->GetRange() : 0;
                                                 }));
        EXPECT_EQ(range, c.expectedRange);
        EXPECT_EQ(FindProgressWindow(), nullptr) << "the window goes with the run";
    }
}

TEST_F(FileOperationTest, PreviewOfACopy)
{
    const wxString a = Write("src/a", "a");
    const wxString b = Write("src/sub/b", "b");
    for (int answer : {wxID_CANCEL, wxID_OK})
    {
        CFileOperation job;
        job.m_useShell = false;
        job.AddFile(a.wc_str(), TempPath("dst/a").wc_str());
        job.AddFile(b.wc_str(), TempPath("dst/sub/b").wc_str());
        wxString message;
        wxArrayString to;
        bool result = false;
        // The preview is on: Cancel makes Run return false and copies nothing; OK copies, creating
        // dst/sub.
        wxTEST_DIALOG(result = job.Run(FileOpKind::Copy, nullptr, true, true),
                      AnswerDialog<FileOperationsPreview>(answer,
                                                          [&](FileOperationsPreview* dlg)
                                                          {
                                                              message = dlg->m_message;
                                                              to = dlg->m_toFiles;
                                                          }));
        EXPECT_EQ(message, "Copying files...");
        // The preview lists the job's destinations in the order they were added.
        EXPECT_EQ(to, job.GetDestinations());
        EXPECT_EQ(result, answer == wxID_OK);
        EXPECT_EQ(Exists(TempPath("dst/sub/b")), answer == wxID_OK);
    }
}

// Two different files of one name moved into one folder: the second must not
// replace the first, whose source is already gone. It stays where it is and
// the report says why; no replace question is asked about it.
TEST_F(FileOperationTest, MoveNeverReplacesAFileItMovedItself)
{
    // Both sources go to the same target; the first move lands, and the second is refused with an
    // error instead of a replace question.
    const wxString first = Write("x/photo.jpg", "first"), second = Write("y/photo.jpg", "second");
    const wxString target = TempPath("out/photo.jpg");
    CFileOperation job;
    job.m_useShell = false;
    job.AddFile(first.wc_str(), target.wc_str());
    job.AddFile(second.wc_str(), target.wc_str());
    wxArrayString lines;
    wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Move, nullptr, true, false)),
                  AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                      { lines = dlg->m_resultLines; }));
    EXPECT_EQ(ReadAll(target), "first");
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(ReadAll(second), "second");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("File <FromFileName> was moved to <ToFileName>", first, target));
    EXPECT_EQ(lines[1], Line("Error <another file of this operation was moved there> moving file "
                             "<FromFileName> to <ToFileName>",
                             second, target));
}

// A file in a Keep folder is never replaced, whatever the answers: no
// question is asked about it, it is reported, and the source stays.
TEST_F(FileOperationTest, AFileInAKeepFolderIsNeverReplaced)
{
    const wxString kept = Write("keep/IMG_0001.JPG", "only copy");
    const wxString other = Write("new/IMG_0001.JPG", "another photo");
    const wxString fresh = Write("new/IMG_0002.JPG", "a third");
    for (bool prompts : {true, false})
    {
        SCOPED_TRACE(prompts ? "with prompts" : "without prompts");
        CFileOperation job;
        job.m_useShell = false;
        // The Keep folder is given as a narrow path string.
        job.SetKeepFolders({std::string(TempPath("keep").fn_str())});
        job.AddFile(other.wc_str(), kept.wc_str());
        // A file that does not exist yet in the Keep folder may still be copied there.
        job.AddFile(fresh.wc_str(), TempPath("keep/IMG_0002.JPG").wc_str());
        wxArrayString lines;
        if (prompts)
        {
            wxTEST_DIALOG(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, true, false)),
                          AnswerDialog<FileOperationsPreview>(wxID_OK, [&](FileOperationsPreview* dlg)
                                                              { lines = dlg->m_resultLines; }));
        }
        else
        {
            // Without prompts nothing is shown, but the result lines are the same as in the
            // report.
            EXPECT_NO_MODAL(EXPECT_TRUE(job.Run(FileOpKind::Copy, nullptr, false, false)));
            lines = job.GetResults();
        }
        EXPECT_EQ(ReadAll(kept), "only copy");
        EXPECT_EQ(ReadAll(other), "another photo");
        EXPECT_EQ(ReadAll(TempPath("keep/IMG_0002.JPG")), "a third") << "a new file may go there";
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0],
                  Line("File <FromFileName> was not copied: <ToFileName> lies in a Keep folder and is "
                       "never replaced",
                       other, kept));
        // Removed so that the next pass finds IMG_0002 new again.
        wxRemoveFile(TempPath("keep/IMG_0002.JPG"));
    }
}
