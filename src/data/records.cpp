/*
 * Converts the saved records to and from JSON, and recovers what it can from damaged ones. The
 * from_json functions are strict: the Read helpers throw at the first missing or ill-typed field.
 * ReadFieldsSalvaging uses the same helpers but catches each failure, keeps or derives a value for
 * that field and adds its name to a list. ReadWhatParses works one step earlier, on text that is
 * not valid JSON, and returns the parts that still parse in a form the salvaging readers accept.
 * The gun upgrade rule also lives here, because lost gun statistics are worked out by replaying
 * it.
 */
#include "data/records.h"

#include "data/profile_defaults.h"
#include "platform/core/bounded_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace data {

namespace {

using nlohmann::json;

// Throws a type derived from std::exception, as the JSON library's own errors are, so one catch in
// Salvage covers both a wrong value and a missing field.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// Stored integers are read with a range check: a number outside int32 (or a fraction) in a
// damaged record must not turn into a silently wrapped value.
int ReadInt(const json& j, const char* field) {
    const json& v = j.at(field);
    // Unsigned values are tested first because is_number_integer is true for them as well, and one
    // above the int64 range would wrap when read as signed. A value stored as 5.0 is a float to
    // the library and is refused.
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
    if (!v.is_number()) Fail(std::string(field) + " must be a number");
    // Whole numbers are accepted too. The range is checked while the value is still a double,
    // since converting one too large for a float is undefined.
    double d = v.get<double>();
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
        // Each element is checked, so a 0 or 1 in place of a flag rejects the whole list.
        if (!e.is_boolean()) Fail(std::string(field) + " must hold true or false");
        out.push_back(e.get<bool>());
    }
    return out;
}

engine::DateTime ReadDate(const json& j, const char* field) {
    auto parsed = engine::DateTime::ParseIso(ReadString(j, field));
    if (!parsed) Fail(std::string(field) + " must read YYYY-MM-DDTHH:MM:SS");
    return *parsed;
}

// Works for enumerations numbered from 0 without gaps; `count` is one past the highest value and
// must grow along with the enumeration.
template <class E>
E ReadEnum(const json& j, const char* field, int count) {
    int n = ReadInt(j, field);
    if (n < 0 || n >= count) Fail(std::string(field) + " is not a known value");
    return static_cast<E>(n);
}

}  // namespace

int UpgradeDamageStep(int index) {
    return index == 0 ? 5 : index == 1 ? 1 : 4;
}

// Applies one upgrade, for both the shop and the salvage replay, so a change here also alters how
// lost statistics are restored. Gun 0 gains damage, range and fire rate, gun 1 damage and fire
// rate, and the others damage and range.
void RaiseGunStatistics(GunData& gun, int index) {
    gun.damage = static_cast<int>(
        std::min<int64_t>(int64_t{gun.damage} + UpgradeDamageStep(index), std::numeric_limits<int>::max()));
    if (index == 0) {
        // Rounding after every step keeps float error from building up over many upgrades.
        gun.range = RoundTo2Decimals(gun.range + 0.1f);
        gun.fireRate = RoundTo2Decimals(gun.fireRate + 0.1f);
    } else if (index == 1) {
        gun.fireRate = RoundTo2Decimals(gun.fireRate + 0.1f);
    } else {
        gun.range = RoundTo2Decimals(gun.range + 0.2f);
    }
}

float RoundTo2Decimals(float value) {
    const double scaled = static_cast<double>(value) * 100.0;
    double rounded = std::floor(scaled);
    const double fraction = scaled - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
    return static_cast<float>(rounded / 100.0);
}

