#pragma once
// A cannon shell: flies under physics, passes zombies, and on touching the ground damages every
// zombie within `radius` and plays its explosion (with the explosion sound) before going back to
// the "Bullets" pool.
#include <string>

#include "battle/ground_blast.h"

namespace battle {

class CanonBulletController : public GroundBlast {
public:
    std::string TypeName() const override { return "CanonBulletController"; }

protected:
    void OnExploding() override;
    void ShowBody(bool shown) override;
};

}  // namespace battle
