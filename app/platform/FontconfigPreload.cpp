#include "app/platform/FontconfigPreload.h"

#include <fontconfig/fontconfig.h>

FontconfigPreload FontconfigPreload::Start()
{
    return FontconfigPreload();
}

FontconfigPreload::FontconfigPreload()
    : m_thread([] {
        // Where fontconfig finds no configuration, Qt meets the same failure
        // when it asks, and answers for it.
        FcInit();
    })
{
}

void FontconfigPreload::WaitUntilLoaded()
{
    if (m_thread.joinable())
        m_thread.join();
}
