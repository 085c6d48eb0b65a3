/*
 * Checks the gun shop and the skin shop, the two tabs of the home scene where gold is spent. Each
 * fixture has an Open() that enters the scene and presses its tab, so profile_ has to be filled
 * before that call. The tests then page, buy, upgrade or use an item and compare three things: the
 * shop's own widgets, the saved profile from Stored() and the gold shown on the home screen. The
 * skin tests also follow the model worn in the showcase, which changes while paging.
 */
#include "home_fixture.h"

#include "platform/fx/particle_effect.h"
#include "screens/home_player_controler.h"
#include "screens/ui_equip_manager.h"
#include "screens/ui_skin.h"

namespace {

class GunShop : public HomeTest {
protected:
    void Open() {
        EnterHome();
        Press("UIHomeManager.PressButtonEquip");
    }
    static screens::UIEquipManager& Shop() { return screens::UIEquipManager::Instance(); }
    // Index of the last page. The size is unsigned, so it is cast before 1 is subtracted to keep
    // the comparison with _currentGunIndex signed.
    static int LastGun() { return static_cast<int>(Shop().listGun.size()) - 1; }
};

TEST_F(GunShop, PagingWrapsAtBothEndsAndThePictureFollows) {
    Open();
    screens::UIEquipManager& shop = Shop();
    // With a single gun both ends are the same page and the wrap would pass without being tested.
    ASSERT_GE(LastGun(), 1);
    Press("UIEquipManager.PressButtonBack");
    EXPECT_EQ(shop._currentGunIndex, LastGun());
    EXPECT_EQ(shop.gunDisplay->sprite, shop.listGun.back());
    // The pictures in the shop and the guns in the profile are separate lists that share one
    // index, so their last entries must belong together.
    EXPECT_EQ(TextOf(shop.tGunName), profile_.listGun.back().gunName + "   Lv.1");
    Press("UIEquipManager.PressButtonNext");
    EXPECT_EQ(shop._currentGunIndex, 0);
    EXPECT_EQ(shop.gunDisplay->sprite, shop.listGun.front());
}

TEST_F(GunShop, ReopeningTheTabShowsTheFirstGunAgain) {
    Open();
    Press("UIEquipManager.PressButtonNext");
    Press("UIEquipManager.PressButtonNext");
    Press("UIHomeManager.PressButtonHome");
    Press("UIHomeManager.PressButtonEquip");
    EXPECT_EQ(Shop()._currentGunIndex, 0);
    EXPECT_EQ(Shop().gunDisplay->sprite, Shop().listGun.front());
    EXPECT_EQ(TextOf(Shop().tGunName), "Ak-47   Lv.1");
}

TEST_F(GunShop, BuyingWithExactlyThePriceLeavesNoGoldAndOffersTheUpgrade) {
    // Exactly the price is the lowest amount that must still be accepted, which catches a check
    // that asks for more gold than the price.
    profile_.gold = profile_.listGun[1].price;
    Open();
    Press("UIEquipManager.PressButtonNext");
    screens::UIEquipManager& shop = Shop();
    EXPECT_TRUE(Shown(shop.bBuy));
    EXPECT_FALSE(Shown(shop.bUpgrade));
    EXPECT_EQ(TextOf(shop.tGunPrice), std::to_string(profile_.listGun[1].price));

    Press("UIEquipManager.PressButtonBuy");
    EXPECT_EQ(Stored().gold, 0);
    EXPECT_TRUE(Stored().listGun[1].bought);
    EXPECT_FALSE(Shown(shop.bBuy));
    EXPECT_FALSE(Shown(shop.tGunPrice));
    EXPECT_TRUE(Shown(shop.bUpgrade));
    EXPECT_EQ(TextOf(shop.tGoldUpgrade), "200");
    // The gold text on the home screen must follow the purchase at once, without the scene being
    // entered again.
    EXPECT_EQ(TextOf(Home().tGold), "0");
}

TEST_F(GunShop, WithoutTheGoldNothingIsChargedAndTheDisplayStays) {
    // One gold short of the 200 that the purchase test reads as the second gun's first upgrade
    // price. Here it pays for neither the first gun's upgrade nor the second gun.
    profile_.gold = 199;
    Open();
    Press("UIEquipManager.PressButtonUpgrade");
    EXPECT_EQ(Toast(), "Not Enough Money!");
    EXPECT_EQ(Stored().gold, 199);
    EXPECT_EQ(Stored().listGun[0].level, 1);
    EXPECT_EQ(TextOf(Shop().tGunName), "Ak-47   Lv.1");

    Press("UIEquipManager.PressButtonNext");
    Press("UIEquipManager.PressButtonBuy");
    EXPECT_EQ(Toast(), "Not Enough Money!");
    EXPECT_FALSE(Stored().listGun[1].bought);
    EXPECT_TRUE(Shown(Shop().bBuy));
}

TEST_F(GunShop, TheUpgradeToLevelFifteenEndsTheUpgrades) {
    profile_.listGun[0].level = 14;
    const int cost = data::DataController::GetGoldUpdateGun(14, 0);
    // The 7 extra gold must be what is left afterwards, which proves that exactly the displayed
    // cost was charged, and only once.
    profile_.gold = cost + 7;
    Open();
    screens::UIEquipManager& shop = Shop();
    EXPECT_EQ(TextOf(shop.tGoldUpgrade), std::to_string(cost));
    EXPECT_FALSE(Shown(shop.iHand)) << "the hand guides only the first upgrade";

    Press("UIEquipManager.PressButtonUpgrade");
    EXPECT_EQ(Stored().gold, 7);
    EXPECT_EQ(TextOf(Home().tGold), "7");
    EXPECT_EQ(TextOf(shop.tGunName), "Ak-47   Lv.15");
    EXPECT_FALSE(Shown(shop.bUpgrade));
    EXPECT_EQ(TextOf(shop.tGoldUpgrade), "Max Lv");
    // The power text is compared with the damage in the saved profile, so the display and the
    // store must both carry the value of the new level.
    EXPECT_EQ(TextOf(shop.tPower), std::to_string(Stored().listGun[0].damage));
    EXPECT_TRUE(shop.fxUpgrade->isPlaying());
}

TEST_F(GunShop, TheHandComesBackOnlyWhileTheFirstGunIsAtLevelOne) {
    profile_.gold = 10000;
    // The second gun has to be owned already, since a gun that is not bought offers Buy instead of
    // Upgrade. The 10000 gold keeps price out of this test.
    profile_.listGun[1].bought = true;
    Open();
    EXPECT_TRUE(Shown(Shop().iHand));
    Press("UIEquipManager.PressButtonNext");
    Press("UIEquipManager.PressButtonUpgrade");
    EXPECT_FALSE(Shown(Shop().iHand));

    Press("UIHomeManager.PressButtonHome");
    Press("UIHomeManager.PressButtonEquip");
    EXPECT_TRUE(Shown(Shop().iHand)) << "gun 0 is still at level 1";
    // Reopening the tab went back to gun 0, so this press upgrades the first gun to level 2. From
    // then on the hand stays away when the tab is opened.
    Press("UIEquipManager.PressButtonUpgrade");
    Press("UIHomeManager.PressButtonHome");
    Press("UIHomeManager.PressButtonEquip");
    EXPECT_FALSE(Shown(Shop().iHand));
}

TEST_F(GunShop, StatisticsReadInTheShortestFormAndFastGunsReadMax) {
    struct Case {
        float fireRate;
        float range;
        std::string rate;
        std::string rangeText;
    };
    // 9.99 is still printed and 10.0 already reads MAX, which fixes the limit. In the last case,
    // adding 0.1f three times to 1.0f gives about 1.3000001, and RoundTo2Decimals() brings it back
    // to the float that prints as 1.3.
    for (Case c : {Case{1.2f, 20.0f, "1.2", "20"}, Case{9.99f, 12.5f, "9.99", "12.5"}, Case{10.0f, 0.1f, "MAX", "0.1"},
                   Case{data::DataController::RoundTo2Decimals(1.0f + 0.1f + 0.1f + 0.1f), 13.3f, "1.3", "13.3"}}) {
        SCOPED_TRACE(c.rate);
        profile_.listGun[0].fireRate = c.fireRate;
        profile_.listGun[0].range = c.range;
        Open();
        EXPECT_EQ(TextOf(Shop().tRate), c.rate);
        EXPECT_EQ(TextOf(Shop().tRange), c.rangeText);
        EXPECT_EQ(TextOf(Shop().tCount), std::to_string(profile_.listGun[0].bulletCount));
    }
}

class SkinShop : public HomeTest {
protected:
    void Open() {
        EnterHome();
        Press("UIHomeManager.PressButtonSkin");
        shop_ = engine_.FindObjectOfType<screens::UISkin>();
        // ASSERT_NE can only be used in a function that returns void, so the shop is kept in shop_
        // instead of being returned.
        ASSERT_NE(shop_, nullptr);
    }
    std::string ShowcaseSkin() const {
        // Without a worn model a placeholder text is returned, so a comparison fails with a
        // readable message instead of reading through a null pointer.
        engine::SceneObject* worn = screens::HomePlayerControler::Instance()._currentCharacter.get();
        return worn ? worn->name() : std::string("<none>");
    }
    // Not owned: the object belongs to the scene and is looked up again by each Open().
    screens::UISkin* shop_ = nullptr;
};

TEST_F(SkinShop, OpensOnTheSkinInUseWithNeitherButton) {
    // The skin in use must also be marked as owned, because listSkin and currentSkin are stored
    // separately.
    profile_.listSkin[2] = true;
    profile_.currentSkin = 2;
    Open();
    EXPECT_EQ(shop_->_currentSkinIndex, 2);
    EXPECT_FALSE(Shown(shop_->bBuy));
    EXPECT_FALSE(Shown(shop_->bUse));
    EXPECT_EQ(ShowcaseSkin(), data::Content::Get(engine_).skinModels[2]);
}

TEST_F(SkinShop, PagingWrapsAndOffersUseForOwnedSkinsAndBuyForTheRest) {
    // Owning the last skin makes one step back from skin 0 land on an owned page, while skin 1,
    // reached by two steps forward, is still for sale.
    profile_.listSkin.back() = true;
    Open();
    const int last = static_cast<int>(profile_.listSkin.size()) - 1;
    Press("UISkin.PressButtonBack");
    EXPECT_EQ(shop_->_currentSkinIndex, last);
    EXPECT_TRUE(Shown(shop_->bUse));
    EXPECT_FALSE(Shown(shop_->bBuy));
    EXPECT_EQ(ShowcaseSkin(), data::Content::Get(engine_).skinModels.back());

    Press("UISkin.PressButtonNext");
    Press("UISkin.PressButtonNext");
    EXPECT_EQ(shop_->_currentSkinIndex, 1);
    EXPECT_FALSE(Shown(shop_->bUse));
    EXPECT_TRUE(Shown(shop_->bBuy));
    EXPECT_EQ(TextOf(shop_->tPrice), std::to_string(data::Content::Get(engine_).tables.skinPrices[1].price));
    EXPECT_EQ(ShowcaseSkin(), data::Content::Get(engine_).skinModels[1]);
    // Three models have been shown by now (last, 0 and 1), yet only one may be out of the pool.
    EXPECT_EQ(engine::Pools::Get(engine_).SpawnedCount(screens::HomePlayerControler::kCharacterPool), 1u)
        << "the skin left behind goes back to its pool";
}

TEST_F(SkinShop, ABoughtSkinIsOwnedAtOnceButWornOnlyAfterUse) {
    const int price = data::Content::Get(engine_).tables.skinPrices[1].price;
    profile_.gold = price + 10;
    Open();
    Press("UISkin.PressButtonNext");
    Press("UISkin.PressButtonBuy");
    EXPECT_EQ(Stored().gold, 10);
    EXPECT_TRUE(Stored().listSkin[1]);
    // Buying marks the skin as owned but leaves skin 0 in use. Only the press on Use below moves
    // currentSkin to 1.
    EXPECT_EQ(Stored().currentSkin, 0);
    EXPECT_TRUE(Shown(shop_->bUse));
    EXPECT_FALSE(Shown(shop_->bBuy));
    EXPECT_EQ(TextOf(Home().tGold), "10");

    Press("UISkin.PressButtonUse");
    EXPECT_EQ(Stored().currentSkin, 1);
    EXPECT_FALSE(Shown(shop_->bUse));
    EXPECT_FALSE(Shown(shop_->bBuy));
}

TEST_F(SkinShop, RefusalsLeaveTheStoreAlone) {
    profile_.gold = 5;
    Open();
    Press("UISkin.PressButtonNext");
    Press("UISkin.PressButtonBuy");
    // The comparison is exact, and this text differs in its capitals from the gun shop's "Not
    // Enough Money!".
    EXPECT_EQ(Toast(), "Not enough money!");
    EXPECT_EQ(Stored().gold, 5);
    EXPECT_FALSE(Stored().listSkin[1]);

    // The use button shows only for owned skins; a store changed behind the tab still refuses.
    shop_->PressButtonUse();
    EXPECT_EQ(Toast(), "Can not use this skin!");
    EXPECT_EQ(Stored().currentSkin, 0);
}

}  // namespace
