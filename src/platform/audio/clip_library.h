#pragma once
// The sounds an engine plays, by name, one library per engine. The game registers recipes (see
// clip_synth.h); each is synthesised the first time its name is asked for, so start-up pays for
// none and a run only for the sounds it plays.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

class Engine;

class ClipLibrary {
public:
    using Recipe = std::function<AudioClipPtr()>;

    static ClipLibrary& Get(Engine& engine);  // main thread only

    // Null and a logged warning for an unknown name (or a recipe that made nothing).
    AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const;
    // Makes a registered sound now, ahead of its first Get; nothing for a name without a recipe.
    void Prepare(std::string_view name);
    std::vector<std::string> names() const;
    // Adds or replaces a clip under its own name (tests, content that brings its own sounds).
    void Add(AudioClipPtr clip);
    // Adds or replaces the recipe of a name; a clip already made under it is dropped.
    void Register(std::string name, Recipe recipe);

private:
    struct Entry {
        Recipe recipe;
        AudioClipPtr clip;  // made on first use
    };
    std::map<std::string, Entry, std::less<>> clips_;
};

}  // namespace engine
