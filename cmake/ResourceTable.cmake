# add_resource_table(<target> <table-file>)
#
# Links the resources listed in <table-file> into an object library <target>:
# their bytes go into the executable's read-only data with .incbin, and a
# generated table gives ResourceSet::Executable(). Each executable links
# exactly one such library; tests link tables of their own to run the same
# code against other resources.
#
# Table lines: <type> <name> <language> <file>, with files relative to the
# table; '#' starts a comment. Types: RCDATA, ICON, GROUP_ICON, MANIFEST.
#
# Each line of the table becomes one line in each of two files made from the
# templates beside this one: ResourceTable.S.in embeds the bytes, and
# ResourceTable.cpp.in lists them.
#
# Built for Windows, the resources are the executable's own Win32 resources:
# each line becomes a line of a resource script (windows/ResourceTable.rc.in)
# that windres links into the executable's resource section, under the
# type's number, the name and the language the table gives, and
# resources/windows/ModuleResources.cpp gives ResourceSet::Executable() from
# the running module.
if(WIN32)
    enable_language(RC)
endif()
function(add_resource_table target table)
    get_filename_component(table "${table}" ABSOLUTE)
    get_filename_component(table_dir "${table}" DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    # The table's type names, and ResourceType's for them.
    set(type_RCDATA RCData)
    set(type_ICON Icon)
    set(type_GROUP_ICON GroupIcon)
    set(type_MANIFEST Manifest)
    # Their numbers, as Windows's RT_ constants give them (ResourceSet.h).
    set(number_RCDATA 10)
    set(number_ICON 3)
    set(number_GROUP_ICON 14)
    set(number_MANIFEST 24)

    set(resources "")
    set(declarations "")
    set(entries "")
    set(files "")
    set(script "")
    set(count 0)
    file(STRINGS "${table}" lines)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(LENGTH fields field_count)
        if(NOT field_count EQUAL 4)
            message(FATAL_ERROR "${table}: expected '<type> <name> <language> <file>': ${line}")
        endif()
        list(POP_FRONT fields type name language file)
        if(NOT DEFINED type_${type})
            message(FATAL_ERROR "${table}: unknown resource type '${type}'")
        endif()
        string(TOUPPER "${name}" name)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${table_dir}")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${table}: no such file ${file}")
        endif()

        set(symbol "${target}_${count}")
        string(APPEND resources "resource ${symbol}, \"${file}\"\n")
        string(APPEND declarations "extern \"C\" const std::byte ${symbol}_begin[], ${symbol}_end[];\n")
        string(APPEND entries "        { ResourceType::${type_${type}}, \"${name}\", ${language}, ${symbol}_begin, "
            "static_cast<std::size_t>(${symbol}_end - ${symbol}_begin) },\n")
        # A numeric id ("#1") is a number in a resource script; a language
        # is its primary and sub-language parts.
        string(REGEX REPLACE "^#" "" script_name "${name}")
        math(EXPR primary "${language} & 1023" OUTPUT_FORMAT HEXADECIMAL)
        math(EXPR sublanguage "${language} >> 10" OUTPUT_FORMAT HEXADECIMAL)
        string(APPEND script "LANGUAGE ${primary}, ${sublanguage}\n${script_name} ${number_${type}} \"${file}\"\n")
        list(APPEND files "${file}")
        math(EXPR count "${count} + 1")
    endforeach()

    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    if(WIN32)
        configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/ResourceTable.rc.in" "${out}/resources.rc" @ONLY)
        # windres reads the files as it compiles; the build must know it.
        set_source_files_properties("${out}/resources.rc" PROPERTIES OBJECT_DEPENDS "${files}")
        add_library(${target} OBJECT "${out}/resources.rc"
            "${PROJECT_SOURCE_DIR}/resources/windows/ModuleResources.cpp")
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
        return()
    endif()
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ResourceTable.S.in" "${out}/resources.S" @ONLY)
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ResourceTable.cpp.in" "${out}/resources.cpp" @ONLY)
    # .incbin reads the files when assembling; the build must know it.
    set_source_files_properties("${out}/resources.S" PROPERTIES OBJECT_DEPENDS "${files}")
    add_library(${target} OBJECT "${out}/resources.S" "${out}/resources.cpp")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()
