# The report of folders a search could not read: root reads folders of mode
# 000, so the test runs as nobody (KESTRINE_AS_USER, fileops.cmake).
if(KESTRINE_XVFB_RUN AND KESTRINE_SETPRIV AND KESTRINE_AS_USER)
    add_test(NAME gui_skipped_report
        COMMAND sh -c "${KESTRINE_AS_USER}" sh $<TARGET_FILE:kestrine_gui_tests>
                ${KESTRINE_XVFB_RUN} -a -s "-screen 0 1280x1024x24")
    set_tests_properties(gui_skipped_report PROPERTIES TIMEOUT 120
        ENVIRONMENT "LC_ALL=C.UTF-8;NO_AT_BRIDGE=1;GTEST_COLOR=no;GTEST_FILTER=SkippedReport.*"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
