// JpegCallCounter.cpp's counterpart for Windows, which has no preloading:
// a DLL under libjpeg's own name, which the window tests put beside a copy of
// the program, where the program's loader looks first. The two calls counted
// are written to the log as on Linux: each call appends its function's name,
// on a line of its own, to the file that JPEG_CALL_LOG names (a Windows
// path), then goes on to libjpeg's own function. Every other export is
// forwarded to the real DLL, beside it under the name
// PICTUREDEMO_REAL_LIBJPEG, by the module definition the build writes from
// that DLL's exports (tests/CMakeLists.txt).

#include <windows.h>

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#include <cstdlib>

namespace {

void logCall(const char* name)
{
    wchar_t path[MAX_PATH];
    const DWORD pathLength = GetEnvironmentVariableW(L"JPEG_CALL_LOG", path, MAX_PATH);
    if (pathLength == 0 || pathLength >= MAX_PATH)
        return;
    // Appending only: every write lands at the end of the file, whole.
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s\n", name);
    DWORD written = 0;
    // One write of one short line: whole in the log, or not there at all.
    (void)WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
}

template<typename Function>
Function libjpegsOwn(const char* name)
{
    // Loaded already, for the forwarded exports; this only takes a handle.
    const HMODULE real = LoadLibraryW(PICTUREDEMO_REAL_LIBJPEG);
    const FARPROC function = real ? GetProcAddress(real, name) : nullptr;
    if (!function) {
        std::fprintf(stderr, "JpegCallCounter: no %s in %ls\n", name, PICTUREDEMO_REAL_LIBJPEG);
        std::abort();
    }
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function));
}

}

extern "C" int jpeg_read_header(j_decompress_ptr info, boolean requireImage)
{
    static const auto own = libjpegsOwn<int (*)(j_decompress_ptr, boolean)>("jpeg_read_header");
    logCall("jpeg_read_header");
    return own(info, requireImage);
}

extern "C" boolean jpeg_start_decompress(j_decompress_ptr info)
{
    static const auto own = libjpegsOwn<boolean (*)(j_decompress_ptr)>("jpeg_start_decompress");
    logCall("jpeg_start_decompress");
    return own(info);
}
