#pragma once
// A model as a catalogue holds it: the object name of its root (the key of the by-name lookups)
// and the template that builds it.
#include <string>

#include "platform/pool/templates.h"

namespace data {

struct ModelRef {
    std::string name;
    engine::Template model;

    friend bool operator==(const ModelRef&, const ModelRef&) = default;
};

}  // namespace data
