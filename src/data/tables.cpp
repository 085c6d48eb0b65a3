/*
 * Keeps the dictionary of each row type and answers column and level queries on wave rows. Each
 * dictionary is a function-local static, built on first use and handed out by mutable reference,
 * so Deserialize fills the same wave and price maps that Get reads. Deserialize therefore has to
 * run before a wave or price row is looked up by key.
 */
#include "data/tables.h"

#include <array>

namespace data {

namespace {

// The order must match the cases of GetProperty, since an index found here goes straight to it:
// "Clown" is at 2, and case 2 returns Clown.
constexpr std::array<const char*, 8> kKindColumns = {"Farmer", "Businessman", "Clown", "RoadWorker",
                                                     "Police", "Butcher",     "Santa", "Soldier"};

}  // namespace

const levelSheet& levelSheet::Get(int16_t key) {
    return GetDictionary().at(key);
}

std::map<int16_t, levelSheet>& levelSheet::GetDictionary() {
    static std::map<int16_t, levelSheet> dictionary;
    return dictionary;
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
    if (id < 0 || id >= static_cast<int>(kKindColumns.size())) return {};
    return kKindColumns[static_cast<size_t>(id)];
}

const waveSheet& waveSheet::Get(int16_t key) {
    return GetDictionary().at(key);
}

std::map<int16_t, waveSheet>& waveSheet::GetDictionary() {
    static std::map<int16_t, waveSheet> dictionary;
    return dictionary;
}

const skinPriceSheet& skinPriceSheet::Get(int16_t key) {
    return GetDictionary().at(key);
}

std::map<int16_t, skinPriceSheet>& skinPriceSheet::GetDictionary() {
    static std::map<int16_t, skinPriceSheet> dictionary;
    return dictionary;
}

int SerializableSet::MaxLevel() const {
    int levels = 0;
    for (const waveSheet& row : waves)
        if (row.waveid == 1) ++levels;
    return levels;
}

std::vector<waveSheet> SerializableSet::WavesOfLevel(int level) const {
    std::vector<waveSheet> out;
    int current = 0;
    for (const waveSheet& row : waves) {
        // Only a waveid of 1 moves the level on, so the rows must be in playing order: with ids 1,
        // 2, 3, 1, 2, level 2 gives the last two rows.
        if (row.waveid == 1) ++current;
        if (current == level)
            out.push_back(row);
        else if (current > level)
            break;
    }
    return out;
}

void Deserializer::Deserialize(const SerializableSet& set) {
    // Nothing is cleared first, so keys from an earlier call stay unless a new row replaces them.
    for (const waveSheet& row : set.waves) waveSheet::GetDictionary()[row.waveid] = row;
    for (const skinPriceSheet& row : set.skinPrices) skinPriceSheet::GetDictionary()[row.character] = row;
}

}  // namespace data
