/*
 * Runs one content parser on arbitrary text and aborts when the outcome breaks the rules for that
 * table. LoadContentTable picks the parser by the first byte and passes on the rest as text. A
 * refused text must come with a one-line error that starts with the file's name, and an accepted
 * one must meet that table's own checks. Nothing is kept between calls.
 */
#include "content_entry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/content.h"

namespace {

// A loader that lets a broken value through would break the game further on; make it loud.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool Names(const std::string& error, const char* file) {
    return error.rfind(file, 0) == 0 && error.find('\n') == std::string::npos;
}

}  // namespace

void LoadContentTable(const std::uint8_t* data, std::size_t size) {
    // With no first byte there is no parser to pick, and size - 1 below would wrap around.
    if (size == 0) return;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    // A first byte of 7 leaves 2 and so picks the waves; only a remainder of 4 reaches the
    // default.
    switch (data[0] % 5) {
        case 0: {
            std::vector<data::GunData> guns;
            if (!data::ParseGuns(text, guns, error)) return Require(Names(error, "guns.json") && guns.empty());
            Require(!guns.empty());
            // Infinity is greater than 0, so the sign test alone would let it through; hence
            // isfinite as well.
            for (const data::GunData& g : guns)
                Require(std::isfinite(g.fireRate) && g.fireRate > 0 && std::isfinite(g.range) && g.range > 0 &&
                        g.level >= 1 && g.damage >= 1 && g.bulletCount >= 1 && g.price >= 0);
            return;
        }
        case 1: {
            std::vector<data::ZombieData> zombies;
            if (!data::ParseZombies(text, zombies, error)) return Require(Names(error, "zombies.json"));
            Require(zombies.size() == 8);
            for (const data::ZombieData& z : zombies) Require(std::isfinite(z.speed) && z.speed > 0 && z.health >= 1);
            return;
        }
        case 2: {
            std::vector<data::waveSheet> waves;
            if (!data::ParseWaves(text, waves, error)) return Require(Names(error, "waves.csv"));
            Require(!waves.empty() && waves.front().waveid == 1);
            for (const data::waveSheet& w : waves) Require(w.total > 0);
            return;
        }
        case 3: {
            std::vector<data::skinPriceSheet> prices;
            std::vector<std::string> models;
            if (!data::ParseSkins(text, prices, models, error)) return Require(Names(error, "skins.json"));
            Require(prices.size() == models.size() && !prices.empty());
            return;
        }
        default: {
            data::GoldRewardLogin gold;
            if (!data::ParseDailyGold(text, gold, error)) return Require(Names(error, "daily_gold.json"));
            for (int day = 0; day < 7; ++day) Require(gold.ForDay(day) >= 0);
            return;
        }
    }
}
