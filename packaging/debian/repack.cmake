# Run by CPack once the packages are made (CPACK_POST_BUILD_SCRIPTS): each package is
# opened and made again with dpkg-deb, which gives every archive member the same mode
# whatever the umask of the one who packages (CPack takes them from its files on disk), and
# its Installed-Size is counted again from what it installs (CPack counts otherwise).
#
# CPack's debug-symbols package also lists its files in md5sums by the build folder's
# absolute paths, has no documentation folder, and holds its debug files executable and
# uncompressed: its debug files get mode 0644 and compressed debug sections (as Debian's
# own debug packages have them; libdw reads them so), the checksums dpkg --verify reads,
# and the usual link of a debug package's documentation to its program's.
cmake_policy(VERSION 3.25)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)

set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Installed-Size as dpkg-gencontrol works it out of a package's tree: every regular file
# and symbolic link counts its size in KiB, rounded up file by file (a link's size is the
# length of its target; a file with several hard links counts once, and CPack's trees
# hold none), and every other entry, each folder and the top one too, counts 1 KiB. The
# control area (DEBIAN) is not installed and is not counted.
function(installed_size tree out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  list(FILTER entries EXCLUDE REGEX "^DEBIAN(/|$)")
  set(kib 1)
  foreach(entry IN LISTS entries)
    set(path "${tree}/${entry}")
    if(IS_SYMLINK "${path}")
      file(READ_SYMLINK "${path}" target)
      string(LENGTH "${target}" size)
    elseif(IS_DIRECTORY "${path}")
      set(size 1024)
    else()
      file(SIZE "${path}" size)
    endif()
    math(EXPR kib "${kib} + (${size} + 1023) / 1024")
  endforeach()
  set(${out} ${kib} PARENT_SCOPE)
endfunction()

# The debug-symbols package's own repairs, in its opened tree.
function(repair_debug_package tree)
  file(GLOB_RECURSE debug_files LIST_DIRECTORIES false "${tree}/usr/lib/debug/*.debug")
  foreach(debug_file IN LISTS debug_files)
    execute_process(COMMAND ${OBJCOPY} --compress-debug-sections "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${debug_file}" FILE_PERMISSIONS ${file_mode})
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(MD5 "${tree}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  file(CHMOD "${tree}/DEBIAN/md5sums" FILE_PERMISSIONS ${file_mode})
  # The control file's Depends names the program's package at this very version.
  file(STRINGS "${tree}/DEBIAN/control" name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: ([^ ]+)-dbgsym$" "\\1" program "${name}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${program}" "${tree}/usr/share/doc/${program}-dbgsym" SYMBOLIC)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  if(package MATCHES "\\.ddeb$")
    repair_debug_package("${tree}")
  endif()

  installed_size("${tree}" kib)
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" counted "${control}")
  if(NOT counted MATCHES "\nInstalled-Size: ${kib}\n")
    message(FATAL_ERROR "${package}: its control file has no Installed-Size to count again")
  endif()
  file(WRITE "${tree}/DEBIAN/control" "${counted}")

  # Every folder 0755, the ones made here too; the files keep the modes they came with.
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${tree}/*")
  set(modes "${tree}")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      list(APPEND modes "${folder}")
    endif()
  endforeach()
  file(CHMOD ${modes} DIRECTORY_PERMISSIONS ${folder_mode})
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
