#pragma once

#include <memory>

// Part of the program's own Wayland requests (WaylandWait.h says whom they
// serve and when they go).
//
// A Wayland object owned by one holder, released with the request or call its
// interface has for that. Every object is released before the queue it is
// on, and all of them before their connection.
template <typename T, void (*Release)(T*)>
struct WaylandReleaser {
    void operator()(T* object) const { Release(object); }
};
template <typename T, void (*Release)(T*)>
using WaylandOwned = std::unique_ptr<T, WaylandReleaser<T, Release>>;
