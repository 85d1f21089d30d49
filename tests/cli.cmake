# kestrine-cli: unit tests of its own functions, and the program as a user runs
# it (its groups against jdupes's, its usage errors, its CSV and summary, its
# outputs for scripts).
if(TARGET kestrine-cli)
    set(CLI_LIBRARY_SOURCES ${CLI_SOURCES})
    list(FILTER CLI_LIBRARY_SOURCES EXCLUDE REGEX "/cli/main\\.cpp$")
    file(GLOB CLI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cli/*.cpp)
    add_executable(kestrine_cli_tests ${CLI_TEST_SOURCES} ${CLI_LIBRARY_SOURCES}
                   ${CMAKE_CURRENT_SOURCE_DIR}/unit/main.cpp)
    target_link_libraries(kestrine_cli_tests PRIVATE kestrine_engine wx_base GTest::gtest)
    target_include_directories(kestrine_cli_tests PRIVATE ${KESTRINE_SRC})
    # ReflinkMount.* needs a file system that shares extents: cli_links_reflink
    # (tests/links.cmake) mounts one and runs them there.
    gtest_discover_tests(kestrine_cli_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
        TEST_FILTER "-ReflinkMount.*"
        PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")

    # Exit status 77: jdupes is not installed (scripts/deps.sh installs it).
    add_test(NAME cli_one_row_per_file
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/one_row_per_file.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_one_row_per_file PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
    add_test(NAME cli_matches_jdupes
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/matches_jdupes.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_behaviour
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/behaviour.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_trash_and_depth
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/trash_and_depth.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_trash_and_depth PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8")
    add_test(NAME cli_script_outputs
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/script_outputs.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_json_keys
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/json_keys.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_max_depth
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/max_depth.sh $<TARGET_FILE:kestrine-cli>)
    # Mounts a tmpfs: skipped (77) where mounting is refused.
    add_test(NAME cli_one_file_system
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/one_file_system.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_hard_links
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/hard_links.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_reference
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/reference.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_skipped_items
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/skipped_items.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_interrupt
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/interrupt.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_deep_tree
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/deep_tree.sh $<TARGET_FILE:kestrine-cli>)
    add_test(NAME cli_crafted_collision
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/cli/crafted_collision.sh $<TARGET_FILE:kestrine-cli>)
    set_tests_properties(cli_matches_jdupes cli_behaviour cli_script_outputs cli_json_keys cli_max_depth
        cli_one_file_system cli_hard_links cli_reference cli_skipped_items cli_interrupt cli_deep_tree
        cli_crafted_collision
        PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
endif()
