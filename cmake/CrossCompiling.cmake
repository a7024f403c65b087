# The build runs a program of its own at build time (the icon's export, in
# cmake/Install.cmake) and the tests run many. Built for another machine
# (a toolchain file, or Debian's `dpkg-buildpackage -a`), those programs run
# through CMAKE_CROSSCOMPILING_EMULATOR, CMake's own way to run a target's
# programs on the build machine: it is put before each test's command, each
# test program's listing and each build-time command that names one of this
# project's executables.
#
# Where none is given and a program built for the target does not start on
# this machine as it is (32-bit x86 programs do on most x86-64 kernels),
# qemu's user-mode emulator for the target is looked for (Debian: qemu-user,
# or qemu-user-static), so that a plain cross build works on any machine that
# has it. With neither, the configure stops here and says what to install,
# rather than failing halfway through the build on a program that cannot
# run.
#
# PICTUREDEMO_TARGET_RUNNER is what build-time commands put before one of
# this project's programs: the emulator, or nothing.
set(PICTUREDEMO_TARGET_RUNNER)
if(NOT CMAKE_CROSSCOMPILING)
    return()
endif()

# Windows's programs run here under Wine, not under qemu.
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/windows/Wine.cmake")
endif()

set(picturedemo_target_cpu "${CMAKE_SYSTEM_PROCESSOR}")
string(TOLOWER "${picturedemo_target_cpu}" picturedemo_target_cpu)
string(TOLOWER "${CMAKE_HOST_SYSTEM_PROCESSOR}" picturedemo_build_cpu)
if(picturedemo_target_cpu MATCHES "^(aarch64|arm64)$")
    set(picturedemo_qemu aarch64)
elseif(picturedemo_target_cpu MATCHES "^arm")
    set(picturedemo_qemu arm)
elseif(picturedemo_target_cpu MATCHES "^(i.86|x86)$")
    set(picturedemo_qemu i386)
elseif(picturedemo_target_cpu MATCHES "^(ppc64le|powerpc64le|ppc64el)$")
    set(picturedemo_qemu ppc64le)
elseif(picturedemo_target_cpu MATCHES "^(x86_64|amd64)$")
    set(picturedemo_qemu x86_64)
else()
    # riscv64, s390x, mips64el, loongarch64, ...: qemu's name is the CPU's.
    set(picturedemo_qemu "${picturedemo_target_cpu}")
endif()

# Whether a program of the target starts here as it is: 32-bit x86 on most
# x86-64 kernels (not all: some are built or booted without it), or any
# target where the kernel hands its programs to an emulator (binfmt_misc).
set(picturedemo_runs_here FALSE)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(picturedemo_probe "${CMAKE_BINARY_DIR}/CMakeFiles/picturedemo-runs-here")
    file(WRITE "${picturedemo_probe}.cpp" "int main() { return 0; }\n")
    try_compile(picturedemo_probe_built "${picturedemo_probe}.dir" SOURCES "${picturedemo_probe}.cpp"
        COPY_FILE "${picturedemo_probe}")
    if(picturedemo_probe_built)
        execute_process(COMMAND "${picturedemo_probe}" RESULT_VARIABLE picturedemo_probe_status
            OUTPUT_QUIET ERROR_QUIET)
        if(picturedemo_probe_status STREQUAL "0")
            set(picturedemo_runs_here TRUE)
        endif()
    endif()
endif()

if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(PICTUREDEMO_TARGET_RUNNER "${CMAKE_CROSSCOMPILING_EMULATOR}")
elseif(picturedemo_runs_here)
    message(STATUS "Cross-compiling for ${CMAKE_SYSTEM_PROCESSOR}: its programs run on this machine as they are")
else()
    find_program(PICTUREDEMO_QEMU NAMES qemu-${picturedemo_qemu} qemu-${picturedemo_qemu}-static
        DOC "qemu's user-mode emulator for the target, to run the build's own programs")
    if(NOT PICTUREDEMO_QEMU)
        message(FATAL_ERROR "Cross-compiling for ${CMAKE_SYSTEM_PROCESSOR}: the build runs its own programs "
            "(the launcher's icon is exported by the program's own code) and finds no qemu-${picturedemo_qemu} to run "
            "them. Install qemu-user (Debian), or give -DCMAKE_CROSSCOMPILING_EMULATOR=<command>.")
    endif()
    # For the tests too; created after this, every executable takes it.
    set(CMAKE_CROSSCOMPILING_EMULATOR "${PICTUREDEMO_QEMU}" CACHE STRING
        "Runs the target's programs on the build machine (found: qemu's user-mode emulator)" FORCE)
    set(PICTUREDEMO_TARGET_RUNNER "${PICTUREDEMO_QEMU}")
    message(STATUS "Cross-compiling for ${CMAKE_SYSTEM_PROCESSOR}: the build's own programs run through ${PICTUREDEMO_QEMU}")
endif()
