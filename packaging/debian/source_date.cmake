# Read by CPack before it makes the packages (CPACK_PROJECT_CONFIG_FILE): the time of every
# file and archive member, in the packages and in what dpkg-deb makes again of them, is the
# changelog's date, unless SOURCE_DATE_EPOCH is set already.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_TAVELON_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TAVELON_SOURCE_DATE_EPOCH}")
endif()
