#pragma once
// Facts about the application and the machine it runs on, read once at start-up
// (Device::Get(engine) = Device::Detect(engine, dataDir)). Tests and the driver may overwrite any
// field.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Device {
public:
    // Reads this machine. An empty dataFolder picks $XDG_DATA_HOME/roadhold, else
    // ~/.local/share/roadhold; the folder is created if missing (a failure is logged, the path
    // kept, and the progress store reports it when opened).
    // The package id comes from the engine's settings.
    static Device Detect(Engine& engine, const std::filesystem::path& dataFolder = {});
    // The data folder Detect picks for `dataFolder`, not created.
    static std::filesystem::path DataFolderFor(const std::filesystem::path& dataFolder);
    static Device& Get(Engine& engine);

    std::string appVersion;       // "1.0.0", from the build
    std::string packageId;        // setting "Device.packageId"
    std::string deviceName;       // host name
    std::string deviceModel;      // the machine's product name, else its hardware type
    std::string operatingSystem;  // "Linux 6.1.0-18-amd64 x86_64"
    int systemMemoryMB = 0;
    std::string systemLanguage;   // "English", "ChineseSimplified", ... "Unknown"
    int timeZoneOffsetHours = 0;  // whole hours toward zero: +5:30 gives 5, -3:30 gives -3
    std::filesystem::path dataFolder;
    // Set by tests and the driver; otherwise reachability is asked of the network interfaces.
    std::optional<bool> reachableOverride;

    // Whether any network interface other than loopback is up with an address.
    bool IsNetReachable() const;

private:
    static Device Facts(Engine& engine);  // everything but the data folder
};

// The language name of a POSIX locale text ("pt_BR.UTF-8" gives "Portuguese"); "Unknown" for
// "C", "POSIX", an empty text or a language outside the list.
std::string LanguageNameOfLocale(std::string_view locale);
// The whole-hour part of the local time zone's current offset from UTC.
int CurrentTimeZoneOffsetHours();
// The data folder when none is given, from the environment.
std::filesystem::path DefaultDataFolder();

}  // namespace engine
