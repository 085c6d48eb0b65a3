#pragma once
// Base of the server messages ("sc_" events): decoded from the event's argument, then acted on
// through OnData. No handler looks at `status`; every received message is acted on.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "telemetry/fields.h"

namespace telemetry {

class SCMessage {
public:
    static constexpr int SUCCESS = 0;
    static constexpr int ERROR = 1;
    static constexpr const char* MESSAGE_SUCCESS = "Success";
    static constexpr const char* MESSAGE_ERROR = "Error";

    int status = SUCCESS;
    std::string message;
    std::int64_t timeServer = 0;
    std::string localTimeString;

    virtual ~SCMessage() = default;

    virtual std::string GetEvent() const = 0;
    virtual void OnData() = 0;
    virtual std::string_view ClassName() const = 0;
    virtual nlohmann::json ToJson() const = 0;
    // Members without a field are ignored, fields without a member keep their defaults; a member
    // of the wrong shape throws telemetry::DecodeError.
    virtual void ReadJson(const nlohmann::json& fields) = 0;

    std::string ToString() const { return std::string(ClassName()) + ": " + message; }

    static constexpr auto BaseFields() {
        using telemetry::Field;
        return std::tuple{Field{"status", &SCMessage::status}, Field{"message", &SCMessage::message},
                          Field{"timeServer", &SCMessage::timeServer},
                          Field{"localTimeString", &SCMessage::localTimeString}};
    }
};

template <class Self>
class ServerMessage : public SCMessage {
public:
    std::string GetEvent() const override { return Self::kEvent; }
    std::string_view ClassName() const override { return Self::kClassName; }
    nlohmann::json ToJson() const override { return telemetry::WriteFields(static_cast<const Self&>(*this)); }
    void ReadJson(const nlohmann::json& fields) override { telemetry::ReadFields(static_cast<Self&>(*this), fields); }
};

}  // namespace telemetry
