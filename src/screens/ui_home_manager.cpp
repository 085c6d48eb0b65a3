/*
 * Runs the home scene: labels, volumes, tabs, tutorial hints, the daily login popup, level starts
 * and reward videos. OnEnable loads userData, and Start, Tutorial and the play button decide from
 * that copy, while RefreshUI reads the stored profile afresh. The three tab buttons share
 * SelectTab for the button sprites and the background, and switch the panels themselves. Other
 * screens reach this one through Instance, to borrow its sound player or to update the gold after
 * a payment.
 */
#include "screens/ui_home_manager.h"

#include "ads/iron_source_manager.h"
#include "data/data_controller.h"
#include "data/save_load_handler.h"
#include "data/string_constants.h"
#include "platform/core/engine.h"
#include "platform/core/field_report.h"
#include "platform/device/date_time.h"
#include "platform/device/local_clock.h"
#include "screens/main_menu_sound.h"
#include "screens/toast_manager.h"

namespace screens {

namespace {
// Screens narrower than 9:16 drop the shadow and light patch to the bottom of their anchors.
constexpr float kReferenceAspect = 9.0f / 16.0f;
// Days count from 0, so 6 is the seventh day. It has to stay one less than UIDailyLogin::kDays, or
// the popup would open with nothing to offer or stay shut on a day that has gold.
constexpr int kLastDailyDay = 6;

void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}

void DropToAnchor(const engine::Ref<engine::RectTransform>& rect) {
    if (engine::RectTransform* r = rect.get()) r->SetOffsetMin({r->offsetMin().x, 0.0f});
}
}  // namespace

void UIHomeManager::OnEnable() {
    PlayMusic();
    userData = data::DataController::LoadUserData();
    if (engine::Image* bg = iBg.get()) bg->sprite = iHomeBg;
    RefreshUI();
    const engine::ScreenSize screen = engine().screen();
    // The casts avoid an integer division, which would give 0 on a portrait screen. 1080 by 2400
    // gives 0.45, below 0.5625, and drops both; 1080 by 1920 gives exactly 0.5625 and drops
    // neither.
    if (static_cast<float>(screen.width) / static_cast<float>(screen.height) < kReferenceAspect) {
        DropToAnchor(iPlayerShadow);
        DropToAnchor(iPlayerLight);
    }
    SetShown(player, true);
    Tutorial();
}

// Needs userData from OnEnable. The popup opens by itself only from level 2 on, with the first gun
// upgraded, the run's login flag set and the week not yet over.
void UIHomeManager::Start() {
    rewardData = data::DataController::LoadRewardData();
    const std::int64_t days = engine::DaysBetween(rewardData.fisrtLogin, engine::LocalClock::Get(engine()).Now());
    const bool firstGunUpgraded = !userData.listGun.empty() && userData.listGun[0].level >= 2;
    // A clock set back before the first start also counts as within the week.
    if (userData.level >= 2 && firstGunUpgraded && data::DataController::Run(engine()).login && days <= kLastDailyDay) {
        // UIDailyLogin shows the showcase again when it closes.
        SetShown(player, false);
        SetShown(dailyLoginPanel, true);
        // Clearing the flag keeps the popup from opening by itself again until something sets the
        // flag.
        data::DataController::Run(engine()).login = false;
    } else {
        SetShown(dailyLoginPanel, false);
    }
}

void UIHomeManager::RefreshUI() {
    // Read from the stored profile and not from userData, so gold paid by the daily login shows at
    // once. userData itself is not updated here.
    ChangeTextGold(data::DataController::LoadUserData().gold);
    ChangeTextLevel(data::DataController::LoadUserData().level);
}

void UIHomeManager::ChangeTextGold(int gold) {
    if (engine::Text* t = tGold.get()) t->text = std::to_string(gold);
}

void UIHomeManager::ChangeTextLevel(int level) {
    if (engine::Text* t = tLevel.get()) t->text = "Lv " + std::to_string(level);
}

int UIHomeManager::GetMaxLevel() const {
    return levelData.MaxLevel();
}

