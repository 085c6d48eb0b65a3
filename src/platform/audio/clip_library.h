#pragma once
// The game's sounds, synthesised when the library is first used (tones and noise with envelopes),
// by name:
//   effects: "button", "gold", "upgrade", "ak", "shotgun", "laser", "hit", "explode",
//            "zombieAttack", "win", "lose"
//   music loops (seamless when looped): "music_home", "music_battle"
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

class ClipLibrary {
public:
    static ClipLibrary& Global();  // main thread only

    // Null and a logged warning for an unknown name.
    AudioClipPtr Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::vector<std::string> names() const;
    // Adds or replaces a clip under its own name (tests, content that brings its own sounds).
    void Add(AudioClipPtr clip);

    ClipLibrary();  // synthesises the game's clips

private:
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

}  // namespace engine
