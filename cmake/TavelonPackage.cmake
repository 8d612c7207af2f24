# The Debian package (`cpack -G DEB` in the build folder, or scripts/package): everything
# `cmake --install` puts in place, under /usr, at the version the program shows. Its
# dependencies are worked out from the shared libraries the installed programs link
# (dpkg-shlibdeps), plus the one the crash report loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelon)
set(CPACK_PACKAGE_VENDOR "Tavelon")
set(CPACK_PACKAGE_CONTACT "Tavelon developers <tavelon@example.org>")
# The first line is the synopsis; the rest, wrapped for dpkg, the extended description.
file(READ ${PROJECT_SOURCE_DIR}/packaging/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs go stripped, with a table of their function names for crash reports; their
# debug information goes to tavelon-dbgsym, under /usr/lib/debug/.build-id, where the
# crash report finds it by build id.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/mini_debuginfo.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/dbgsym_repair.cmake)
# The stack walk of the crash report opens libunwind itself, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libunwind8")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
