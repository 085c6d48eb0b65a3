/*
 * Writes the input bytes to a scratch file and takes them through reading, checking and building a
 * layout. A refusal at any stage is an accepted outcome, provided its error names the file;
 * otherwise the process aborts. The check runs twice, first against the game's tables and then
 * against Panel's, and only the second decides whether the layout is built.
 */
#include "layout_entry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "screens/screen_layouts.h"

namespace {

// Aborting turns a broken expectation into a crash, which libFuzzer reports together with the
// input.
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

// A screen component with one of each kind of field, for building what the check let through.
class Panel : public engine::Component {
public:
    engine::Ref<engine::Text> tText;
    engine::ObjectRef pBox;
    void PressButtonGo() {}
    // The table is a function static, built on the first call, so the pointer LoadLayoutBytes
    // takes to it stays valid across inputs.
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<Panel>("Panel")
                                                    .Part("tText", &Panel::tText)
                                                    .Object("pBox", &Panel::pBox)
                                                    .Handler("PressButtonGo", &Panel::PressButtonGo);
        return table;
    }
};

// Chosen once per process. The process id keeps parallel fuzzing jobs off each other's file, and
// /dev/shm, where present, keeps the writes in memory.
const std::filesystem::path& File() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return base / ("roadhold-fuzz-layout-" + std::to_string(::getpid()) + ".json");
    }();
    return file;
}

// rfind with position 0 matches only at the start, so the message must open with the file's name
// and a colon, and fit on one line.
bool NamesTheFile(const std::string& error) {
    return error.rfind(File().filename().string() + ":", 0) == 0 && error.find('\n') == std::string::npos;
}

}  // namespace

void LoadLayoutBytes(const std::uint8_t* data, std::size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // ReadLayout opens it.
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::ui::LayoutFile layout;
    std::string error;
    const bool read = engine::ui::ReadLayout(File().string(), layout, error);
    // Comes before the first return, so it runs for refused inputs too.
    engine::ui::LayoutWatch::Clear();
    if (!read) return Require(NamesTheFile(error), "a refused layout names its file");
    // Against the game's own tables, as the start-up check does.
    if (!engine::ui::CheckLayout(layout, screens::LayoutTables(), error))
        Require(NamesTheFile(error), "a check error names its file");
    // Against a small table that can be built: what passes the check builds or fails by name.
    const std::vector<const engine::FieldTable*> tables = {&Panel::Fields()};
    if (!engine::ui::CheckLayout(layout, tables, error)) return Require(NamesTheFile(error), "named");
    engine::Engine e;
    e.BeginBuild();
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::ui::LayoutBindings bindings;
    bindings.Place<Panel>();
    // A failed build does not return early, so EndBuild still pairs with BeginBuild.
    if (!engine::ui::BuildLayout(e, canvas, layout, bindings, error))
        Require(NamesTheFile(error), "a build error names its file");
    e.EndBuild();
}
