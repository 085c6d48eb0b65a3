// The banner on phone-sized screens, through the real program: the driver reports where it
// stands, and nothing of the home screen's top bar or the battle's top row lies under it; the bars
// at the bottom (the home screen's tabs, the battle's support buttons) keep to the screen too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

using nlohmann::json;

bool Intersect(const json& a, const json& b) {
    const double ax = a[0], ay = a[1], aw = a[2], ah = a[3];
    const double bx = b[0], by = b[1], bw = b[2], bh = b[3];
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The widgets of the top bars the driver reports (prefix match on the field name).
const std::vector<std::string> kHomeTop = {"UIHomeManager.tGold", "UIHomeManager.tLevel"};
const std::vector<std::string> kHudTop = {"UIInGameManager.tLevel",   "UIInGameManager.tHp",
                                          "UIInGameManager.iHpValue", "UIInGameManager.tGold",
                                          "UIInGameManager.tStage",   "UIInGameManager.waveProgress"};
const std::vector<std::string> kHomeBottom = {"UIHomeManager.bHome", "UIHomeManager.bEquip", "UIHomeManager.bSkin"};
const std::vector<std::string> kHudBottom = {"UIInGameManager.iBCanon", "UIInGameManager.iBAirCraft"};

// Every listed widget on screen is clear of the banner; returns how many were checked.
int CheckClear(const json& state, const std::vector<std::string>& fields, const json& banner, int width, int height) {
    int checked = 0;
    for (const auto& [name, widget] : state["ui"].items()) {
        bool listed = false;
        for (const std::string& f : fields) listed = listed || name.rfind(f, 0) == 0;
        if (!listed || widget["rect"].is_null()) continue;
        ++checked;
        const json& r = widget["rect"];
        EXPECT_FALSE(Intersect(r, banner)) << name << " " << r.dump() << " under the banner " << banner.dump();
        EXPECT_GE(r[1].get<double>(), 0.0) << name;
        EXPECT_LE(r[1].get<double>() + r[3].get<double>(), height + 0.01) << name;
        EXPECT_LE(r[0].get<double>() + r[2].get<double>(), width + 0.01) << name;
    }
    return checked;
}

}  // namespace

TEST(PhoneScreens, NothingOfTheTopBarsLiesUnderTheBanner) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{360, 640}, Size{390, 844}, Size{412, 915}, Size{430, 932}, Size{768, 1024}}) {
        const std::string screen = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(screen);
        e2e::TempDir dir;
        e2e::Run run = e2e::RunRoadhold(
            {
                R"({"cmd":"until","scene":"MainHome","timeout":10})",
                R"({"cmd":"wait","seconds":0.5})",
                R"({"cmd":"state"})",  // 2: home
                R"({"cmd":"load","scene":"Level_1"})",
                R"({"cmd":"until","scene":"Level_1","timeout":5})",
                R"({"cmd":"wait","seconds":1})",
                R"({"cmd":"state"})",  // 6: battle
                R"({"cmd":"quit"})",
            },
            dir.path.string(), "--screen " + screen);
        ASSERT_EQ(run.replies.size(), 8u) << run.stderrText;
        for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();
        for (int at : {2, 6}) {
            const json& banner = run.replies[at]["ads"]["bannerRect"];
            ASSERT_TRUE(banner.is_array()) << run.replies[at]["ads"].dump();
            // The whole width along the top edge.
            EXPECT_DOUBLE_EQ(banner[2].get<double>(), size.width);
            EXPECT_NEAR(banner[1].get<double>() + banner[3].get<double>(), size.height, 0.01);
            EXPECT_GT(banner[3].get<double>(), 0.0);
        }
        EXPECT_EQ(CheckClear(run.replies[2], kHomeTop, run.replies[2]["ads"]["bannerRect"], size.width, size.height),
                  2);
        EXPECT_GE(CheckClear(run.replies[6], kHudTop, run.replies[6]["ads"]["bannerRect"], size.width, size.height), 5);
        EXPECT_EQ(CheckClear(run.replies[2], kHomeBottom, run.replies[2]["ads"]["bannerRect"], size.width, size.height),
                  3);
        EXPECT_EQ(CheckClear(run.replies[6], kHudBottom, run.replies[6]["ads"]["bannerRect"], size.width, size.height),
                  2);
    }
}
