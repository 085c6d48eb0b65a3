// Buying and upgrading guns through the shop's buttons, with the gold just enough or just short.
#include "home_script.h"

namespace {

using namespace home_e2e;

constexpr const char* kBuy = "UIEquipManager.PressButtonBuy";
constexpr const char* kUpgrade = "UIEquipManager.PressButtonUpgrade";
constexpr const char* kNext = "UIEquipManager.PressButtonNext";
constexpr const char* kBack = "UIEquipManager.PressButtonBack";

// The whole script is queued first and runs in one go, so the order of presses fixes the gold in
// each snapshot: 3200 - 200 leaves 3000, - 3000 leaves 0, and both refusals then happen at 0.
TEST(GunShop, ExactGoldBuysAndUpgradesAndShortGoldChargesNothing) {
    e2e::TempDir dir;
    // The first upgrade (200) and then the shotgun (3000) exactly.
    ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json& p) {
        // FirstVisit finds the lock on the gun tab still shown at level 1 and gone at level 2.
        p["level"] = 2;
        p["gold"] = 3200;
    }));
    Script s;
    s.Home().Press("UIHomeManager.PressButtonEquip").State("open");
    s.Press(kUpgrade).State("upgraded");
    // Buying acts on the gun on display, so the page turn from gun 0 to gun 1 has to come first.
    s.Press(kNext).Press(kBuy).State("bought");
    s.Press(kUpgrade).State("short upgrade");
    s.Press(kNext).Press(kBuy).State("short buy");
    s.Press(kBack).Press(kBack).State("first gun");
    Script::Result r = s.Run(dir.path.string());
    // Without a full set of replies r[label] can be a null json, and looking up a key in it
    // throws.
    ASSERT_TRUE(r.complete) << r.stderrText;

    const json& open = r["open"];
    EXPECT_EQ(Text(open, "UIEquipManager.tGunName"), "Ak-47   Lv.1");
    EXPECT_EQ(Text(open, "UIEquipManager.tGoldUpgrade"), "200");
    EXPECT_FALSE(Active(open, "UIEquipManager.bBuy"));
    // The hand shows while the first gun is at level 1; after the upgrade it is gone.
    EXPECT_TRUE(Active(open, "UIEquipManager.iHand"));

    const json& upgraded = r["upgraded"];
    EXPECT_EQ(Gold(upgraded), 3000);
    EXPECT_EQ(Text(upgraded, "UIHomeManager.tGold"), "3000");
    EXPECT_EQ(Profile(upgraded)["listGun"][0]["level"], 2);
    EXPECT_EQ(Text(upgraded, "UIEquipManager.tGunName"), "Ak-47   Lv.2");
    EXPECT_EQ(Text(upgraded, "UIEquipManager.tGoldUpgrade"), "400");
    EXPECT_EQ(Text(upgraded, "UIEquipManager.tPower"), "25");
    EXPECT_EQ(Text(upgraded, "UIEquipManager.tRate"), "1.1");
    EXPECT_EQ(Text(upgraded, "UIEquipManager.tRange"), "12.1");
    EXPECT_FALSE(Active(upgraded, "UIEquipManager.iHand"));
    // The fallback is false, so a snapshot that lacks the field fails instead of passing.
    EXPECT_TRUE(Ui(upgraded, "UIEquipManager.fxUpgrade").value("playing", false));

    const json& bought = r["bought"];
    EXPECT_EQ(Gold(bought), 0);
    EXPECT_EQ(Text(bought, "UIHomeManager.tGold"), "0");
    EXPECT_TRUE(Profile(bought)["listGun"][1]["bought"].get<bool>());
    EXPECT_EQ(Text(bought, "UIEquipManager.tGunName"), "Shotgun   Lv.1");
    EXPECT_FALSE(Active(bought, "UIEquipManager.bBuy"));
    EXPECT_FALSE(Active(bought, "UIEquipManager.tGunPrice"));
    EXPECT_TRUE(Active(bought, "UIEquipManager.bUpgrade"));
    // The cost follows the level of the gun shown: 200 again at level 1, although the first gun
    // already asks 400.
    EXPECT_EQ(Text(bought, "UIEquipManager.tGoldUpgrade"), "200");

    // Refusals: a notice, nothing charged, the panel as it was.
    struct Refusal {
        const char* label;
        int gun;
        const char* name;
        // Also decides the upgrade button, which is expected to show exactly when the buy button
        // does not.
        bool buyShown;
    };
    for (const Refusal& c :
         {Refusal{"short upgrade", 1, "Shotgun   Lv.1", false}, Refusal{"short buy", 2, "M249   Lv.1", true}}) {
        SCOPED_TRACE(c.label);
        const json& st = r[c.label];
        EXPECT_EQ(st["toast"]["text"], "Not Enough Money!");
        // The toast's text outlives its fade (UnsavedNotice reads it at alpha 0), so only the
        // alpha proves that the notice is visible.
        EXPECT_EQ(st["toast"]["alpha"], 1.0);
        EXPECT_EQ(Gold(st), 0);
        // Comparing the whole list with the snapshot before the refusals catches a changed level
        // or bought flag on any gun.
        EXPECT_EQ(Profile(st)["listGun"], Profile(bought)["listGun"]);
        EXPECT_EQ(Text(st, "UIEquipManager.tGunName"), c.name);
        EXPECT_EQ(Active(st, "UIEquipManager.bBuy"), c.buyShown);
        EXPECT_EQ(Active(st, "UIEquipManager.bUpgrade"), !c.buyShown);
    }
    EXPECT_EQ(Text(r["short buy"], "UIEquipManager.tGunPrice"), "10000");

    // Paging back shows what the store now holds for the first gun.
    const json& first = r["first gun"];
    EXPECT_EQ(Text(first, "UIEquipManager.tGunName"), "Ak-47   Lv.2");
    EXPECT_EQ(Text(first, "UIEquipManager.tGoldUpgrade"), "400");
}

