// Preloaded into the real program by the window tests on compositors that
// give nobody outside their own shell a screenshot (mutter): each buffer the
// program commits to a surface is written, as it stands at the commit, to
// SURFACE_CAPTURE_DIR/ID.ppm, ID the surface's protocol id (the one
// libwayland's protocol log names). Only memory-shared buffers of 8-bit
// XRGB or ARGB, the ones Qt's raster windows use, are written.
//
// Every request a client sends goes through wl_proxy_marshal_array_flags,
// which libwayland's own wrappers call through the dynamic linker: this
// library sees each one and passes it on unchanged.

#include <wayland-client-core.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Pool {
    int fd = -1;
    void* memory = MAP_FAILED;
    size_t size = 0;

    void map(size_t newSize)
    {
        if (memory != MAP_FAILED)
            munmap(memory, size);
        size = newSize;
        memory = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    }
};

struct Buffer {
    Pool* pool;
    int offset, width, height, stride;
    uint32_t format;
};

std::mutex lock;
std::map<wl_proxy*, Pool*> pools; // kept mapped while any buffer may use them
std::map<wl_proxy*, Buffer> buffers;
std::map<wl_proxy*, wl_proxy*> attached; // surface -> buffer

constexpr uint32_t argb8888 = 0, xrgb8888 = 1;

void capture(wl_proxy* surface, const Buffer& buffer)
{
    const char* folder = std::getenv("SURFACE_CAPTURE_DIR");
    if (!folder || buffer.pool->memory == MAP_FAILED || (buffer.format != argb8888 && buffer.format != xrgb8888)
        || static_cast<size_t>(buffer.offset) + static_cast<size_t>(buffer.stride) * buffer.height > buffer.pool->size)
        return;
    const std::string path = std::string(folder) + "/" + std::to_string(wl_proxy_get_id(surface)) + ".ppm";
    const std::string partial = path + ".partial";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return;
    std::fprintf(out, "P6\n%d %d\n255\n", buffer.width, buffer.height);
    const auto* base = static_cast<const unsigned char*>(buffer.pool->memory) + buffer.offset;
    for (int y = 0; y < buffer.height; ++y) {
        const auto* row = base + static_cast<size_t>(y) * buffer.stride;
        for (int x = 0; x < buffer.width; ++x) {
            // 32-bit words, little-endian: blue, green, red, alpha in memory.
            const unsigned char rgb[] = { row[4 * x + 2], row[4 * x + 1], row[4 * x] };
            std::fwrite(rgb, 1, 3, out);
        }
    }
    // Whole, or not there: the tests may read it at any moment.
    if (std::fclose(out) == 0)
        std::rename(partial.c_str(), path.c_str());
}

// What the request does to the pools, buffers and surfaces followed here.
// Runs before the request is sent: a file descriptor is still open then.
void before(const std::string& type, wl_proxy* proxy, uint32_t opcode, const wl_argument* args)
{
    if (type == "wl_shm_pool" && opcode == 2 && pools.count(proxy)) { // resize(size)
        pools[proxy]->map(static_cast<size_t>(args[0].i));
    } else if (type == "wl_surface" && opcode == 1) { // attach(buffer, x, y)
        attached[proxy] = reinterpret_cast<wl_proxy*>(args[0].o);
    } else if (type == "wl_surface" && opcode == 6) { // commit()
        const auto buffer = buffers.find(attached[proxy]);
        if (buffer != buffers.end())
            capture(proxy, buffer->second);
    }
}

// What a request that makes an object made. PROXY may be gone by now (a
// destructor), and is not looked at.
void after(const std::string& type, wl_proxy* proxy, uint32_t opcode, const wl_argument* args, wl_proxy* made)
{
    if (type == "wl_shm" && opcode == 0 && made) { // create_pool(id, fd, size)
        auto* pool = new Pool;
        pool->fd = dup(args[1].h);
        pool->map(static_cast<size_t>(args[2].i));
        pools[made] = pool;
    } else if (type == "wl_shm_pool" && opcode == 0 && made && pools.count(proxy)) {
        // create_buffer(id, offset, width, height, stride, format)
        buffers[made] = Buffer { pools[proxy], args[1].i, args[2].i, args[3].i, args[4].i, args[5].u };
    }
}

using MarshalArrayFlags = wl_proxy* (*)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t, wl_argument*);

}

extern "C" wl_proxy* wl_proxy_marshal_array_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
    uint32_t version, uint32_t flags, wl_argument* args)
{
    static const auto own = reinterpret_cast<MarshalArrayFlags>(dlsym(RTLD_NEXT, "wl_proxy_marshal_array_flags"));
    if (!own) {
        std::fprintf(stderr, "SurfaceCapture: no wl_proxy_marshal_array_flags after this library\n");
        std::abort();
    }
    const std::string type = wl_proxy_get_class(proxy);
    {
        const std::lock_guard<std::mutex> held(lock);
        before(type, proxy, opcode, args);
    }
    wl_proxy* made = own(proxy, opcode, interface, version, flags, args);
    const std::lock_guard<std::mutex> held(lock);
    after(type, proxy, opcode, args, made);
    return made;
}
