# A Windows program's hardening, in place of Debian's flags, which are ELF's
# (included by cmake/Hardening.cmake):
#
# - the stack protector, whose runtime MinGW-w64's gcc links from its libssp;
# - _FORTIFY_SOURCE, mingw-w64's checked string and memory functions, which
#   need the optimiser as glibc's do;
# - address space layout randomisation with 64-bit (high-entropy) addresses,
#   and data execution prevention: binutils 2.36 and later set the three PE
#   flags by default for MinGW, and they are asked for here all the same, so
#   that no linker leaves them out quietly.
#
# scripts/check-pe-hardening checks the program and every DLL shipped with it
# for the flags.
add_compile_options(-fstack-protector-strong "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
set(PICTUREDEMO_HARDENED ON)
