// Preloaded into the real program by the window tests, to count libjpeg's
// header reads and decodes from outside: the program itself keeps no count.
// Each call appends its function's name, on a line of its own, to the file
// that JPEG_CALL_LOG names, then goes on to libjpeg's own function.

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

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
