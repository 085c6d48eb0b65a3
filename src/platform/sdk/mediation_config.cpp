/*
 * Turns loosely typed JSON into ad settings by two routes that treat bad input differently.
 * Start-up settings are read key by key into a config that already holds defaults, so one wrong
 * value costs only that key. A run-time command is all or nothing: the first bad field ends
 * parsing with an error, and only a fully valid command yields a change to lay over an existing
 * config. Both routes share the same duration check and watch-word parser, so they accept the same
 * values.
 */
#include "platform/sdk/mediation_config.h"

#include <cmath>

#include "platform/core/log.h"

namespace engine {

namespace {

// The type test must come first because get<double>() throws on a non-number. Both ends are
// included: 0 and 3600 pass, -0.5 and 3600.5 do not.
bool IsDuration(const nlohmann::json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0.0 &&
           value.get<double>() <= 3600.0;
}

void ReadBool(const Settings& settings, const std::string& key, bool& target) {
    // A missing key returns silently, so the warning is kept for a value that is present but
    // unusable.
    if (!settings.Has(key)) return;
    const nlohmann::json& value = settings.All().at(key);
    // Strict on type: 1 or "true" is refused and the target stays as it was.
    if (value.is_boolean()) {
        target = value.get<bool>();
    } else {
        Log::Warning("settings: \"" + key + "\" must be true or false; keeping " + (target ? "true" : "false"));
    }
}

void ReadDuration(const Settings& settings, const std::string& key, float& target) {
    if (!settings.Has(key)) return;
    const nlohmann::json& value = settings.All().at(key);
    if (IsDuration(value)) {
        target = value.get<float>();
    } else {
        Log::Warning("settings: \"" + key + "\" must be a number of seconds from 0 to 3600; keeping " +
                     std::to_string(target));
    }
}

}  // namespace

std::string_view WatchModeName(WatchMode mode) {
    return mode == WatchMode::Complete ? "complete" : "close_early";
}

// The match is exact and case-sensitive, so "Complete" gives none. The two words must stay in step
// with WatchModeName, whose output has to parse back to the same mode.
std::optional<WatchMode> ParseWatchMode(std::string_view text) {
    if (text == "complete") return WatchMode::Complete;
    if (text == "close_early") return WatchMode::CloseEarly;
    return std::nullopt;
}

MediationConfig MediationConfig::FromSettings(const Settings& settings) {
    MediationConfig config;
    ReadBool(settings, "ads.rewarded", config.rewarded);
    ReadBool(settings, "ads.interstitial", config.interstitial);
    ReadBool(settings, "ads.offerwall", config.offerwall);
    if (settings.Has("ads.watch")) {
        const nlohmann::json& value = settings.All().at("ads.watch");
        // Testing for a string first keeps get<std::string>() from throwing; a number here ends in
        // the same warning as an unknown word.
        std::optional<WatchMode> mode = value.is_string() ? ParseWatchMode(value.get<std::string>()) : std::nullopt;
        if (mode) {
            config.watch = *mode;
        } else {
            Log::Warning("settings: \"ads.watch\" must be \"complete\" or \"close_early\"; keeping " +
                         std::string(WatchModeName(config.watch)));
        }
    }
    ReadDuration(settings, "ads.seconds", config.seconds);
    ReadDuration(settings, "ads.interstitialLoadSeconds", config.interstitialLoadSeconds);
    return config;
}

// Values gather in a local, so a failure drops the fields already read: {"rewarded": false,
// "seconds": -1} changes nothing. `error` is written only on failure. The interstitial load time
// is not read here, so it keeps its start-up value.
std::optional<MediationChange> MediationChange::FromJson(const nlohmann::json& command, std::string& error) {
    if (!command.is_object()) {
        error = "ads: expects an object";
        return std::nullopt;
    }
    MediationChange change;
    for (const char* key : {"rewarded", "interstitial", "offerwall"}) {
        if (!command.contains(key)) continue;
        if (!command.at(key).is_boolean()) {
            error = std::string("ads: \"") + key + "\" must be true or false";
            return std::nullopt;
        }
        bool value = command.at(key).get<bool>();
        // A string_view makes the comparisons below compare characters; on the raw pointer they
        // would compare addresses.
        std::string_view name = key;
        if (name == "rewarded") change.rewarded = value;
        if (name == "interstitial") change.interstitial = value;
        if (name == "offerwall") change.offerwall = value;
    }
    if (command.contains("watch")) {
        const nlohmann::json& value = command.at("watch");
        change.watch = value.is_string() ? ParseWatchMode(value.get<std::string>()) : std::nullopt;
        if (!change.watch) {
            error = "ads: \"watch\" must be \"complete\" or \"close_early\"";
            return std::nullopt;
        }
    }
    if (command.contains("seconds")) {
        if (!IsDuration(command.at("seconds"))) {
            error = "ads: \"seconds\" must be a number from 0 to 3600";
            return std::nullopt;
        }
        change.seconds = command.at("seconds").get<float>();
    }
    return change;
}

// Each test asks whether the field was given, not what it holds, so an optional containing false
// or 0 is still applied.
void MediationChange::ApplyTo(MediationConfig& config) const {
    if (rewarded) config.rewarded = *rewarded;
    if (interstitial) config.interstitial = *interstitial;
    if (offerwall) config.offerwall = *offerwall;
    if (watch) config.watch = *watch;
    if (seconds) config.seconds = *seconds;
}

}  // namespace engine
