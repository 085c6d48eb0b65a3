#pragma once
// A sound as mono 16-bit PCM. Clips are immutable once made and shared: sources, voices and the
// mixer back ends hold them by shared pointer, so a clip outlives every sound playing it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;        // [Units: Hz] 44100 or 22050
    std::vector<int16_t> samples;  // mono

    // [Units: s]
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
