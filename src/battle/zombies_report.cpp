#include "battle/zombies_report.h"

#include "platform/core/state_report.h"

namespace battle {

nlohmann::json ZombiesState() { return nlohmann::json::array(); }
void RegisterZombiesReport() { engine::StateReport::Register("zombies", [] { return ZombiesState(); }); }

}  // namespace battle
