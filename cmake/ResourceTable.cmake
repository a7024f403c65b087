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
function(add_resource_table target table)
    get_filename_component(table "${table}" ABSOLUTE)
    get_filename_component(table_dir "${table}" DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    file(STRINGS "${table}" lines)

    set(asm ".section .note.GNU-stack,\"\",@progbits\n.section .rodata.${target},\"a\",@progbits\n")
    set(decls "")
    set(entries "")
    set(depends "")
    set(index 0)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]+|[ \t]+$" "" line "${line}")
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(LENGTH fields count)
        if(NOT count EQUAL 4)
            message(FATAL_ERROR "${table}: expected '<type> <name> <language> <file>': ${line}")
        endif()
        list(GET fields 0 type)
        list(GET fields 1 name)
        list(GET fields 2 language)
        list(GET fields 3 file)
        if(type STREQUAL "RCDATA")
            set(enum RCData)
        elseif(type STREQUAL "ICON")
            set(enum Icon)
        elseif(type STREQUAL "GROUP_ICON")
            set(enum GroupIcon)
        elseif(type STREQUAL "MANIFEST")
            set(enum Manifest)
        else()
            message(FATAL_ERROR "${table}: unknown resource type '${type}'")
        endif()
        string(TOUPPER "${name}" name)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${table_dir}")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${table}: no such file ${file}")
        endif()
        set(symbol "${target}_${index}")
        string(APPEND asm ".balign 16\n.globl ${symbol}_begin\n.hidden ${symbol}_begin\n${symbol}_begin:\n.incbin \"${file}\"\n.globl ${symbol}_end\n.hidden ${symbol}_end\n${symbol}_end:\n")
        string(APPEND decls "extern \"C\" const std::byte ${symbol}_begin[];\nextern \"C\" const std::byte ${symbol}_end[];\n")
        string(APPEND entries "        { ResourceType::${enum}, \"${name}\", ${language}, ${symbol}_begin, static_cast<std::size_t>(${symbol}_end - ${symbol}_begin) },\n")
        list(APPEND depends "${file}")
        math(EXPR index "${index} + 1")
    endforeach()
    if(index EQUAL 0)
        set(entries_array "static const std::span<const ResourceEntry> entries;")
    else()
        set(entries_array "static const ResourceEntry entries[] = {\n${entries}    };")
    endif()

    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    file(CONFIGURE OUTPUT "${out}/resources.S" CONTENT "${asm}")
    file(CONFIGURE OUTPUT "${out}/resources.cpp" CONTENT
"// Generated from ${table}; do not edit.
#include \"resources/ResourceSet.h\"

${decls}
const ResourceSet& ResourceSet::Executable() noexcept
{
    ${entries_array}
    static const ResourceSet set { entries };
    return set;
}
")
    set_source_files_properties("${out}/resources.S" PROPERTIES OBJECT_DEPENDS "${depends}")
    add_library(${target} OBJECT "${out}/resources.S" "${out}/resources.cpp")
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()
