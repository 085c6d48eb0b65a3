/*
 * Checks what Device::Detect reports about the machine it runs on: language, time zone, data
 * folder, package id and build facts. Inputs come from environment variables and the engine's
 * settings, so each test arranges those first and then calls Detect or a free function.
 * ScopedEnvironment undoes the variable changes when a test ends, which keeps one test from
 * steering the next.
 */
#include "platform/device/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using engine::Device;

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // The C library keeps the zone it last read from TZ, so it has to read the restored value
        // again.
        tzset();
    }
    void Set(const std::string& name, const char* value) {
        // Only the first Set of a name saves it; a second would otherwise store the test's own
        // value as the old one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable was not set, which differs from being set to an empty
    // text.
    std::map<std::string, std::optional<std::string>> saved_;
};

using testsupport::TempFolder;

TEST(Device, LanguageNameOfLocale) {
    // Encoding, modifier and letter case make no difference, and the region matters for zh. The
    // last row has a three-letter code: matching its first two letters alone would take it for fi,
    // Finnish.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"pt_BR", "Portuguese"},
        {"de_DE@euro", "German"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"sr_RS@latin", "SerboCroatian"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"he_IL", "Hebrew"},
        {"EN_gb", "English"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"fil_PH", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(engine::LanguageNameOfLocale(locale), name) << locale;
}

TEST(Device, LanguageComesFromTheMessagesLocaleFirst) {
    engine::Engine engine;  // the package id comes from its settings
    ScopedEnvironment env;
    env.Set("LC_ALL", "de_DE.UTF-8");
    env.Set("LC_MESSAGES", "ja_JP.UTF-8");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Device::Detect(engine, TempFolder().path).systemLanguage, "German");
    // An empty LC_ALL counts as unset, so the choice passes to LC_MESSAGES and, once that is
    // removed, to LANG.
    env.Set("LC_ALL", "");
    EXPECT_EQ(Device::Detect(engine, TempFolder().path).systemLanguage, "Japanese");
    env.Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(Device::Detect(engine, TempFolder().path).systemLanguage, "French");
}

TEST(Device, TimeZoneOffsetIsTheWholeHourPartTowardZero) {
    // POSIX TZ signs run west-positive: "IST-5:30" is five and a half hours ahead of UTC.
    const std::pair<const char*, int> cases[] = {
        {"UTC0", 0}, {"IST-5:30", 5}, {"NST+3:30", -3}, {"EST+5", -5}, {"NPT-5:45", 5}, {"LINT-14", 14},
    };
    ScopedEnvironment env;
    for (const auto& [zone, hours] : cases) {
        // Set does not call tzset, so the function itself has to notice each new zone. For
        // "NST+3:30" the offset is -3.5 hours, which gives -3 where rounding down would give -4.
        env.Set("TZ", zone);
        EXPECT_EQ(engine::CurrentTimeZoneOffsetHours(), hours) << zone;
    }
}

TEST(Device, DataFolderIsTheGivenOneElseTheXdgOne) {
    engine::Engine engine;  // the package id comes from its settings
    TempFolder temp;
    ScopedEnvironment env;
    // Both variables point into the temporary folder, so the default locations resolve there and
    // not in the user's home.
    env.Set("XDG_DATA_HOME", (temp.path / "xdg").c_str());
    env.Set("HOME", (temp.path / "home").c_str());

    Device given = Device::Detect(engine, temp.path / "given" / "nested");
    EXPECT_TRUE(fs::is_directory(temp.path / "given" / "nested"));
    EXPECT_EQ(given.dataFolder, temp.path / "given" / "nested");

    EXPECT_EQ(Device::Detect(engine).dataFolder, temp.path / "xdg" / "roadhold");
    EXPECT_TRUE(fs::is_directory(temp.path / "xdg" / "roadhold"));

    // The XDG base directory rules accept absolute paths only, so a relative one falls back to
    // .local/share under HOME.
    env.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(Device::Detect(engine).dataFolder, temp.path / "home" / ".local" / "share" / "roadhold");
}

TEST(Device, DataFolderThatCannotBeCreatedIsLoggedNotThrown) {
    engine::Engine engine;  // the package id comes from its settings
    TempFolder temp;
    // A regular file stands where a parent folder is needed, so creation fails whatever the user's
    // rights. The stream closes at the end of the statement, before Detect runs.
    std::ofstream(temp.path / "file") << "x";
    engine::LogCapture log;
    Device device = Device::Detect(engine, temp.path / "file" / "data");
    // The requested path is still reported after the failure.
    EXPECT_EQ(device.dataFolder, temp.path / "file" / "data");
    EXPECT_TRUE(log.Contains("cannot be created"));
}

TEST(Device, FactsOfTheBuildAndTheMachine) {
    engine::Engine engine;  // the package id comes from its settings
    TempFolder temp;
    // Has to come before Detect, which takes the package id from the settings.
    engine::Settings::Get(engine).Set("Device.packageId", "com.example.other");
    Device device = Device::Detect(engine, temp.path);
    EXPECT_EQ(device.packageId, "com.example.other");
    EXPECT_EQ(device.appVersion, BUILD_VERSION);
    EXPECT_GT(device.systemMemoryMB, 0);
    EXPECT_FALSE(device.deviceName.empty());
    EXPECT_FALSE(device.deviceModel.empty());
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(device.operatingSystem.rfind("Linux ", 0), 0u) << device.operatingSystem;

    // The override fixes the expected answer, so the check needs no network.
    device.reachableOverride = false;
    EXPECT_FALSE(device.IsNetReachable());
}

}  // namespace
