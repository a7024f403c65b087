# What PictureDemo.exe needs beside it to start on Windows, found the way
# Windows's loader finds it (included by the top-level CMakeLists.txt when
# building for Windows):
#
# - the DLLs it loads, found by walking the imports of the program and of
#   Qt's plugins (scripts/windows-dlls, which reads each PE file's import
#   table with objdump) through the folders they are built in: Qt's,
#   libjpeg-turbo's and the compiler's runtime. A DLL found in none of them
#   is Windows's own and is left to the system;
# - Qt's windows platform plugin and the WindowsVista style, which Qt loads
#   at run time from platforms/ and styles/ beside the program.
#
# After each link they are copied beside the program in the build folder, so
# that it runs there as it is, under Wine as on Windows; `cmake --install`
# lays out the same files, and nothing else, in a prefix
# (scripts/package-windows makes the zip and the installer from it).

# The folders the DLLs come from are the ones Wine finds them in
# (cmake/windows/Wine.cmake).
set(picturedemo_dll_folders "${PICTUREDEMO_DLL_FOLDERS}")
find_program(PICTUREDEMO_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)
set(picturedemo_plugins
    "platforms=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>"
    "styles=$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>")
# A build step's arguments cannot carry a list's ';': RuntimeFiles.cmake
# takes '|' between the items instead.
string(REPLACE ";" "|" picturedemo_folders_argument "${picturedemo_dll_folders}")
string(REPLACE ";" "|" picturedemo_plugins_argument "${picturedemo_plugins}")
add_custom_command(TARGET PictureDemo POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:PictureDemo>" "-DDESTINATION=$<TARGET_FILE_DIR:PictureDemo>"
        "-DOBJDUMP=${PICTUREDEMO_OBJDUMP}" "-DFOLDERS=${picturedemo_folders_argument}"
        "-DPLUGINS=${picturedemo_plugins_argument}" -P "${CMAKE_CURRENT_LIST_DIR}/RuntimeFiles.cmake"
    COMMENT "Copying the DLLs and plugins PictureDemo.exe loads beside it"
    VERBATIM)

install(TARGETS PictureDemo RUNTIME DESTINATION .)
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/RuntimeFiles.cmake\")
    picturedemo_copy_runtime_files(\"$<TARGET_FILE:PictureDemo>\" \"\${CMAKE_INSTALL_PREFIX}\"
        \"${PICTUREDEMO_OBJDUMP}\" \"${picturedemo_dll_folders}\" \"${picturedemo_plugins}\")
")
