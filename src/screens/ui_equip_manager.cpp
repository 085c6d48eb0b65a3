/*
 * Draws the gun shop from a working copy of the profile and of one gun in it. ShowGun picks the
 * gun by index, and RefreshGunPannel, RefreshAttribute and ShowPicture then draw it, so ShowGun
 * has to run first. Buying and upgrading go through DataController by gun index; after a success
 * the copies are loaded again and the gold label of the home screen is updated from here.
 */
#include "screens/ui_equip_manager.h"

#include <algorithm>
#include <cstdio>

#include "data/data_controller.h"
#include "data/save_load_handler.h"
#include "platform/core/field_report.h"
#include "platform/fx/particle_effect.h"
#include "screens/main_menu_sound.h"
#include "screens/toast_manager.h"
#include "screens/ui_home_manager.h"

namespace screens {

namespace {
void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}

// For references to components: switches the whole object the widget sits on, not just the
// component.
template <class T>
void SetShown(const engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.get()) w->object().SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& widget, std::string text) {
    if (engine::Text* t = widget.get()) t->text = std::move(text);
}
}  // namespace

void UIEquipManager::OnEnable() {
    userData = data::DataController::LoadUserData();
    // Each opening starts at the first gun again, whatever page was shown before.
    ShowGun(0);
    ShowPicture();
    SetShown(iHand, !userData.listGun.empty() && userData.listGun[0].level == 1);
    RefreshGunPannel();
    RefreshAttribute();
}

void UIEquipManager::Start() {
    ShowPicture();
}