void UIHomeManager::PlayMusic() {
    // A missing music key means the switches have not been saved yet, so they are written before
    // the two loads below read them.
    if (!data::SaveLoadHandler::Exist(data::StringConstants::KeyMusic)) {
        data::DataController::SaveSwitchesOn();
    }
    if (engine::AudioSource* m = music.get())
        m->SetVolume(data::DataController::LoadMusicIsOn() ? data::DataController::Run(engine()).musicVolume : 0.0f);
    if (engine::AudioSource* s = sound.get())
        s->SetVolume(data::DataController::LoadSoundIsOn() ? data::DataController::Run(engine()).soundVolume : 0.0f);
}

// Picks the hint from the player's level. Level 1 points at Play. From level 2 on the equip and
// skin locks go, and the equip hint appears while the first gun is still at level 1; once that gun
// is upgraded, no hint is switched on here.
void UIHomeManager::Tutorial() {
    const int level = userData.level;
    if (level >= 2) {
        SetShown(iLockEquip, false);
        SetShown(iLockSkin, false);
    }
    if (level == 1) {
        // The hint points at Play; the hand keeps the state the scene gave it.
        SetShown(playTutorialPanel, true);
        SetShown(bEquipTutorial, false);
    }
    if (level >= 2 && !userData.listGun.empty() && userData.listGun[0].level == 1) {
        SetShown(playTutorialPanel, true);
        SetShown(iHandPlay, false);
        SetShown(iBgTutorial, true);
        SetShown(bEquipTutorial, true);
    }
}

std::string UIHomeManager::LevelSceneName(int level) {
    // Levels start at 1; a damaged profile below that still lands on a real scene.
    const int turn = ((level % 4) + 4) % 4;
    return "Level_" + std::to_string(turn + 1);
}

void UIHomeManager::PressButtonPlay() {
    if (userData.level > GetMaxLevel())
        ToastManager::Instance(engine()).ShowToast("Comming Soon!");
    else
        engine().LoadScene(LevelSceneName(userData.level));
    SoundButton();
}

void UIHomeManager::SelectTab(engine::Image* selected, const std::string& background) {
    // The selected tab is found by comparing pointers. Missing tabs are skipped before the
    // comparison, so a null selected marks none of them.
    for (engine::Image* tab : {bHome.get(), bEquip.get(), bSkin.get()})
        if (tab) tab->sprite = tab == selected ? iButtonClick : iButon;
    if (engine::Image* bg = iBg.get()) bg->sprite = background;
}

void UIHomeManager::PressButtonHome() {
    SoundButton();
    SelectTab(bHome.get(), iHomeBg);
    SetShown(equipPanel, false);
    SetShown(homePanel, true);
    SetShown(skinPanel, false);
}

void UIHomeManager::PressButtonEquip() {
    SoundButton();
    SelectTab(bEquip.get(), iNormalBg);
    SetShown(homePanel, false);
    // Of the three tab buttons only this one hides the tutorial panel, as the equip hint leads
    // here.
    SetShown(playTutorialPanel, false);
    SetShown(equipPanel, true);
    SetShown(skinPanel, false);
}

void UIHomeManager::PressButtonSkin() {
    SoundButton();
    SelectTab(bSkin.get(), iNormalBg);
    SetShown(homePanel, false);
    SetShown(equipPanel, false);
    SetShown(skinPanel, true);
}

void UIHomeManager::PressButtonSetting() {
    SetShown(player, false);
    SetShown(iHandPlay, false);
    SetShown(settingPanel, true);
    SoundButton();
}

void UIHomeManager::PressButtonVideoGold() {
    SoundButton();
    // At level 1 or below the press makes its sound and opens nothing.
    if (userData.level <= 1) return;
    SetShown(player, false);
    SetShown(adsPanel, true);
}

void UIHomeManager::PressButtonCloseVideoGold() {
    SoundButton();
    SetShown(adsPanel, false);
    SetShown(player, true);
}

