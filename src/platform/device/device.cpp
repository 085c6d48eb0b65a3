/*
 * Gathers facts about the program and its machine, from version and host name to language and data
 * folder. Facts fills in everything except the folder; Detect adds the folder and creates it,
 * while Get returns the engine's installed Device or, when there is none, stores one whose folder
 * is only named. Failed host, system and memory queries leave "unknown" or 0. Settings should be
 * loaded before either runs, because the package id is copied from them once.
 */
#include "platform/device/device.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/device/net_reachable.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>

#ifndef ROADHOLD_VERSION
#error "ROADHOLD_VERSION must come from the build"
#endif

namespace engine {
namespace {

constexpr const char* kDefaultPackageId = "com.roadhold.game";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Trimmed(std::string text) {
    // Taking unsigned char keeps bytes above 127 from reaching isspace as negative values, which
    // is undefined.
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    return text;
}

std::string HostName() {
    // Zero-filled and passed one byte short, so a cut-off name still ends in a terminator.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "unknown";
    return name;
}

std::string Model(const utsname& system) {
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    // If the file cannot be opened, getline leaves the name empty and the hardware type is used
    // instead.
    std::getline(product, name);
    name = Trimmed(name);
    return name.empty() ? system.machine : name;
}

int MemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so the byte count does not overflow where long is 32 bits:
    // 4194304 pages of 4096 bytes give 16384.
    long long megabytes = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return static_cast<int>(std::min<long long>(megabytes, INT_MAX));
}

// The first non-empty variable wins, in the order of precedence POSIX gives them for messages.
std::string LocaleOfMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Environment(name);
        if (!value.empty()) return value;
    }
    return "";
}

}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
    // Chinese is absent because its name depends on the region. Older codes stand beside current
    // ones, so iw and he both give Hebrew.
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
        {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    };
    // For "zh_TW.UTF-8" this is 2, leaving language "zh" and region "TW", hence
    // ChineseTraditional. Without a separator it is npos and substr takes the whole text.
    size_t languageEnd = locale.find_first_of("_.@-");
    std::string language(locale.substr(0, languageEnd));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string region;
    // After "." or "@" comes an encoding or modifier, not a region, so the region stays empty.
    if (languageEnd != std::string_view::npos && (locale[languageEnd] == '_' || locale[languageEnd] == '-')) {
        std::string_view rest = locale.substr(languageEnd + 1);
        region = std::string(rest.substr(0, rest.find_first_of(".@")));
        for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (language == "zh") {
        if (region == "CN" || region == "SG" || region == "HANS") return "ChineseSimplified";
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return "ChineseTraditional";
        return "Chinese";
    }
    for (const auto& [code, name] : kLanguages)
        if (language == code) return name;
    return "Unknown";
}

int CurrentTimeZoneOffsetHours() {
    // POSIX does not require localtime_r to read the TZ setting itself, so tzset does it first.
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 3600);  // truncates toward zero, as wanted
}

std::filesystem::path DefaultDataFolder() {
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    std::filesystem::path xdg = Environment("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "roadhold";
    std::string home = Environment("HOME");
    if (home.empty()) {
        // Copied into `home` at once, as getpwuid returns storage that a later call may overwrite.
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
    }
    // Last resort: a relative path, which depends on the working directory.
    if (home.empty()) return "roadhold-data";
    return std::filesystem::path(home) / ".local" / "share" / "roadhold";
}

std::filesystem::path Device::DataFolderFor(const std::filesystem::path& dataFolder) {
    return dataFolder.empty() ? DefaultDataFolder() : dataFolder;
}

Device Device::Detect(Engine& engine, const std::filesystem::path& dataFolder) {
    Device device = Facts(engine);
    device.dataFolder = DataFolderFor(dataFolder);
    std::error_code error;
    // The error_code overload reports failure without throwing; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(device.dataFolder, error);
    if (error) Log::Error("Data folder " + device.dataFolder.string() + " cannot be created: " + error.message());
    return device;
}

Device& Device::Get(Engine& engine) {
    if (Device* device = engine.FindState<Device>()) return *device;
    // Until start-up installs Detect(...) here, the folder is only named, not created.
    Device facts = Facts(engine);
    facts.dataFolder = DefaultDataFolder();
    // Stored in the engine, so later calls find this same Device and changes made to its fields
    // last.
    return engine.EmplaceState<Device>(std::move(facts));
}

Device Device::Facts(Engine& engine) {
    Device device;
    device.appVersion = ROADHOLD_VERSION;
    device.packageId = Settings::Get(engine).GetString("Device.packageId", kDefaultPackageId);
    device.deviceName = HostName();
    utsname system{};
    if (uname(&system) == 0) {
        device.deviceModel = Model(system);
        device.operatingSystem = std::string(system.sysname) + " " + system.release + " " + system.machine;
    } else {
        device.deviceModel = "unknown";
        device.operatingSystem = "unknown";
    }
    device.systemMemoryMB = MemoryMB();
    device.systemLanguage = LanguageNameOfLocale(LocaleOfMessages());
    device.timeZoneOffsetHours = CurrentTimeZoneOffsetHours();
    return device;
}

bool Device::IsNetReachable() const {
    // An override of false counts too: the test is whether a value is set, not what it is.
    if (reachableOverride) return *reachableOverride;
    return NetworkReachable();
}

}  // namespace engine
