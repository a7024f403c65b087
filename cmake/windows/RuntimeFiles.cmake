# picturedemo_copy_runtime_files(<program.exe> <destination> <objdump>
#                                <folders> <plugins>)
#
# Copies into <destination> each of <plugins> ("kind=plugin.dll", into the
# folder its kind names: platforms, styles) and every DLL that the program
# and the plugins load, found by walking their imports through <folders>
# with <objdump>; a DLL in none of the folders is Windows's own and is left
# to the system.
#
# Run as a script, it copies for PROGRAM into DESTINATION, with '|' between
# the items of FOLDERS and PLUGINS:
#   cmake -DPROGRAM=... -DDESTINATION=... -DOBJDUMP=... -DFOLDERS=...|... -DPLUGINS=...|...
#         -P RuntimeFiles.cmake
function(picturedemo_copy_runtime_files program destination objdump folders plugins)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_OBJDUMP "${objdump}")
    set(plugin_files)
    foreach(plugin IN LISTS plugins)
        string(REGEX MATCH "^([^=]+)=(.+)$" _ "${plugin}")
        file(COPY "${CMAKE_MATCH_2}" DESTINATION "${destination}/${CMAKE_MATCH_1}")
        list(APPEND plugin_files "${CMAKE_MATCH_2}")
    endforeach()
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES "${program}"
        MODULES ${plugin_files}
        DIRECTORIES ${folders}
        RESOLVED_DEPENDENCIES_VAR dlls
        UNRESOLVED_DEPENDENCIES_VAR system_dlls
        CONFLICTING_DEPENDENCIES_PREFIX conflicting)
    if(conflicting_FILENAMES)
        message(FATAL_ERROR "DLLs found in more than one of ${folders}: ${conflicting_FILENAMES}")
    endif()
    foreach(dll IN LISTS dlls)
        file(COPY "${dll}" DESTINATION "${destination}")
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PROGRAM)
    string(REPLACE "|" ";" folders "${FOLDERS}")
    string(REPLACE "|" ";" plugins "${PLUGINS}")
    picturedemo_copy_runtime_files("${PROGRAM}" "${DESTINATION}" "${OBJDUMP}" "${folders}" "${plugins}")
endif()
