/*
 * Converts the records to and from JSON, with two ways of reading. The from_json functions use
 * typed readers that throw at the first bad field, while the salvaging overloads wrap the same
 * readers field by field, so one bad value costs only its own field. Enums travel as integers and
 * dates as ISO text. A salvaged profile also has its skin in use checked against the skins it
 * owns, which makes the order of those reads matter.
 */
#include "data/records.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace data {

namespace {

using nlohmann::json;

// Being noreturn lets the readers below end in a call to it without a return value. The exception
// derives from std::exception, the type that the salvaging reads catch.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Stored integers are read with a range check: a number outside int32 (or a fraction) in a
// damaged record must not turn into a silently wrapped value.
int ReadInt(const json& j, const char* field) {
    // A missing key makes at() throw, so absence and a wrong type reach the caller the same way.
    const json& v = j.at(field);
    // Unsigned values are tested first because is_number_integer is true for them too, and reading
    // 18446744073709551615 as int64 would give -1. A value such as 3000000000 passes neither limit
    // and drops through to Fail.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return v.get<int>();
    } else if (v.is_number_integer()) {
        int64_t n = v.get<int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
    }
    Fail(std::string(field) + " must be a 32-bit integer");
}

float ReadFloat(const json& j, const char* field) {
    const json& v = j.at(field);
    // Whole numbers are accepted as well, so a stored 2 reads as 2.0.
    if (!v.is_number()) Fail(std::string(field) + " must be a number");
    double d = v.get<double>();
    // The range is tested while the value is still a double, because narrowing one beyond the
    // float range is undefined. 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(std::string(field) + " is out of range");
    return static_cast<float>(d);
}

bool ReadBool(const json& j, const char* field) {
    const json& v = j.at(field);
    if (!v.is_boolean()) Fail(std::string(field) + " must be true or false");
    return v.get<bool>();
}

std::string ReadString(const json& j, const char* field) {
    const json& v = j.at(field);
    if (!v.is_string()) Fail(std::string(field) + " must be a text");
    return v.get<std::string>();
}

std::vector<bool> ReadFlags(const json& j, const char* field) {
    const json& v = j.at(field);
    if (!v.is_array()) Fail(std::string(field) + " must be a list");
    std::vector<bool> out;
    out.reserve(v.size());
    for (const json& e : v) {
        // One bad entry fails the whole list: skipping it would move the later flags to other
        // positions, and the position says which skin or day a flag belongs to.
        if (!e.is_boolean()) Fail(std::string(field) + " must hold true or false");
        out.push_back(e.get<bool>());
    }
    return out;
}

engine::DateTime ReadDate(const json& j, const char* field) {
    // A value that is not text throws inside ReadString; text that does not parse comes back empty
    // and fails on the next line.
    auto parsed = engine::DateTime::ParseIso(ReadString(j, field));
    if (!parsed) Fail(std::string(field) + " must read YYYY-MM-DDTHH:MM:SS");
    return *parsed;
}

template <class E>
E ReadEnum(const json& j, const char* field, int count) {
    int n = ReadInt(j, field);
    // `count` is one past the highest value, so the enum must run from 0 without gaps. With a
    // count of 2, the values 0 and 1 pass and 2 is refused before the cast.
    if (n < 0 || n >= count) Fail(std::string(field) + " is not a known value");
    return static_cast<E>(n);
}

}  // namespace

int GoldRewardLogin::ForDay(int day) const {
    // Days count from 0 and the fields from one, so day 2 pays `three`.
    switch (day) {
        case 0:
            return one;
        case 1:
            return two;
        case 2:
            return three;
        case 3:
            return four;
        case 4:
            return five;
        case 5:
            return six;
        case 6:
            return seven;
        default:
            return 0;
    }
}

void to_json(json& j, const GunData& g) {
    // These key texts are the stored format. from_json demands each of them, so renaming one here
    // or there makes records already stored fail the full read.
    j = json{{"gunName", g.gunName},
             {"level", g.level},
             {"damage", g.damage},
             {"fireRate", g.fireRate},
             {"fireCountDown", g.fireCountDown},
             {"bulletCount", g.bulletCount},
             {"range", g.range},
             {"shootType", static_cast<int>(g.shootType)},
             {"price", g.price},
             {"bought", g.bought}};
}