std::string UIEquipManager::FormatNumber(float value) {
    char buffer[32];
    // Seven significant digits hide the float's rounding error: 1.2f widens to about 1.2000000477
    // and prints as "1.2". The g format also drops trailing zeros, and 32 bytes hold any number it
    // writes at this precision.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// Pictures and profile guns are authored to match; a shorter list of either bounds the paging.
int UIEquipManager::PageCount() const {
    const size_t guns = userData.listGun.size();
    // Five pictures and seven guns give 5 pages, so the last two guns are not paged to. With no
    // pictures at all the guns alone count, giving 7 pages.
    const size_t pages = listGun.empty() ? guns : std::min(listGun.size(), guns);
    return static_cast<int>(pages);
}

void UIEquipManager::ShowGun(int index) {
    _currentGunIndex = index;
    const bool inList = index >= 0 && static_cast<size_t>(index) < userData.listGun.size();
    // An index outside the list gives a default gun, not an error. _currentGun is a copy, so later
    // changes to userData do not reach it until ShowGun runs again.
    _currentGun = inList ? userData.listGun[static_cast<size_t>(index)] : data::GunData{};
}

void UIEquipManager::ShowPicture() {
    engine::Image* display = gunDisplay.get();
    // An index without a picture leaves the previous sprite in place.
    if (display && _currentGunIndex >= 0 && static_cast<size_t>(_currentGunIndex) < listGun.size())
        display->sprite = listGun[static_cast<size_t>(_currentGunIndex)];
}

void UIEquipManager::ReloadCurrentGun() {
    userData = data::DataController::LoadUserData();
    // The index is kept, so the player stays on the gun just bought or upgraded.
    ShowGun(_currentGunIndex);
}

void UIEquipManager::RefreshGunPannel() {
    ChangeTextGunName(_currentGun.gunName, _currentGun.level);
    if (_currentGun.bought) {
        SetShown(tGoldUpgrade, true);
        ChangeTextGoldUpgrade(data::DataController::GetGoldUpdateGun(_currentGun.level, _currentGunIndex));
        SetShown(tGunPrice, false);
        SetShown(bBuy, false);
        SetShown(bUpgrade, true);
    } else {
        SetShown(tGoldUpgrade, false);
        SetShown(tGunPrice, true);
        ChangeTextGunPrice(_currentGun.price);
        SetShown(bBuy, true);
        SetShown(bUpgrade, false);
    }
    // Comes last because it overrides the bought branch: at level 15 the upgrade button shown
    // above is hidden again and the cost gives way to "Max Lv", while a bought gun at level 14
    // still shows its cost.
    if (_currentGun.level >= kMaxGunLevel) {
        SetShown(bUpgrade, false);
        SetText(tGoldUpgrade, "Max Lv");
    }
}

void UIEquipManager::RefreshAttribute() {
    SetText(tPower, std::to_string(_currentGun.damage));
    SetText(tRate, _currentGun.fireRate >= kMaxFireRate ? std::string("MAX") : FormatNumber(_currentGun.fireRate));
    SetText(tCount, std::to_string(_currentGun.bulletCount));
    SetText(tRange, FormatNumber(_currentGun.range));
}

void UIEquipManager::ChangeTextGunName(const std::string& name, int level) {
    SetText(tGunName, name + "   Lv." + std::to_string(level));
}

void UIEquipManager::ChangeTextGunPrice(int price) {
    SetText(tGunPrice, std::to_string(price));
}

void UIEquipManager::ChangeTextGoldUpgrade(int goldUpgrade) {
    SetText(tGoldUpgrade, std::to_string(goldUpgrade));
}

void UIEquipManager::PressButtonBuy() {
    if (MainMenuSound* s = soundManager.get()) s->SoundButton();
    // The result of BuyGun alone does not tell why it failed, so the count of failed writes is
    // taken before and compared after: 3 and 3 means the purchase itself was refused, 3 and 4
    // means a write failed and no toast is shown here.
    const int failures = data::SaveLoadHandler::WriteFailures();
    if (!data::DataController::BuyGun(_currentGunIndex)) {
        // A refused write is told by the save notice, never as a lack of gold.
        if (data::SaveLoadHandler::WriteFailures() == failures) Toast("Not Enough Money!");
        return;
    }
    // RefreshGunPannel reads _currentGun, so without this reload first the panel would still offer
    // the gun for sale.
    ReloadCurrentGun();
    UIHomeManager::Instance(engine()).ChangeTextGold(data::DataController::GetGold());
    RefreshGunPannel();
    if (MainMenuSound* s = soundManager.get()) s->SoundTakeGold();
}

void UIEquipManager::PressButtonUpgrade() {
    if (MainMenuSound* s = soundManager.get()) s->SoundButton();
    const int failures = data::SaveLoadHandler::WriteFailures();
    if (!data::DataController::UpgradeGun(_currentGunIndex)) {
        // A refused write is told by the save notice, never as a lack of gold.
        if (data::SaveLoadHandler::WriteFailures() == failures) Toast("Not Enough Money!");
        return;
    }
    ReloadCurrentGun();
    UIHomeManager::Instance(engine()).ChangeTextGold(data::DataController::GetGold());
    RefreshGunPannel();
    // A purchase leaves the statistics as drawn; an upgrade draws them again from the gun just
    // reloaded.
    RefreshAttribute();
    // The hand is shown only while the first gun is at level 1, but a successful upgrade of any
    // gun hides it until the shop is next opened.
    SetShown(iHand, false);
    if (engine::ParticleEffect* fx = fxUpgrade.get()) fx->Play();
    if (MainMenuSound* s = soundManager.get()) s->SoundUpgrade();
}

void UIEquipManager::PressButtonNext() {
    const int pages = PageCount();
    if (pages == 0) return;
    // Wraps at the end: with 4 pages, index 3 goes to 0. The three draws below read the gun picked
    // here.
    ShowGun(_currentGunIndex + 1 >= pages ? 0 : _currentGunIndex + 1);
    RefreshGunPannel();
    RefreshAttribute();
    ShowPicture();
    if (MainMenuSound* s = soundManager.get()) s->SoundButton();
}

void UIEquipManager::PressButtonBack() {
    const int pages = PageCount();
    // Without this return, an empty list would wrap to index -1.
    if (pages == 0) return;
    // Wraps at the start: with 4 pages, index 0 goes to 3.
    ShowGun(_currentGunIndex - 1 < 0 ? pages - 1 : _currentGunIndex - 1);
    RefreshGunPannel();
    RefreshAttribute();
    ShowPicture();
    if (MainMenuSound* s = soundManager.get()) s->SoundButton();
}

void UIEquipManager::Toast(const std::string& text) {
    ToastManager::Instance(engine()).ShowToast(text);
}

const engine::FieldTable& UIEquipManager::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<UIEquipManager>("UIEquipManager")
                                                .Part("gunDisplay", &UIEquipManager::gunDisplay)
                                                .Part("tGunName", &UIEquipManager::tGunName)
                                                .Part("tGunPrice", &UIEquipManager::tGunPrice)
                                                .Part("tGoldUpgrade", &UIEquipManager::tGoldUpgrade)
                                                .Part("tPower", &UIEquipManager::tPower)
                                                .Part("tRate", &UIEquipManager::tRate)
                                                .Part("tCount", &UIEquipManager::tCount)
                                                .Part("tRange", &UIEquipManager::tRange)
                                                .Object("bBuy", &UIEquipManager::bBuy)
                                                .Object("bUpgrade", &UIEquipManager::bUpgrade)
                                                .Object("iHand", &UIEquipManager::iHand)
                                                .Part("fxUpgrade", &UIEquipManager::fxUpgrade)
                                                .Handler("PressButtonBuy", &UIEquipManager::PressButtonBuy)
                                                .Handler("PressButtonUpgrade", &UIEquipManager::PressButtonUpgrade)
                                                .Handler("PressButtonNext", &UIEquipManager::PressButtonNext)
                                                .Handler("PressButtonBack", &UIEquipManager::PressButtonBack);
    return table;
}

void UIEquipManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
