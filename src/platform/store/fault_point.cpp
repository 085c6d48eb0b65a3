/*
 * Journals save writes and can kill the process partway through a chosen batch, as the environment
 * asks. AtFaultPoint needs the Begin call first for each batch, since that call advances the
 * counter which the later phases compare with the kill number. Counter and settings share one
 * static, used without a lock.
 */
#include "platform/store/internal/fault_point.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/write_batch.h"

namespace engine::store_detail {
namespace {

struct Settings {
    int journal = -1;
    long killAt = 0;  // 0: never
    FaultPhase killPhase = FaultPhase::Begin;
    long writes = 0;
};

Settings& Read() {
    static Settings settings = [] {
        Settings s;
        if (const char* path = std::getenv("ROADHOLD_STORE_JOURNAL"))
            s.journal = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (const char* kill = std::getenv("ROADHOLD_STORE_KILL")) {
            char* rest = nullptr;
            // "3:committed" gives killAt 3 and Committed; a missing or unknown phase leaves Begin,
            // and text without a leading number gives 0.
            s.killAt = std::strtol(kill, &rest, 10);
            if (rest && *rest == ':') {
                const char* phase = rest + 1;
                if (std::strcmp(phase, "uncommitted") == 0) s.killPhase = FaultPhase::Uncommitted;
                if (std::strcmp(phase, "committed") == 0) s.killPhase = FaultPhase::Committed;
            }
        }
        return s;
    }();
    return settings;
}

void Journal(int fd, const char* mark, const WriteBatch& batch) {
    // Preference writes and deletions are left out, and for a key stored twice the last text wins.
    nlohmann::json writes = nlohmann::json::object();
    for (const WriteBatch::Write& w : batch.Writes())
        if (w.kind == WriteBatch::Kind::StoreSave) writes[w.key] = nlohmann::json::parse(w.text, nullptr, false);
    if (writes.empty()) return;
    // One write() per line with O_APPEND: a killed process leaves whole lines only.
    std::string line = nlohmann::json{{"mark", mark}, {"pid", ::getpid()}, {"writes", writes}}.dump(
                           -1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       "\n";
    if (::write(fd, line.data(), line.size()) < 0) return;
}

}  // namespace

void AtFaultPoint(FaultPhase phase, const WriteBatch& batch) {
    Settings& s = Read();
    if (s.journal < 0 && s.killAt == 0) return;
    if (phase == FaultPhase::Begin) ++s.writes;
    if (s.journal >= 0 && phase == FaultPhase::Uncommitted) Journal(s.journal, "B", batch);
    // The kill sits between the journal calls: dying at Committed leaves a save's "B" line without
    // its "C", although the commit is done.
    if (s.writes == s.killAt && phase == s.killPhase) ::kill(::getpid(), SIGKILL);
    if (s.journal >= 0 && phase == FaultPhase::Committed) Journal(s.journal, "C", batch);
}

}  // namespace engine::store_detail
