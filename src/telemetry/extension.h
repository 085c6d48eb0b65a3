#pragma once
// Type questions the field mapper asks.
#include "telemetry/fields.h"

struct Extension {
    // True for a list of some element type.
    template <class T>
    static constexpr bool IsGenericList() {
        return telemetry::IsVector<T>::value;
    }
};
