/*
 * Holds the current advertising id source, initially one that refuses every request.
 */
#include "telemetry/advertising_id.h"

namespace telemetry {

namespace {

class Unsupported : public AdvertisingId {
public:
    // The callback is dropped, as false means it will not run.
    bool Request(Callback) override { return false; }
};

std::unique_ptr<AdvertisingId>& Source() {
    static std::unique_ptr<AdvertisingId> source = std::make_unique<Unsupported>();
    return source;
}

}  // namespace

AdvertisingId& AdvertisingId::Platform() {
    return *Source();
}

void AdvertisingId::Replace(std::unique_ptr<AdvertisingId> source) {
    // Source never becomes null, so Platform can dereference it unchecked.
    Source() = source ? std::move(source) : std::make_unique<Unsupported>();
}

}  // namespace telemetry
