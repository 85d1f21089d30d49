# The real program under a private X server: clean ends on SIGTERM when the
# settings cannot be written, and a UTF-16 settings file that stays readable.
add_test(NAME app_clean_end
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/clean_end.sh $<TARGET_FILE:kestrine>)
set_tests_properties(app_clean_end PROPERTIES TIMEOUT 400 ENVIRONMENT "LC_ALL=C.UTF-8")
