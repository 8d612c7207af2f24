# Run by CPack before it strips the programs (CPACK_PRE_BUILD_SCRIPTS): each program gets a
# compressed table of its function names (.gnu_debugdata, which libdw reads), so that a
# crash report of the stripped program still names functions; the debug-symbols package
# adds their source lines.
cmake_policy(VERSION 3.25)
find_program(NM nm REQUIRED)
find_program(OBJCOPY objcopy REQUIRED)
find_program(XZ xz REQUIRED)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${error}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The names in an "nm --format=posix" listing whose symbol type is one of types, sorted.
function(symbol_names listing types out)
  string(REPLACE "\n" ";" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ([A-Za-z]) ")
      if(CMAKE_MATCH_2 IN_LIST types)
        list(APPEND names "${CMAKE_MATCH_1}")
      endif()
    endif()
  endforeach()
  list(SORT names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/libexec/*")
set(work "${CPACK_TEMPORARY_DIRECTORY}/../mini_debuginfo")
file(MAKE_DIRECTORY "${work}")
foreach(program IN LISTS programs)
  run(${NM} --format=posix --defined-only "${program}")
  symbol_names("${output}" "T;t;W;w" functions)
  # Names the dynamic symbol table already has need no second copy.
  run(${NM} --format=posix --defined-only --dynamic "${program}")
  symbol_names("${output}" "T;t;W;w;D;d;B;b;R;r;V;v;i;u" dynamic)
  list(REMOVE_ITEM functions ${dynamic})
  list(JOIN functions "\n" keep)
  file(WRITE "${work}/keep" "${keep}\n")
  file(REMOVE "${work}/debug" "${work}/mini" "${work}/mini.xz")
  run(${OBJCOPY} --only-keep-debug "${program}" "${work}/debug")
  run(${OBJCOPY} -S --remove-section .gdb_index --remove-section .comment "--keep-symbols=${work}/keep"
      "${work}/debug" "${work}/mini")
  run(${XZ} -9 "${work}/mini")
  # The compiler's version notes (.comment) are of no use in an installed program.
  run(${OBJCOPY} --remove-section .comment --remove-section .gnu_debugdata
      --add-section ".gnu_debugdata=${work}/mini.xz" "${program}")
endforeach()
