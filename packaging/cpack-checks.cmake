# Read by cpack before it installs or packs anything (CPACK_PROJECT_CONFIG_FILE).
# Refuses Debian packages that would be wrong:
#   - a tree configured for another prefix than /usr: its window looks for the
#     help book and catalogs under that prefix, and a package installing there
#     (/usr/local) breaks Debian's rules;
#   - another packaging prefix given to cpack itself;
#   - a file installed without a component: it would be in neither package;
#   - no maintainer (packaging/CMakeLists.txt says where it comes from).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(refusals "")
if(NOT CPACK_KESTRINE_CONFIGURED_PREFIX STREQUAL "/usr")
    string(APPEND refusals "\n  the tree is configured for ${CPACK_KESTRINE_CONFIGURED_PREFIX}, not /usr:"
                           " configure it with -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does)")
endif()
if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    string(APPEND refusals "\n  the packages would install under '${CPACK_PACKAGING_INSTALL_PREFIX}', not /usr")
endif()
set(strays ${CPACK_KESTRINE_INSTALL_COMPONENTS})
list(REMOVE_ITEM strays ${CPACK_COMPONENTS_ALL})
if(strays)
    string(REPLACE ";" ", " strays "${strays}")
    string(APPEND refusals "\n  files are installed in components no package holds (${strays}):"
                           " give their install() rules COMPONENT cli or window")
endif()
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<> ]+>$")
    string(APPEND refusals "\n  no maintainer ('${CPACK_DEBIAN_PACKAGE_MAINTAINER}'): set DEBFULLNAME and DEBEMAIL"
                           " (or git's user.name and user.email) and configure again, or give"
                           " -DKESTRINE_PACKAGE_MAINTAINER=\"Name <address>\"")
endif()
if(refusals)
    message(FATAL_ERROR "Refusing to build the Debian packages:${refusals}")
endif()