void UIHomeManager::PressButtonVideo() {
    ads::IronSourceManager& ads = ads::IronSourceManager::Instance(engine());
    if (!ads.IsRewardedVideoAvailable()) {
        ToastManager::Instance(engine()).ShowToast("Ads is not available!");
        return;
    }
    // The screen may be gone (a scene change) by the time the video closes.
    engine::Ref<UIHomeManager> self(*this);
    ads.ShowRewardedAds(
        [self] {
            // The gold is added once on either path: OnVideoGoldRewarded adds it together with
            // toast, label and sound, and with the screen gone only the stored gold changes.
            if (UIHomeManager* home = self.get())
                home->OnVideoGoldRewarded();
            else
                data::DataController::AddGold(kVideoGold);
        },
        nullptr, kVideoWhere, userData.level, true);
}

void UIHomeManager::OnVideoGoldRewarded() {
    // Added before GetGold is read below, so the label shows the new sum. The amount in the toast
    // is fixed text and has to be changed together with kVideoGold.
    data::DataController::AddGold(kVideoGold);
    ToastManager::Instance(engine()).ShowToast("+1000 gold!");
    ChangeTextGold(data::DataController::GetGold());
    if (MainMenuSound* s = soundManager.get()) s->SoundTakeGold();
}

void UIHomeManager::PressButtonAddGold() {
    data::DataController::AddGold(kVideoGold);
    ChangeTextGold(data::DataController::GetGold());
}

void UIHomeManager::SoundButton() {
    if (MainMenuSound* s = soundManager.get()) s->SoundButton();
}

const engine::FieldTable& UIHomeManager::Fields() {
    // Built once, at the first call. The strings are the names that layouts bind by, so a new
    // button handler needs its own row here.
    static const engine::FieldTable table =
        engine::FieldTable::Of<UIHomeManager>("UIHomeManager")
            .Part("bHome", &UIHomeManager::bHome)
            .Part("bEquip", &UIHomeManager::bEquip)
            .Part("bSkin", &UIHomeManager::bSkin)
            .Part("iBg", &UIHomeManager::iBg)
            .Object("homePanel", &UIHomeManager::homePanel)
            .Object("equipPanel", &UIHomeManager::equipPanel)
            .Object("skinPanel", &UIHomeManager::skinPanel)
            .Object("settingPanel", &UIHomeManager::settingPanel)
            .Object("adsPanel", &UIHomeManager::adsPanel)
            .Object("dailyLoginPanel", &UIHomeManager::dailyLoginPanel)
            .Object("playTutorialPanel", &UIHomeManager::playTutorialPanel)
            .Object("iLockEquip", &UIHomeManager::iLockEquip)
            .Object("iLockSkin", &UIHomeManager::iLockSkin)
            .Object("iHandPlay", &UIHomeManager::iHandPlay)
            .Object("iBgTutorial", &UIHomeManager::iBgTutorial)
            .Object("bEquipTutorial", &UIHomeManager::bEquipTutorial)
            .Object("player", &UIHomeManager::player)
            .Part("iPlayerShadow", &UIHomeManager::iPlayerShadow)
            .Part("iPlayerLight", &UIHomeManager::iPlayerLight)
            .Part("tGold", &UIHomeManager::tGold)
            .Part("tLevel", &UIHomeManager::tLevel)
            .Part("music", &UIHomeManager::music)
            .Part("sound", &UIHomeManager::sound)
            .Handler("PressButtonPlay", &UIHomeManager::PressButtonPlay)
            .Handler("PressButtonHome", &UIHomeManager::PressButtonHome)
            .Handler("PressButtonEquip", &UIHomeManager::PressButtonEquip)
            .Handler("PressButtonSkin", &UIHomeManager::PressButtonSkin)
            .Handler("PressButtonSetting", &UIHomeManager::PressButtonSetting)
            .Handler("PressButtonVideoGold", &UIHomeManager::PressButtonVideoGold)
            .Handler("PressButtonCloseVideoGold", &UIHomeManager::PressButtonCloseVideoGold)
            .Handler("PressButtonVideo", &UIHomeManager::PressButtonVideo)
            .Handler("PressButtonAddGold", &UIHomeManager::PressButtonAddGold);
    return table;
}

void UIHomeManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
