#include "app/balance.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>

#include <sys/wait.h>

#include "platform/device/device.h"

namespace app {
namespace {

constexpr double kRates[] = {1, 2, 3, 4, 6};  // [Units: taps per s]
constexpr int kDefaultLevels = 20;
constexpr size_t kAtOnce = 5;  // runs side by side

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

BalanceRun ReadBalanceRun(std::istream& in) {
    BalanceRun run;
    std::string line;
    while (std::getline(in, line)) {
        int level = 0;
        int gold = 0;
        if (std::sscanf(line.c_str(), "level %d:", &level) == 1) {
            const bool win = line.find(", win,") != std::string::npos;
            const size_t at = line.find(", gold ");
            if (at != std::string::npos && std::sscanf(line.c_str() + at, ", gold %d", &gold) == 1) run.gold = gold;
            run.levelReached = std::max(run.levelReached, level);
            if (win) {
                ++run.levelsWon;
            } else if (run.firstDefeat == 0) {
                run.firstDefeat = level;
            }
        }
    }
    return run;
}

std::string BalanceSvg(const std::vector<BalanceRun>& runs) {
    constexpr double kW = 640, kH = 400, kLeft = 60, kRight = 20, kTop = 30, kBottom = 50;
    double maxRate = 1, maxLevel = 5;
    for (const BalanceRun& r : runs) {
        maxRate = std::max(maxRate, r.tapRate);
        maxLevel = std::max(maxLevel, static_cast<double>(r.levelReached));
    }
    auto x = [&](double rate) { return kLeft + rate / maxRate * (kW - kLeft - kRight); };
    auto y = [&](double level) { return kH - kBottom - level / maxLevel * (kH - kTop - kBottom); };
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\"" << kH
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kW / 2
        << "\" y=\"18\" text-anchor=\"middle\" font-size=\"14\">Level reached against tap rate</text>\n"
        << "<line x1=\"" << kLeft << "\" y1=\"" << y(0) << "\" x2=\"" << kW - kRight << "\" y2=\"" << y(0)
        << "\" stroke=\"black\"/>\n"
        << "<line x1=\"" << kLeft << "\" y1=\"" << y(0) << "\" x2=\"" << kLeft << "\" y2=\"" << kTop
        << "\" stroke=\"black\"/>\n"
        << "<text x=\"" << kW / 2 << "\" y=\"" << kH - 10 << "\" text-anchor=\"middle\">taps per second</text>\n"
        << "<text x=\"15\" y=\"" << kH / 2 << "\" transform=\"rotate(-90 15 " << kH / 2
        << ")\" text-anchor=\"middle\">level reached</text>\n";
    for (double rate : kRates)
        svg << "<text x=\"" << x(rate) << "\" y=\"" << y(0) + 16 << "\" text-anchor=\"middle\">" << Format(rate)
            << "</text>\n";
    const int step = maxLevel > 20 ? 10 : 5;
    for (int level = 0; level <= static_cast<int>(maxLevel); level += step)
        svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << y(level) + 4 << "\" text-anchor=\"end\">" << level
            << "</text>\n"
            << "<line x1=\"" << kLeft << "\" y1=\"" << y(level) << "\" x2=\"" << kW - kRight << "\" y2=\"" << y(level)
            << "\" stroke=\"#ddd\"/>\n";
    for (bool videos : {false, true}) {
        const char* colour = videos ? "#d0602a" : "#2a6fd0";
        svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\" points=\"";
        for (const BalanceRun& r : runs)
            if (r.videos == videos) svg << x(r.tapRate) << "," << y(r.levelReached) << " ";
        svg << "\"/>\n";
        for (const BalanceRun& r : runs)
            if (r.videos == videos)
                svg << "<circle r=\"4\" fill=\"" << colour << "\" cx=\"" << x(r.tapRate) << "\" cy=\""
                    << y(r.levelReached) << "\"/>\n";
        const double ly = kTop + (videos ? 34 : 16);
        svg << "<rect x=\"" << kLeft + 12 << "\" y=\"" << ly - 9 << "\" width=\"12\" height=\"4\" fill=\"" << colour
            << "\"/>"
            << "<text x=\"" << kLeft + 30 << "\" y=\"" << ly - 3 << "\">" << (videos ? "videos on" : "videos off")
            << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

int RunBalance(const std::string& self, const ProgramOptions& options, std::ostream& out) {
    const int levels = options.levels > 0 ? options.levels : kDefaultLevels;
    std::vector<BalanceRun> runs;
    for (bool videos : {false, true})
        for (double rate : kRates) runs.push_back({.tapRate = rate, .videos = videos});

    // Each run gets a fresh profile in its own folder.
    std::random_device rd;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("roadhold-balance-" + std::to_string(rd()) + std::to_string(rd()));
    for (size_t first = 0; first < runs.size(); first += kAtOnce) {
        std::vector<FILE*> pipes;
        for (size_t i = first; i < std::min(runs.size(), first + kAtOnce); ++i) {
            const std::filesystem::path dir = scratch / std::to_string(i);
            std::filesystem::create_directories(dir);
            std::string cmd = Quote(self) + " --headless --autoplay --levels " + std::to_string(levels) +
                              " --tap-rate " + Format(runs[i].tapRate) + (runs[i].videos ? "" : " --no-videos") +
                              " --seed " + std::to_string(options.seed) + " --data-dir " + Quote(dir.string());
            if (!options.contentDir.empty()) cmd += " --content " + Quote(options.contentDir);
            if (!options.settingsFile.empty()) cmd += " --settings " + Quote(options.settingsFile);
            pipes.push_back(popen((cmd + " 2>/dev/null").c_str(), "r"));
        }
        for (size_t k = 0; k < pipes.size(); ++k) {
            if (!pipes[k]) continue;
            std::string text;
            char buf[4096];
            size_t n = 0;
            while ((n = fread(buf, 1, sizeof buf, pipes[k])) > 0) text.append(buf, n);
            const int status = pclose(pipes[k]);
            std::istringstream in(text);
            BalanceRun parsed = ReadBalanceRun(in);
            // A run that stalled or crashed says so in its exit status.
            parsed.complete = WIFEXITED(status) && WEXITSTATUS(status) == 0 && parsed.levelReached > 0;
            parsed.tapRate = runs[first + k].tapRate;
            parsed.videos = runs[first + k].videos;
            runs[first + k] = parsed;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    char line[160];
    out << "rate  videos  first defeat  levels won  gold at the end\n";
    bool allComplete = true;
    for (const BalanceRun& r : runs) {
        const std::string defeat = r.firstDefeat > 0 ? std::to_string(r.firstDefeat) : "none";
        std::snprintf(line, sizeof line, "%4s  %-6s  %12s  %10d  %15d%s\n", Format(r.tapRate).c_str(),
                      r.videos ? "on" : "off", defeat.c_str(), r.levelsWon, r.gold, r.complete ? "" : "  (run failed)");
        out << line;
        allComplete = allComplete && r.complete;
    }
    const std::filesystem::path folder = engine::Device::DataFolderFor(options.dataDir);
    std::filesystem::create_directories(folder, ec);
    std::ofstream svg(folder / "balance.svg");
    svg << BalanceSvg(runs);
    out << "plot: " << (folder / "balance.svg").string() << (svg ? "" : " (not written)") << "\n";
    return allComplete && svg ? 0 : 1;
}

}  // namespace app
