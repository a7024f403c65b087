/*
 * Gives libwayland's client side a log handler that drops each message.
 */
#include "app/platform/LibwaylandLog.h"

#include <cstdarg>

#include <wayland-client-core.h>

namespace {

void discard(const char*, std::va_list)
{
}

}

void SilenceLibwaylandLog()
{
    wl_log_set_handler_client(discard);
}
