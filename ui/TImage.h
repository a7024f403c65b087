#pragma once

#include "ui/TControl.h"
#include "ui/graphics/TPicture.h"

#include <QWidget>

// The picture area: draws its picture's graphic at its top-left corner at
// natural size, clipped to its own bounds. It never takes the focus.
// Assistive technology sees it as a graphic named "Picture", described by the
// size of the picture it shows.
//
// It shows the picture once decoded, all at once: the picture decodes while
// it is drawn, when nothing else can be painted; a decode that fails shows
// the rows it reached. Of the stored layout it takes only its bounds; every
// other setting keeps its default.
class TImage : public QWidget, public TControl {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    TPicture& Picture() noexcept { return m_picture; }
    const TPicture& Picture() const noexcept { return m_picture; }

    // For assistive technology: "W × H pixels" once the picture's header is
    // read, empty otherwise.
    QString Description() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void announceDescription();

    TPicture m_picture;
    bool m_pictureChanged { false };
    QString m_announcedDescription;
};
