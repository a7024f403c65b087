#pragma once

#include "ui/TPicture.h"

#include <QWidget>

// The picture area: draws its picture's graphic at its top-left corner at
// natural size, clipped to its own bounds. It never takes the focus.
// Assistive technology sees it as a graphic named "Picture", described by the
// size of the picture it shows.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    TPicture& Picture() noexcept { return m_picture; }
    const TPicture& Picture() const noexcept { return m_picture; }

    bool IncrementalDisplay() const noexcept { return m_incrementalDisplay; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PictureChanged();
    void DescribePicture();

    TPicture m_picture;
    bool m_drawing { false };
    bool m_incrementalDisplay { false };
};
