/*
 * Gathers a JSON picture of the running game: scene, times, reported state, interface widgets and
 * captured log lines. Components describe themselves through a field report, and a collector
 * writes each answer under a key made of the component's type name, a dot and the field. A full
 * collection visits all objects; a single-field lookup puts a filter in front of the same
 * collector, so both give a widget the same shape. Log lines appear only if capture was started
 * earlier on that engine.
 */
#include "app/state.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/field_report.h"
#include "platform/core/log.h"
#include "platform/core/state_report.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "telemetry/account_manager.h"

namespace app {
namespace {

// The driver's capture of one run: the engine's (Engine::State).
struct CaptureSlot {
    // Null until StartLogCapture fills it; CollectState then reports an empty log.
    std::unique_ptr<engine::LogCapture> capture;
};

// Returns the slot itself by reference, so the caller can both test it and fill it. Keeping it in
// the engine's state gives each engine its own capture.
std::unique_ptr<engine::LogCapture>& Capture(engine::Engine& engine) {
    return engine.State<CaptureSlot>().capture;
}

// [x, y, width, height] in screen pixels, origin bottom-left; null when the widget is hidden, has
// no rectangle or lies wholly outside the screen.
nlohmann::json ScreenRect(const engine::SceneObject* object) {
    if (!object || !object->activeInHierarchy()) return nullptr;
    const auto* rt = object->GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return nullptr;
    const engine::Rect r = rt->screenRect();
    // The canvas size is also its top-right corner, so converting it gives the screen's extent in
    // the same pixels as the rectangle.
    const glm::vec2 screen = canvas->CanvasToScreen(canvas->size());
    // Touching an edge is not enough: a widget at x = -50 with width 50 ends at 0 and gives null.
    // A partly visible one keeps its full, unclipped rectangle, so x may be negative.
    if (r.max().x <= 0.0f || r.max().y <= 0.0f || r.min.x >= screen.x || r.min.y >= screen.y) return nullptr;
    return {r.min.x, r.min.y, r.size.x, r.size.y};
}

// Writes each reported field into a JSON object it does not own, which must outlive the collector.
// Prefix "Shop." and field "buy" give the key "Shop.buy". A second report under the same key
// replaces the first.
class UiCollector : public engine::FieldReport {
public:
    UiCollector(nlohmann::json& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void Widget(std::string_view field, const engine::SceneObject* object) override {
        nlohmann::json& w = out_[prefix_ + std::string(field)];
        w = nlohmann::json::object();
        w["active"] = object && object->activeInHierarchy();
        w["rect"] = ScreenRect(object);
        // A field with no object still leaves an entry, inactive and with a null rectangle, so
        // readers can tell an unset field from an unknown name.
        if (!object) return;
        for (auto& c : object->components()) c->Describe(w);
        // A button's caption, so tools can tell buttons apart by what they say.
        if (const engine::SceneObject* caption = object->FindChild("Text"))
            if (const auto* text = caption->GetComponent<engine::Text>()) w["label"] = text->text;
    }
    void Part(std::string_view field, const engine::Component* component) override {
        nlohmann::json& w = out_[prefix_ + std::string(field)];
        w = nlohmann::json::object();
        // Unlike a widget, a component must itself be enabled as well; a disabled one gets a null
        // rectangle even while its object is visible.
        w["active"] = component && component->object().activeInHierarchy() && component->enabled();
        w["rect"] = w["active"] ? ScreenRect(&component->object()) : nlohmann::json(nullptr);
        if (component) component->Describe(w);
    }

private:
    nlohmann::json& out_;
    std::string prefix_;
};

// Reports only the one field it is after, for conditions checked every frame.
class OneField : public engine::FieldReport {
public:
    // Keeps a reference and a string view, so the inner report and the text behind the name must
    // outlive this object.
    OneField(engine::FieldReport& inner, std::string_view field) : inner_(inner), field_(field) {}
    void Widget(std::string_view field, const engine::SceneObject* object) override {
        if (field == field_) inner_.Widget(field, object);
    }
    void Part(std::string_view field, const engine::Component* component) override {
        if (field == field_) inner_.Part(field, component);
    }

private:
    engine::FieldReport& inner_;
    std::string_view field_;
};

// A component's name, demangled once per class rather than once per component and frame.
const std::string& TypeNameOf(const engine::Component& component) {
    static std::unordered_map<std::type_index, std::string> names;
    // typeid on the reference gives the object's actual class, so different component classes get
    // separate entries.
    const std::type_index type(typeid(component));
    auto it = names.find(type);
    // Growing an unordered_map does not move its elements, so references returned earlier stay
    // valid.
    if (it == names.end()) it = names.emplace(type, component.TypeName()).first;
    return it->second;
}

}  // namespace

void StartLogCapture(engine::Engine& engine) {
    // A repeated call keeps the running capture and the lines it holds.
    if (!Capture(engine)) Capture(engine) = std::make_unique<engine::LogCapture>();
}

nlohmann::json CollectUi(engine::Engine& engine) {
    nlohmann::json ui = nlohmann::json::object();
    engine.ForEachObject([&](engine::SceneObject& o) {
        for (auto& c : o.components()) {
            UiCollector collector(ui, TypeNameOf(*c) + ".");
            c->ReportFields(collector);
        }
    });
    return ui;
}

// Looks up one field by its full key without building the whole interface. The name splits at the
// first dot, so "Shop.buy.x" means field "buy.x" of Shop. A name without a dot, or one that
// nothing reports, gives null.
nlohmann::json CollectUiField(engine::Engine& engine, std::string_view name) {
    nlohmann::json ui = nlohmann::json::object();
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return nullptr;
    const std::string_view component = name.substr(0, dot);
    engine.ForEachObject([&](engine::SceneObject& o) {
        for (auto& c : o.components()) {
            // Skipping other classes here avoids asking them to report, which matters because a
            // waiting command calls this before every frame.
            if (TypeNameOf(*c) != component) continue;
            UiCollector collector(ui, std::string(component) + ".");
            OneField one(collector, name.substr(dot + 1));
            c->ReportFields(one);
        }
    });
    auto it = ui.find(std::string(name));
    return it == ui.end() ? nlohmann::json(nullptr) : *it;
}

void CollectState(engine::Engine& engine, nlohmann::json& out) {
    out["scene"] = engine.activeScene();
    out["frame"] = engine.time().frameCount;
    out["time"] = {
        {"scale", engine.time().timeScale}, {"game", engine.time().time}, {"unscaled", engine.time().unscaledTime}};
    // Must run before the masking below, which edits the preferences that the reports put into the
    // output.
    engine::StateReport::Get(engine).Collect(out);
    // The push token and the advertising id identify the device to anyone who reads a transcript,
    // as in the log.
    if (auto prefs = out.find("prefs"); prefs != out.end() && prefs->is_object()) {
        // Tested first because operator[] would otherwise add the key and suggest a token where
        // there is none.
        if (prefs->contains(telemetry::AccountManager::KeyFcmToken))
            (*prefs)[telemetry::AccountManager::KeyFcmToken] = "<hidden>";
        if (auto id = prefs->find(telemetry::AccountManager::KeyDeviceId); id != prefs->end() && id->is_string())
            *id = telemetry::AccountManager::ShownDeviceId(id->get<std::string>());
    }
    // Assigned after the reports, so the interface and log replace anything a report stored under
    // those two names.
    out["ui"] = CollectUi(engine);
    nlohmann::json log = nlohmann::json::array();
    if (const auto& capture = Capture(engine))
        for (auto& line : capture->Take())
            log.push_back({{"level", engine::LogLevelName(line.level)}, {"text", line.text}});
    out["log"] = std::move(log);
}

}  // namespace app
