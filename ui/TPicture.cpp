#include "ui/TPicture.h"

void TPicture::SetGraphic(const TGraphic* source)
{
    std::unique_ptr<TGraphic> fresh;
    if (source) {
        fresh = source->NewOfSameClass();
        fresh->AssignData(*source);
        fresh->SetOnChange([this] { changed(); });
        fresh->SetOnProgress([this](TProgressStage stage, int percentDone) {
            if (m_onProgress)
                m_onProgress(stage, percentDone);
        });
    }
    // The old graphic goes only once its replacement exists, so a failure
    // above leaves the picture as it was.
    m_graphic = std::move(fresh);
    changed();
}

int TPicture::Width() const noexcept
{
    return m_graphic ? m_graphic->Width() : 0;
}

int TPicture::Height() const noexcept
{
    return m_graphic ? m_graphic->Height() : 0;
}

void TPicture::changed()
{
    if (m_onChange)
        m_onChange();
}
