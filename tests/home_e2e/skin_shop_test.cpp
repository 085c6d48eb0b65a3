// Paging, buying and wearing skins through the skin shop's buttons.
#include "home_script.h"

namespace {

using namespace home_e2e;

constexpr const char* kNext = "UISkin.PressButtonNext";
constexpr const char* kBack = "UISkin.PressButtonBack";

TEST(SkinShop, PagingBuyingAndWearingASkin) {
    e2e::TempDir dir;
    // Exactly the price of the first skin for sale (1500).
    ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json& p) {
        p["level"] = 2;
        p["gold"] = 1500;
    }));
    Script s;
    s.Home().Press("UIHomeManager.PressButtonSkin").State("open");
    s.Press(kBack).State("last skin");
    s.Press("UISkin.PressButtonBuy").State("short");
    s.Press(kNext).Press(kNext).State("skin 1");
    s.Press("UISkin.PressButtonBuy").State("bought");
    s.Press("UISkin.PressButtonUse").State("used");
    s.Press("UIHomeManager.PressButtonHome").Press("UIHomeManager.PressButtonSkin").State("reopened");
    s.Press(kBack).State("skin 0");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;

    struct Case {
        const char* label;
        bool buy, use;
        const char* price;  // checked only while buy is shown
    };
    for (const Case& c : {
             Case{"open", false, false, nullptr},                                       // the skin in use
             Case{"last skin", true, false, "12000"},                                   // wrapped back from skin 0
             Case{"short", true, false, "12000"}, Case{"skin 1", true, false, "1500"},  // wrapped forward to 0, then 1
             Case{"bought", false, true, nullptr},                                      // owned, not yet worn
             Case{"used", false, false, nullptr},
             Case{"reopened", false, false, nullptr},  // opens on the skin now in use
             Case{"skin 0", false, true, nullptr},     // owned, no longer worn
         }) {
        SCOPED_TRACE(c.label);
        const json& st = r[c.label];
        EXPECT_EQ(Active(st, "UISkin.bBuy"), c.buy);
        EXPECT_EQ(Active(st, "UISkin.bUse"), c.use);
        if (c.price) {
            EXPECT_EQ(Text(st, "UISkin.tPrice"), c.price);
        }
    }

    const json& shortOf = r["short"];
    EXPECT_EQ(shortOf["toast"]["text"], "Not enough money!");
    EXPECT_EQ(Gold(shortOf), 1500);
    EXPECT_EQ(Profile(shortOf)["listSkin"], Profile(r["open"])["listSkin"]);

    const json& bought = r["bought"];
    EXPECT_EQ(Gold(bought), 0);
    EXPECT_EQ(Text(bought, "UIHomeManager.tGold"), "0");
    EXPECT_TRUE(Profile(bought)["listSkin"][1].get<bool>());
    EXPECT_EQ(Profile(bought)["currentSkin"], 0);
    EXPECT_EQ(Profile(r["used"])["currentSkin"], 1);
    EXPECT_EQ(Profile(r["skin 0"])["currentSkin"], 1);
}

}  // namespace
