#pragma once
// A telemetry client in a fresh process: an empty preference store and data folder in a temporary
// folder, a pinned clock, a scripted connection and advertising identifier, and every class-wide
// value of the subsystem back at its start-of-process state. Everything is put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/local_clock.h"
#include "platform/store/database.h"
#include "support/temp_folder.h"
#include "telemetry/account_manager.h"
#include "telemetry/advertising_id.h"
#include "telemetry/client_time.h"
#include "telemetry/connection_manager.h"
#include "telemetry/log_config.h"
#include "telemetry/log_manager.h"
#include "telemetry/net_manager.h"
#include "telemetry/remote_config_manager.h"

// Stands in for the Socket.IO connection: records what the client does and lets a test play the
// server's side.
class FakeConnection : public telemetry::ConnectionManager {
public:
    struct Emitted {
        std::string event;
        nlohmann::json data;
    };

    explicit FakeConnection(engine::QueryParams query) : query_(std::move(query)) {}

    void Open() override { ++opens; }
    void Close() override { ++closes; }
    void On(const std::string& event, Handler handler) override { handlers_[event].push_back(std::move(handler)); }
    // Like the real connection: nothing waits for a later connection.
    void Emit(const std::string& event, const nlohmann::json& data) override {
        if (!open || lost) {
            dropped.push_back(event);
            for (auto& handler : droppedHandlers_) handler(event);
            return;
        }
        emitted.push_back({event, data});
    }
    void OnEmitDropped(DroppedHandler handler) override { droppedHandlers_.push_back(std::move(handler)); }
    bool SocketOpen() const override { return open; }
    std::string SocketId() const override { return id; }
    void SetQueryParam(const std::string& key, std::string value) override {
        engine::SetQueryParam(query_, key, std::move(value));
    }
    engine::QueryParams Query() const override { return query_; }

    // The server's side: an event reaching the client's handlers.
    void Fire(const std::string& event, const nlohmann::json& data = nlohmann::json::object()) {
        auto it = handlers_.find(event);
        if (it == handlers_.end()) return;
        for (auto& handler : it->second) handler(data);
    }
    void Connect(const std::string& socketId) {
        open = true;
        id = socketId;
        Fire("connect", {{"sid", socketId}});
    }
    bool Handles(const std::string& event) const { return handlers_.count(event) > 0; }

    std::vector<Emitted> EmittedAs(const std::string& event) const {
        std::vector<Emitted> out;
        for (const Emitted& e : emitted)
            if (e.event == event) out.push_back(e);
        return out;
    }

    bool open = false;
    bool lost = false;  // the network side has lost the connection; the game has not heard yet
    std::string id;
    int opens = 0;
    int closes = 0;
    std::vector<Emitted> emitted;
    std::vector<std::string> dropped;

private:
    std::vector<DroppedHandler> droppedHandlers_;
    engine::QueryParams query_;
    std::map<std::string, std::vector<Handler>> handlers_;
};

// The platform's advertising identifier, answered when the test says so.
class FakeAdvertisingId : public telemetry::AdvertisingId {
public:
    explicit FakeAdvertisingId(bool supported) : supported_(supported) {}
    bool Request(Callback callback) override {
        if (!supported_) return false;
        pending.push_back(std::move(callback));
        return true;
    }
    void Answer(const std::string& id) {
        auto callbacks = std::move(pending);
        pending.clear();
        for (auto& callback : callbacks) callback(id, true, "");
    }
    std::vector<Callback> pending;

private:
    bool supported_;
};

class TelemetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempFolder("roadhold-telemetry");
        ASSERT_TRUE(engine::Database::Get(engine_).Open(folder_).ok);
        engine::Device::Get(engine_).dataFolder = folder_;
        engine::Device::Get(engine_).appVersion = "1.2.3";
        engine::Device::Get(engine_).systemLanguage = "English";
        engine::Device::Get(engine_).timeZoneOffsetHours = -3;
        engine::LocalClock::Get(engine_).Pin(engine::DateTime{2024, 3, 9, 15, 42, 7});
        UseAdvertisingId(true);
        telemetry::NetManager::SetConnectionFactory([this](const telemetry::ConnectionOptions& options) {
            auto connection = std::make_unique<FakeConnection>(options.query);
            connection_ = connection.get();
            return connection;
        });
        Fresh();
    }

    void TearDown() override {
        telemetry::NetManager::Destroy();
        telemetry::NetManager::SetConnectionFactory({});
        telemetry::AdvertisingId::Replace(nullptr);
        Fresh();
        engine::Database::Get(engine_).Close();
        std::filesystem::remove_all(folder_);
    }

    // Every class-wide value as a new process has it; the store and the data folder stay.
    static void Fresh() {
        telemetry::NetManager::Destroy();
        telemetry::AccountManager::Forget();
        telemetry::RemoteConfigManager::Forget();
        telemetry::LogConfig::Reset();
        telemetry::LogManager::Reset();
        telemetry::SetClientTimeSource({});
    }

    void UseAdvertisingId(bool supported) {
        auto source = std::make_unique<FakeAdvertisingId>(supported);
        adId_ = source.get();
        telemetry::AdvertisingId::Replace(std::move(source));
    }

    // Started, connected and with the session accepted: the state in which records go out.
    FakeConnection& Online(const std::string& socketId = "sock-1") {
        telemetry::AccountManager::Instance().SetDeviceId("device-1");
        telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
        connection_->Connect(socketId);
        connection_->Fire("sc_init_session", {{"code", 7}});
        connection_->emitted.clear();
        return *connection_;
    }

    std::filesystem::path QueueFile() const { return folder_ / "ImportantMessage"; }

    engine::Engine engine_;
    engine::LogCapture log_;
    FakeConnection* connection_ = nullptr;  // owned by NetManager
    FakeAdvertisingId* adId_ = nullptr;     // owned by AdvertisingId
    std::filesystem::path folder_;
};
