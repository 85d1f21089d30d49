# Two Debian packages from the installed tree, one per install component:
#   kestrine-cli (component cli): the command line, linked against wxBase
#     alone, so that a server installs it without the GTK toolkit;
#   kestrine (component window): the window, its help book, catalogs and
#     desktop integration.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr so that the paths compiled into
# the window (help book, catalogs) are the ones the package installs to;
# cpack refuses any other prefix (packaging/cpack-checks.cmake).
set(CPACK_GENERATOR "DEB")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_PACKAGE_NAME "kestrine")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Software Inc.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTRINE_PACKAGE_MAINTAINER_USED}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KESTRINE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# No Homepage field: Kestrine has no web site.
# The dependencies are the shared libraries each program links, declared with
# their versions by dpkg-shlibdeps: wxBase, zlib, OpenSSL and the C++ runtime
# for the command line; for the window also wxGTK, GTK and GLib/GIO.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# Each package's description starts with its own summary line (lines of at
# most 80 characters, as Debian's tools show them).
set(CPACK_DEBIAN_CLI_PACKAGE_NAME "kestrine-cli")
set(CPACK_DEBIAN_CLI_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_CLI_PACKAGE_SOURCE "kestrine")
set(CPACK_DEBIAN_CLI_DESCRIPTION "find duplicate files from the command line
kestrine-cli walks the folders you name, compares file sizes first and
reads only files that share a size with another, and prints every group of
identical files (by CRC-32 plus byte sum, or by MD5), as plain text, as
NUL-separated paths, as JSON or as CSV. It never changes a file, needs no
display and no GUI toolkit, and suits scripts and servers.
.
The window for the same search is in the package kestrine.")
# The package held both programs up to 3.7-1: the command line and its manual
# page move here from there.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "kestrine (<< 3.7-2~)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "kestrine (<< 3.7-2~)")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME "kestrine")
set(CPACK_DEBIAN_WINDOW_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "find duplicate files and remove the copies, in a window
Kestrine walks the folders you name, compares file sizes first and reads
only files that share a size with another, and lists every group of
identical files (by CRC-32 plus byte sum, or by MD5). Marked copies can be
copied, moved, moved to the Trash or deleted.")
# The window does not run the command line, so kestrine-cli is recommended,
# not required: installed along by default, and a desktop without it loses
# nothing of the window. wx3.2-i18n translates the toolkit's own texts (help
# viewer, stock dialogs); xdg-utils gives Open its fallback, xdg-open.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "kestrine-cli, wx3.2-i18n, xdg-utils")

# The checks cpack makes before it installs anything, and what they check.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-checks.cmake)
set(CPACK_KESTRINE_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
get_cmake_property(CPACK_KESTRINE_INSTALL_COMPONENTS COMPONENTS)
include(CPack)
