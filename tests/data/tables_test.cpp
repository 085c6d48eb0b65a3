#include <gtest/gtest.h>

#include "data/tables.h"
#include "platform/core/engine.h"

namespace {

data::waveSheet Row(int16_t waveid, int16_t farmer = 0, int16_t soldier = 0) {
    data::waveSheet w;
    w.waveid = waveid;
    w.Farmer = farmer;
    w.Soldier = soldier;
    w.total = static_cast<int16_t>(farmer + soldier);
    return w;
}

TEST(WaveSheet, KindColumnsByIndexAndByName) {
    // Every kind holds its index plus one, so a swapped column shows up: index 3 is RoadWorker and
    // must give 4.
    data::waveSheet w{.waveid = 1,
                      .Farmer = 1,
                      .Businessman = 2,
                      .Clown = 3,
                      .RoadWorker = 4,
                      .Police = 5,
                      .Butcher = 6,
                      .Santa = 7,
                      .Soldier = 8,
                      .total = 36};
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(w.GetProperty(id), id + 1) << id;
        EXPECT_EQ(w.GetValueOfProperty(data::waveSheet::GetPropertyName(id)), id + 1) << id;
    }
    EXPECT_EQ(data::waveSheet::GetPropertyName(3), "RoadWorker");
}

TEST(WaveSheet, OutsideTheKindsGivesZeroOrEmpty) {
    // Farmer, RoadWorker and total are nonzero here, so a 0 for "farmer", "roadworker" or "total"
    // means the name was not matched, not that the column was empty. Names are case-sensitive, and
    // total is not a kind.
    data::waveSheet w{.waveid = 1,
                      .Farmer = 4,
                      .Businessman = 0,
                      .Clown = 0,
                      .RoadWorker = 9,
                      .Police = 0,
                      .Butcher = 0,
                      .Santa = 0,
                      .Soldier = 2,
                      .total = 15};
    EXPECT_EQ(w.GetProperty(8), 0);
    EXPECT_EQ(w.GetProperty(-1), 0);
    EXPECT_EQ(w.GetValueOfProperty("farmer"), 0);
    EXPECT_EQ(w.GetValueOfProperty("roadworker"), 0);
    EXPECT_EQ(w.GetValueOfProperty("total"), 0);
    EXPECT_EQ(data::waveSheet::GetPropertyName(8), "");
    EXPECT_EQ(data::waveSheet::GetPropertyName(-1), "");
}

TEST(SerializableSet, RowsWithWaveidOneOpenLevels) {
    data::SerializableSet set;
    // Farmer serves as a row label. A waveid of 1 starts a new level, so the labels split into {1,
    // 2, 3}, {4, 5} and {6}, and the second wave of level 2 is the row labelled 5.
    set.waves = {Row(1, 1), Row(2, 2), Row(3, 3), Row(1, 4), Row(2, 5), Row(1, 6)};
    EXPECT_EQ(set.MaxLevel(), 3);
    ASSERT_EQ(set.WavesOfLevel(1).size(), 3u);
    ASSERT_EQ(set.WavesOfLevel(2).size(), 2u);
    ASSERT_EQ(set.WavesOfLevel(3).size(), 1u);
    EXPECT_EQ(set.WavesOfLevel(2)[1].Farmer, 5);
    EXPECT_EQ(set.WavesOfLevel(3)[0].Farmer, 6);
    EXPECT_TRUE(set.WavesOfLevel(0).empty());
    EXPECT_TRUE(set.WavesOfLevel(4).empty());
}

TEST(Deserializer, FillsTheDictionariesByKeyAndMissingKeysFail) {
    engine::Engine e;
    // The dictionaries are the engine's: a new one starts with none.
    EXPECT_TRUE(data::waveSheet::GetDictionary(e).empty());
    EXPECT_TRUE(data::skinPriceSheet::GetDictionary(e).empty());
    data::SerializableSet set;
    set.waves = {Row(1, 3), Row(2, 4), Row(1, 7)};
    set.skinPrices = {{0, 0}, {1, 1500}};
    data::Deserializer::Deserialize(e, set);
    // One row per key: the level 2 opener replaces level 1's first wave.
    EXPECT_EQ(data::waveSheet::GetDictionary(e).size(), 2u);
    EXPECT_EQ(data::waveSheet::Get(e, 1).Farmer, 7);
    EXPECT_EQ(data::waveSheet::Get(e, 2).Farmer, 4);
    EXPECT_EQ(data::skinPriceSheet::Get(e, 1).price, 1500);
    EXPECT_THROW(data::skinPriceSheet::Get(e, 2), std::out_of_range);
    EXPECT_THROW(data::levelSheet::Get(e, 1), std::out_of_range);
}

}  // namespace
