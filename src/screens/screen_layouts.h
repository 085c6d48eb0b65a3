#pragma once
// The screens' layout files (content/layouts/*.json) and the component tables they may name.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/field_report.h"
#include "platform/ui/layout.h"

namespace screens {

// Every screen component a layout may fill or call.
const std::vector<const engine::FieldTable*>& LayoutTables();

// Where the engine's layouts are read from; start-up sets it beside the content tables.
void SetLayoutFolder(engine::Engine& e, std::filesystem::path folder);
std::filesystem::path LayoutFolder(engine::Engine& e);

// Every *.json of `folder` read and checked against LayoutTables(); false with one line naming
// the file, the widget path and the missing name.
bool CheckLayouts(const std::filesystem::path& folder, std::string& error);

// Builds the layout file `fileName` under `parent`. An error is logged: start-up has already
// checked the files, so one only appears when a file changed while the game ran.
bool LoadLayout(engine::Engine& engine, engine::SceneObject& parent, const std::string& fileName,
                engine::ui::LayoutBindings& bindings);

}  // namespace screens
