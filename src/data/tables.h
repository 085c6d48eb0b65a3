#pragma once
// The authored tables: rows of short fields, each row type with one class-wide dictionary keyed
// by its first field (one per engine), and the table set that scenes hold.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace data {

struct levelSheet {
    int16_t level = 0;
    int16_t wave1 = 0;
    int16_t wave2 = 0;
    int16_t wave3 = 0;

    // The row under `key`; a missing key is a failure (std::out_of_range).
    static const levelSheet& Get(engine::Engine& e, int16_t key);
    static std::map<int16_t, levelSheet>& GetDictionary(engine::Engine& e);
};

struct waveSheet {
    int16_t waveid = 0;
    int16_t Farmer = 0;
    int16_t Businessman = 0;
    int16_t Clown = 0;
    int16_t RoadWorker = 0;
    int16_t Police = 0;
    int16_t Butcher = 0;
    int16_t Santa = 0;
    int16_t Soldier = 0;
    int16_t total = 0;

    // Count of zombie kind `id` (ZombieType order); 0 for any other index.
    int GetProperty(int id) const;
    // Count in the column named exactly `name`; 0 for any other text.
    int GetValueOfProperty(std::string_view name) const;
    // Column name of kind `id`; empty for any other index.
    static std::string GetPropertyName(int id);

    static const waveSheet& Get(engine::Engine& e, int16_t key);
    static std::map<int16_t, waveSheet>& GetDictionary(engine::Engine& e);

    friend bool operator==(const waveSheet&, const waveSheet&) = default;
};

struct skinPriceSheet {
    int16_t character = 0;
    int16_t price = 0;

    static const skinPriceSheet& Get(engine::Engine& e, int16_t key);
    static std::map<int16_t, skinPriceSheet>& GetDictionary(engine::Engine& e);

    friend bool operator==(const skinPriceSheet&, const skinPriceSheet&) = default;
};

// The authored table set: the wave table in playing order and the skin prices by skin index.
struct SerializableSet {
    std::vector<waveSheet> waves;
    std::vector<skinPriceSheet> skinPrices;

    // Levels of the wave table: a row whose waveid is 1 opens the next level.
    int MaxLevel() const;
    // The waves of `level` (from 1), in order; empty outside 1..MaxLevel().
    std::vector<waveSheet> WavesOfLevel(int level) const;
};

class Deserializer {
public:
    // Adds every wave row under its waveid, then every skin price row under its character; a
    // later row with the same key replaces the earlier one.
    static void Deserialize(engine::Engine& e, const SerializableSet& set);
};

}  // namespace data
