# The Debian package (`cpack -G DEB` in the build folder, or scripts/package): everything
# `cmake --install` puts in place, under /usr, at the version the program shows. Its
# dependencies are worked out from the shared libraries the installed programs link
# (dpkg-shlibdeps), plus the one the crash report loads at run time.
set(CPACK_GENERATOR DEB)
# Folders that the install makes on its way (usr, usr/share, ...) get mode 0755 whatever
# the umask of the one who installs or packages: the packages stay the same bytes, and
# their folders as Debian has them. Files get theirs from the install rules, never from
# the source folder. CPack takes this value for the folders it makes itself.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Texts go into CPack's configuration file as they stand: the description holds quotes.
set(CPACK_VERBATIM_VARIABLES ON)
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
# Once made, each package is made again with dpkg-deb: the same archive whatever the umask,
# its installed size counted as dpkg counts it, and the debug package's own repairs.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/repack.cmake)
# The stack walk of the crash report opens libunwind itself, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libunwind8")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Two package runs of the same source give the same bytes: every time in the packages is
# the date of the changelog's latest entry (SOURCE_DATE_EPOCH, which CPack and dpkg-deb
# honour), unless the one who packages sets SOURCE_DATE_EPOCH.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${changelog} -STimestamp
                  OUTPUT_VARIABLE CPACK_TAVELON_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT CPACK_TAVELON_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "The date of ${changelog} cannot be read: ${CPACK_TAVELON_SOURCE_DATE_EPOCH}")
  endif()
else()
  message(STATUS "dpkg-parsechangelog not found (dpkg-dev): packages get the time they are made")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/debian/source_date.cmake)
include(CPack)
