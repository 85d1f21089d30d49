# Hostile trees: names and dates that must neither forge output nor crash.
if(TARGET kestrine-cli)
    add_test(NAME cli_hostile_names
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/hostile_names.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_hostile_names PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
endif()
if(TARGET kestrine-cli)
    add_test(NAME cli_hostile_dates
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/hostile_dates.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_hostile_dates PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
endif()
# One file through two mounts: needs bindfs and FUSE (exit 77 where refused).
if(TARGET kestrine-cli)
    add_test(NAME cli_two_mounts
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/two_mounts.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_two_mounts PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
endif()
