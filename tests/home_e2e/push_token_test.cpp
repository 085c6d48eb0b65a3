// The push token and the advertising id identify the device: the driver's state never shows it, as the log does not.
#include "home_script.h"
#include "platform/store/pref_store.h"

namespace {

using namespace home_e2e;

TEST(PushToken, StateHidesTheStoredPushToken) {
    e2e::TempDir dir;
    ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json&) {}));
    {
        engine::Database db;
        ASSERT_TRUE(db.Open(dir.path).ok);
        ASSERT_TRUE(engine::PrefStore(db).SetString("zsdk_key_fcm_token", "fcm-secret-123").ok);
        ASSERT_TRUE(engine::PrefStore(db).SetString("zsdk_key_device_id", "38f2c0de-1111-4222-8333-944455556666").ok);
    }
    Script s;
    s.Home().State("home");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;
    EXPECT_EQ(r["home"]["prefs"]["zsdk_key_fcm_token"], "<hidden>");
    EXPECT_EQ(r["home"].dump().find("fcm-secret-123"), std::string::npos);
    // The advertising id as well: a prefix is enough to tell devices apart.
    EXPECT_EQ(r["home"]["prefs"]["zsdk_key_device_id"], "38f2<hidden>");
    EXPECT_EQ(r["home"].dump().find("38f2c0de"), std::string::npos);
}

}  // namespace
