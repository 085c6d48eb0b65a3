#pragma once
// A rocket of the air strike: falls under gravity and on touching the ground deals `damage` to
// every zombie within `radius`, then plays its explosion (silently) and goes back to the
// "Bullets" pool.
#include <string>

#include "battle/ground_blast.h"

namespace battle {

class RocketController : public GroundBlast {
public:
    RocketController();

    void Awake() override;
    std::string TypeName() const override { return "RocketController"; }
};

}  // namespace battle
