/*
 * Checks the depth limit that guards JSON parsing: how nesting is counted, and how a caller can
 * tell input that is too deep from input that is merely malformed.
 */
#include "platform/core/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundedJson, DepthCountsContainersAndSkipsStrings) {
    struct Case {
        const char* text;
        int depth;
    };
    // The third text opens an object, an array and an object, so 3. In the last, the escaped quote
    // does not end the string, so its brackets stay text and only the outer array counts.
    const Case cases[] = {
        {"1", 0}, {"[]", 1}, {"{\"a\":[1,{\"b\":2}]}", 3}, {"\"[[[[\"", 0}, {"[\"\\\"[[\"]", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(BoundedJson, RefusesDeepInputWithoutRecursing) {
    const std::string deep = std::string(85000, '[') + std::string(85000, ']');
    bool tooDeep = false;
    EXPECT_TRUE(engine::ParseBoundedJson(deep, engine::kMaxJsonDepth, &tooDeep).is_discarded());
    EXPECT_TRUE(tooDeep);

    // Exactly at the limit is still accepted. The flag was left true by the call before, so this
    // one has to clear it.
    const std::string ok = std::string(64, '[') + std::string(64, ']');
    EXPECT_FALSE(engine::ParseBoundedJson(ok, 64, &tooDeep).is_discarded());
    EXPECT_FALSE(tooDeep);
    EXPECT_TRUE(engine::ParseBoundedJson("{broken", 64, &tooDeep).is_discarded());
    EXPECT_FALSE(tooDeep);
}

}  // namespace
