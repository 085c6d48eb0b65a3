// The game's own cost per frame on this machine, natively: the same ticks the browser page times
// with roadhold_bench_ticks (Level_1, a steady crowd, both supports firing, nothing drawn), for
// figures.js to put wasm beside native. Prints the ticks' times [Units: ms] as one JSON array.
// Usage: tick_figure [ZOMBIES [FRAMES]]
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/program.h"
#include "app/steady_wave.h"
#include "nlohmann/json.hpp"
#include "platform/anim/internal/animation_system.h"
#include "platform/core/engine.h"
#include "scenes/art.h"

int main(int argc, char** argv) {
    const int zombies = argc > 1 ? std::atoi(argv[1]) : 100;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-ticks-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    app::ProgramOptions options;
    options.dataDir = folder.string();
    // The page's screen, so the interface lays out as it does there.
    options.screenWidth = 390;
    options.screenHeight = 844;
    int status = 0;
    {
        app::Program program(options);
        std::string error;
        if (!program.Init(error)) {
            std::cerr << "tick_figure: " << error << "\n";
            status = 1;
        } else {
            // As on the page, where the art is installed though these ticks draw nothing.
            scenes::InstallArt(program.engine());
            // The page has drawn before it times its ticks, so its animators write their bones
            // every frame from then on; the same here, or native would skip the poses.
            engine::Engine& e = program.engine();
            for (int i = 0; i < 600 && e.activeScene() != "MainHome"; ++i) e.Tick(1.0f / 60.0f);
            if (auto* animation = e.GetSystem<engine::AnimationSystem>()) animation->ReadPoses();
            const auto times = app::TimeSteadyTicks(program.engine(), zombies, frames);
            if (times.empty()) {
                std::cerr << "tick_figure: the level could not be set up\n";
                status = 1;
            } else {
                std::cout << nlohmann::json(times).dump() << "\n";
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
