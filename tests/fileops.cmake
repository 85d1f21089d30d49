# Tests that move files to a Trash run in processes of their own: GIO reads the
# user's data folder once per process, so HOME and XDG_DATA_HOME must point into
# a scratch folder before the process starts. The folder is emptied first.
set(KESTRINE_TRASH_ROOT ${CMAKE_BINARY_DIR}/trash-test)
set(KESTRINE_TRASH_RUN [=[rm -rf "$1" && mkdir -p "$1/data" && root=$1 && shift && exec env HOME="$root" XDG_DATA_HOME="$root/data" KESTRINE_TRASH_TEST_ROOT="$root" LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 "$@"]=])

add_test(NAME fileops_trash_unit
    COMMAND sh -c "${KESTRINE_TRASH_RUN}" sh ${KESTRINE_TRASH_ROOT}/unit
            $<TARGET_FILE:kestrine_tests> --gtest_color=no --gtest_filter=TrashService.*)

find_program(KESTRINE_XVFB_RUN xvfb-run)
if(KESTRINE_XVFB_RUN)
    add_test(NAME fileops_trash_gui
        COMMAND sh -c "${KESTRINE_TRASH_RUN}" sh ${KESTRINE_TRASH_ROOT}/gui
                ${KESTRINE_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                $<TARGET_FILE:kestrine_gui_tests> --gtest_color=no
                --gtest_filter=DeleteFilesTest.NativeMode*:HostileNamesTest.NativeMode*:KeepCopiesTest.Trash*)
    set_tests_properties(fileops_trash_gui PROPERTIES TIMEOUT 300)
endif()

# Root removes files from a read-only folder all the same: the move that must
# fail to remove its source runs as nobody when the tests run as root.
find_program(KESTRINE_SETPRIV setpriv)
if(KESTRINE_XVFB_RUN AND KESTRINE_SETPRIV)
    # Skipped (not failed) where there is no user nobody or it cannot reach
    # the build folder.
    set(KESTRINE_AS_USER [=[bin=$1; shift
if [ "$(id -u)" != 0 ]; then exec "$@" "$bin"; fi
g=$(id -g nobody 2>/dev/null) || { echo "[  SKIPPED ] no user nobody to run as"; exit 0; }
# The build folder may be private to root (a fresh clone in a mktemp folder):
# nobody runs a copy of the test binary from a folder it can reach.
dir=$(mktemp -d) && chmod 755 "$dir" && cp "$bin" "$dir/" || exit 1
trap 'rm -rf "$dir"' EXIT
copy=$dir/$(basename "$bin")
run="setpriv --reuid=nobody --regid=$g --clear-groups env HOME=/tmp"
$run test -x "$copy" || { echo "[  SKIPPED ] nobody cannot run $copy"; exit 0; }
cd "$dir" && $run "$@" "$copy"]=])
    add_test(NAME fileops_readonly_folder
        COMMAND sh -c "${KESTRINE_AS_USER}" sh $<TARGET_FILE:kestrine_gui_tests>
                ${KESTRINE_XVFB_RUN} -a -s "-screen 0 1280x1024x24")
    set_tests_properties(fileops_readonly_folder PROPERTIES TIMEOUT 120
        ENVIRONMENT "LC_ALL=C.UTF-8;NO_AT_BRIDGE=1;GTEST_COLOR=no;GTEST_FILTER=FileOperationTest.MoveOutOfAReadOnlyFolderLeavesTheFileWhereItIs:FileOperationTest.CopyIntoAFolderThatCannotBeMadeSaysWhy"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        # A filter naming no test would pass having run nothing.
        FAIL_REGULAR_EXPRESSION "0 tests from 0 test suites ran")
endif()
