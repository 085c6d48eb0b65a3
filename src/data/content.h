#pragma once
// The authored tables, loaded and checked once at start-up from a content folder:
//   guns.json        [GunData...] in gun index order ("shootType": "Bullet" | "Beam")
//   zombies.json     [ZombieData...] one per kind, in ZombieType order ("zombieType": "Farmer")
//   waves.csv        waveid,Farmer,...,Soldier,total  (a waveid of 1 opens a level)
//   skins.json       [{"character", "price", "model"}...] in skin index order
//   daily_gold.json  {"one" ... "seven"}
//   settings.json    {"Component.field": value, ...} defaults under any settings file given
// A broken file stops start-up with one line naming the file, the row and the rule broken.
#include <filesystem>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/tables.h"
#include "platform/core/engine.h"

namespace data {

struct Content {
    std::vector<GunData> guns;
    std::vector<ZombieData> zombies;
    SerializableSet tables;               // the wave table and the skin prices
    std::vector<std::string> skinModels;  // object name of each skin's character model
    GoldRewardLogin dailyGold;
    bool loaded = false;

    // The content of one run: the engine's (Engine::State), empty until loaded into it.
    static Content& Get(engine::Engine& e);
};

// The content folder of the source tree, built in.
std::filesystem::path DefaultContentFolder();

// Reads and checks every file of `folder` into `out`; on failure `out` is untouched and `error`
// holds the one line. Settings are not touched by this form.
bool LoadContent(const std::filesystem::path& folder, Content& out, std::string& error);
// Into Content::Get(e), with settings.json's keys given as defaults of Settings::Get(e).
bool LoadContent(engine::Engine& e, const std::filesystem::path& folder, std::string& error);

// Each file alone, for tools and tests: `fileName` only names the source in errors.
bool ParseGuns(const std::string& text, std::vector<GunData>& out, std::string& error,
               const std::string& fileName = "guns.json");
bool ParseZombies(const std::string& text, std::vector<ZombieData>& out, std::string& error,
                  const std::string& fileName = "zombies.json");
bool ParseWaves(const std::string& text, std::vector<waveSheet>& out, std::string& error,
                const std::string& fileName = "waves.csv");
bool ParseSkins(const std::string& text, std::vector<skinPriceSheet>& prices, std::vector<std::string>& models,
                std::string& error, const std::string& fileName = "skins.json");
bool ParseDailyGold(const std::string& text, GoldRewardLogin& out, std::string& error,
                    const std::string& fileName = "daily_gold.json");

}  // namespace data
