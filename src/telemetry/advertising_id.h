#pragma once
// The platform's advertising identifier, asked for asynchronously. Desktop builds have none and
// answer at once that they cannot supply one.
#include <functional>
#include <memory>
#include <string>

namespace telemetry {

class AdvertisingId {
public:
    using Callback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

    virtual ~AdvertisingId() = default;
    // False at once when the platform cannot supply an identifier; otherwise the callback runs
    // later on the main thread.
    virtual bool Request(Callback callback) = 0;

    static AdvertisingId& Platform();
    // Tests install their own source; null puts the platform's back.
    static void Replace(std::unique_ptr<AdvertisingId> source);
};

}  // namespace telemetry
