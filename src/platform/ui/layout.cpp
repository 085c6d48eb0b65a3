/*
 * Reads a JSON layout file, checks it against field tables and builds its widgets. Checking and
 * building run the same Walk, which creates objects only when it has an engine, so both refuse a
 * file for the same structural reasons. Building first makes the whole tree and queues the field
 * and handler bindings, then runs them in order. Errors inside the walk are thrown as Failure and
 * turned into a false result with one line of text by Guard. Files that parse are also noted in a
 * list of modification times, which LayoutWatch compares to tell when a layout was edited.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/safe_file.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

namespace engine::ui {
namespace {

using nlohmann::json;

// The keys a widget may have; Widget refuses others, so a misspelt key is an error instead of
// being ignored. A new key must be added here as well as where it is read. "comment" is accepted
// and has no effect.
const std::set<std::string, std::less<>> kKeys = {
    "name",   "anchor",  "anchorMin",  "anchorMax",  "pivot",  "pos",      "size",   "stretch", "sprite",
    "color",  "raycast", "fillMethod", "fillAmount", "text",   "fontSize", "align",  "bold",    "label",
    "button", "slider",  "field",      "component",  "active", "children", "comment"};

// Not derived from std::exception, so Guard needs a catch of its own for it.
struct Failure {
    std::string text;
};

// Names and keys come from the file: a control byte among them must not split the error line.
std::string OneLine(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there
        // and be escaped. They pass unchanged, while a line feed becomes \x0A.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            out += c;
            continue;
        }
        // An escape takes four characters and the terminator, so eight bytes are enough.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        out += escaped;
    }
    return out;
}

// One pass over a layout, in one of two modes: with `tables` set it only checks, with `engine` and
// `bindings` set it builds. Table relies on one of the two being there.
struct Walk {
    std::string file;
    const std::vector<const FieldTable*>* tables = nullptr;  // checking
    Engine* engine = nullptr;                                // building
    LayoutBindings* bindings = nullptr;
    // Fields and handlers are bound after the whole tree exists, so a name may point at a
    // component placed further down.
    std::vector<std::function<void()>> late;

    // Throws instead of returning, so helpers deep in the walk need no error result. An empty path
    // stands for the layout's top level.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw Failure{OneLine(file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what)};
    }

    // Null when the component is unknown; the callers turn that into an error naming the widget.
    const FieldTable* Table(std::string_view component) const {
        if (tables) {
            for (const FieldTable* t : *tables)
                if (t->name() == component) return t;
            return nullptr;
        }
        for (auto& target : bindings->targets())
            if (target.fields->name() == component) return target.fields;
        return nullptr;
    }

    // Cuts at the first dot: "UIHomeManager.PressButtonPlay" gives "UIHomeManager" and
    // "PressButtonPlay". Without a dot the second half is empty.
    static std::pair<std::string, std::string> Split(const std::string& full) {
        const size_t dot = full.find('.');
        if (dot == std::string::npos) return {full, {}};
        return {full.substr(0, dot), full.substr(dot + 1)};
    }

    // The fallback covers an absent key only; a value of another shape is an error.
    glm::vec2 Vec2(const json& w, const char* key, glm::vec2 fallback, const std::string& path) const {
        if (!w.contains(key)) return fallback;
        const json& v = w[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(path, std::string(key) + " must be [x, y]");
        return {v[0].get<float>(), v[1].get<float>()};
    }

    glm::vec4 Color(const json& v, const std::string& path) const {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                // Starts at 1 so that six digits leave the alpha opaque. "#FF8000" runs the loop
                // for i = 0, 1 and 2 and gives 1, about 0.502 and 0; the two further digits of the
                // longer form fill the alpha.
                glm::vec4 c{1.0f};
                for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
                    c[static_cast<int>(i)] =
                        static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
                return c;
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
                   std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
            // Numbers are taken as given, with no scaling from 0..255 and no clamping. Three of
            // them leave the alpha at 1.
            glm::vec4 c{1.0f};
            for (size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i].get<float>();
            return c;
        }
        // A string that starts like a colour but has the wrong length or digits also ends here,
        // having returned nothing above.
        Fail(path, "a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]");
    }

    // A widget is either stretched over its parent or placed by anchors. "stretch" wins when both
    // are given, and a widget with none of the placing keys is stretched too; "pivot" or
    // "anchorMax" alone does not count as placing.
    RectLayout Rect(const json& w, const std::string& path) const {
        const bool placed = w.contains("anchor") || w.contains("anchorMin") || w.contains("size") || w.contains("pos");
        if (w.contains("stretch") || !placed) {
            RectLayout r = Stretch();
            if (w.contains("stretch") && w["stretch"].is_array()) {
                const json& s = w["stretch"];
                if (s.size() != 4 || !std::all_of(s.begin(), s.end(), [](const json& n) { return n.is_number(); }))
                    Fail(path, "stretch insets are [left, bottom, right, top]");
                // Stored as size and position of a stretched rectangle.
                const glm::vec2 lo{s[0].get<float>(), s[1].get<float>()};
                // Right and top insets point inwards, hence the minus signs. Insets [10, 20, 30,
                // 40] give lo (10, 20) and hi (-30, -40), so the size is (-40, -60) and the
                // position (-10, -10): the rectangle is smaller than its parent and shifted.
                const glm::vec2 hi{-s[2].get<float>(), -s[3].get<float>()};
                r.size = hi - lo;
                r.position = (lo + hi) * 0.5f;
            }
            // Refuses "stretch": false as well; leaving the key out is the way to say no.
            if (w.contains("stretch") && !w["stretch"].is_array() && w["stretch"] != true)
                Fail(path, "stretch is true or [left, bottom, right, top]");
            return r;
        }
        RectLayout r;
        // "anchor" sets both corners to one point and makes "anchorMin" and "anchorMax"
        // irrelevant. With "anchorMin" alone the maximum follows it, which is again a point.
        if (w.contains("anchor")) {
            r.anchorMin = r.anchorMax = Vec2(w, "anchor", {0.5f, 0.5f}, path);
        } else {
            r.anchorMin = Vec2(w, "anchorMin", {0.5f, 0.5f}, path);
            r.anchorMax = Vec2(w, "anchorMax", r.anchorMin, path);
        }
        r.pivot = Vec2(w, "pivot", {0.5f, 0.5f}, path);
        r.position = Vec2(w, "pos", {0.0f, 0.0f}, path);
        r.size = Vec2(w, "size", {100.0f, 100.0f}, path);
        return r;
    }

    static std::optional<TextAlignment> Alignment(std::string_view s) {
        static const std::map<std::string_view, TextAlignment> names = {
            {"topLeft", TextAlignment::TopLeft},        {"top", TextAlignment::Top},
            {"topRight", TextAlignment::TopRight},      {"left", TextAlignment::Left},
            {"center", TextAlignment::Center},          {"right", TextAlignment::Right},
            {"bottomLeft", TextAlignment::BottomLeft},  {"bottom", TextAlignment::Bottom},
            {"bottomRight", TextAlignment::BottomRight}};
        auto it = names.find(s);
        if (it == names.end()) return std::nullopt;
        return it->second;
    }

    // Looks the name up in the tables only, without needing an instance, so it works before
    // anything is built.
    void CheckField(const std::string& full, const std::string& path) const {
        auto [component, field] = Split(full);
        const FieldTable* table = Table(component);
        if (!table) Fail(path, "no component " + component + " (for field " + full + ")");
        if (!table->FindField(field)) Fail(path, "no field " + full);
    }
    void CheckHandler(const std::string& full, const std::string& path) const {
        auto [component, handler] = Split(full);
        const FieldTable* table = Table(component);
        if (!table) Fail(path, "no component " + component + " (for handler " + full + ")");
        if (!table->FindHandler(handler)) Fail(path, "no handler " + full);
    }

    // A value of the wrong kind reads as empty too. Since "name" is read before CheckKinds runs, a
    // numeric name is reported as a missing one.
    static std::string String(const json& w, const char* key) {
        return w.contains(key) && w[key].is_string() ? w[key].get<std::string>() : std::string();
    }

    // Accepts one name or a list and returns a list either way; an absent key gives an empty one.
    std::vector<std::string> Names(const json& w, const char* key, const std::string& path) const {
        std::vector<std::string> out;
        if (!w.contains(key)) return out;
        const json& f = w[key];
        if (f.is_string()) {
            out.push_back(f.get<std::string>());
        } else if (f.is_array()) {
            for (const json& n : f) {
                if (!n.is_string()) Fail(path, std::string(key) + " names are texts");
                out.push_back(n.get<std::string>());
            }
        } else {
            Fail(path, std::string(key) + " is a name or a list of names");
        }
        return out;
    }

    // The target a late binding resolves to: the latest placed or used instance of the table.
    Component* Instance(std::string_view component) const {
        // Searched from the back, passing over targets that have no component yet.
        for (auto it = bindings->targets().rbegin(); it != bindings->targets().rend(); ++it)
            if (it->fields->name() == component && it->component) return it->component;
        return nullptr;
    }

    // Every value's kind, so the start-up check refuses what building would trip over.
    void CheckKinds(const json& w, const std::string& path) const {
        auto need = [&](const char* key, bool ok, const char* what) {
            if (w.contains(key) && !ok) Fail(path, std::string(key) + " must be " + what);
        };
        // An absent key counts as fitting. number_float stands for any number here, because JSON
        // stores 48 as an integer and 48.5 as a float.
        auto is = [&](const char* key, json::value_t kind) {
            if (!w.contains(key)) return true;
            const json& v = w[key];
            return kind == json::value_t::number_float ? v.is_number() : v.type() == kind;
        };
        for (const char* key : {"name", "sprite", "text", "label", "button", "align", "fillMethod"})
            need(key, is(key, json::value_t::string), "a text");
        for (const char* key : {"raycast", "bold", "active"})
            need(key, is(key, json::value_t::boolean), "true or false");
        for (const char* key : {"fontSize", "fillAmount"}) need(key, is(key, json::value_t::number_float), "a number");
        if (w.contains("slider")) {
            const json& s = w["slider"];
            if (!s.is_object()) Fail(path, "slider must be an object");
            for (auto& [key, value] : s.items()) {
                if (key == "fillSprite") {
                    if (!value.is_string()) Fail(path, "slider fillSprite must be a text");
                } else if (key == "min" || key == "max" || key == "value") {
                    if (!value.is_number()) Fail(path, "slider " + key + " must be a number");
                } else if (key == "fillColor") {
                    // Called for its check alone; the colour is read again when the slider is
                    // built.
                    Color(value, path);
                } else {
                    Fail(path, "unknown slider key " + key);
                }
            }
        }
    }

    // Handles one widget and then its children, depth first. `parent` is null while checking. The
    // path, such as "Panel/Play", grows by one name per level and places each error in the tree.
    void Widget(const json& w, SceneObject* parent, const std::string& parentPath, int depth) {
        if (depth > kMaxLayoutDepth)
            Fail(parentPath, "widgets nest more than " + std::to_string(kMaxLayoutDepth) + " deep");
        if (!w.is_object()) Fail(parentPath, "a widget is an object");
        const std::string name = String(w, "name");
        if (name.empty()) Fail(parentPath, "a widget without a name");
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto& [key, value] : w.items())
            if (!kKeys.contains(key)) Fail(path, "unknown key " + key);
        // The building branches below choose one kind of widget, and text comes before picture, so
        // a sprite beside a text would otherwise be dropped in silence.
        if (w.contains("text") && (w.contains("sprite") || w.contains("button")))
            Fail(path, "a text cannot also be a picture or a button; give it a label or a child");
        // Has to precede the reads below: value() and get() throw a JSON type error on a wrong
        // kind, which would name the file but not the widget.
        CheckKinds(w, path);

        // From here to the building block everything is read and checked in both modes, so put new
        // checks here for the start-up check to find them too.
        const RectLayout rect = Rect(w, path);
        const std::vector<std::string> fields = Names(w, "field", path);
        for (const std::string& f : fields) CheckField(f, path);
        const std::string handler = String(w, "button");
        if (!handler.empty()) CheckHandler(handler, path);
        const std::vector<std::string> components = Names(w, "component", path);
        for (const std::string& c : components)
            if (!Table(c)) Fail(path, "no component " + c);
        const glm::vec4 color = w.contains("color") ? Color(w["color"], path) : glm::vec4(1.0f);
        // Centre when the key is absent; an unknown word leaves it empty and fails below.
        std::optional<TextAlignment> align = TextAlignment::Center;
        if (w.contains("align")) align = Alignment(String(w, "align"));
        if (!align)
            Fail(path,
                 "align is one of topLeft, top, topRight, left, center, right, bottomLeft, bottom, "
                 "bottomRight");
        std::optional<FillMethod> fillMethod;
        if (w.contains("fillMethod")) {
            const std::string m = String(w, "fillMethod");
            if (m == "horizontal")
                fillMethod = FillMethod::Horizontal;
            else if (m == "vertical")
                fillMethod = FillMethod::Vertical;
            else if (m == "radial")
                fillMethod = FillMethod::Radial;
            else
                Fail(path, "fillMethod is horizontal, vertical or radial");
        }

        // Stays null while checking, and the children then get a null parent.
        SceneObject* self = nullptr;
        if (engine) {
            // The order decides the kind when keys overlap: slider, then text, then picture, and a
            // plain panel when none of their keys is present. A button without a sprite still
            // becomes an image, with an empty sprite name.
            if (w.contains("slider")) {
                const json& s = w["slider"];
                self = &MakeSlider(*engine, *parent, name, rect, String(w, "sprite"), String(s, "fillSprite"),
                                   s.value("min", 0.0f), s.value("max", 1.0f), s.value("value", 0.0f));
                if (s.contains("fillColor"))
                    if (auto* fill = self->GetComponent<Slider>()->fillImage.get())
                        fill->color = Color(s["fillColor"], path);
                // Set only when the file gives a colour, so the white default does not replace the
                // one MakeSlider chose.
                if (w.contains("color")) self->GetComponent<Image>()->color = color;
            } else if (w.contains("text")) {
                self = &MakeText(*engine, *parent, name, rect, String(w, "text"), w.value("fontSize", 48.0f), color,
                                 *align);
                self->GetComponent<Text>()->bold = w.value("bold", false);
            } else if (w.contains("sprite") || w.contains("color") || w.contains("button")) {
                self = &MakeImage(*engine, *parent, name, rect, String(w, "sprite"), color);
            } else {
                self = &MakePanel(*engine, *parent, name, rect);
            }
            if (auto* image = self->GetComponent<Image>()) {
                if (w.contains("raycast")) image->raycastTarget = w["raycast"].get<bool>();
                if (fillMethod) image->fillMethod = *fillMethod;
                if (w.contains("fillAmount")) image->SetFillAmount(w["fillAmount"].get<float>());
            }
            if (!handler.empty()) {
                auto& button = self->AddComponent<engine::Button>();
                // Runs after Widget has returned, so the handler name and path are captured by
                // copy. The button is captured by reference and must stay alive until Root has run
                // the queue.
                late.push_back([this, &button, handler, path]() {
                    auto [c, h] = Split(handler);
                    Component* target = Instance(c);
                    if (!target) Fail(path, "no " + c + " in the scene (for handler " + handler + ")");
                    // CheckHandler has already found this table and handler, so both lookups
                    // succeed.
                    button.BindChecked(handler, Table(c)->FindHandler(h)->make(*target));
                });
            }
            // The label is a child text stretched over the widget. Without a "fontSize" it takes
            // 45% of the layout's height: 120 gives 54.
            if (w.contains("label")) {
                SceneObject& label = MakeText(*engine, *self, "Text", Stretch(), String(w, "label"),
                                              w.value("fontSize", rect.size.y * 0.45f));
                label.GetComponent<Text>()->bold = w.value("bold", false);
            }
            for (const std::string& component : components) {
                for (auto& target : bindings->targets()) {
                    if (target.fields->name() != component) continue;
                    if (!target.factory) Fail(path, component + " is not placed by layouts");
                    // Remembering the instance is what lets Instance find it later. When a second
                    // widget places the same component, it takes over this slot, and the late
                    // bindings go to that one.
                    target.component = &target.factory(*self);
                    break;
                }
            }
            // Queued even when the component sits on this very widget, which keeps one rule for
            // all fields.
            for (const std::string& f : fields) {
                late.push_back([this, self, f, path]() {
                    auto [c, n] = Split(f);
                    Component* target = Instance(c);
                    if (!target) Fail(path, "no " + c + " in the scene (for field " + f + ")");
                    // A false answer from bind means the widget does not offer what the field
                    // needs; this depends on the built object, so checking alone cannot find it.
                    if (!Table(c)->FindField(n)->bind(*target, *self))
                        Fail(path, "field " + f + " needs a different widget kind");
                });
            }
        }
        // Comes after the widget itself is built, because the children need it as their parent.
        // They are made in file order.
        if (w.contains("children")) {
            if (!w["children"].is_array()) Fail(path, "children is a list");
            for (const json& child : w["children"]) Widget(child, self, path, depth + 1);
        }
        // Switched off last, once the subtree is complete. The queued bindings still run for
        // inactive widgets.
        if (self && w.contains("active") && !w["active"].get<bool>()) self->SetActive(false);
    }

    // Top-level widgets start at depth 1 with an empty path.
    void Root(const LayoutFile& layout, SceneObject* parent) {
        const json& root = layout.root;
        if (!root.is_object() || !root.contains("widgets") || !root["widgets"].is_array())
            Fail("", "a layout is {\"widgets\": [...]}");
        for (const json& w : root["widgets"]) Widget(w, parent, "", 1);
        // Empty while checking, since only the building block adds to it.
        for (auto& bind : late) bind();
    }
};

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Runs the walk and makes an exception into false with `error` filled in. `error` is untouched on
// success.
template <class F>
bool Guard(const std::string& file, F&& f, std::string& error) {
    try {
        f();
        return true;
    } catch (const Failure& failure) {
        error = failure.text;
    } catch (const std::exception& e) {
        // Whatever slipped past the checks still names its file.
        error = OneLine(file + ": " + e.what());
    }
    return false;
}

// Counts nesting as the parser sees it (comments included), and stops past the bound.
struct DepthCheck : json::json_sax_t {
    // The deepest nesting allowed, counting objects and arrays alike.
    int limit;
    int depth = 0;
    bool tooDeep = false;
    explicit DepthCheck(int bound) : limit(bound) {}
    bool Enter() {
        // Answering false makes the parser stop, so no later Enter can set tooDeep back to false.
        tooDeep = ++depth > limit;
        return !tooDeep;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    // The comma operator lowers the depth and then yields true to go on parsing.
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return --depth, true; }
    // Leaves tooDeep alone, so malformed text passes the depth test in ReadLayout and is reported
    // by the real parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

struct Watched {
    std::filesystem::file_time_type time;
};

// One list for the whole program, created on first use and keyed by path, so reading a file again
// updates its entry.
std::map<std::string, Watched>& WatchList() {
    static std::map<std::string, Watched> list;
    return list;
}

}  // namespace

// Fills `out` from a file in three steps: a read bounded in size, a pass that only counts nesting,
// and the parse proper. The layout's meaning is not looked at here; that is for CheckLayout and
// BuildLayout.
bool ReadLayout(const std::string& path, LayoutFile& out, std::string& error) {
    std::string text;
    std::string why;
    const FileRead read = ReadBoundedFile(path, kMaxLayoutBytes, text, why);
    if (read != FileRead::Ok) {
        error = FileName(path) + (read == FileRead::Missing ? ": cannot be read" : ": " + why) + " (" + path + ")";
        return false;
    }
    // Two levels of JSON per widget ("children" and the widget), and a few for the values.
    DepthCheck depth(2 * kMaxLayoutDepth + 8);
    // Runs before the parse so that no tree is built from an overly deep file. A widget at depth n
    // sits at JSON level 2n + 1, below the top object and one list per level, so the deepest
    // allowed one has seven levels left for its values. The result is ignored because tooDeep
    // tells the one thing wanted.
    json::sax_parse(text, &depth, json::input_format_t::json, true, true);
    if (depth.tooDeep) {
        error =
            FileName(path) + ": nested too deeply (widgets nest at most " + std::to_string(kMaxLayoutDepth) + " deep)";
        return false;
    }
    out.path = path;
    // The arguments mean no callback, no exceptions and comments allowed, so bad text gives a
    // discarded value instead of a throw.
    out.root = json::parse(text, nullptr, false, true);
    if (out.root.is_discarded()) {
        error = FileName(path) + ": not valid JSON";
        return false;
    }
    LayoutWatch::Note(path);
    return true;
}

// Leaves the engine null, so nothing is created and a null parent is enough. Whether a component
// is really in the scene shows only when building.
bool CheckLayout(const LayoutFile& layout, const std::vector<const FieldTable*>& tables, std::string& error) {
    Walk walk;
    walk.file = FileName(layout.path);
    walk.tables = &tables;
    return Guard(
        walk.file, [&]() { walk.Root(layout, nullptr); }, error);
}

// The walk keeps pointers to the engine and bindings only during this call. `bindings` also
// changes: its targets receive the components that the layout places.
bool BuildLayout(Engine& engine, SceneObject& parent, const LayoutFile& layout, LayoutBindings& bindings,
                 std::string& error) {
    Walk walk;
    walk.file = FileName(layout.path);
    walk.engine = &engine;
    walk.bindings = &bindings;
    return Guard(
        walk.file, [&]() { walk.Root(layout, &parent); }, error);
}

void LayoutWatch::Note(const std::string& path) {
    std::error_code ec;
    // If the time cannot be read, the library's minimum time is stored, and the first readable
    // time then counts as a change.
    WatchList()[path] = {std::filesystem::last_write_time(path, ec)};
}

// Goes through the whole list without stopping at the first change, so several edited files are
// reported by one true answer.
bool LayoutWatch::Changed() {
    bool changed = false;
    for (auto& [path, watched] : WatchList()) {
        std::error_code ec;
        const auto now = std::filesystem::last_write_time(path, ec);
        // A file that is briefly absent, as while an editor replaces it, keeps its old time and is
        // noticed once it is back with another.
        if (ec || now == watched.time) continue;
        // Storing the new time makes each edit count once.
        watched.time = now;
        changed = true;
    }
    return changed;
}

// Forgets the files; each is watched again after its next successful ReadLayout.
void LayoutWatch::Clear() {
    WatchList().clear();
}

}  // namespace engine::ui
