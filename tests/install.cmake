# The package and installation check builds a release tree, installs the Debian
# package with apt-get and starts the installed program: slow and it changes the
# machine, so it runs only when asked for with -DKESTRINE_INSTALL_TEST=ON.
option(KESTRINE_INSTALL_TEST "Register the package installation check with CTest" OFF)
if(KESTRINE_INSTALL_TEST)
    add_test(NAME install_package
        COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-install.sh)
    set_tests_properties(install_package PROPERTIES TIMEOUT 3600 RUN_SERIAL TRUE)
endif()
