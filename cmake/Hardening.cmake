# The distribution's hardening flags, in every build of the program: a plain
# `cmake`, scripts/run-program and the Debian package alike.
#
# The flags are asked of dpkg-buildflags, the tool Debian builds its packages
# with: those that `hardening=+all` gives beyond `hardening=-all` (stack
# protector, _FORTIFY_SOURCE, format checks, read-only relocations and
# immediate binding; PIE is gcc's default). dpkg before 1.22 (Debian 12) has
# no feature for stack clash protection or control-flow protection, which
# its gcc has; they are added here where dpkg-buildflags does not know them.
#
# A flag already among CMAKE_<LANG>_FLAGS or the linker flags is not added
# again, so that the package build, to which debhelper hands
# dpkg-buildflags' own flags, gets each flag once.
#
# The sanitizer builds (scripts/run-sanitized, the fuzz target) go without:
# AddressSanitizer makes the very checks _FORTIFY_SOURCE makes, its own way,
# and the two are not meant to be combined. The fuzz target built without
# the sanitizers, to replay the fuzzer's inputs, is hardened like the program.
option(PICTUREDEMO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" ON)
if(NOT PICTUREDEMO_HARDENING OR (PICTUREDEMO_FUZZ AND PICTUREDEMO_FUZZ_SANITIZE) OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    return()
endif()
# Debian's flags are ELF's; Windows programs have their own.
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/windows/Hardening.cmake")
    return()
endif()

find_program(PICTUREDEMO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT PICTUREDEMO_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "The hardening flags are asked of dpkg-buildflags, which is not installed: "
        "install dpkg-dev (scripts/install-dependencies program), or configure with "
        "-DPICTUREDEMO_HARDENING=OFF for an unhardened build")
endif()

# The flags are those of the machine the program is built for. Built for
# another one with a plain toolchain file, dpkg-buildflags would answer for
# the build machine (amd64's -fcf-protection, which s390x's gcc refuses), so
# it is told the target's Debian architecture, found from the compiler's
# GNU triplet. Where dpkg does not know that triplet, only the flags the
# target's compiler accepts are kept.
set(picturedemo_flags_for)
set(picturedemo_target_unknown FALSE)
if(CMAKE_CROSSCOMPILING)
    set(picturedemo_triplet "${CMAKE_CXX_COMPILER_TARGET}")
    if(NOT picturedemo_triplet)
        execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -dumpmachine
            OUTPUT_VARIABLE picturedemo_triplet OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    find_program(PICTUREDEMO_DPKG_ARCHITECTURE dpkg-architecture)
    set(picturedemo_target_arch)
    if(PICTUREDEMO_DPKG_ARCHITECTURE AND picturedemo_triplet)
        execute_process(COMMAND "${PICTUREDEMO_DPKG_ARCHITECTURE}" -t "${picturedemo_triplet}" -q DEB_HOST_ARCH
            OUTPUT_VARIABLE picturedemo_target_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
            RESULT_VARIABLE picturedemo_status)
        if(NOT picturedemo_status EQUAL 0)
            set(picturedemo_target_arch)
        endif()
    endif()
    if(picturedemo_target_arch)
        set(picturedemo_flags_for DEB_HOST_ARCH=${picturedemo_target_arch})
        message(STATUS "Hardening: dpkg-buildflags' flags for ${picturedemo_target_arch} (${picturedemo_triplet})")
    else()
        set(picturedemo_target_unknown TRUE)
        message(WARNING "Hardening: dpkg does not know the target '${picturedemo_triplet}'; only the flags "
            "its compiler accepts are used")
    endif()
endif()

# picturedemo_buildflags(OUT FLAGS HARDENING) — dpkg-buildflags' FLAGS (CXXFLAGS,
# LDFLAGS, ...) with hardening=HARDENING, as a list.
function(picturedemo_buildflags out flags hardening)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env ${picturedemo_flags_for} DEB_BUILD_MAINT_OPTIONS=hardening=${hardening}
            DEB_BUILD_OPTIONS= DEB_CFLAGS_MAINT_APPEND= DEB_CXXFLAGS_MAINT_APPEND= DEB_LDFLAGS_MAINT_APPEND=
            "${PICTUREDEMO_DPKG_BUILDFLAGS}" --get ${flags}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${flags} failed (${status})")
    endif()
    separate_arguments(value UNIX_COMMAND "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# picturedemo_hardening_flags(OUT FLAGS...) — what hardening=+all adds to each.
function(picturedemo_hardening_flags out)
    set(added)
    foreach(flags IN LISTS ARGN)
        picturedemo_buildflags(with ${flags} +all)
        picturedemo_buildflags(without ${flags} -all)
        foreach(flag IN LISTS with)
            if(NOT flag IN_LIST without)
                list(APPEND added "${flag}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES added)
    set(${out} "${added}" PARENT_SCOPE)
endfunction()

picturedemo_hardening_flags(picturedemo_preprocessor_hardening CPPFLAGS)
picturedemo_hardening_flags(picturedemo_compile_hardening CXXFLAGS)
picturedemo_hardening_flags(picturedemo_link_hardening LDFLAGS)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${picturedemo_flags_for}
        "${PICTUREDEMO_DPKG_BUILDFLAGS}" --query-features hardening
    OUTPUT_VARIABLE picturedemo_dpkg_features)
include(CheckCXXCompilerFlag)
if(picturedemo_target_unknown)
    set(picturedemo_accepted)
    foreach(flag IN LISTS picturedemo_compile_hardening)
        string(MAKE_C_IDENTIFIER "PICTUREDEMO_ACCEPTS${flag}" accepted)
        check_cxx_compiler_flag("${flag}" ${accepted})
        if(${accepted})
            list(APPEND picturedemo_accepted "${flag}")
        endif()
    endforeach()
    set(picturedemo_compile_hardening "${picturedemo_accepted}")
endif()
# picturedemo_add_missing_feature(FEATURE FLAG) — FLAG where dpkg has no FEATURE.
function(picturedemo_add_missing_feature feature flag)
    if(picturedemo_dpkg_features MATCHES "Feature: ${feature}\n")
        return()
    endif()
    string(MAKE_C_IDENTIFIER "PICTUREDEMO_HAS${flag}" known)
    check_cxx_compiler_flag("${flag}" ${known})
    if(${known})
        list(APPEND picturedemo_compile_hardening "${flag}")
        set(picturedemo_compile_hardening "${picturedemo_compile_hardening}" PARENT_SCOPE)
    endif()
endfunction()
picturedemo_add_missing_feature(stackclash -fstack-clash-protection)
set(picturedemo_x86 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    set(picturedemo_x86 TRUE)
    picturedemo_add_missing_feature(branch -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    picturedemo_add_missing_feature(branch -mbranch-protection=standard)
endif()

# The linker marks the program as built for control-flow protection only
# where every object it links says so, the resource table's assembler
# (cmake/ResourceTable.S.in) among them: that file says it through
# cet.h (gcc's), which writes the mark where the flag is given. dpkg-buildflags
# gives the assembler no flag of its own.
separate_arguments(picturedemo_given_assembler UNIX_COMMAND "${CMAKE_ASM_FLAGS}")
if(picturedemo_x86 AND NOT "-fcf-protection" IN_LIST picturedemo_given_assembler)
    add_compile_options("$<$<COMPILE_LANGUAGE:ASM>:-fcf-protection>")
endif()

# The flags already given (by debhelper, or on the command line) stay as they
# are; only the others are added. The preprocessor's flags go to the
# assembler too: the resource table is preprocessed assembly, and Debian's
# build log check (blhc) asks them of every file the preprocessor reads.
separate_arguments(picturedemo_given_compile UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
separate_arguments(picturedemo_given_link UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS}")
# picturedemo_add_hardening(LANGUAGES GIVEN FLAG...) — each FLAG not among
# GIVEN, for the files of LANGUAGES (a generator expression's list).
function(picturedemo_add_hardening languages given)
    foreach(flag IN LISTS ARGN)
        if(flag IN_LIST given)
            continue()
        endif()
        if(flag MATCHES "^-D_FORTIFY_SOURCE")
            # glibc's checks need the optimiser, and say so in every file of
            # a Debug build.
            add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:${languages}>,$<NOT:$<CONFIG:Debug>>>:${flag}>")
        else()
            add_compile_options("$<$<COMPILE_LANGUAGE:${languages}>:${flag}>")
        endif()
    endforeach()
endfunction()
picturedemo_add_hardening("C,CXX" "${picturedemo_given_compile}"
    ${picturedemo_preprocessor_hardening} ${picturedemo_compile_hardening})
picturedemo_add_hardening(ASM "${picturedemo_given_assembler}" ${picturedemo_preprocessor_hardening})
foreach(flag IN LISTS picturedemo_link_hardening)
    if(NOT flag IN_LIST picturedemo_given_link)
        add_link_options("${flag}")
    endif()
endforeach()
# The test build.hardening checks the program for them.
set(PICTUREDEMO_HARDENED ON)
