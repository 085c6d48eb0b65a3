/*
 * Fetches one text about ad units from the platform through the bridge and turns it into
 * AdsInformation records, choosing an identifier for each from its JSON configuration. The
 * rewarded and interstitial paths differ only in the platform method called, the instance list
 * consulted and the log prefix; both run through CallPlatform and ParseInformation. The JSON
 * helpers read absent and null members alike as none and throw on a member of the wrong type.
 * ParseInformation catches that per unit, so one malformed unit costs only itself.
 */
#include "ads/mediation_info.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "platform/core/log.h"

namespace ads {

namespace {

constexpr std::string_view kUnitSeparator = "$$$";
constexpr std::string_view kFieldSeparator = "~~~";

// Separators in a row or at either end give no empty piece, so positions close up: "a~~~~~~b"
// gives "a" and "b", not three pieces. After the last piece, start moves past text.size(), which
// ends the loop.
std::vector<std::string> SplitDroppingEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

// None, empty and whitespace-only text all count as blank. The cast is needed because std::isspace
// is undefined for negative char values, which bytes of UTF-8 text can be.
bool IsBlank(const std::optional<std::string>& text) {
    if (!text) return true;
    for (char c : *text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A decimal integer with optional blanks around it and an optional sign; -1 for anything else.
int ParseState(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so "+1" has to lose its plus to be read
    // as 1.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the parse to stop at the end of the text makes "1x" give -1 rather than 1. A
    // number too large for int comes back as an error and gives -1 as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

// The pointer aims into `object`, so it is good only while that value lives unchanged.
const nlohmann::json* Member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// An empty string counts as present here, unlike null; it is the IsBlank test in ParseInformation
// that treats it as missing.
std::optional<std::string> StringMember(const nlohmann::json& object, const char* name) {
    const nlohmann::json* value = Member(object, name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw std::invalid_argument(std::string("member \"") + name + "\" is not a string");
    return value->get<std::string>();
}

const nlohmann::json* ObjectMember(const nlohmann::json& object, const char* name) {
    const nlohmann::json* value = Member(object, name);
    if (value != nullptr && !value->is_object())
        throw std::invalid_argument(std::string("member \"") + name + "\" is not an object");
    return value;
}

const nlohmann::json* ArrayMember(const nlohmann::json& object, const char* name) {
    const nlohmann::json* value = Member(object, name);
    if (value != nullptr && !value->is_array())
        throw std::invalid_argument(std::string("member \"") + name + "\" is not an array");
    return value;
}

// Throws rather than return a partial group; the exception passes through FromJson up to
// ParseInformation, which drops the whole unit.
IS_instancesConfig InstancesConfigFrom(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("an instance group is not an object");
    IS_instancesConfig config;
    config.demandGroupName = StringMember(json, "demandGroupName");
    if (const nlohmann::json* list = ArrayMember(json, "instances")) {
        config.instances.emplace();
        for (const nlohmann::json& element : *list) {
            if (element.is_null()) {
                // A null keeps its slot because ParseInformation picks entries by position: in
                // ["a", null, "b"], "b" has to stay at index 2.
                config.instances->push_back(std::nullopt);
            } else if (element.is_string()) {
                config.instances->push_back(element.get<std::string>());
            } else {
                throw std::invalid_argument("an element of \"instances\" is not a string");
            }
        }
    }
    return config;
}

// None stands for an absent member and an empty vector for an empty array. A null element is not
// skipped: InstancesConfigFrom throws on it.
std::optional<std::vector<IS_instancesConfig>> GroupsFrom(const nlohmann::json& object, const char* name) {
    const nlohmann::json* list = ArrayMember(object, name);
    if (list == nullptr) return std::nullopt;
    std::vector<IS_instancesConfig> groups;
    for (const nlohmann::json& element : *list) groups.push_back(InstancesConfigFrom(element));
    return groups;
}

// The call can fail through a result that is not Ok or through an exception; both end as a log
// line and none, so callers have only the optional to test.
std::optional<std::string> CallPlatform(const engine::PlatformBridge& bridge, const char* method) {
    try {
        engine::PlatformBridge::Result result = bridge.CallStatic(MediationInfo::kPlatformClass, method);
        if (result.Ok()) return result.value;
        engine::Log::Error("MediationInfo: " + result.error);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MediationInfo: ") + e.what());
    }
    return std::nullopt;
}

// Returns a copy, since both callers pass a temporary and a pointer into it would dangle.
std::optional<AdsInformation> FirstAvailable(const std::optional<std::vector<AdsInformation>>& units) {
    if (!units) return std::nullopt;
    for (const AdsInformation& unit : *units) {
        if (unit.Available) return unit;
    }
    return std::nullopt;
}

}  // namespace

AdsInformation::AdsInformation(std::string name, int state, std::string id, std::string detail)
    : Name(std::move(name)), Available(state == 1), Id(std::move(id)), Detail(std::move(detail)) {}

std::string AdsInformation::ToString() const {
    return Name + ";" + (Available ? "True" : "False") + ";" + Id;
}

AdsInfoJsonObject AdsInfoJsonObject::Parse(const std::string& text) {
    return FromJson(nlohmann::json::parse(text));
}

// Checks the type of each known member whether or not its value ends up used: a numeric zoneId
// throws even when placementId alone would have given the identifier.
AdsInfoJsonObject AdsInfoJsonObject::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
    AdsInfoJsonObject record;
    record.placementId = StringMember(json, "placementId");
    record.PlacementId = StringMember(json, "PlacementId");
    record.adUnitId = StringMember(json, "adUnitId");
    record.zoneId = StringMember(json, "zoneId");
    record.unitId = StringMember(json, "unitId");
    if (const nlohmann::json* controller = ObjectMember(json, "controllerConfig")) {
        IS_controllerConfig config;
        if (const nlohmann::json* map = ObjectMember(*controller, "instancesMap")) {
            IS_instancesMap instances;
            instances.rewardedVideo = GroupsFrom(*map, "rewardedVideo");
            instances.interstitial = GroupsFrom(*map, "interstitial");
            config.instancesMap = std::move(instances);
        }
        record.controllerConfig = std::move(config);
    }
    return record;
}

std::optional<std::string> MediationInfo::GetAdsInformationString(const engine::PlatformBridge& bridge) {
    return CallPlatform(bridge, "GetAdsInformation");
}

std::optional<std::string> MediationInfo::GetInterstitialInformationString(const engine::PlatformBridge& bridge) {
    return CallPlatform(bridge, "GetInterstitialInformation");
}

std::optional<std::vector<AdsInformation>> MediationInfo::GetAdsInformation(const engine::PlatformBridge& bridge) {
    return ParseInformation(GetAdsInformationString(bridge), Group::RewardedVideo, "GetAdsInformation: ");
}

std::optional<std::vector<AdsInformation>> MediationInfo::GetInterstitialInformation(
    const engine::PlatformBridge& bridge) {
    return ParseInformation(GetInterstitialInformationString(bridge), Group::Interstitial,
                            "GetInterstitialInformation: ");
}

std::optional<AdsInformation> MediationInfo::GetAvailableAdsInformation(const engine::PlatformBridge& bridge) {
    return FirstAvailable(GetAdsInformation(bridge));
}

std::optional<AdsInformation> MediationInfo::GetAvailableInterstitialInformation(const engine::PlatformBridge& bridge) {
    return FirstAvailable(GetInterstitialInformation(bridge));
}

std::optional<std::vector<AdsInformation>> MediationInfo::ParseInformation(const std::optional<std::string>& text,
                                                                           Group group, const std::string& logPrefix) {
    // None is kept for missing or empty text; a text whose units are all malformed gives an empty
    // vector instead.
    if (!text || text->empty()) return std::nullopt;
    std::vector<AdsInformation> units;
    // Units without an identifier of their own take the instance list's entries in turn.
    size_t instanceCounter = 0;
    for (const std::string& unit : SplitDroppingEmpty(*text, kUnitSeparator)) {
        try {
            std::vector<std::string> fields = SplitDroppingEmpty(unit, kFieldSeparator);
            // Dropped empty fields count as missing: "0~~~~~~1~~~{}" has no name, splits into
            // three fields and is rejected. The first field is not read, and fields past the
            // fourth are ignored.
            if (fields.size() < 4)
                throw std::invalid_argument("a unit needs 4 fields, this one has " + std::to_string(fields.size()));
            const std::string& name = fields[1];
            // An unreadable state becomes -1, so the unit stays in the list but is not available.
            const int state = ParseState(fields[2]);
            const AdsInfoJsonObject config = AdsInfoJsonObject::Parse(fields[3]);

            // The first member present wins, whatever it holds: a blank placementId does not fall
            // through to adUnitId but to the instance list below.
            std::optional<std::string> id = config.placementId   ? config.placementId
                                            : config.PlacementId ? config.PlacementId
                                            : config.adUnitId    ? config.adUnitId
                                            : config.zoneId      ? config.zoneId
                                                                 : config.unitId;
            if (IsBlank(id) && config.controllerConfig && config.controllerConfig->instancesMap) {
                const IS_instancesMap& map = *config.controllerConfig->instancesMap;
                const auto& groups = group == Group::RewardedVideo ? map.rewardedVideo : map.interstitial;
                // Only the first group of the list is consulted; later groups are not searched.
                if (groups && !groups->empty()) {
                    const auto& instances = groups->front().instances;
                    // The counter runs across units while the list belongs to the current one. If
                    // three units without identifiers each carry ["a", "b"], the first takes "a",
                    // the second "b", and the third finds 2 > 2 false and becomes "default". A
                    // null or blank entry still uses up its turn.
                    if (instances && instances->size() > instanceCounter) {
                        id = (*instances)[instanceCounter];
                        ++instanceCounter;
                    }
                }
            }
            // From here on id holds a value, which the dereference below relies on.
            if (IsBlank(id)) id = "default";
            units.emplace_back(name, state, *id, fields[3]);
        } catch (const std::exception& e) {
            engine::Log::Error(logPrefix + e.what());
        }
    }
    return units;
}

}  // namespace ads
