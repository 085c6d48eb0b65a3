#pragma once
// Every text a screen can show, big enough to read on a small phone: at 390x844 CSS px a line's
// font (its line height over the font's line skip of 1.164 per point) is at least 12 CSS px.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace screentests {

inline constexpr float kMinCssPixels = 12.0f;
inline constexpr float kLineSkipPerPoint = 1.164f;

inline std::string PathOf(const engine::SceneObject& o) {
    return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Texts still empty count too: whatever fills them shows at their size.
inline void ExpectReadableTexts(engine::Engine& e) {
    int checked = 0;
    e.ForEachObject([&](engine::SceneObject& o) {
        const auto* text = o.GetComponent<engine::Text>();
        if (!text) return;
        const engine::Canvas* canvas = nullptr;
        for (const engine::SceneObject* p = &o; p && !canvas; p = p->parent())
            canvas = p->GetComponent<engine::Canvas>();
        if (!canvas) return;
        ++checked;
        const float css = text->fontSize * canvas->scaleFactor() / kLineSkipPerPoint;
        EXPECT_GE(css, kMinCssPixels) << PathOf(o) << " \"" << text->text << "\" at font size " << text->fontSize;
    });
    EXPECT_GT(checked, 10);
}

}  // namespace screentests
