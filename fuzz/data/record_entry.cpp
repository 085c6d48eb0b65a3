#include "record_entry.h"

#include <cstdlib>
#include <exception>
#include <string_view>

#include "data/records.h"
#include "platform/core/bounded_json.h"
#include "platform/store/write_batch.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

template <class T>
std::optional<T> Whole(const nlohmann::json& j) {
    try {
        return j.get<T>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

data::UserData FirstProfile() {
    data::UserData user;
    user.gold = 500;
    user.hp = 200;
    data::GunData ak;
    ak.gunName = "Ak-47";
    ak.damage = 20;
    ak.fireRate = 2.0f;
    ak.range = 12.0f;
    ak.bought = true;
    user.listGun = {ak};
    user.gunEquip = user.listGun.front();
    user.listSkin = {true, false, false};
    user.currentVersion = "1.0";
    return user;
}

// A mended record must be stored again and read back whole, or the next load salvages forever.
template <class T>
void Salvage(const nlohmann::json& j, T out) {
    std::vector<std::string> lost;
    data::ReadFieldsSalvaging(j, out, lost);
    const nlohmann::json stored = out;
    std::optional<T> again = Whole<T>(stored);
    Require(again && *again == out);
    // Nothing lost means every field read, so the record reads whole to the same value.
    if (lost.empty()) Require(Whole<T>(j) == out);
}

}  // namespace

void ReadStoredRecord(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json j = engine::ParseBoundedJson(text);
    // What a salvage keeps aside: the damaged text, whatever its bytes, must never throw.
    engine::WriteBatch backup;
    backup.Store("backup", nlohmann::json(std::string(text)));
    // Text the parser refuses whole is read member by member, as the store's loads do.
    Salvage(j.is_discarded() ? data::ReadWhatParses(text) : j, FirstProfile());
    if (j.is_discarded()) return;
    data::RewardData reward;
    reward.dayLogin.assign(7, false);
    reward.rewardReceived.assign(7, false);
    Salvage(j, reward);
    if (auto result = Whole<data::GameResultData>(j))
        Require(Whole<data::GameResultData>(nlohmann::json(*result)) == result);
    if (const auto user = Whole<data::UserData>(j)) Require(Whole<data::UserData>(nlohmann::json(*user)) == user);
}
