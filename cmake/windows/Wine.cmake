# Built for Windows, this build's programs run on the build machine under
# Wine (included by cmake/CrossCompiling.cmake): a script of the build's own,
# wine-run, is CMAKE_CROSSCOMPILING_EMULATOR, which ctest puts before each
# test program and the test programs before themselves when they start again.
#
# wine-run finds the DLLs where they are built (PICTUREDEMO_DLL_FOLDERS:
# Qt's, libjpeg-turbo's and the compiler's runtime, through WINEPATH), and
# runs in a Wine prefix of the build's own, made at its first use
# (PICTUREDEMO_WINEPREFIX names another).
get_target_property(picturedemo_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT picturedemo_qtcore)
    get_target_property(picturedemo_qtcore Qt6::Core LOCATION)
endif()
get_filename_component(picturedemo_qt_bin "${picturedemo_qtcore}" DIRECTORY)
list(GET JPEG_LIBRARIES 0 picturedemo_jpeg_library)
get_filename_component(picturedemo_jpeg_bin "${picturedemo_jpeg_library}/../../bin" ABSOLUTE)
set(picturedemo_dll_folders "${picturedemo_qt_bin}" "${picturedemo_jpeg_bin}")
foreach(runtime libstdc++-6.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${runtime}
        OUTPUT_VARIABLE picturedemo_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${picturedemo_runtime}")
        get_filename_component(picturedemo_runtime "${picturedemo_runtime}" DIRECTORY)
        get_filename_component(picturedemo_runtime "${picturedemo_runtime}" REALPATH)
        list(APPEND picturedemo_dll_folders "${picturedemo_runtime}")
    endif()
endforeach()
list(REMOVE_DUPLICATES picturedemo_dll_folders)
set(PICTUREDEMO_DLL_FOLDERS "${picturedemo_dll_folders}")

find_program(PICTUREDEMO_WINE wine REQUIRED
    DOC "Wine, which runs the Windows build's programs here (Debian: wine, wine64)")
# Wine's drive Z: is the root of this machine's files.
set(picturedemo_winepath)
foreach(folder IN LISTS picturedemo_dll_folders)
    string(REPLACE "/" "\\" folder "Z:${folder}")
    list(APPEND picturedemo_winepath "${folder}")
endforeach()
set(PICTUREDEMO_WINEPATH "${picturedemo_winepath}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/wine-run.in" "${PROJECT_BINARY_DIR}/wine-run" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run" CACHE STRING
        "Runs the target's programs on the build machine (the build's own wine-run)" FORCE)
endif()
