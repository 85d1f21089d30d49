# The GUI tests compare the window's results with kestrine-cli's, so the
# command-line program must be built before they run.
if(TARGET kestrine-cli)
    add_dependencies(kestrine_gui_tests kestrine-cli)
endif()
