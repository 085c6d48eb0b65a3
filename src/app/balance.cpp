/*
 * Measures how hard the game is by running the program at self as headless autoplay children, one
 * per tap rate, video choice and seed. RunBalance builds the list of runs and lets a pool of
 * threads work through it; ReadBalanceRun turns each child's printed level lines into one
 * BalanceRun. Once the threads are joined, BalanceRows reduces the runs to medians per rate and
 * video choice, and those rows feed a text table, a JSON file and an SVG chart. A value that never
 * occurred travels as an empty optional and comes out as "none", null or a point in the chart's
 * top band.
 */
#include "app/balance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>

#include <sys/wait.h>

#include "platform/device/device.h"

namespace app {
namespace {

// Keep these rising and within 1 to 6: BalanceSvg fixes its horizontal axis to that span and joins
// its points in this order. Each rate multiplies the work, since 5 rates, 3 video choices and 6
// seeds already make 90 runs.
constexpr double kRates[] = {1, 2, 3, 4, 6};  // [Units: taps per s]
constexpr Videos kVideos[] = {Videos::None, Videos::Some, Videos::All};
constexpr int kDefaultLevels = 40;
constexpr int kDefaultSeeds = 6;

// Wraps a text in single quotes for the shell that popen starts, so spaces and dollar signs in
// paths stay literal. A quote inside closes the string, adds an escaped quote and reopens it: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Six significant digits without trailing zeros, so 2.0 gives "2" and 81.3 gives "81.3". The same
// text serves the child's command line, the table and the chart labels.
std::string Format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Missing values count as beyond every level played, so a median lands on one only when at least
// half the seeds met it.
std::optional<double> Median(std::vector<std::optional<double>> values) {
    if (values.empty()) return std::nullopt;
    // Infinity sorts after every real level and survives the averaging below. {3, 5, none} gives
    // 5, but {3, 5, none, none} averages 5 with infinity and gives none, so with six seeds four
    // must have a value.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<double> v;
    for (const std::optional<double>& x : values) v.push_back(x.value_or(kNever));
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double m = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    if (std::isinf(m)) return std::nullopt;
    return m;
}

// BalanceRun marks "did not happen" with 0; this turns the mark into an empty value, so Median
// does not take it for a very early level.
std::optional<double> Nonzero(int v) {
    return v > 0 ? std::optional<double>(v) : std::nullopt;
}

double Round1(double v) {
    return std::round(v * 10) / 10;
}

// Whole results are stored as integers so the JSON reads 12 and not 12.0: 12.04 rounds to 12.0 and
// becomes 12, while 12.25 becomes 12.3.
nlohmann::ordered_json Number(std::optional<double> v) {
    if (!v) return nullptr;
    const double r = Round1(*v);
    if (r == std::floor(r)) return static_cast<int64_t>(r);
    return r;
}

std::string Cell(std::optional<double> v) {
    return v ? Format(Round1(*v)) : std::string("none");
}

struct Child {
    std::string text;
    // The wait status from pclose, to be read with WIFEXITED and WEXITSTATUS, not a plain exit
    // code. It stays -1 when the pipe could not be opened.
    int status = -1;
};

// Blocks the calling thread until the command ends. Output is read to its end before pclose,
// because closing the pipe earlier would cut the child's report short.
Child RunChild(const std::string& cmd) {
    Child child;
    FILE* pipe = popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!pipe) return child;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) child.text.append(buf, n);
    child.status = pclose(pipe);
    return child;
}

}  // namespace

// Expects the level lines in the order they were played, since defeats are counted across lines.
// Lines that do not start with "level" and a number are skipped, and a line without ", win,"
// counts as a defeat.
BalanceRun ReadBalanceRun(std::istream& in) {
    BalanceRun run;
    std::string line;
    int defeatsInARow = 0;
    while (std::getline(in, line)) {
        int level = 0;
        if (std::sscanf(line.c_str(), "level %d:", &level) != 1) continue;
        const bool win = line.find(", win,") != std::string::npos;
        double seconds = 0;
        int videos = 0;
        // "..., gold G (+D), 81.3 s, cannon C, air A, videos V, locked L"
        if (const size_t at = line.find(" s, cannon "); at != std::string::npos) {
            // Searches backwards from " s, cannon " for the comma before the seconds, as earlier
            // fields have commas too. In the sample line this leaves ", 81.3 s", from which 81.3
            // is read.
            const size_t start = line.rfind(", ", at);
            if (start != std::string::npos) std::sscanf(line.c_str() + start, ", %lf s", &seconds);
        }
        if (const size_t at = line.find(", videos "); at != std::string::npos)
            std::sscanf(line.c_str() + at, ", videos %d", &videos);
        // Taken before the wall check, so it covers the whole run; RunBalance uses it to tell a
        // child that reported levels from one that printed none.
        run.levelReached = std::max(run.levelReached, level);
        if (run.wall > 0) continue;  // what came after the wall is not part of the curve
        // The defeat that completes the wall still adds its time and videos, because run.wall is
        // set only further down.
        run.seconds += seconds;
        run.videosWatched += videos;
        if (win) {
            ++run.levelsWon;
            defeatsInARow = 0;
        } else {
            if (run.firstDefeat == 0) run.firstDefeat = level;
            // Only an unbroken series counts, as a win resets the counter. The wall is the level
            // of the defeat that completes the series.
            if (++defeatsInARow >= kDefeatsForAWall) run.wall = level;
        }
    }
    return run;
}

