// roadhold: the game in a window, or headless for tests, tools and the demo bot.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <regex>

#include "app/balance.h"
#include "app/program.h"
#include "app/state.h"
#include "platform/core/log.h"

namespace {

// A variable that is set but empty counts as no display; one non-empty variable of the two is
// enough.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// This program's own file, for the balance runs it starts.
std::string SelfPath(const char* argv0) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a system without this link
    // falls back to argv[0].
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

}  // namespace

// Reads the options, settles those that affect each other, then hands them to the program. The
// exit code is 2 for a malformed screen size, 1 when the game cannot start, and otherwise whatever
// the chosen run returns.
int main(int argc, char** argv) {
    app::ProgramOptions o;
    std::string screen;
    CLI::App cli{"roadhold: hold the end of the road"};
    cli.add_flag("--headless", o.headless, "no window and no audio device; fixed 1/60 s frames");
    cli.add_flag("--autoplay", o.autoplay, "the demo bot plays the campaign");
    cli.add_option("--levels", o.levels, "levels the demo bot plays (0: all)")->check(CLI::NonNegativeNumber);
    cli.add_option("--to-level", o.toLevel, "the demo bot stops once this level is won (0: the end)")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--idle", o.idle, "the demo bot only presses what it must (no taps, support, shop or videos)");
    cli.add_option("--tap-rate", o.tapRate, "the demo bot's taps per second on zombies")->check(CLI::Range(0.0, 30.0));
    bool noVideos = false;
    std::string videos;
    cli.add_option("--videos", videos,
                   "rewarded videos the demo bot takes: none, some (double bonus, +1000 after a defeat) or all")
        ->check(CLI::IsMember({"none", "some", "all"}));
    cli.add_flag("--no-videos", noVideos, "the same as --videos none");
    cli.add_flag("--balance", o.balance,
                 "plays the campaign at several tap rates and video choices over several seeds, prints the table, "
                 "writes balance.json and balance.svg");
    cli.add_option("--seeds", o.seeds, "balance: seeds 0 to N-1 (default 6)")->check(CLI::PositiveNumber);
    cli.add_option("--jobs", o.jobs, "balance: runs at once (default: one per core)")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", o.dataDir, "folder of the saved progress");
    cli.add_option("--settings", o.settingsFile, "a settings file over content/settings.json");
    cli.add_option("--content", o.contentDir, "folder of the authored tables");
    cli.add_option("--seed", o.seed, "seed of the random source");
    cli.add_option("--screen", screen, "screen size WxH in pixels");
    cli.add_option("--script", o.script, "automation commands, one JSON line each ('-': standard input)");
    cli.add_option("--screenshot", o.screenshot, "PNG of the frame after the script");
    cli.add_option("--record-audio", o.recordAudio, "WAV of the game's sound mix, headless; prints its peak");
    cli.add_flag("--verbose", o.verbose, "every log line on the terminal (else warnings and errors only)");
    // This macro returns from main itself on a parse error or a help request, so the code below
    // sees only options that passed their checks.
    CLI11_PARSE(cli, argc, argv);
    // The result is dereferenced without a test because IsMember has already limited the name to
    // three values. An empty string means the option was not given and keeps the default.
    if (!videos.empty()) o.videos = *app::VideosOfName(videos);
    // Applied after --videos, so --no-videos wins when both are given.
    if (noVideos) o.videos = app::Videos::None;
    // A balance run leaves here, before the screen size is parsed, a terminal sink is added or a
    // Program is built in this process.
    if (o.balance) {
        o.headless = true;
        return app::RunBalance(SelfPath(argv[0]), o, std::cout);
    }

    if (!screen.empty()) {
        std::smatch m;
        // regex_match must cover the whole text, so 540x960 passes and 540x960px does not. Two to
        // five digits keep each number at 99999 or less, which std::stoi can hold.
        if (!std::regex_match(screen, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            std::cerr << "roadhold: --screen must look like 1080x1920\n";
            return 2;
        }
        o.screenWidth = std::stoi(m[1]);
        o.screenHeight = std::stoi(m[2]);
        o.screenGiven = true;
    }
    // A script is left out of this fallback: it runs without a window anyway, and switching to the
    // bot would be wrong for it.
    if (!o.headless && !HasDisplay() && o.script.empty()) {
        std::cout << "roadhold: no display found; running the headless demo bot\n";
        o.headless = true;
        o.autoplay = true;
    }
    // This comes after the fallback above, so a run that has just become headless keeps the
    // 1080x1920 default and only a windowed one shrinks to 540x960. The flag is needed because a
    // size equal to the default may have been asked for.
    if (!o.headless && !o.screenGiven) {
        o.screenWidth = 540;
        o.screenHeight = 960;
    }
    // The whole log goes to roadhold.log in the data folder; the terminal gets what needs a look.
    // The telemetry client traces every record it sends or receives as colour-tagged warnings;
    // that traffic (and playing offline) is normal, so it stays in the file unless asked for.
    if (o.verbose) {
        engine::AddTerminalSink(engine::LogLevel::Info);
    } else {
        // Searching backwards from position 0 can match only at the start, which makes rfind a
        // prefix test.
        engine::AddTerminalSink(engine::LogLevel::Warning,
                                [](std::string_view text) { return text.rfind("<color=", 0) == 0; });
    }
    // Must be set before the next statement, because the program takes its own copy of the
    // options.
    o.captureLog = !o.script.empty();

    app::Program program(o);
    std::string error;
    if (!program.Init(error)) {
        std::cerr << "roadhold: " << error << "\n";
        return 1;
    }
    return program.Run();
}
