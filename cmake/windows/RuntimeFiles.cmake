# picturedemo_copy_runtime_files(<program.exe> <destination> <objdump>
#                                <folders> <plugins>)
#
# Copies into <destination> each of <plugins> ("kind=plugin.dll", into the
# folder its kind names: platforms, styles) and every DLL that the program
# and the plugins load, found by walking their imports through <folders>
# with <objdump> (scripts/windows-dlls); a DLL in none of the folders is
# Windows's own and is left to the system.
#
# Run as a script, it copies for PROGRAM into DESTINATION, with '|' between
# the items of FOLDERS and PLUGINS:
#   cmake -DPROGRAM=... -DDESTINATION=... -DOBJDUMP=... -DFOLDERS=...|... -DPLUGINS=...|...
#         -P RuntimeFiles.cmake
function(picturedemo_copy_runtime_files program destination objdump folders plugins)
    set(plugin_files)
    foreach(plugin IN LISTS plugins)
        string(REGEX MATCH "^([^=]+)=(.+)$" _ "${plugin}")
        file(COPY "${CMAKE_MATCH_2}" DESTINATION "${destination}/${CMAKE_MATCH_1}")
        list(APPEND plugin_files "${CMAKE_MATCH_2}")
    endforeach()
    # Not file(GET_RUNTIME_DEPENDENCIES): it looks each DLL up by its name in
    # lower case, which a folder on Linux does not find (Qt6Core.dll).
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env OBJDUMP=${objdump}
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../scripts/windows-dlls" "${program}" ${plugin_files} -- ${folders}
        OUTPUT_VARIABLE dlls OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" dlls "${dlls}")
    foreach(dll IN LISTS dlls)
        file(COPY "${dll}" DESTINATION "${destination}")
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PROGRAM)
    string(REPLACE "|" ";" folders "${FOLDERS}")
    string(REPLACE "|" ";" plugins "${PLUGINS}")
    picturedemo_copy_runtime_files("${PROGRAM}" "${DESTINATION}" "${OBJDUMP}" "${folders}" "${plugins}")
endif()
