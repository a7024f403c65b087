#include "ui/graphics/TPicture.h"

void TPicture::SetGraphic(const TGraphic* source)
{
    std::unique_ptr<TGraphic> fresh;
    if (source) {
        fresh = source->NewOfSameClass();
        fresh->AssignData(*source);
        fresh->SetOnProgress(m_onProgress);
    }
    // The old graphic goes only once its replacement exists, so a failure
    // above leaves the picture as it was.
    m_graphic = std::move(fresh);
    if (m_onChange)
        m_onChange();
}

void TPicture::SetOnProgress(ProgressHandler handler)
{
    m_onProgress = std::move(handler);
    if (m_graphic)
        m_graphic->SetOnProgress(m_onProgress);
}

int TPicture::Width() const noexcept
{
    return m_graphic ? m_graphic->Width() : 0;
}

int TPicture::Height() const noexcept
{
    return m_graphic ? m_graphic->Height() : 0;
}