// Days count from 0, so day 0 pays `one`; a day outside 0..6 pays nothing.
int GoldRewardLogin::ForDay(int day) const {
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

// The keys here must match those in from_json and ReadGunSalvaging, or stored guns read back as
// damaged. The shoot type is written as its number, so renumbering the enumeration would change
// the meaning of existing saves.
void to_json(json& j, const GunData& g) {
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

// Throws at the first bad field, which can leave `u` partly filled; the caller must not use it
// after a failure.
void from_json(const json& j, UserData& u) {
    u.userName = ReadString(j, "userName");
    u.gold = ReadInt(j, "gold");
    u.level = ReadInt(j, "level");
    u.hp = ReadInt(j, "hp");
    u.currentSkin = ReadInt(j, "currentSkin");
    u.gunEquip = j.at("gunEquip").get<GunData>();
    const json& guns = j.at("listGun");
    if (!guns.is_array()) Fail("listGun must be a list");
    u.listGun = guns.get<std::vector<GunData>>();
    u.listSkin = ReadFlags(j, "listSkin");
    u.loseCount = ReadInt(j, "loseCount");
    // The version is the one field that may be absent or null. Both leave it unset, which
    // LoadSceneManager::CheckUpdateVersion takes as an update.
    auto version = j.find("currentVersion");
    if (version == j.end() || version->is_null())
        u.currentVersion.reset();
    else
        u.currentVersion = ReadString(j, "currentVersion");
}

void to_json(json& j, const RewardData& r) {
    j = json{{"fisrtLogin", r.fisrtLogin.ToIso()},
             {"lastLogin", r.lastLogin.ToIso()},
             {"dayLogin", r.dayLogin},
             {"rewardReceived", r.rewardReceived},
             {"dayLoginCount", r.dayLoginCount}};
}

void from_json(const json& j, RewardData& r) {
    // Dates travel as ISO text, so ToIso and ParseIso must agree on the format.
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
    r = GameResultData(ReadInt(j, "level"), ReadInt(j, "bonusGold"), ReadInt(j, "numOfZombiesDead"),
                       ReadBool(j, "win"));
}

namespace {

// Runs one field's read; a failure leaves the field as it was and names it.
template <class Read>
void Salvage(const char* name, std::vector<std::string>& lost, Read&& read) {
    // Each caller's lambda assigns only after its Read helper has returned, and that is why a
    // throw leaves the old value in place.
    try {
        read();
    } catch (const std::exception&) {
        lost.emplace_back(name);
    }
}

}  // namespace

namespace {

// One gun of listGun read field by field over `base`, the first-start gun at its place. A lost
// statistic is worked out again from the gun's level and the upgrade rule, and a lost level from
// its damage, so one damaged number does not take back upgrades the player paid for.
void ReadGunSalvaging(const json& g, const GunData& base, int index, const std::string& name, GunData& out,
                      std::vector<std::string>& lost) {
    // Something that is no object is read as an empty one, so each field fails as missing and
    // keeps the value from `base`.
    static const json kNothing = json::object();
    const json& r = g.is_object() ? g : kNothing;
    // `out` and `base` must be different objects: `base` is needed unchanged further down, after
    // `out` has been overwritten.
    out = base;
    std::vector<std::string> gone;
    Salvage("gunName", gone, [&] { out.gunName = ReadString(r, "gunName"); });
    Salvage("level", gone, [&] { out.level = ReadInt(r, "level"); });
    Salvage("damage", gone, [&] { out.damage = ReadInt(r, "damage"); });
    Salvage("fireRate", gone, [&] { out.fireRate = ReadFloat(r, "fireRate"); });
    Salvage("fireCountDown", gone, [&] { out.fireCountDown = ReadFloat(r, "fireCountDown"); });
    Salvage("bulletCount", gone, [&] { out.bulletCount = ReadInt(r, "bulletCount"); });
    Salvage("range", gone, [&] { out.range = ReadFloat(r, "range"); });
    Salvage("shootType", gone, [&] { out.shootType = ReadEnum<ShootType>(r, "shootType", 2); });
    Salvage("price", gone, [&] { out.price = ReadInt(r, "price"); });
    Salvage("bought", gone, [&] { out.bought = ReadBool(r, "bought"); });
    if (gone.empty()) return;
    // A negative index marks a gun whose place in the catalogue is unknown. Its upgrade rule is
    // unknown too, so lost fields simply keep the values from `base`.
    if (index < 0) {
        for (const std::string& field : gone) lost.push_back(name + "." + field);
        return;
    }
    auto isGone = [&](const char* field) { return std::find(gone.begin(), gone.end(), field) != gone.end(); };
    // For gun 0 with a base damage of 10 at level 1, a stored damage of 25 means 15 / 5 = 3
    // upgrades, hence level 4. Damage below the base, or not a whole number of steps above it,
    // proves nothing, and the base level stays.
    const int64_t step = UpgradeDamageStep(index);
    const int64_t added = int64_t{out.damage} - base.damage;
    if (isGone("level") && !isGone("damage") && added >= 0 && added % step == 0)
        out.level = static_cast<int>(std::min<int64_t>(base.level + added / step, std::numeric_limits<int>::max()));
    // Upgrades are offered only up to level 15; a stored level far beyond cannot be replayed.
    constexpr int kMostUpgrades = 1000;
    // Uses the level just recovered, if there was one. When level and damage are both lost, `out`
    // still has the base level, the count is 0 and the lost statistics fall back to the base.
    const int upgrades = static_cast<int>(std::clamp<int64_t>(int64_t{out.level} - base.level, 0, kMostUpgrades));
    GunData upgraded = base;
    // The upgrades are replayed one by one rather than multiplied out, so that the rounding after
    // each step gives the same values the shop produced.
    for (int i = 0; i < upgrades; ++i) RaiseGunStatistics(upgraded, index);
    // Only lost fields are replaced; a statistic that could be read stays, even if it disagrees
    // with the replay.
    if (isGone("damage")) out.damage = upgraded.damage;
    if (isGone("fireRate")) out.fireRate = upgraded.fireRate;
    if (isGone("range")) out.range = upgraded.range;
    // The shop upgrades only guns the player owns.
    if (isGone("bought")) out.bought = base.bought || upgrades > 0;
    for (const std::string& field : gone) lost.push_back(name + "." + field);
}

}  // namespace

// `out` must arrive holding a complete default profile: its values stand in for lost fields, and
// its guns are the base that damaged ones are mended from. Level and hit points are read before
// either is derived from the other, and the skin list before the skin in use is checked against
// it.
void ReadFieldsSalvaging(const json& j, UserData& out, std::vector<std::string>& lost) {
    static const json kNothing = json::object();
    const json& r = j.is_object() ? j : kNothing;
    // `lost` may already hold names from the caller, so isLost searches only those added during
    // this call.
    const size_t lostBefore = lost.size();
    auto isLost = [&](const std::string& field) {
        return std::find(lost.begin() + static_cast<std::ptrdiff_t>(lostBefore), lost.end(), field) != lost.end();
    };
    Salvage("userName", lost, [&] { out.userName = ReadString(r, "userName"); });
    Salvage("gold", lost, [&] { out.gold = ReadInt(r, "gold"); });
    Salvage("level", lost, [&] { out.level = ReadInt(r, "level"); });
    Salvage("hp", lost, [&] { out.hp = ReadInt(r, "hp"); });
    // Hit points are the first-start 200 plus 25 per level won, so each tells the other.
    if (isLost("level") && !isLost("hp") && out.hp >= ProfileDefaults::kHp)
        out.level = ProfileDefaults::kLevel + (out.hp - ProfileDefaults::kHp) / ProfileDefaults::kHpPerLevel;
    // Level 4 gives 200 + 25 x 3 = 275 hit points; the product is taken in 64 bits because a
    // damaged level can be huge. When both values are lost, both defaults stay.
    if (isLost("hp") && !isLost("level") && out.level >= ProfileDefaults::kLevel)
        out.hp = static_cast<int>(std::min<int64_t>(
            ProfileDefaults::kHp + int64_t{ProfileDefaults::kHpPerLevel} * (out.level - ProfileDefaults::kLevel),
            std::numeric_limits<int>::max()));
    {
        // Lost fields are gathered apart first, so that a gunEquip that is missing or no object is
        // reported once by its own name rather than field by field.
        std::vector<std::string> gone;
        GunData equip;
        ReadGunSalvaging(r.contains("gunEquip") ? r.at("gunEquip") : json(), out.gunEquip, -1, "gunEquip", equip, gone);
        if (!r.contains("gunEquip") || !r.at("gunEquip").is_object())
            lost.emplace_back("gunEquip");
        else
            lost.insert(lost.end(), gone.begin(), gone.end());
        out.gunEquip = equip;
    }
    auto guns = r.find("listGun");
    // Without a usable list the default guns already in `out` stay.
    if (guns == r.end() || !guns->is_array()) {
        lost.emplace_back("listGun");
    } else {
        // Built aside because out.listGun[i] must remain the untouched base for gun i until the
        // loop ends.
        std::vector<GunData> kept;
        for (size_t i = 0; i < guns->size(); ++i) {
            const std::string name = "listGun[" + std::to_string(i) + "]";
            const json& g = (*guns)[i];
            if (i >= out.listGun.size()) {
                // No gun of the catalogue at this place to mend it from: only a whole one stays.
                try {
                    // The strict from_json throws on any bad field, so a damaged extra gun is
                    // dropped and later extras move down one place.
                    kept.push_back(g.get<GunData>());
                } catch (const std::exception&) {
                    lost.push_back(name);
                }
            } else if (!g.is_object()) {
                lost.push_back(name);
                // The default gun fills the place, so the guns after it keep their index, which
                // selects their upgrade rule and cost.
                kept.push_back(out.listGun[i]);
            } else {
                GunData gun;
                ReadGunSalvaging(g, out.listGun[i], static_cast<int>(i), name, gun, lost);
                kept.push_back(gun);
            }
        }
        out.listGun = std::move(kept);
    }
    // The skin in use is owned, so a lost skin list keeps at least that one.
    int storedSkin = -1;
    // Read ahead of the list because mending the list needs it. A failure is ignored here, since
    // the second read below reports it.
    try {
        storedSkin = ReadInt(r, "currentSkin");
    } catch (const std::exception&) {
    }
    Salvage("listSkin", lost, [&] { out.listSkin = ReadFlags(r, "listSkin"); });
    // Guarantees that flag 0 exists, which the fallback to skin 0 relies on.
    if (out.listSkin.empty()) out.listSkin.push_back(true);
    // With default flags true, false, false and stored skin 2, the list becomes true, false, true
    // and the player keeps wearing that skin.
    if (isLost("listSkin") && storedSkin > 0 && static_cast<size_t>(storedSkin) < out.listSkin.size())
        out.listSkin[static_cast<size_t>(storedSkin)] = true;
    Salvage("currentSkin", lost, [&] { out.currentSkin = ReadInt(r, "currentSkin"); });
    // The skin in use must be one the profile owns, or every screen that dresses the player breaks.
    if (out.currentSkin < 0 || static_cast<size_t>(out.currentSkin) >= out.listSkin.size() ||
        !out.listSkin[static_cast<size_t>(out.currentSkin)]) {
        // The name may already be in the list from the failed read above; it is not added twice.
        if (!isLost("currentSkin")) lost.emplace_back("currentSkin");
        out.currentSkin = 0;
        out.listSkin[0] = true;
    }
    Salvage("loseCount", lost, [&] { out.loseCount = ReadInt(r, "loseCount"); });
    // An absent or null version clears the default one and is not reported as lost. A version of
    // the wrong type is reported, and the default stays.
    Salvage("currentVersion", lost, [&] {
        auto version = r.find("currentVersion");
        if (version == r.end() || version->is_null())
            out.currentVersion.reset();
        else
            out.currentVersion = ReadString(r, "currentVersion");
    });
}

void ReadFieldsSalvaging(const json& j, RewardData& out, std::vector<std::string>& lost) {
    static const json kNothing = json::object();
    const json& r = j.is_object() ? j : kNothing;
    const size_t lostBefore = lost.size();
    Salvage("fisrtLogin", lost, [&] { out.fisrtLogin = ReadDate(r, "fisrtLogin"); });
    const bool firstLost = lost.size() > lostBefore;
    Salvage("lastLogin", lost, [&] { out.lastLogin = ReadDate(r, "lastLogin"); });
    // Salvage adds at most one name per call, so growth beyond the possible first entry means that
    // the second date failed. When both fail, both keep the dates `out` came with.
    const bool lastLost = lost.size() > lostBefore + (firstLost ? 1 : 0);
    // Both are the first start's date and nothing changes them afterwards: the daily calendar
    // keeps counting from the first start when one of them is damaged.
    if (firstLost && !lastLost) out.fisrtLogin = out.lastLogin;
    if (lastLost && !firstLost) out.lastLogin = out.fisrtLogin;
    Salvage("dayLogin", lost, [&] { out.dayLogin = ReadFlags(r, "dayLogin"); });
    Salvage("rewardReceived", lost, [&] { out.rewardReceived = ReadFlags(r, "rewardReceived"); });
    Salvage("dayLoginCount", lost, [&] { out.dayLoginCount = ReadInt(r, "dayLoginCount"); });
}

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Can return text.size(), so callers must check the bound before they read a character.
size_t SkipSpace(std::string_view text, size_t at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// The end of the JSON string that opens at `at` (one past its closing quote), or npos.
size_t StringEnd(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// The end of the value that starts at `at`: the first ',' or closing bracket outside strings and
// brackets opened inside it (npos when the text ends first). Loops, so any depth is safe.
size_t ValueEnd(std::string_view text, size_t at) {
    // Brackets are counted without comparing their kinds; a mismatched pair shows up later, when
    // the part is parsed.
    int depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            i = StringEnd(text, i);
            if (i == std::string_view::npos) return i;
            // StringEnd points one past the closing quote, and the loop's own increment moves
            // there again, so one step back avoids skipping a character.
            --i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // At depth 0 a closing bracket belongs to the container around the value.
            if (depth == 0) return i;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Marks a part that could not be read. It is distinct from null, which is a legitimate stored
// value.
const json kDiscarded(json::value_t::discarded);

// Tries the text as a whole first and takes it apart only if that fails, going at most `levels`
// containers deep. From {"gold":12,"level":x,"hp":225} it returns gold and hp without level;
// ReadFieldsSalvaging then derives level 2 from the 225 hit points.
json ReadPart(std::string_view text, int levels) {
    json whole = engine::ParseBoundedJson(text);
    if (!whole.is_discarded() || levels == 0) return whole;
    size_t at = SkipSpace(text, 0);
    if (at >= text.size() || (text[at] != '{' && text[at] != '[')) return kDiscarded;
    const bool object = text[at] == '{';
    json out = object ? json::object() : json::array();
    at = SkipSpace(text, at + 1);
    if (at < text.size() && text[at] == (object ? '}' : ']')) return out;
    while (at < text.size()) {
        std::string key;
        if (object) {
            if (text[at] != '"') break;
            const size_t keyEnd = StringEnd(text, at);
            if (keyEnd == std::string_view::npos) break;
            // Parsed as a JSON string so that escapes in the key are resolved. A key that fails
            // stays empty, and its value is stepped over and dropped.
            json name = json::parse(text.substr(at, keyEnd - at), nullptr, false);
            at = SkipSpace(text, keyEnd);
            if (at >= text.size() || text[at] != ':') break;
            at = SkipSpace(text, at + 1);
            if (name.is_string()) key = name.get<std::string>();
        }
        // The end must be found before the value is read: a text cut off after "hp":22 could have
        // continued as 225, so an unfinished number is not trusted.
        const size_t end = ValueEnd(text, at);
        // A value the text ends inside is lost with everything after it.
        if (end == std::string_view::npos) break;
        json value = ReadPart(text.substr(at, end - at), levels - 1);
        if (object) {
            // An unreadable member is left out, so the readers later see it as a missing field. If
            // a key occurs twice, the last readable value wins.
            if (!value.is_discarded() && !key.empty()) out[key] = std::move(value);
        } else {
            // An unreadable element becomes null instead of vanishing, so that the elements after
            // it keep their index; listGun is mended against the catalogue by position.
            out.push_back(value.is_discarded() ? json() : std::move(value));
        }
        // Anything but a comma ends the container, and text after its closing bracket is ignored.
        if (text[end] != ',') break;
        at = SkipSpace(text, end + 1);
    }
    return out;
}

}  // namespace

// The result is discarded when the text neither parses nor opens with a bracket; an opened but
// broken record yields whatever members were read up to the break.
json ReadWhatParses(std::string_view text) {
    // The record, listGun, one gun: below that a field either parses or is lost.
    return ReadPart(text, 3);
}

}  // namespace data