std::vector<BalanceRow> BalanceRows(const std::vector<BalanceRun>& runs) {
    std::vector<BalanceRow> rows;
    for (double rate : kRates) {
        for (Videos videos : kVideos) {
            BalanceRow row;
            row.tapRate = rate;
            row.videos = videos;
            std::vector<std::optional<double>> first, wall, minutes, watched, won;
            for (const BalanceRun& r : runs) {
                // Comparing doubles exactly works because RunBalance copies each run's rate from
                // kRates instead of parsing it back from text.
                if (r.tapRate != rate || r.videos != videos) continue;
                // Failed runs are counted but kept out of the medians, where a crash would
                // otherwise look like a run that met no wall.
                if (!r.complete) {
                    ++row.failedRuns;
                    continue;
                }
                first.push_back(Nonzero(r.firstDefeat));
                wall.push_back(Nonzero(r.wall));
                // Without a wall the run's time only shows how long the allowed levels took, so it
                // counts as never reached.
                minutes.push_back(r.wall > 0 ? std::optional<double>(r.seconds / 60) : std::nullopt);
                watched.push_back(r.videosWatched);
                won.push_back(r.levelsWon);
            }
            // A combination nobody ran gets no row, but one whose runs all failed does, so that
            // RunBalance can see the failures in its rows.
            if (first.empty() && row.failedRuns == 0) continue;
            row.firstDefeat = Median(first);
            row.wall = Median(wall);
            row.minutes = Median(minutes);
            row.videosWatched = Median(watched).value_or(0);
            row.levelsWon = Median(won).value_or(0);
            rows.push_back(row);
        }
    }
    return rows;
}

std::string BalanceTable(const std::vector<BalanceRow>& rows, int seeds, int levels) {
    std::ostringstream out;
    out << "medians over " << seeds << (seeds == 1 ? " seed" : " seeds") << ", up to " << levels
        << " levels; a wall is " << kDefeatsForAWall << " defeats in a row on one level\n";
    out << "rate  videos  first defeat  wall  minutes  videos watched  levels won\n";
    char line[200];
    for (const BalanceRow& r : rows) {
        // The field widths repeat those of the header line above; change both together or the
        // columns drift apart.
        std::snprintf(line, sizeof line, "%4s  %-6s  %12s  %4s  %7s  %14s  %10s", Format(r.tapRate).c_str(),
                      VideosName(r.videos), Cell(r.firstDefeat).c_str(), Cell(r.wall).c_str(), Cell(r.minutes).c_str(),
                      Format(Round1(r.videosWatched)).c_str(), Format(Round1(r.levelsWon)).c_str());
        out << line;
        if (r.failedRuns > 0) out << "  (" << r.failedRuns << " runs failed)";
        out << "\n";
    }
    return out.str();
}

// The ordered JSON type keeps the keys as inserted, and the outer array is put together by hand so
// that each row takes one line. Wins and failed runs appear only in the table.
std::string BalanceJson(const std::vector<BalanceRow>& rows) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const BalanceRow& r : rows) {
        nlohmann::ordered_json o;
        o["rate"] = Number(r.tapRate);
        o["videos"] = VideosName(r.videos);
        o["firstDefeat"] = Number(r.firstDefeat);
        o["wall"] = Number(r.wall);
        o["minutes"] = Number(r.minutes);
        o["videosWatched"] = Number(r.videosWatched);
        all.push_back(std::move(o));
    }
    std::string text = "[\n";
    for (size_t i = 0; i < all.size(); ++i) text += "  " + all[i].dump() + (i + 1 < all.size() ? ",\n" : "\n");
    return text + "]\n";
}

