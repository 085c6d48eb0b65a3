/*
 * Maps names to entries that hold a recipe, a finished clip or both, and fills in the clip from
 * the recipe on demand.
 */
#include "platform/audio/clip_library.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

ClipLibrary& ClipLibrary::Get(Engine& engine) {
    return engine.State<ClipLibrary>();
}

AudioClipPtr ClipLibrary::Get(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        Entry& entry = it->second;
        // The result is kept, so later calls share one clip; a recipe that returns null leaves the
        // entry empty and is run again on the next Get.
        if (!entry.clip && entry.recipe) entry.clip = entry.recipe();
        if (entry.clip) return entry.clip;
    }
    Log::Warning("no audio clip named \"" + std::string(name) + "\"");
    return nullptr;
}

void ClipLibrary::Prepare(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end() && !it->second.clip && it->second.recipe) it->second.clip = it->second.recipe();
}

bool ClipLibrary::Has(std::string_view name) const {
    return clips_.find(name) != clips_.end();
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : clips_) out.push_back(name);
    return out;
}

void ClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    std::string name = clip->name;
    // Without a recipe, Prepare has nothing to do for this entry and Get returns the clip as
    // given.
    clips_[std::move(name)] = {nullptr, std::move(clip)};
}

void ClipLibrary::Register(std::string name, Recipe recipe) {
    clips_[std::move(name)] = {std::move(recipe), nullptr};
}

}  // namespace engine
