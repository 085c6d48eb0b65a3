/*
 * Keeps the sent events in memory and plays the service's reply with fixed texts. InitSdk stores
 * the key and the receiver, StartSdk queues one reply in pending_, and Tick delivers it, so the
 * calls must come in that order.
 */
#include "platform/sdk/attribution_sdk.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

namespace {
const char* const kLogPrefix = "AttributionSdk: ";
}  // namespace

void AttributionSdk::InitSdk(const std::string& devKey, const std::string& appId, ConversionDataReceiver* receiver) {
    devKey_ = devKey;
    appId_ = appId;
    receiver_ = receiver;
    initialized_ = true;
    DebugLine("initialized for app \"" + appId + "\"" + (receiver ? " with a conversion receiver" : ""));
}

void AttributionSdk::StartSdk() {
    if (!initialized_) {
        Log::Error(std::string(kLogPrefix) + "StartSdk before InitSdk; not started");
        return;
    }
    if (started_) return;
    started_ = true;
    DebugLine("started");
    if (receiver_ == nullptr) return;
    // Without a developer key the attribution service cannot answer.
    bool answered = !devKey_.empty();
    // The outcome is settled by the key held at the start, but receiver_ is read again when the
    // task runs, since it may have been detached or replaced meanwhile.
    pending_.push_back([this, answered] {
        if (receiver_ == nullptr) return;
        if (answered) {
            receiver_->DidReceiveConversionData(R"({"status":"Organic","is_first_launch":"true"})");
        } else {
            receiver_->DidReceiveConversionDataWithError("developer key is missing");
        }
    });
}

void AttributionSdk::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    // An early event only earns a warning; it is recorded like the others.
    if (!started_) Log::Warning(std::string(kLogPrefix) + "event \"" + name + "\" sent before StartSdk");
    events_.push_back({name, values});
    DebugLine("event " + name + " " + nlohmann::json(values).dump());
}

void AttributionSdk::Tick() {
    std::vector<std::function<void()>> tasks;
    // Swapped out first, so a callback that queues more work does not change the list being
    // walked.
    tasks.swap(pending_);
    for (auto& task : tasks) task();
}

nlohmann::json AttributionSdk::ToJson() const {
    nlohmann::json events = nlohmann::json::array();
    for (const AttributionEvent& event : events_) {
        events.push_back({{"name", event.name}, {"values", event.values}});
    }
    return events;
}

void AttributionSdk::DebugLine(const std::string& text) const {
    if (debug_) Log::Info(kLogPrefix + text);
}

AttributionSdk& AttributionSdk::Get(Engine& engine) {
    return engine.State<AttributionSdk>();
}

}  // namespace engine
