# Run by CPack once the packages are made (CPACK_POST_BUILD_SCRIPTS). CPack's debug-symbols
# package lists its files in md5sums by the build folder's absolute paths, has no
# documentation folder, and holds its debug files executable and uncompressed: it is
# opened, its debug files get mode 0644 and compressed debug sections (as Debian's own
# debug packages have them; libdw reads them so), the checksums dpkg --verify reads and
# the usual link of a debug package's documentation to its program's, and it is made
# again.
cmake_policy(VERSION 3.25)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false "${tree}/usr/lib/debug/*.debug")
  foreach(debug_file IN LISTS debug_files)
    execute_process(COMMAND ${OBJCOPY} --compress-debug-sections "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${debug_file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(MD5 "${tree}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  # The control file's Depends names the program's package at this very version.
  file(STRINGS "${tree}/DEBIAN/control" name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: ([^ ]+)-dbgsym$" "\\1" program "${name}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${program}" "${tree}/usr/share/doc/${program}-dbgsym" SYMBOLIC)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