std::string BalanceSvg(const std::vector<BalanceRow>& rows, int levels) {
    constexpr double kW = 720, kPanelH = 300, kLeft = 70, kRight = 150, kTop = 40, kGap = 70;
    constexpr double kRateMin = 1, kRateMax = 6;
    // Indexed by the numeric value of Videos, so another choice needs another colour here.
    const char* colours[] = {"#2a6fd0", "#2a9d4a", "#d0602a"};
    // Starting at 10 keeps the scale above zero even when no row has minutes, as y divides by it.
    double maxMinutes = 10;
    for (const BalanceRow& r : rows)
        if (r.minutes) maxMinutes = std::max(maxMinutes, *r.minutes);
    // Rounds up to a multiple of 20 so the five tick steps are whole numbers: 47 becomes 60, with
    // a tick every 12 minutes.
    maxMinutes = std::ceil(maxMinutes / 20) * 20;
    const double plotW = kW - kLeft - kRight;
    const double plotH = kPanelH - 40;  // the top band holds the values that never came
    // Spreads the rates over 500 pixels, so rate 3 lies 200 right of the axis. The last term sets
    // the video choices 5 pixels apart, so that equal values do not hide each other.
    auto x = [&](double rate, Videos v) {
        return kLeft + (rate - kRateMin) / (kRateMax - kRateMin) * plotW + (static_cast<int>(v) - 1) * 5.0;
    };
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kW << "\" height=\""
        << kTop + 2 * kPanelH + kGap + 20 << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">"
        << "The curve against tap rate (medians, up to " << levels << " levels)</text>\n";
    // One panel: y of a value, the band on top for "none", axes, ticks and one line per choice.
    auto panel = [&](double top, const std::string& title, double maxValue, double step,
                     auto value /* row -> optional<double> */, bool dashed, auto second /* optional */) {
        const double bottom = top + kPanelH;
        // SVG counts y downwards, hence the subtraction. With a maximum of 40, level 10 lies 65 of
        // the 260 pixels above the bottom.
        auto y = [&](double v) { return bottom - v / maxValue * plotH; };
        const double noneY = top + 14;
        svg << "<text x=\"" << kLeft << "\" y=\"" << top - 8 << "\" font-size=\"13\">" << title << "</text>\n";
        svg << "<rect x=\"" << kLeft << "\" y=\"" << top << "\" width=\"" << plotW
            << "\" height=\"28\" fill=\"#f3f3f3\"/>\n"
            << "<text x=\"" << kLeft - 6 << "\" y=\"" << noneY + 4 << "\" text-anchor=\"end\">none</text>\n";
        // The small tolerance keeps the topmost tick when repeated adding of the step lands just
        // above maxValue.
        for (double v = 0; v <= maxValue + 1e-9; v += step)
            svg << "<line x1=\"" << kLeft << "\" y1=\"" << y(v) << "\" x2=\"" << kLeft + plotW << "\" y2=\"" << y(v)
                << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 6 << "\" y=\"" << y(v) + 4 << "\" text-anchor=\"end\">"
                << Format(v) << "</text>\n";
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << kLeft + plotW << "\" y2=\"" << bottom
            << "\" stroke=\"black\"/>\n<line x1=\"" << kLeft << "\" y1=\"" << bottom << "\" x2=\"" << kLeft
            << "\" y2=\"" << top << "\" stroke=\"black\"/>\n";
        for (double rate : kRates)
            svg << "<text x=\"" << x(rate, Videos::Some) << "\" y=\"" << bottom + 16 << "\" text-anchor=\"middle\">"
                << Format(rate) << "</text>\n";
        svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << bottom + 34
            << "\" text-anchor=\"middle\">taps per second</text>\n";
        // Draws one series as a polyline with circles on top, hollow when dashed. The function
        // passed as of picks the value from a row; a missing one is placed in the "none" band
        // instead of breaking the line. Points are joined in row order, so rows must come by
        // rising rate, as BalanceRows delivers them.
        auto line = [&](auto of, Videos v, const char* colour, bool dash) {
            svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\""
                << (dash ? " stroke-dasharray=\"6 4\"" : "") << " points=\"";
            for (const BalanceRow& r : rows)
                if (r.videos == v) {
                    const std::optional<double> val = of(r);
                    svg << x(r.tapRate, v) << "," << (val ? y(*val) : noneY) << " ";
                }
            svg << "\"/>\n";
            for (const BalanceRow& r : rows)
                if (r.videos == v) {
                    const std::optional<double> val = of(r);
                    svg << "<circle r=\"4\" cx=\"" << x(r.tapRate, v) << "\" cy=\"" << (val ? y(*val) : noneY) << "\" "
                        << (dash ? "fill=\"white\" stroke-width=\"2\" stroke=\"" : "fill=\"") << colour << "\"/>\n";
                }
        };
        for (Videos v : kVideos) {
            const char* colour = colours[static_cast<int>(v)];
            line(value, v, colour, dashed);
            // Hands the line drawer to the caller, so a panel can add a further series on the same
            // scale; the minutes panel passes a function that does nothing.
            second(line, v, colour);
        }
    };
    const double levelStep = levels > 20 ? 5 : levels > 8 ? 2 : 1;
    panel(
        kTop + 10, "Level: wall (solid, 3 defeats in a row) and first defeat (dashed)", levels, levelStep,
        [](const BalanceRow& r) { return r.wall; }, false,
        [](auto& line, Videos v, const char* colour) {
            line([](const BalanceRow& r) { return r.firstDefeat; }, v, colour, true);
        });
    panel(
        kTop + kPanelH + kGap, "Minutes of battle to the wall", maxMinutes, maxMinutes / 5,
        [](const BalanceRow& r) { return r.minutes; }, false, [](auto&, Videos, const char*) {});
    // The legend, right of the panels.
    const double lx = kLeft + plotW + 20;
    for (Videos v : kVideos) {
        const double ly = kTop + 30 + static_cast<int>(v) * 20;
        svg << "<rect x=\"" << lx << "\" y=\"" << ly - 6 << "\" width=\"16\" height=\"4\" fill=\""
            << colours[static_cast<int>(v)] << "\"/><text x=\"" << lx + 22 << "\" y=\"" << ly << "\">videos "
            << VideosName(v) << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

int RunBalance(const std::string& self, const ProgramOptions& options, std::ostream& out) {
    const int levels = options.levels > 0 ? options.levels : kDefaultLevels;
    const int seeds = options.seeds > 0 ? options.seeds : kDefaultSeeds;
    std::vector<BalanceRun> runs;
    for (int seed = 0; seed < seeds; ++seed)
        for (double rate : kRates)
            for (Videos videos : kVideos)
                runs.push_back({.tapRate = rate, .videos = videos, .seed = static_cast<uint64_t>(seed)});
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t atOnce = std::min(runs.size(), static_cast<size_t>(options.jobs > 0 ? options.jobs : cores));

    // Each run gets a fresh profile in its own folder.
    std::random_device rd;
    // The random name keeps two sweeps running at the same time out of each other's profiles.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("roadhold-balance-" + std::to_string(rd()) + std::to_string(rd()));
    // Hands out run indexes: each worker takes the next one until none are left. No lock is
    // needed, because each index goes to one worker, which writes only that element, and the
    // vector does not change size while the threads run.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < runs.size(); i = next++) {
            BalanceRun& run = runs[i];
            const std::filesystem::path dir = scratch / std::to_string(i);
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            std::string cmd = Quote(self) + " --headless --autoplay --to-level " + std::to_string(levels) +
                              " --tap-rate " + Format(run.tapRate) + " --videos " + VideosName(run.videos) +
                              " --seed " + std::to_string(run.seed) + " --data-dir " + Quote(dir.string());
            if (!options.contentDir.empty()) cmd += " --content " + Quote(options.contentDir);
            if (!options.settingsFile.empty()) cmd += " --settings " + Quote(options.settingsFile);
            const Child child = RunChild(cmd);
            std::istringstream in(child.text);
            BalanceRun parsed = ReadBalanceRun(in);
            // A run that stalled or crashed says so in its exit status.
            parsed.complete = WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0 && parsed.levelReached > 0;
            // The child's text does not supply these three, so they are copied over before parsed
            // replaces the run; BalanceRows groups by the first two.
            parsed.tapRate = run.tapRate;
            parsed.videos = run.videos;
            parsed.seed = run.seed;
            run = parsed;
        }
    };
    std::vector<std::thread> pool;
    for (size_t k = 0; k < atOnce; ++k) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    std::error_code ec;
    // The error code overload keeps a failed clean-up from throwing and losing the finished
    // results.
    std::filesystem::remove_all(scratch, ec);

    const std::vector<BalanceRow> rows = BalanceRows(runs);
    bool allComplete = true;
    for (const BalanceRow& r : rows) allComplete = allComplete && r.failedRuns == 0;
    // The table first, and flushed: it must reach the terminal even if a file below cannot be written.
    out << BalanceTable(rows, seeds, levels) << "(" << runs.size() << " runs, " << atOnce << " at once)" << std::endl;

    const std::filesystem::path folder =
        options.dataDir.empty() ? engine::DefaultDataFolder() : std::filesystem::path(options.dataDir);
    // A failure here is not checked by itself; it shows when the files below cannot be opened.
    std::filesystem::create_directories(folder, ec);
    bool written = true;
    for (const auto& [name, text] : {std::pair<const char*, std::string>{"balance.json", BalanceJson(rows)},
                                     std::pair<const char*, std::string>{"balance.svg", BalanceSvg(rows, levels)}}) {
        std::ofstream file(folder / name);
        file << text;
        // Closing flushes the buffer, so an error such as a full disk is already in the stream
        // state when it is tested next.
        file.close();
        out << name << ": " << (folder / name).string() << (file ? "" : " (not written)") << "\n";
        written = written && file.good();
    }
    out << std::flush;
    // Zero requires that every run completed and both files were written; the table is printed in
    // either case.
    return allComplete && written ? 0 : 1;
}

}  // namespace app
