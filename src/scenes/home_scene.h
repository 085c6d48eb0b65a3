#pragma once
// The home scene "MainHome": the home screen with its three tabs, the settings popup, the video
// gold offer, the daily login popup, the tutorial hints, the notice and the showcase character
// on its own skeleton with the gun and character pools.
#include <string_view>

namespace engine {
class Engine;
}

namespace scenes {

// The sounds the home screen plays from its first frame; the loading scene makes them while its
// bar fills, so opening the home screen does not wait for the music to be synthesised.
inline constexpr std::string_view kHomeSounds[] = {"music_home", "button", "upgrade", "gold"};
// The shop's gun pictures are named this and the gun's name; the loading scene draws them too.
inline constexpr const char* kGunPicturePrefix = "iGun_";

// Uses the loaded content (Content::Get(engine)) for the wave table, skin prices and daily gold.
void BuildHomeScene(engine::Engine& e);

}  // namespace scenes
