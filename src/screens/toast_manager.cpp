/*
 * Shows one short notice at a time and reports it as state. ShowToast resets the widgets to their
 * layout place and full opacity, then starts a rise and a fade that wait and end together. Update
 * feeds it the notice about unsaved progress, and Report reads the same widgets back as JSON.
 */
#include "screens/toast_manager.h"

#include "data/save_load_handler.h"
#include "platform/core/field_report.h"
#include "platform/core/state_report.h"
#include "platform/ui/tweens.h"

namespace screens {

void ToastManager::Awake() {
    data::Singleton<ToastManager>::Awake();
    // One reporter per engine serves every scene: it reads whichever notice is the scene's now.
    // Registering again replaces it, so each engine (each test's) has its own.
    engine::Engine& e = engine();
    // The callback holds the engine and not this object, so it stays usable after the scene's
    // notice is gone.
    engine::StateReport::Get(e).Register("toast", [&e] { return ToastManager::Report(e); });
}

void ToastManager::Update() {
    // The background is tested first, so a scene that cannot show the notice does not take it from
    // one that can.
    if (m_Background && data::SaveLoadHandler::TakeUnsavedNotice()) ShowToast(kUnsaved);
}

void ToastManager::ShowToast(const std::string& str) {
    engine::Image* background = m_Background.get();
    if (!background) return;
    // The layout's y is read only here, before any tween has moved the rectangle. Read on a later
    // call, it could be a height partway up, and notices would creep upwards.
    if (!rectTransform) {
        rectTransform.Reset(background->object().GetComponent<engine::RectTransform>());
        if (engine::RectTransform* r = rectTransform.get()) layoutY = r->anchoredPosition().y;
    }
    engine::RectTransform* rect = rectTransform.get();

    background->object().SetActive(true);
    engine::Tweens& tweens = engine::Tweens::Of(engine());
    // Tweens left from the previous notice would go on moving and fading the new one.
    if (rect) tweens.Cancel(*rect);

    // Full opacity again undoes the previous notice's fade.
    color = background->color;
    color.a = 1.0f;
    engine::Text* text = m_Text.get();
    if (text) {
        text->color = color;
        text->text = str;
    }
    background->color = color;

    vector2 = {0.0f, layoutY};
    if (!rect) return;
    rect->SetAnchoredPosition(vector2);
    // From y = 100 the notice holds for 1 s, then rises to 162 in 0.36 s.
    tweens.MoveAnchoredY(*rect, layoutY + kRise,
                         {.duration = kFade, .delay = kHold, .ease = engine::Ease::OutQuad, .unscaled = true});
    tweens.Fade(*rect, 0.0f, {.duration = kFade, .delay = kHold, .ease = engine::Ease::InQuad, .unscaled = true});
}

const engine::FieldTable& ToastManager::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<ToastManager>("ToastManager")
                                                .Widget("m_Background", &ToastManager::m_Background)
                                                .Widget("m_Text", &ToastManager::m_Text);
    return table;
}

void ToastManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

nlohmann::json ToastManager::Report(const engine::Engine& e) {
    ToastManager* toast = Recorded(e);
    if (!toast) return nullptr;
    const engine::Image* background = toast->m_Background.get();
    if (!background) return nullptr;
    const engine::Text* text = toast->m_Text.get();
    const engine::RectTransform* rect = background->object().GetComponent<engine::RectTransform>();
    // A hidden notice reports alpha 0, whatever alpha its image still holds.
    bool shown = background->object().activeInHierarchy();
    return {{"text", text ? text->text : std::string()},
            {"alpha", shown ? background->color.a : 0.0f},
            {"y", rect ? rect->anchoredPosition().y : 0.0f}};
}

}  // namespace screens
