#include "battle/air_craft_controller.h"

namespace battle {

void AirCraftController::Start() {}
void AirCraftController::Update() {}
void AirCraftController::DropRocket() {}

}  // namespace battle
