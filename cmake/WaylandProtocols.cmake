# Wayland protocols from their XML descriptions, through wayland-scanner:
# add_wayland_protocol(TARGET SIDE XML) adds to TARGET the protocol's C header
# for SIDE (client or server) and, for the client side, its interface
# definitions (C). XML is a path under the system's wayland-protocols, or an
# absolute one for a description the repository carries (a compositor's
# private protocol, which wayland-protocols does not ship). A program that
# speaks both sides, as the tests' compositor and the probe they drive do,
# takes the definitions once.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WaylandClient REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
    message(FATAL_ERROR "wayland-protocols and wayland-scanner are needed: run scripts/install-dependencies program")
endif()

function(add_wayland_protocol target side xml)
    get_filename_component(name "${xml}" NAME_WE)
    if(IS_ABSOLUTE "${xml}")
        set(description "${xml}")
    else()
        set(description "${WAYLAND_PROTOCOLS_DIR}/${xml}")
    endif()
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/wayland")
    set(header "${dir}/${name}-${side}-protocol.h")
    add_custom_command(OUTPUT "${header}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
        COMMAND "${WAYLAND_SCANNER}" ${side}-header "${description}" "${header}"
        DEPENDS "${description}" VERBATIM)
    set(sources "${header}")
    if(side STREQUAL "client")
        set(code "${dir}/${name}-protocol.c")
        add_custom_command(OUTPUT "${code}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
            COMMAND "${WAYLAND_SCANNER}" private-code "${description}" "${code}"
            DEPENDS "${description}" VERBATIM)
        list(APPEND sources "${code}")
    endif()
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC "${dir}")
endfunction()
