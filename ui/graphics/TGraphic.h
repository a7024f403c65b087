#pragma once

#include <functional>
#include <memory>

class QPainter;
class QRect;
class TStream;

enum class TProgressStage { psStarting, psRunning, psEnding };

// A picture format that can load itself from a stream and draw itself.
class TGraphic {
public:
    using ProgressHandler = std::function<void(TProgressStage stage, int percentDone)>;

    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;

    // Replaces the graphic's data with the bytes from the stream's position
    // to its end.
    virtual void LoadFromStream(TStream& stream) = 0;
    // Draws at rect; may throw when the picture data turns out bad.
    virtual void Draw(QPainter& painter, const QRect& rect) = 0;

    // A graphic of the same class with that class's default settings.
    virtual std::unique_ptr<TGraphic> NewOfSameClass() const = 0;
    // Copies the picture data of a graphic of the same class.
    virtual void AssignData(const TGraphic& source) = 0;

    bool PaletteModified() const noexcept { return m_paletteModified; }
    void SetPaletteModified(bool modified) noexcept { m_paletteModified = modified; }

    void SetOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }

protected:
    TGraphic() = default;

    void Progress(TProgressStage stage, int percentDone)
    {
        if (m_onProgress)
            m_onProgress(stage, percentDone);
    }

private:
    ProgressHandler m_onProgress;
    bool m_paletteModified { false };
};
