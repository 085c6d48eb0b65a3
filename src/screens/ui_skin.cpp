/*
 * Lets the player page through skins, previewing each on the showcase character, and buy or wear
 * the one shown. _currentSkinIndex is the skin on view, while userData.currentSkin is the one
 * worn; comparing them decides which button appears. Purchases and changes go through
 * DataController, after which userData is loaded again so that later paging sees the new state.
 */
#include "screens/ui_skin.h"

#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/save_load_handler.h"
#include "platform/core/field_report.h"
#include "screens/home_player_controler.h"
#include "screens/main_menu_sound.h"
#include "screens/toast_manager.h"
#include "screens/ui_home_manager.h"

namespace screens {

namespace {
void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void UISkin::OnEnable() {
    characterModels = data::CharacterManager::Instance(engine()).GetListCharacter();
    gunModels = data::GunManager::Instance(engine()).GetListGunModel();
    userData = data::DataController::LoadUserData();
    skinPrice = data.skinPrices;
    // Paging starts at the worn skin, so both buttons are hidden at first. ActiveButton needs the
    // profile, the prices and this index, and therefore comes after them.
    _currentSkinIndex = userData.currentSkin;
    ActiveButton();
    engine::SceneObject* showcase = character.get();
    characterController.Reset(showcase ? showcase->GetComponent<HomePlayerControler>() : nullptr);
    if (HomePlayerControler* c = characterController.get())
        c->ApplyRig(ModelAt(gunModels, 0), ModelAt(characterModels, _currentSkinIndex));
}

// Three cases in order: worn shows no button, owned shows Use, anything else shows Buy with its
// price.
void UISkin::ActiveButton() {
    if (_currentSkinIndex == userData.currentSkin) {
        SetShown(bBuy, false);
        SetShown(bUse, false);
        return;
    }
    // A negative index becomes a huge size_t, so the bounds checks below reject it along with
    // those past the end.
    const size_t index = static_cast<size_t>(_currentSkinIndex);
    if (index < userData.listSkin.size() && userData.listSkin[index]) {
        SetShown(bUse, true);
        SetShown(bBuy, false);
        return;
    }
    SetShown(bUse, false);
    SetShown(bBuy, true);
    // Without a price row the text is cleared, so the previous skin's price does not linger.
    if (engine::Text* t = tPrice.get())
        t->text = index < skinPrice.size() ? std::to_string(skinPrice[index].price) : std::string();
}

void UISkin::Page(int step) {
    SoundButton();
    const int n = static_cast<int>(userData.listSkin.size());
    // An empty skin list must stop here, as the remainder below would divide by zero.
    if (n == 0) return;
    // Wraps both ways. With four skins, stepping back from 0 gives -1 % 4 = -1, then -1 + 4 = 3;
    // stepping on from 3 gives 0.
    _currentSkinIndex = ((_currentSkinIndex + step) % n + n) % n;
    if (HomePlayerControler* c = characterController.get())
        if (const data::ModelRef* model = ModelAt(characterModels, _currentSkinIndex)) c->SwitchCharacter(*model);
    ActiveButton();
}

void UISkin::PressButtonNext() {
    Page(1);
}
void UISkin::PressButtonBack() {
    Page(-1);
}

void UISkin::PressButtonBuy() {
    SoundButton();
    const size_t index = static_cast<size_t>(_currentSkinIndex);
    // A skin without a price row cannot be sold.
    const int failures = data::SaveLoadHandler::WriteFailures();
    // The index test comes first so that BuySkin is not reached without a price. If the failure
    // count was 2 before and is 3 after, the write was at fault and the money toast is skipped.
    if (index >= skinPrice.size() || !data::DataController::BuySkin(skinPrice[index].price, _currentSkinIndex)) {
        // A refused write is told by the save notice, never as a lack of gold.
        if (data::SaveLoadHandler::WriteFailures() == failures)
            ToastManager::Instance(engine()).ShowToast("Not enough money!");
        return;
    }
    if (MainMenuSound* s = UIHomeManager::Instance(engine()).soundManager.get()) s->SoundTakeGold();
    userData = data::DataController::LoadUserData();
    // A bought skin is owned but not yet worn, so Use takes the place of Buy.
    SetShown(bBuy, false);
    SetShown(bUse, true);
    UIHomeManager::Instance(engine()).RefreshUI();
}

void UISkin::PressButtonUse() {
    SoundButton();
    if (!data::DataController::UseSkin(_currentSkinIndex)) {
        ToastManager::Instance(engine()).ShowToast("Can not use this skin!");
        return;
    }
    // The reload makes currentSkin match the skin on view, so paging away and back keeps both
    // buttons hidden.
    userData = data::DataController::LoadUserData();
    SetShown(bBuy, false);
    SetShown(bUse, false);
}

void UISkin::SoundButton() {
    if (MainMenuSound* s = UIHomeManager::Instance(engine()).soundManager.get()) s->SoundButton();
}

const engine::FieldTable& UISkin::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<UISkin>("UISkin")
                                                .Object("character", &UISkin::character)
                                                .Object("bBuy", &UISkin::bBuy)
                                                .Object("bUse", &UISkin::bUse)
                                                .Part("tPrice", &UISkin::tPrice)
                                                .Handler("PressButtonNext", &UISkin::PressButtonNext)
                                                .Handler("PressButtonBack", &UISkin::PressButtonBack)
                                                .Handler("PressButtonBuy", &UISkin::PressButtonBuy)
                                                .Handler("PressButtonUse", &UISkin::PressButtonUse);
    return table;
}

void UISkin::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
