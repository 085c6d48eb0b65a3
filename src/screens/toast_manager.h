#pragma once
// A short notice that holds still for a second, then rises and fades out. Its tweens count
// unscaled time, so notices still move while the game is paused. One per scene.
#include <glm/glm.hpp>
#include <string>

#include "data/singleton.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace screens {

class ToastManager : public data::Singleton<ToastManager> {
public:
    // Stands where the layout put it, then rises 62 units as it fades. Each layout places it
    // clear of its counters all the way up.
    static constexpr float kRise = 62.0f;
    static constexpr float kHold = 1.0f;   // [Units: s] unscaled
    static constexpr float kFade = 0.36f;  // [Units: s] unscaled

    engine::Ref<engine::Image> m_Background;  // its object is the notice
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::RectTransform> rectTransform;  // of m_Background; found on first use when empty
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec2 vector2{0.0f, 0.0f};
    float layoutY = 0.0f;  // the rectangle's anchored y as the layout left it, kept with the rectangle

    // Told once per run, by whichever scene's notice is up after the first refused store write.
    static constexpr const char* kUnsaved = "Progress cannot be saved";

    void ShowToast(const std::string& str);

    void Awake() override;
    void Update() override;
    std::string TypeName() const override { return "ToastManager"; }
    // Every widget and sound field with its name, and the handlers layouts may bind.
    static const engine::FieldTable& Fields();
    void ReportFields(engine::FieldReport& report) const override;

    // {text, alpha, y} of the scene's notice, for the "toast" state key; null without one.
    static nlohmann::json Report(const engine::Engine& e);
};

}  // namespace screens
