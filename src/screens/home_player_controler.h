#pragma once
// The home screen's showcase character: a skin and a gun model bound to the showcase's own
// skeleton, turned by a horizontal swipe, idling in one of two poses and looking around every
// few seconds.
#include <glm/glm.hpp>
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
}

namespace screens {

// The model at `index`, or null outside the list.
const data::ModelRef* ModelAt(const std::vector<data::ModelRef>& models, int index);

class HomePlayerControler : public data::Singleton<HomePlayerControler> {
public:
    static constexpr const char* kGunPool = "GunPool";
    static constexpr const char* kCharacterPool = "CharacterPool";
    static constexpr float kSpeed = 20.0f;
    static constexpr float kLookDelay = 5.0f;  // [Units: s] scaled

    std::vector<data::ModelRef> gunModels;        // from GunManager when shown
    std::vector<data::ModelRef> characterModels;  // from CharacterManager when shown
    engine::ObjectRef _currentGun;
    engine::ObjectRef _currentCharacter;
    engine::Ref<engine::Animator> playerAmin;  // on the first child
    engine::RoutineHandle playAminLook;
    float aminLength = 0.0f;  // clips counted for the look hold
    float speed = kSpeed;     // degrees per swipe pixel per second
    glm::vec2 startPos{0.0f};
    glm::vec2 swipeDetal{0.0f};
    data::UserData userData;

    // Scene settings.
    engine::ObjectRef initGunTrans;
    engine::ObjectRef initCharacterTrans;
    engine::ObjectRef rootTrans;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Null models stand for "none"; both none dress the first gun and the first skin.
    void ApplyRig(const data::ModelRef* gunModel, const data::ModelRef* characterModel);
    engine::SceneObject* ApplyGunRig(const data::ModelRef& gunModel);
    engine::SceneObject* ApplyCharacterRig(const data::ModelRef& characterModel);
    void SwitchGun(const data::ModelRef& gunModel);
    void SwitchCharacter(const data::ModelRef& characterModel);

    engine::Routine PlayAminLook();
    void Swipe();
    void RotationPlayer(glm::vec2 delta);
    // Moves the showcase so that it frames alike on screens of other shapes than 9:16.
    static glm::vec3 ScreenOffset(float aspect);

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;

private:
    engine::SceneObject* Attach(const char* pool, const data::ModelRef& model, const engine::ObjectRef& under);
    void Release(const char* pool, engine::ObjectRef& instance);
    bool Wears(const engine::ObjectRef& instance, const data::ModelRef& model) const;
};

}  // namespace screens