void from_json(const json& j, GunData& g) {
    g.gunName = ReadString(j, "gunName");
    g.level = ReadInt(j, "level");
    g.damage = ReadInt(j, "damage");
    g.fireRate = ReadFloat(j, "fireRate");
    g.fireCountDown = ReadFloat(j, "fireCountDown");
    g.bulletCount = ReadInt(j, "bulletCount");
    g.range = ReadFloat(j, "range");
    // The 2 is the number of ShootType values and must grow with the enum, or a gun of a new type
    // is refused.
    g.shootType = ReadEnum<ShootType>(j, "shootType", 2);
    g.price = ReadInt(j, "price");
    g.bought = ReadBool(j, "bought");
}

void to_json(json& j, const ZombieData& z) {
    j = json{{"zombieName", z.zombieName},
             {"zombieType", static_cast<int>(z.zombieType)},
             {"health", z.health},
             {"dame", z.dame},
             {"speed", z.speed}};
}

void from_json(const json& j, ZombieData& z) {
    z.zombieName = ReadString(j, "zombieName");
    z.zombieType = ReadEnum<ZombieType>(j, "zombieType", kZombieTypeCount);
    z.health = ReadInt(j, "health");
    z.dame = ReadInt(j, "dame");
    z.speed = ReadFloat(j, "speed");
}

void to_json(json& j, const GoldRewardLogin& r) {
    j = json{{"one", r.one},   {"two", r.two}, {"three", r.three}, {"four", r.four},
             {"five", r.five}, {"six", r.six}, {"seven", r.seven}};
}

void from_json(const json& j, GoldRewardLogin& r) {
    r.one = ReadInt(j, "one");
    r.two = ReadInt(j, "two");
    r.three = ReadInt(j, "three");
    r.four = ReadInt(j, "four");
    r.five = ReadInt(j, "five");
    r.six = ReadInt(j, "six");
    r.seven = ReadInt(j, "seven");
}

void to_json(json& j, const UserData& u) {
    // An absent version is written as null, which from_json reads back as absent.
    j = json{{"userName", u.userName},
             {"gold", u.gold},
             {"level", u.level},
             {"hp", u.hp},
             {"currentSkin", u.currentSkin},
             {"gunEquip", u.gunEquip},
             {"listGun", u.listGun},
             {"listSkin", u.listSkin},
             {"loseCount", u.loseCount},
             {"currentVersion", u.currentVersion ? json(*u.currentVersion) : json(nullptr)}};
}

void from_json(const json& j, UserData& u) {
    u.userName = ReadString(j, "userName");
    u.gold = ReadInt(j, "gold");
    u.level = ReadInt(j, "level");
    u.hp = ReadInt(j, "hp");
    u.currentSkin = ReadInt(j, "currentSkin");
    // get builds a separate gun first, so a bad field inside it throws before gunEquip is touched.
    u.gunEquip = j.at("gunEquip").get<GunData>();
    const json& guns = j.at("listGun");
    if (!guns.is_array()) Fail("listGun must be a list");
    // A single bad gun throws here and fails the whole profile; replacing guns one at a time is
    // left to ReadFieldsSalvaging.
    u.listGun = guns.get<std::vector<GunData>>();
    u.listSkin = ReadFlags(j, "listSkin");
    u.loseCount = ReadInt(j, "loseCount");
    // Looked up with find because a missing version is allowed, unlike the other fields. A value
    // that is neither null nor text still throws.
    auto version = j.find("currentVersion");
    if (version == j.end() || version->is_null())
        u.currentVersion.reset();
    else
        u.currentVersion = ReadString(j, "currentVersion");
}

void to_json(json& j, const RewardData& r) {
    // The spelling "fisrtLogin" is part of the stored format and must stay the same in both
    // directions.
    j = json{{"fisrtLogin", r.fisrtLogin.ToIso()},
             {"lastLogin", r.lastLogin.ToIso()},
             {"dayLogin", r.dayLogin},
             {"rewardReceived", r.rewardReceived},
             {"dayLoginCount", r.dayLoginCount}};
}

void from_json(const json& j, RewardData& r) {
    r.fisrtLogin = ReadDate(j, "fisrtLogin");
    r.lastLogin = ReadDate(j, "lastLogin");
    r.dayLogin = ReadFlags(j, "dayLogin");
    r.rewardReceived = ReadFlags(j, "rewardReceived");
    r.dayLoginCount = ReadInt(j, "dayLoginCount");
}

void to_json(json& j, const GameResultData& r) {
    j = json{{"level", r.level}, {"bonusGold", r.bonusGold}, {"numOfZombiesDead", r.numOfZombiesDead}, {"win", r.win}};
}

void from_json(const json& j, GameResultData& r) {
    // All four values are read before the assignment, so a throw leaves r unchanged.
    r = GameResultData(ReadInt(j, "level"), ReadInt(j, "bonusGold"), ReadInt(j, "numOfZombiesDead"),
                       ReadBool(j, "win"));
}

