#pragma once
// Base of the client messages ("cs_" events). A message is built, sent (or queued when
// important and offline) and dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

#include "telemetry/fields.h"

namespace telemetry {

class CSMessage {
public:
    std::int64_t clientTime = 0;  // local wall-clock milliseconds since 1970, set when built

    CSMessage();
    virtual ~CSMessage() = default;

    virtual std::string GetEvent() const = 0;
    virtual std::string_view ClassName() const = 0;
    // The wire form: one member per public field, named like the field.
    virtual nlohmann::json ToJson() const = 0;
    // The form written to the diagnostic log; hides what must not appear in log files.
    virtual nlohmann::json ToLogJson() const { return ToJson(); }
    virtual void ReadJson(const nlohmann::json& fields) = 0;
    virtual std::unique_ptr<CSMessage> Clone() const = 0;
    // Whether the important-message file can hold this class.
    virtual bool IsSerializable() const = 0;

    void Send(bool isImportant) const;

    static constexpr auto BaseFields() { return std::tuple{telemetry::Field{"clientTime", &CSMessage::clientTime}}; }

protected:
    CSMessage(const CSMessage&) = default;
    CSMessage& operator=(const CSMessage&) = default;
};

// Supplies the per-class plumbing from Self::kEvent, Self::kClassName, Self::kSerializable and
// Self::Fields().
template <class Self>
class ClientMessage : public CSMessage {
public:
    std::string GetEvent() const override { return Self::kEvent; }
    std::string_view ClassName() const override { return Self::kClassName; }
    nlohmann::json ToJson() const override { return telemetry::WriteFields(self()); }
    void ReadJson(const nlohmann::json& fields) override { telemetry::ReadFields(static_cast<Self&>(*this), fields); }
    std::unique_ptr<CSMessage> Clone() const override { return std::make_unique<Self>(self()); }
    bool IsSerializable() const override { return Self::kSerializable; }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

}  // namespace telemetry
