#pragma once
// The simulated network's ads as the player sees them: a banner strip while the banner is shown,
// and over everything the full-screen ad on screen with its count-down and a close button. A
// press while an ad covers the screen belongs to the ad, never to the game below it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/canvas_draw.h"

namespace engine {

class MediationSdk;

struct AdLayout {
    Rect banner;       // [Units: screen pixels]
    Rect closeButton;  // top-right corner of the full-screen ad, below the notch
};

// The banner is as tall as the shift the game gives its top bar for it. The ad's picture fills
// the whole screen, but what a finger must reach keeps inside the edges the system keeps
// (`safeTop`, `safeBottom`: [Units: screen pixels]).
AdLayout AdLayoutFor(ScreenSize screen, bool bannerAtTop, float safeTop = 0.0f, float safeBottom = 0.0f);
// The layout for the SDK's banner side and the safe edges it was last given: what is drawn and
// what a press is tested against.
AdLayout AdLayoutOf(const MediationSdk& sdk, ScreenSize screen);

// Items drawn after the game's own canvases.
void CollectAds(const MediationSdk& sdk, ScreenSize screen, std::vector<CanvasItem>& out);

// The pointer pressed at `screenPixel`: true when an ad took the press (the game must not see
// it); a press on the close button closes the ad through the SDK.
bool AdPress(MediationSdk& sdk, ScreenSize screen, glm::vec2 screenPixel);

}  // namespace engine
