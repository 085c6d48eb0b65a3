#pragma once
// The animator controllers of the battle's models. Their parameters are the ones the battle sets:
//   "zombie": bool "isAttack" (walk <-> attack), bool "isDead" (any -> dead, holds), float
//             "moveSpeed" (a held-up zombie shuffles in place)
//   "gunner": bool "isShoot" (idle <-> shoot), float "shootSpeed" (rate of the shoot clip, 1)
namespace engine {
class Engine;
}

namespace battle {

void RegisterAnimatorControllers(engine::Engine& engine);

}  // namespace battle
