// A number beyond a float field's range is refused like any value that does not convert, instead
// of being kept as infinity, which the record's own JSON cannot carry.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "telemetry/dictionary_utils.h"
#include "telemetry/fields.h"
#include "telemetry/remote_config_data.h"

namespace {

TEST(FloatFieldRange, NumbersBeyondTheFieldAreRefusedAndTheRecordIsLeftAlone) {
    struct Case {
        nlohmann::json value;
        bool accepted;
    };
    const Case cases[] = {
        {1e39, false},   {-1e39, false}, {"1e300", false}, {std::numeric_limits<float>::max(), true},
        {-3.0e38, true}, {1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        telemetry::RemoteConfigData data;
        data.coinUpdateLevelBase = 7.0f;
        if (c.accepted) {
            telemetry::DictionaryUtils::Decode(data, {{"coinUpdateLevelBase", c.value}});
            EXPECT_FLOAT_EQ(data.coinUpdateLevelBase, static_cast<float>(c.value.get<double>()));
        } else {
            EXPECT_THROW(telemetry::DictionaryUtils::Decode(data, {{"coinUpdateLevelBase", c.value}}),
                         telemetry::DecodeError);
            EXPECT_EQ(data.coinUpdateLevelBase, 7.0f);
        }
    }
}

}  // namespace
