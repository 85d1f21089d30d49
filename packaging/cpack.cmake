# A Debian package of the installed tree. Configure with
# -DCMAKE_INSTALL_PREFIX=/usr so that the paths compiled into the program
# (help book, catalogs) are the ones the package installs to.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kestrine")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Software Inc.")
set(CPACK_PACKAGE_CONTACT "Kestrine maintainers <maintainers@kestrine.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find duplicate files and remove the copies")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Kestrine walks the folders you name, compares file sizes first and reads
only files that share a size with another, and lists every group of
identical files (by CRC-32 plus byte sum, or by MD5). Marked copies can be
copied, moved, moved to the Trash or deleted. Includes the command-line
front end kestrine-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KESTRINE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrine.example.org/")
# The dependencies are the shared libraries the programs link (wxWidgets, GTK,
# GLib/GIO, zlib, OpenSSL, the C++ runtime), declared with their versions by
# dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
