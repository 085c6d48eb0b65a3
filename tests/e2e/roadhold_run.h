/*
 * Writes the given lines to a script in the data folder, starts the program through the shell, and
 * turns its standard output into one JSON value per line. The data folder must already exist; a
 * second run on it overwrites the script and stderr files.
 */
#pragma once
// Runs the real roadhold program headless with a script and collects its reply lines.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

struct Run {
    std::vector<nlohmann::json> replies;
    // Stays -1 when popen fails or the shell does not exit normally; a missing binary gives the
    // shell's 127.
    int exitCode = -1;
    std::string stderrText;
};

// A fresh data folder under the temp dir, removed with the object.
struct TempDir : testsupport::TempFolder {
    TempDir() : TempFolder("roadhold-e2e") {}
};

inline Run RunRoadhold(const std::vector<std::string>& lines, const std::string& dataDir,
                       const std::string& extraArgs = "") {
    Run run;
    std::filesystem::path script = std::filesystem::path(dataDir) / "script.jsonl";
    std::filesystem::path errFile = std::filesystem::path(dataDir) / "stderr.txt";
    {
        // The block closes the stream, so the whole script is on file before the program starts.
        std::ofstream out(script);
        for (const std::string& l : lines) out << l << '\n';
    }
    // extraArgs reaches the shell unquoted, so it can hold several options and callers quote their
    // own paths.
    std::string cmd = std::string(ROADHOLD_BIN) + " --headless --data-dir '" + dataDir + "' --script '" +
                      script.string() + "' " + extraArgs + " 2>'" + errFile.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return run;
    std::string line;
    char buf[65536];
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        // fgets cuts replies longer than the buffer, so pieces are joined until the newline.
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            // With exceptions off, malformed output becomes a discarded value that still counts as
            // a reply.
            run.replies.push_back(nlohmann::json::parse(line, nullptr, false));
            line.clear();
        }
    }
    // pclose waits for the program to end, so the stderr file is complete when read below.
    int status = pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.stderrText.assign(std::istreambuf_iterator<char>(err), {});
    return run;
}

}  // namespace e2e
