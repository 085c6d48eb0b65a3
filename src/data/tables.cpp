/*
 * Keeps keyed sheet rows in dictionaries held in the engine's state, and reads levels off the
 * order of a flat wave list. Deserialize copies a set's wave and skin price rows into those
 * dictionaries, so it must run on an engine before their Get does; Get throws std::out_of_range
 * for an absent key.
 */
#include "data/tables.h"

#include <array>

#include "platform/core/engine.h"

namespace data {

namespace {

// The class-wide dictionaries of one run: the engine's (Engine::State).
struct Dictionaries {
    std::map<int16_t, levelSheet> levels;
    std::map<int16_t, waveSheet> waves;
    std::map<int16_t, skinPriceSheet> skinPrices;
};

// The position here is the id GetProperty switches on, so both must change together: "Clown" sits
// at 2 and case 2 returns Clown.
constexpr std::array<const char*, 8> kKindColumns = {"Farmer", "Businessman", "Clown", "RoadWorker",
                                                     "Police", "Butcher",     "Santa", "Soldier"};

}  // namespace

const levelSheet& levelSheet::Get(engine::Engine& e, int16_t key) {
    return GetDictionary(e).at(key);
}

std::map<int16_t, levelSheet>& levelSheet::GetDictionary(engine::Engine& e) {
    return e.State<Dictionaries>().levels;
}

int waveSheet::GetProperty(int id) const {
    switch (id) {
        case 0:
            return Farmer;
        case 1:
            return Businessman;
        case 2:
            return Clown;
        case 3:
            return RoadWorker;
        case 4:
            return Police;
        case 5:
            return Butcher;
        case 6:
            return Santa;
        case 7:
            return Soldier;
        default:
            return 0;
    }
}

int waveSheet::GetValueOfProperty(std::string_view name) const {
    for (int id = 0; id < static_cast<int>(kKindColumns.size()); ++id)
        if (name == kKindColumns[static_cast<size_t>(id)]) return GetProperty(id);
    return 0;
}

std::string waveSheet::GetPropertyName(int id) {
    // The check comes before the cast, since a negative id would turn into a huge index.
    if (id < 0 || id >= static_cast<int>(kKindColumns.size())) return {};
    return kKindColumns[static_cast<size_t>(id)];
}

const waveSheet& waveSheet::Get(engine::Engine& e, int16_t key) {
    return GetDictionary(e).at(key);
}

std::map<int16_t, waveSheet>& waveSheet::GetDictionary(engine::Engine& e) {
    return e.State<Dictionaries>().waves;
}

const skinPriceSheet& skinPriceSheet::Get(engine::Engine& e, int16_t key) {
    return GetDictionary(e).at(key);
}

std::map<int16_t, skinPriceSheet>& skinPriceSheet::GetDictionary(engine::Engine& e) {
    return e.State<Dictionaries>().skinPrices;
}

// Each row with waveid 1 opens a level, so counting those rows counts the levels.
int SerializableSet::MaxLevel() const {
    int levels = 0;
    for (const waveSheet& row : waves)
        if (row.waveid == 1) ++levels;
    return levels;
}

// Levels count from 1 and the rows must stay in authored order. With waveids 1, 2, 1, 2, 3, level
// 2 gets the last three rows and level 3 gets none.
std::vector<waveSheet> SerializableSet::WavesOfLevel(int level) const {
    std::vector<waveSheet> out;
    int current = 0;
    for (const waveSheet& row : waves) {
        if (row.waveid == 1) ++current;
        if (current == level)
            out.push_back(row);
        else if (current > level)
            break;
    }
    return out;
}

// Adds to what the dictionaries hold; a later row with the same key replaces the earlier one.
void Deserializer::Deserialize(engine::Engine& e, const SerializableSet& set) {
    for (const waveSheet& row : set.waves) waveSheet::GetDictionary(e)[row.waveid] = row;
    for (const skinPriceSheet& row : set.skinPrices) skinPriceSheet::GetDictionary(e)[row.character] = row;
}

}  // namespace data
