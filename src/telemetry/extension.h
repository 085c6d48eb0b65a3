#pragma once
// Type questions the field mapper asks.
#include "telemetry/fields.h"

namespace telemetry {

struct Extension {
    // True for a list of some element type.
    template <class T>
    static constexpr bool IsGenericList() {
        return telemetry::IsVector<T>::value;
    }
};

}  // namespace telemetry
