#include "battle/hit_fx_controller.h"

namespace battle {

void HitFxController::OnEnable() {}
engine::Routine HitFxController::WaitForDespawn() { co_return; }

}  // namespace battle
