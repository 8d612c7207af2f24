# The Debian package (`cpack -G DEB` in the build folder, or scripts/package): everything
# `cmake --install` puts in place, under /usr. Its dependencies are worked out from the
# shared libraries the installed programs link (dpkg-shlibdeps), plus the one the crash
# report loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelon)
set(CPACK_PACKAGE_VENDOR "Tavelon")
set(CPACK_PACKAGE_CONTACT "Tavelon developers <tavelon@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "controller of the card-dealing machine for duplicate bridge")
set(CPACK_PACKAGE_DESCRIPTION "Reads .bri and .dup deal files and drives the card-dealing machine over USB deal by deal; splits decks and shows the machine's counters and versions. Includes the udev rule that gives the user at the seat access to the machine.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The stack walk of the crash report opens libunwind itself, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libunwind8")
# Printing a window image goes to a CUPS print server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