TEST(GunShop, LevelFifteenEndsTheUpgradesAndStaysEndedOnReopening) {
    e2e::TempDir dir;
    // A bought last gun one step from the top, with exactly the cost of that step.
    ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json& p) {
        p["level"] = 9;
        p["gold"] = 10000;
        p["listGun"][0]["level"] = 3;
        p["listGun"][5]["bought"] = true;
        p["listGun"][5]["level"] = 14;
    }));
    Script s;
    // Back from the first gun wraps to the last.
    s.Home().Press("UIHomeManager.PressButtonEquip").Press(kBack).State("level 14");
    s.Press(kUpgrade).State("level 15");
    // Reopening starts at the first gun again, so another step back is needed to reach gun 5.
    s.Press("UIHomeManager.PressButtonHome").Press("UIHomeManager.PressButtonEquip").Press(kBack).State("reopened");
    // This press has to come while gun 5 is still on display; Run expects its reply to have ok
    // false.
    s.PressMissing(kUpgrade);
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;

    const json& before = r["level 14"];
    EXPECT_EQ(Text(before, "UIEquipManager.tGunName"), "Scar-H   Lv.14");
    EXPECT_EQ(Text(before, "UIEquipManager.tGoldUpgrade"), "10000");
    EXPECT_TRUE(Active(before, "UIEquipManager.bUpgrade"));
    EXPECT_EQ(Ui(before, "UIEquipManager.gunDisplay")["sprite"], "iGun_Scar-H");

    for (const char* label : {"level 15", "reopened"}) {
        SCOPED_TRACE(label);
        const json& st = r[label];
        EXPECT_EQ(Gold(st), 0);
        EXPECT_EQ(Profile(st)["listGun"][5]["level"], 15);
        EXPECT_EQ(Text(st, "UIEquipManager.tGunName"), "Scar-H   Lv.15");
        EXPECT_EQ(Text(st, "UIEquipManager.tGoldUpgrade"), "Max Lv");
        // Only the button goes at the top level; its cost label stays to show the text.
        EXPECT_TRUE(Active(st, "UIEquipManager.tGoldUpgrade"));
        EXPECT_FALSE(Active(st, "UIEquipManager.bUpgrade"));
        EXPECT_FALSE(Active(st, "UIEquipManager.bBuy"));
    }
}

}  // namespace
