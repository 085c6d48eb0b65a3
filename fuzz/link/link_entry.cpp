/*
 * Plays a server's frames to the telemetry client over a scripted transport and aborts if the
 * client breaks a rule of the link. ReceiveLinkFrames installs a connection factory, starts
 * NetManager, delivers the input line by line, then alternates between syncing the peer and
 * draining the game's main thread before it checks the result. The harness lasts for the whole
 * process, while the engine, the peer and the connection belong to one input.
 */
#include "link_entry.h"

#include "../telemetry/fuzz_support.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/net/socket_io_options.h"
#include "platform/store/database.h"
#include "scripted_peer.h"
#include "telemetry/account_manager.h"
#include "telemetry/connection_manager.h"
#include "telemetry/log_config.h"
#include "telemetry/net_manager.h"

namespace telemetry {
namespace {

using fuzz::Require;

using namespace std::chrono_literals;

using Harness = fuzz::ScratchClient;

Harness& TheHarness() {
    static Harness harness("link");
    return harness;
}

// The first event frame the client sends on a connection opens its telemetry session.
void CheckFirstEvent(const engine::ScriptedPeer::Connection& connection) {
    for (const std::string& frame : connection.sent) {
        // In Socket.IO over Engine.IO, 4 marks a message and 2 an event, so other frames such as
        // pongs are passed over. A connection that sent no event passes.
        if (!frame.starts_with("42")) continue;
        Require(frame.starts_with(R"(42["cs_init_session",)"), "an event went out ahead of cs_init_session");
        return;
    }
}

}  // namespace

void ReceiveLinkFrames(const std::uint8_t* data, std::size_t size) {
    Harness& harness = TheHarness();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    engine::Engine game;
    harness.Join(game);
    engine::ScriptedPeer peer;
    telemetry::NetManager::SetConnectionFactory([&](const telemetry::ConnectionOptions& options) {
        return MakeSocketIoConnection(options, game.mainThread(), [&](engine::SocketIoOptions& o) {
            o.transport = peer.Factory();
            // One connection per input, and no timer of ours fires while it is read.
            o.reconnection = false;
            o.connectTimeout = 60s;
            o.seed = 1;
        });
    });
    telemetry::LogConfig::Reset();
    telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
    Require(peer.WaitForConnections(1), "the link did not connect");

    std::size_t start = 0;
    // Using <= lets the end of the input count as a line start: empty input delivers one empty
    // frame, and "a" plus a newline delivers "a" and then an empty frame.
    while (start <= input.size()) {
        const std::size_t newline = input.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? input.size() : newline;
        peer.Deliver(std::string(input.substr(start, end - start)));
        if (newline == std::string_view::npos) break;
        start = newline + 1;
    }
    // Frames through the link, the game's handlers on its thread, their emits back through the
    // link, and once more for what those emits were answered with.
    for (int round = 0; round < 2; ++round) {
        Require(peer.Sync(), "the link stopped answering pings");
        game.mainThread().Drain();
    }
    // The last drain may have queued more emits, so one more sync comes before the sent frames are
    // read.
    Require(peer.Sync(), "the link stopped answering pings");

    CheckFirstEvent(peer.At(0));
    Require(input.find("sc_force_close") != std::string_view::npos || !game.quitRequested(),
            "only sc_force_close may end the game");
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    // Being offline demands nothing here; being online requires a manager whose socket is open.
    Require(!net.IsOnline() || (net.manager && net.manager->SocketOpen()), "online without an open socket");
    telemetry::NetManager::Destroy();
    // The factory holds references to this call's peer and engine, so it is cleared before they go
    // out of scope.
    telemetry::NetManager::SetConnectionFactory({});
}

}  // namespace telemetry
