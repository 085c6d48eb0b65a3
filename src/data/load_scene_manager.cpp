/*
 * Prepares the save store while the loading bar runs, then switches to the home scene. Start calls
 * InitPlayerData, which creates missing records and rebuilds a profile from an older application
 * version, gathering its writes in one batch. Update counts down frame by frame, independently of
 * whether that write succeeded.
 */
#include "data/load_scene_manager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/profile_defaults.h"
#include "data/save_load_handler.h"
#include "data/string_constants.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/local_clock.h"

namespace data {

namespace {

// Leading decimal digits of a part, saturating; 0 when there are none.
int PartValue(std::string_view part) {
    // Clamping after each digit keeps the 64-bit product from overflowing however long the part
    // is. "12b" reads as 12.
    int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

// Major and minor of a version text; further parts are ignored.
std::pair<int, int> MajorMinor(std::string_view version) {
    size_t dot = version.find('.');
    if (dot == std::string_view::npos) return {PartValue(version), 0};
    std::string_view rest = version.substr(dot + 1);
    return {PartValue(version.substr(0, dot)), PartValue(rest.substr(0, rest.find('.')))};
}

}  // namespace

// Comparing numbers makes 1.10 newer than 1.9. Going from 1.4.1 to 1.4.2 is no update, and neither
// is a downgrade.
bool LoadSceneManager::IsUpdate(std::string_view storedVersion, std::string_view appVersion) {
    auto [storedMajor, storedMinor] = MajorMinor(storedVersion);
    auto [appMajor, appMinor] = MajorMinor(appVersion);
    if (appMajor != storedMajor) return appMajor > storedMajor;
    return appMinor > storedMinor;
}

bool LoadSceneManager::CheckUpdateVersion() {
    UserData user = DataController::LoadUserData();
    // A profile without a version counts as outdated, so it is rebuilt and gets one.
    if (!user.currentVersion) return true;
    return IsUpdate(*user.currentVersion, engine::Device::Get(engine()).appVersion);
}

void LoadSceneManager::InitPlayerData() {
    const std::string& version = engine::Device::Get(engine()).appVersion;
    // The first start's profile and daily record land together, so no restart finds one alone.
    engine::WriteBatch batch;
    // Existence is tested first because CheckUpdateVersion goes through LoadUserData, which would
    // itself build and store a missing profile. Here FirstProfile works on the live catalogue, so
    // the starting guns are marked as bought there too.
    if (!SaveLoadHandler::Exist(StringConstants::KeyUserData)) {
        UserData user = ProfileDefaults::FirstProfile(GunManager::Instance(engine()).GetListGun(),
                                                      CharacterManager::Instance(engine()).GetTotalSkins(), version);
        batch.Store(StringConstants::KeyUserData, nlohmann::json(user));
    } else if (CheckUpdateVersion()) {
        UserData user = ProfileDefaults::Rebuilt(DataController::LoadUserData(),
                                                 CharacterManager::Instance(engine()).GetTotalSkins(), version);
        batch.Store(StringConstants::KeyUserData, nlohmann::json(user));
    }
    if (!SaveLoadHandler::Exist(StringConstants::KeyRewardData))
        batch.Store(StringConstants::KeyRewardData,
                    nlohmann::json(ProfileDefaults::FirstRewardData(engine::LocalClock::Get(engine()).Now())));
    if (!batch.Empty())
        SaveLoadHandler::SaveTogether(
            batch, std::string(StringConstants::KeyUserData) + " + " + StringConstants::KeyRewardData);
}

void LoadSceneManager::Start() {
    InitPlayerData();
}

void LoadSceneManager::Update() {
    if (_sceneRequested) return;
    // With 0.5 s left the bar is told (2 - 0.5) x 0.5 = 0.75; the formula relies on a countdown
    // that starts at 2. The frame that requests the scene reports no progress.
    countDown -= engine().time().deltaTime;
    if (countDown > 0.0f) {
        if (onProgress) onProgress((2.0f - countDown) * 0.5f);
    } else {
        _sceneRequested = true;
        engine().LoadScene("MainHome");
    }
}

}  // namespace data
