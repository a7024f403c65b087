#pragma once

#include "ui/graphics/TGraphic.h"

#include <functional>
#include <memory>

// Holds at most one graphic and owns it, telling its owner control when it
// takes a new one, so that the control can repaint. The graphic reports its
// progress to the owner's progress handler directly.
class TPicture {
public:
    using ChangeHandler = std::function<void()>;
    using ProgressHandler = TGraphic::ProgressHandler;

    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const noexcept { return m_graphic.get(); }
    // Makes a fresh graphic of source's class holding a copy of its picture
    // data, releases the one held before and notifies the owner. nullptr
    // empties the picture.
    void SetGraphic(const TGraphic* source);

    int Width() const noexcept;
    int Height() const noexcept;

    void SetOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }
    void SetOnProgress(ProgressHandler handler);

private:
    std::unique_ptr<TGraphic> m_graphic;
    ChangeHandler m_onChange;
    ProgressHandler m_onProgress;
};
