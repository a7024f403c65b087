#!/usr/bin/env bash
# The Windows downloads' making, each part shown the fault it is there to
# find, on small PE files built here with MinGW:
# - scripts/windows-dlls finds a program's DLLs through the DLLs they load
#   and through a plugin's, whatever the case of their names, leaves out
#   Windows's own, and refuses a DLL it finds nowhere;
# - scripts/check-pe-hardening passes what MinGW's ld makes by default and
#   refuses a file without each protection, naming it;
# - scripts/package-windows packs a build's install into the zip and the
#   installer, the same bytes on a second run, and refuses an install that
#   lacks a DLL, has one that nothing loads, or has one without DEP.
#
#   tests/windows/packaging.test.sh
set -euo pipefail
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
cc=x86_64-w64-mingw32-gcc-posix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# --- scripts/windows-dlls
# program.exe -> middle.dll -> leaf.dll (kept as LEAF.DLL, in another
# folder); plugin.dll, which nothing imports, -> plugin-only.dll; all of
# them -> KERNEL32.dll, Windows's own; program.exe -> an API set, a name
# of Windows's own with no file anywhere.
mkdir -p first second
dll() { # NAME SOURCE [LIBRARY...]
    local name=$1 source=$2
    shift 2
    echo "$source" >"$name.c"
    $cc -shared "$name.c" -o "$name.dll" -Wl,--out-implib,"lib$name.dll.a" "$@"
}
dll leaf '__declspec(dllexport) int leaf(void) { return 1; }'
mv leaf.dll second/LEAF.DLL
dll middle 'int leaf(void); __declspec(dllexport) int middle(void) { return leaf(); }' libleaf.dll.a
mv middle.dll first/
dll plugin-only '__declspec(dllexport) int only(void) { return 2; }'
mv plugin-only.dll second/
dll plugin 'int only(void); __declspec(dllexport) int plugin(void) { return only(); }' libplugin-only.dll.a
printf 'LIBRARY api-ms-win-core-synch-l1-2-0.dll\nEXPORTS\nWakeByAddressAll\n' >synch.def
x86_64-w64-mingw32-dlltool -d synch.def -l libsynch.a
echo 'int middle(void); void WakeByAddressAll(void *);
int main(void) { int at = 0; WakeByAddressAll(&at); return middle(); }' >program.c
$cc program.c -o program.exe libmiddle.dll.a libsynch.a

# CASE | FILES... -- FOLDERS... | the DLLs expected, sorted
while IFS='|' read -r case arguments expected; do
    read -ra arguments <<<"$arguments"
    got=$("$scripts/windows-dlls" "${arguments[@]}" 2>&1 | sort | tr '\n' ' ') || true
    [[ $got == "$expected" ]] || fail "windows-dlls, $case: got '$got', expected '$expected'"
done <<'EOF'
through a DLL, name in another case|program.exe -- first second|first/middle.dll second/LEAF.DLL 
a plugin given beside the program|program.exe plugin.dll -- first second|first/middle.dll second/LEAF.DLL second/plugin-only.dll 
EOF
if refused=$("$scripts/windows-dlls" program.exe -- first 2>&1); then
    fail "windows-dlls passed without the folder that holds LEAF.DLL"
elif [[ $refused != *"first/middle.dll imports leaf.dll, which is in none of the search folders"* ]]; then
    fail "windows-dlls refused leaf.dll without naming it: $refused"
fi

# --- scripts/check-pe-hardening
echo 'int main(void) { return 0; }' >plain.c
echo '__asm__(".section .wx,\"wx\"\n.byte 0xc3\n.text"); int main(void) { return 0; }' >wx.c
$cc plain.c -o default.exe
$cc -shared plain.c -o default.dll
"$scripts/check-pe-hardening" default.exe default.dll >/dev/null ||
    fail "check-pe-hardening refused what MinGW's ld makes by default"
