#pragma once

#include "ui/graphics/TGraphic.h"

#include <memory>

// Tells from outside whether a graphic has been released: the graphic holds
// a token in its progress handler, and the token goes when the graphic does.
// Takes the graphic's progress handler for itself.
class ReleaseProbe {
public:
    explicit ReleaseProbe(TGraphic& graphic)
    {
        auto token = std::make_shared<int>(0);
        m_token = token;
        graphic.SetOnProgress([token](TProgressStage, int) { });
    }

    bool Released() const noexcept { return m_token.expired(); }

private:
    std::weak_ptr<int> m_token;
};
