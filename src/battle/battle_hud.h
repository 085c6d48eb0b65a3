#pragma once
// The battle HUD as the battle sees it. UIInGameManager (screens) implements it; the battle
// reaches the scene's HUD through Instance() and never includes screen code.
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Engine;
}

namespace battle {

class InGameSound;

class BattleHud {
public:
    virtual ~BattleHud() = default;

    virtual void ChangeHpValue(float percent) = 0;  // [Limit: 0..1]
    virtual void ChangeTextHp(int hp) = 0;
    virtual void ChangeTextLevel(int level) = 0;
    virtual void ChangeWaveProgress(float percent) = 0;  // [Limit: 0..1]
    virtual void ChangeTextStage(int wave) = 0;          // wave counts from 0
    virtual void ChangeSpriteHp(const std::string& color) = 0;
    virtual void ShowEndGamePanel() = 0;
    virtual void ShowLv2Tutorial() = 0;
    virtual void ShowLv3Tutorial() = 0;
    virtual void SetAttacked(bool isAttack) = 0;
    virtual bool GetAttacked() const = 0;
    virtual void spawnTouchFx(const glm::vec3& screenPos) = 0;  // pixels; z ignored
    virtual InGameSound* soundManager() = 0;

    // The HUD of the engine's scene; null when the scene has none (fixtures without a HUD).
    static BattleHud* Instance(engine::Engine& e);
    // The same for the running engine (Engine::Current()); null when none runs.
    static BattleHud* Instance();
};

}  // namespace battle
