# Fuzz harnesses (tests/fuzz). Every build replays their seed corpus, which
# also holds the inputs of faults found before, as an ordinary test: in the
# ASan+UBSan build (KESTRINE_SANITIZE) that replay runs under the sanitizers.
# With KESTRINE_FUZZ (clang only) the libFuzzer programs are built as well;
# scripts/fuzz.sh builds and runs them.
set(FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
set(FUZZ_HARNESSES rules settings clioptions csvdates outputs)
add_library(kestrine_fuzzsupport STATIC ${FUZZ_DIR}/fuzzsupport.cpp)
target_link_libraries(kestrine_fuzzsupport PUBLIC kestrine_gui)
target_include_directories(kestrine_fuzzsupport PUBLIC ${FUZZ_DIR})

set(FUZZ_CLI_SOURCES ${CLI_SOURCES})
list(FILTER FUZZ_CLI_SOURCES EXCLUDE REGEX "/cli/main\\.cpp$")

foreach(harness IN LISTS FUZZ_HARNESSES)
    set(extra "")
    if(harness STREQUAL "clioptions" OR harness STREQUAL "outputs")
        set(extra ${FUZZ_CLI_SOURCES})
    endif()
    add_executable(fuzzreplay_${harness} ${FUZZ_DIR}/fuzz_${harness}.cpp ${FUZZ_DIR}/replay_main.cpp ${extra})
    target_link_libraries(fuzzreplay_${harness} PRIVATE kestrine_fuzzsupport)
    add_test(NAME fuzz_replay_${harness}
        COMMAND fuzzreplay_${harness} ${FUZZ_DIR}/corpus/${harness})
    set_tests_properties(fuzz_replay_${harness} PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8;TZ=UTC")
    if(KESTRINE_FUZZ)
        add_executable(fuzz_${harness} ${FUZZ_DIR}/fuzz_${harness}.cpp ${extra})
        target_link_libraries(fuzz_${harness} PRIVATE kestrine_fuzzsupport)
        target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
    endif()
endforeach()