namespace {

// Runs one field's read; a failure leaves the field as it was and names it.
template <class Read>
void Salvage(const char* name, std::vector<std::string>& lost, Read&& read) {
    // Nothing is rolled back here. The old value survives because each `read` passed in assigns
    // only after its reading has succeeded.
    try {
        read();
    } catch (const std::exception&) {
        lost.emplace_back(name);
    }
}

}  // namespace

void ReadFieldsSalvaging(const json& j, UserData& out, std::vector<std::string>& lost) {
    static const json kNothing = json::object();
    // A record that is not an object, such as a bare number, is treated as an empty one. Every
    // field except currentVersion then ends up in `lost`.
    const json& r = j.is_object() ? j : kNothing;
    Salvage("userName", lost, [&] { out.userName = ReadString(r, "userName"); });
    Salvage("gold", lost, [&] { out.gold = ReadInt(r, "gold"); });
    Salvage("level", lost, [&] { out.level = ReadInt(r, "level"); });
    Salvage("hp", lost, [&] { out.hp = ReadInt(r, "hp"); });
    Salvage("gunEquip", lost, [&] { out.gunEquip = r.at("gunEquip").get<GunData>(); });
    auto guns = r.find("listGun");
    if (guns == r.end() || !guns->is_array()) {
        lost.emplace_back("listGun");
    } else {
        std::vector<GunData> kept;
        // Suppose `out` holds 3 guns and the stored list 5, with entries 1 and 4 damaged. Entry 1
        // takes gun 1 of `out`, so guns 2 and 3 keep their index; entry 4 has no counterpart and
        // is left out.
        for (size_t i = 0; i < guns->size(); ++i) {
            try {
                kept.push_back((*guns)[i].get<GunData>());
            } catch (const std::exception&) {
                lost.push_back("listGun[" + std::to_string(i) + "]");
                if (i < out.listGun.size()) kept.push_back(out.listGun[i]);
            }
        }
        // Assigned only after the loop, which still takes replacements from the old out.listGun.
        out.listGun = std::move(kept);
    }
    Salvage("listSkin", lost, [&] { out.listSkin = ReadFlags(r, "listSkin"); });
    // An empty list reads without error, but the fallback below writes to element 0, so one must
    // exist.
    if (out.listSkin.empty()) out.listSkin.push_back(true);
    // Read after listSkin, because the ownership check needs the final flags.
    Salvage("currentSkin", lost, [&] { out.currentSkin = ReadInt(r, "currentSkin"); });
    // The skin in use must be one the profile owns, or every screen that dresses the player breaks.
    if (out.currentSkin < 0 || static_cast<size_t>(out.currentSkin) >= out.listSkin.size() ||
        !out.listSkin[static_cast<size_t>(out.currentSkin)]) {
        // If the read itself just failed, the name is already last in `lost`; this test keeps it
        // from being listed twice.
        if (lost.empty() || lost.back() != "currentSkin") lost.emplace_back("currentSkin");
        // For example, skin 5 with only 3 flags falls back to skin 0, which is also marked owned
        // so that the rule holds afterwards.
        out.currentSkin = 0;
        out.listSkin[0] = true;
    }
    Salvage("loseCount", lost, [&] { out.loseCount = ReadInt(r, "loseCount"); });
    Salvage("currentVersion", lost, [&] {
        auto version = r.find("currentVersion");
        // A missing version clears the field and is not reported as lost.
        // LoadSceneManager::CheckUpdateVersion then answers true, and start-up rebuilds the
        // profile.
        if (version == r.end() || version->is_null())
            out.currentVersion.reset();
        else
            out.currentVersion = ReadString(r, "currentVersion");
    });
}

// Each field falls back alone: a bad lastLogin leaves readable rewardReceived flags as stored, so
// days already claimed stay claimed.
void ReadFieldsSalvaging(const json& j, RewardData& out, std::vector<std::string>& lost) {
    static const json kNothing = json::object();
    const json& r = j.is_object() ? j : kNothing;
    Salvage("fisrtLogin", lost, [&] { out.fisrtLogin = ReadDate(r, "fisrtLogin"); });
    Salvage("lastLogin", lost, [&] { out.lastLogin = ReadDate(r, "lastLogin"); });
    Salvage("dayLogin", lost, [&] { out.dayLogin = ReadFlags(r, "dayLogin"); });
    Salvage("rewardReceived", lost, [&] { out.rewardReceived = ReadFlags(r, "rewardReceived"); });
    Salvage("dayLoginCount", lost, [&] { out.dayLoginCount = ReadInt(r, "dayLoginCount"); });
}

}  // namespace data
