/*
 * Finds, checks and builds the JSON layout files of the screens. SetLayoutFolder stores a folder
 * in the engine's own state, and LoadLayout reads from it, or from "layouts" under the default
 * content folder while none is set. CheckLayouts tests a whole folder against LayoutTables without
 * building anything. LoadLayout also keeps, per engine, the last version of each file that built,
 * and falls back on it when a later read or build fails.
 */
#include "screens/screen_layouts.h"

#include <algorithm>
#include <map>

#include "data/content.h"
#include "platform/core/log.h"
#include "screens/fix_ui_banner.h"
#include "screens/gun_picture.h"
#include "screens/home_manager.h"
#include "screens/screen_looks.h"
#include "screens/toast_manager.h"
#include "screens/ui_daily_login.h"
#include "screens/ui_end_game_manager.h"
#include "screens/ui_equip_manager.h"
#include "screens/ui_home_manager.h"
#include "screens/ui_in_game_manager.h"
#include "screens/ui_load_scene.h"
#include "screens/ui_setting_manager.h"
#include "screens/ui_skin.h"

namespace screens {
namespace {

// The folder of one run, and the last layout of each file that built: the engine's (Engine::State).
struct LayoutPlace {
    std::filesystem::path folder;
    std::map<std::string, engine::ui::LayoutFile> lastGood;
};

std::filesystem::path& Folder(engine::Engine& e) {
    return e.State<LayoutPlace>().folder;
}

}  // namespace

const std::vector<const engine::FieldTable*>& LayoutTables() {
    // Filled on the first call. The list holds bare pointers, so each Fields() must return a table
    // that outlives it, as a function-local static does. A component missing here is unknown to
    // CheckLayouts.
    static const std::vector<const engine::FieldTable*> tables = {
        &UIHomeManager::Fields(),    &UIEquipManager::Fields(), &UISkin::Fields(),      &UISettingManager::Fields(),
        &UIDailyLogin::Fields(),     &ToastManager::Fields(),   &FixUIBanner::Fields(), &UIInGameManager::Fields(),
        &UIEndGameManager::Fields(), &UILoadScene::Fields(),    &HomeManager::Fields(), &SupportButtonLook::Fields(),
        &ResultHeading::Fields(),    &CountUp::Fields(),        &PopIn::Fields(),       &GunPicture::Fields(),
        &CoinFlight::Fields(),       &PlusCountUp::Fields(),    &SkinTag::Fields(),     &HurtFlash::Fields()};
    return tables;
}

void SetLayoutFolder(engine::Engine& e, std::filesystem::path folder) {
    Folder(e) = std::move(folder);
}

std::filesystem::path LayoutFolder(engine::Engine& e) {
    return Folder(e);
}

bool CheckLayouts(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // When the folder cannot be opened, the iterator starts at its end and sets `ec`, so the loop
    // runs zero times and the test below reports it. A folder with no .json file passes.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) {
        error = "layouts: cannot list " + folder.string();
        return false;
    }
    // Directory order is unspecified. Sorting makes the first bad file, the one the error names,
    // the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        engine::ui::LayoutFile layout;
        if (!engine::ui::ReadLayout(file.string(), layout, error)) return false;
        if (!engine::ui::CheckLayout(layout, LayoutTables(), error)) return false;
    }
    return true;
}

bool LoadLayout(engine::Engine& engine, engine::SceneObject& parent, const std::string& fileName,
                engine::ui::LayoutBindings& bindings) {
    // The last layout of each file that built, so a bad edit saved while the game runs leaves the
    // screen as it was instead of without buttons.
    std::map<std::string, engine::ui::LayoutFile>& lastGood = engine.State<LayoutPlace>().lastGood;
    std::string error;
    engine::ui::LayoutFile layout;
    const std::filesystem::path& chosen = Folder(engine);
    const std::filesystem::path folder = chosen.empty() ? data::DefaultContentFolder() / "layouts" : chosen;
    const std::string path = (folder / fileName).string();
    // Children already under `parent` must survive a refused build. With 2 before and 3 added by
    // the failed attempt, the loop below destroys from the back until 2 are left.
    const size_t before = parent.children().size();
    if (engine::ui::ReadLayout(path, layout, error)) {
        if (engine::ui::BuildLayout(engine, parent, layout, bindings, error)) {
            // Kept only after a full build, under the whole path, so the same file name in another
            // folder has its own entry.
            lastGood[path] = std::move(layout);
            return true;
        }
        // What the refused layout built so far goes, so the kept one is not drawn under it.
        while (parent.children().size() > before) engine.DestroyImmediate(parent.children().back());
    }
    // Reached after a failed read as well as a failed build. With nothing kept, the caller gets
    // false and an unchanged `parent`.
    auto kept = lastGood.find(path);
    if (kept == lastGood.end()) {
        engine::Log::Error(error);
        return false;
    }
    engine::Log::Error(error + " (" + fileName + " refused; the last good layout stays)");
    std::string keptError;
    if (engine::ui::BuildLayout(engine, parent, kept->second, bindings, keptError)) return true;
    engine::Log::Error(keptError);
    return false;
}

}  // namespace screens
