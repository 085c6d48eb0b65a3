#include "queue_file_entry.h"

#include "../telemetry/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "telemetry/important_message_file.h"
#include "telemetry/net_manager.h"

namespace telemetry {
namespace {

using fuzz::Require;

class Harness {
public:
    Harness() : folder_(fuzz::MakeScratchFolder("queue")) { engine::Device::Get(engine_).dataFolder = folder_; }
    ~Harness() {
        telemetry::NetManager::Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;
    const std::filesystem::path& folder() const { return folder_; }

private:
    engine::Engine engine_;  // holds the device whose data folder the queue file lives in
    std::filesystem::path folder_;
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}

}  // namespace

void ReadQueueFile(const std::uint8_t* data, std::size_t size) {
    Harness& harness = TheHarness();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(harness.folder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    const std::filesystem::path file = telemetry::NetManager::ImportantMessagePath();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    // A fresh process that finds the file.
    telemetry::NetManager::Destroy();
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    const bool read = net.ReadFile();
    if (!read) {
        // Refused files are moved out of the way so the next read and write work.
        Require(!std::filesystem::exists(file), "an unreadable file was left in place");
        Require(net.queueImportantMessage.empty(), "an unreadable file changed the queue");
        return;
    }
    // What was read is written back as the same queue, and reads back the same again.
    const std::string first = telemetry::NetManager::ObjectToByteArray(net.queueImportantMessage);
    net.WriteToFile();
    net.queueImportantMessage.clear();
    Require(net.ReadFile(), "the client cannot read the file it wrote");
    Require(telemetry::NetManager::ObjectToByteArray(net.queueImportantMessage) == first,
            "the queue file does not read back the same");
    Require(first.size() <= kMaxQueueFileBytes, "a queue above the file limit was written");
    telemetry::NetManager::Destroy();
}

}  // namespace telemetry
