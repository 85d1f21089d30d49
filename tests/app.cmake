# The real program under a private X server: clean ends on SIGTERM when the
# settings cannot be written, and a UTF-16 settings file that stays readable.
add_test(NAME app_clean_end
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/clean_end.sh $<TARGET_FILE:kestrine>)
set_tests_properties(app_clean_end PROPERTIES TIMEOUT 400 ENVIRONMENT "LC_ALL=C.UTF-8")
# Under a window manager: the program ends after help was opened, and the
# search sheet of `kestrine DIR` opens above the main window.
add_test(NAME app_window_manager
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/window_manager.sh $<TARGET_FILE:kestrine>)
set_tests_properties(app_window_manager PROPERTIES TIMEOUT 180 ENVIRONMENT "LC_ALL=C.UTF-8")
