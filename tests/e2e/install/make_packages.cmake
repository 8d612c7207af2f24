# cmake -DCPACK=<cpack> -DCONFIG=<CPackConfig.cmake> -DFOLDER=<folder> -P make_packages.cmake
# Makes the build's Debian packages anew in FOLDER: the packages the install tests read.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${CONFIG}" -B "${FOLDER}" COMMAND_ERROR_IS_FATAL ANY)
