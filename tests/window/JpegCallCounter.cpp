// Counts libjpeg's header reads and decodes in the real program from
// outside, for the window tests: the program itself keeps no count. Each call
// appends its function's name, on a line of its own, to the file that
// JPEG_CALL_LOG names, then goes on to libjpeg's own function.
//
// On Linux it is preloaded. Windows has no preloading: there it is a DLL
// under libjpeg's own name, which the window tests put beside a copy of the
// program, where the program's loader looks first, JPEG_CALL_LOG is a Windows
// path, and every other export is forwarded to the real DLL, beside it under
// the name PICTUREDEMO_REAL_LIBJPEG, by the module definition the build
// writes from that DLL's exports (tests/windows/CMakeLists.txt).

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#if !defined(_WIN32)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace {

#if defined(_WIN32)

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

#else

void logCall(const char* name)
{
    const char* path = std::getenv("JPEG_CALL_LOG");
    if (!path)
        return;
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s\n", name);
    // One write of one short line: whole in the log, or not there at all.
    (void)!write(file, line, static_cast<std::size_t>(length));
    close(file);
}

template<typename Function>
Function libjpegsOwn(const char* name)
{
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) {
        std::fprintf(stderr, "JpegCallCounter: no %s after this library\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(function);
}

#endif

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
