/*
 * Loads the saved user data on enabling, then at start fetches the model lists and passes the
 * first gun and the current skin to the showcase's HomePlayerControler. OnEnable has to come
 * first, since Start reads the skin index from userData.
 */
#include "screens/home_manager.h"

#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "platform/core/field_report.h"
#include "screens/home_player_controler.h"

namespace screens {

void HomeManager::OnEnable() {
    userData = data::DataController::LoadUserData();
}

void HomeManager::Start() {
    characterModels = data::CharacterManager::Instance(engine()).GetListCharacter();
    gunModels = data::GunManager::Instance(engine()).GetListGunModel();
    engine::SceneObject* showcase = player.get();
    HomePlayerControler* controler = showcase ? showcase->GetComponent<HomePlayerControler>() : nullptr;
    // Without a showcase, or without its controller, the lists stay filled but nothing is dressed.
    if (!controler) return;
    // The showcase always holds the first gun, whichever guns are owned.
    controler->ApplyRig(ModelAt(gunModels, 0), ModelAt(characterModels, userData.currentSkin));
}

const engine::FieldTable& HomeManager::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<HomeManager>("HomeManager").Object("player", &HomeManager::player);
    return table;
}

void HomeManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