# A .reloc section removed after the link leaves the flag with nothing to
# move the file by.
x86_64-w64-mingw32-objcopy -R .reloc default.exe stripped.exe
# FAULT | how the file is made | what the check must say of it
while IFS='|' read -r fault make expected; do
    eval "$make"
    if said=$("$scripts/check-pe-hardening" default.exe "$fault.exe"); then
        fail "check-pe-hardening passed $fault.exe"
    elif ! grep -qFx "FAIL $fault.exe: $expected" <<<"$said" || ! grep -q '^ok   default.exe' <<<"$said"; then
        fail "check-pe-hardening on $fault.exe said: $said"
    fi
done <<'EOF'
no-dynamicbase|$cc plain.c -o no-dynamicbase.exe -Wl,--disable-dynamicbase|no DYNAMIC_BASE, no HIGH_ENTROPY_VA
no-high-entropy-va|$cc plain.c -o no-high-entropy-va.exe -Wl,--disable-high-entropy-va|no HIGH_ENTROPY_VA
no-nxcompat|$cc plain.c -o no-nxcompat.exe -Wl,--disable-nxcompat|no NX_COMPAT
stripped|:|no relocations for DYNAMIC_BASE
wx|$cc wx.c -o wx.exe|section .wx writable and executable
EOF

# --- scripts/package-windows
# A build folder whose install (cmake_install.cmake, as CMake writes it)
# lays out program.exe as PictureDemo.exe, plugin.dll as both plugins, and
# the DLLs given.
fake_build() { # FOLDER DLL...
    local folder=$1 dll
    shift
    mkdir -p "$folder"
    {
        echo "file(INSTALL DESTINATION \${CMAKE_INSTALL_PREFIX} TYPE FILE RENAME PictureDemo.exe FILES $work/program.exe)"
        for dll in "$@"; do
            echo "file(INSTALL DESTINATION \${CMAKE_INSTALL_PREFIX} TYPE FILE FILES $work/$dll)"
        done
        for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
            echo "file(INSTALL DESTINATION \${CMAKE_INSTALL_PREFIX}/${plugin%/*} TYPE FILE RENAME ${plugin#*/} FILES $work/plugin.dll)"
        done
    } >"$folder/cmake_install.cmake"
}
mkdir -p no-dep
$cc -shared middle.c -o no-dep/middle.dll libleaf.dll.a -Wl,--disable-nxcompat
fake_build whole first/middle.dll second/LEAF.DLL second/plugin-only.dll
for run in 1 2; do
    "$scripts/package-windows" whole "packages$run" >/dev/null 2>"package$run.log" ||
        fail "package-windows refused a whole build: $(cat "package$run.log")"
done
zipped=$(unzip -Z1 packages1/PictureDemo-*-windows-x86_64.zip | tr '\n' ' ')
expected="PictureDemo/LEAF.DLL PictureDemo/PictureDemo.exe PictureDemo/middle.dll PictureDemo/platforms/qwindows.dll "
expected+="PictureDemo/plugin-only.dll PictureDemo/styles/qwindowsvistastyle.dll "
[[ $zipped == "$expected" ]] || fail "package-windows zipped '$zipped', expected '$expected'"
compgen -G 'packages1/PictureDemo-*-setup.exe' >/dev/null || fail "package-windows made no installer"
for download in packages1/*; do
    cmp -s "$download" "packages2/${download##*/}" || fail "package-windows made ${download##*/} anew differently"
done

# FAULT | the DLLs its install lays out | what package-windows must say
while IFS='|' read -r fault dlls expected; do
    read -ra dlls <<<"$dlls"
    fake_build "$fault" "${dlls[@]}"
    if said=$("$scripts/package-windows" "$fault" "$fault.out" 2>&1); then
        fail "package-windows packed the build $fault"
    elif [[ $said != *"$expected"* ]]; then
        fail "package-windows on $fault said: $said"
    fi
done <<'EOF'
missing-dll|first/middle.dll second/plugin-only.dll|middle.dll imports leaf.dll, which is in none of the search folders
unloaded-dll|first/middle.dll second/LEAF.DLL second/plugin-only.dll default.dll|nothing loads these DLLs of the build's install: default.dll
dll-without-dep|no-dep/middle.dll second/LEAF.DLL second/plugin-only.dll|FAIL ./middle.dll: no NX_COMPAT
EOF

if ((failures)); then
    exit 1
fi
echo "windows-dlls, check-pe-hardening and package-windows find every planted fault"
