/*
 * Holds the running engine's source of the advertising identifier, starting with one that refuses
 * every request and never runs the callback.
 */
#include "telemetry/advertising_id.h"

#include "telemetry/run_state.h"

namespace telemetry {

namespace {

class Unsupported : public AdvertisingId {
public:
    bool Request(Callback) override { return false; }
};

struct Sources {
    std::unique_ptr<AdvertisingId> source = std::make_unique<Unsupported>();
};

std::unique_ptr<AdvertisingId>& Source() {
    return RunState<Sources>().source;
}

}  // namespace

AdvertisingId& AdvertisingId::Platform() {
    return *Source();
}

void AdvertisingId::Replace(std::unique_ptr<AdvertisingId> source) {
    // Destroys the previous source, so a reference from Platform() must not outlive this call.
    Source() = source ? std::move(source) : std::make_unique<Unsupported>();
}

}  // namespace telemetry
