# kestrine-cli --link: the copies replaced by links on a real file system.
# Both mount file systems (a tmpfs; an XFS image on a loop device) and so need
# root, as CI runs them; cli_links_reflink is skipped (77) without it, and
# cli_links_hardlink then leaves out its checks across file systems.
if(TARGET kestrine-cli)
    add_test(NAME cli_links_hardlink
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/links_hardlink.sh $<TARGET_FILE:kestrine-cli>)
    # Also runs kestrine_cli_tests' ReflinkMount tests on the mounted image.
    add_test(NAME cli_links_reflink
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/links_reflink.sh $<TARGET_FILE:kestrine-cli>
                $<TARGET_FILE:kestrine_cli_tests>)
    set_tests_properties(cli_links_hardlink cli_links_reflink PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
endif()
