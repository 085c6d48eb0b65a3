#pragma once
// The simulated attribution SDK: records the in-app events it is sent, in order, and answers
// the conversion-data request of a receiver after Start. Callbacks fire from Tick on the main thread.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Receives the attribution callbacks; the texts are JSON objects or error descriptions.
class ConversionDataReceiver {
public:
    virtual ~ConversionDataReceiver() = default;
    virtual void DidReceiveConversionData(const std::string& conversionData) = 0;
    virtual void DidReceiveConversionDataWithError(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

struct AttributionEvent {
    std::string name;
    std::map<std::string, std::string> values;
};

class AttributionSdk {
public:
    void SetIsDebug(bool debug) { debug_ = debug; }
    bool IsDebug() const { return debug_; }
    // `receiver` may be null; it must outlive this SDK or be cleared by a new InitSdk or by
    // DetachReceiver.
    void InitSdk(const std::string& devKey, const std::string& appId, ConversionDataReceiver* receiver);
    // Forgets `receiver` if it is the one set, so callbacks still queued are dropped.
    void DetachReceiver(const ConversionDataReceiver* receiver) {
        if (receiver_ == receiver) receiver_ = nullptr;
    }
    void StartSdk();
    bool IsStarted() const { return started_; }
    const std::string& AppId() const { return appId_; }

    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    const std::vector<AttributionEvent>& Events() const { return events_; }

    // Delivers the callbacks queued since the last Tick.
    void Tick();

    // The SDK's own diagnostic line "AttributionSdk: <label>: <text>", written in debug mode only.
    void LogLine(const std::string& label, const std::string& text) const { DebugLine(label + ": " + text); }

    // The events in order, for the driver.
    nlohmann::json ToJson() const;
    static AttributionSdk& Get(Engine& engine);

private:
    void DebugLine(const std::string& text) const;

    bool debug_ = false;
    bool initialized_ = false;
    bool started_ = false;
    std::string devKey_;
    std::string appId_;
    ConversionDataReceiver* receiver_ = nullptr;
    std::vector<AttributionEvent> events_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
