#pragma once
// A driver script for the home screen with named `state` snapshots, and store edits made
// between two runs of the program.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "roadhold_run.h"

namespace home_e2e {

using nlohmann::json;

// The first start of every prepared profile, so the daily calendar counts from a known date.
inline constexpr const char* kFirstDay = "2030-03-10";

class Script {
public:
    Script& Do(json command, bool expectOk = true) {
        lines_.push_back(command.dump());
        expectOk_.push_back(expectOk);
        return *this;
    }
    Script& Clock(const std::string& date) { return Do({{"cmd", "clock"}, {"date", date}}); }
    Script& UntilScene(const std::string& scene, double timeout = 10) {
        return Do({{"cmd", "until"}, {"scene", scene}, {"timeout", timeout}});
    }
    Script& Home() { return UntilScene("MainHome"); }
    Script& Press(const std::string& button) { return Do({{"cmd", "press"}, {"button", button}}); }
    // A press that must find no active button bound to the handler.
    Script& PressMissing(const std::string& button) { return Do({{"cmd", "press"}, {"button", button}}, false); }
    Script& Wait(double seconds) { return Do({{"cmd", "wait"}, {"seconds", seconds}}); }
    Script& State(const std::string& label) {
        labels_[label] = lines_.size();
        return Do({{"cmd", "state"}});
    }

    struct Result {
        std::vector<json> replies;
        std::map<std::string, size_t> labels;
        std::string stderrText;
        bool complete = false;
        const json& operator[](const std::string& label) const {
            static const json kNone;
            auto it = labels.find(label);
            return it == labels.end() || it->second >= replies.size() ? kNone : replies[it->second];
        }
    };

    // Runs the script and a final quit; every reply must be as expected.
    Result Run(const std::string& dataDir) {
        Do({{"cmd", "quit"}});
        e2e::Run run = e2e::RunRoadhold(lines_, dataDir);
        Result result{run.replies, labels_, run.stderrText};
        EXPECT_EQ(run.replies.size(), lines_.size()) << run.stderrText;
        result.complete = run.replies.size() == lines_.size();
        for (size_t i = 0; i < run.replies.size() && i < lines_.size(); ++i)
            EXPECT_EQ(run.replies[i].value("ok", false), expectOk_[i]) << lines_[i] << " -> " << run.replies[i].dump();
        return result;
    }

private:
    std::vector<std::string> lines_;
    std::vector<bool> expectOk_;
    std::map<std::string, size_t> labels_;
};

inline const json& Ui(const json& state, const std::string& field) {
    return state["ui"][field];
}
inline bool Active(const json& state, const std::string& field) {
    return Ui(state, field).value("active", false);
}
inline std::string Text(const json& state, const std::string& field) {
    return Ui(state, field).value("text", "?");
}
inline const json& Profile(const json& state) {
    return state["store"]["key_user_data"];
}
inline int Gold(const json& state) {
    return Profile(state).value("gold", -1);
}

// Changes the records of `dataDir` in place while the program is not running.
inline bool EditStore(const std::string& dataDir, const std::string& key, const std::function<void(json&)>& edit) {
    engine::Database db;
    engine::Status opened = db.Open(dataDir);
    EXPECT_TRUE(opened.ok) << opened.error;
    if (!opened.ok) return false;
    engine::SaveStore saves(db);
    engine::LoadResult record = saves.Load(key);
    EXPECT_TRUE(record.status.ok) << record.status.error;
    if (!record.status.ok) return false;
    edit(record.value);
    engine::Status stored = saves.Store(key, record.value);
    EXPECT_TRUE(stored.ok) << stored.error;
    db.Close();
    return stored.ok;
}

// A data folder whose profile was built by a first run on kFirstDay and then edited.
inline bool PrepareProfile(const std::string& dataDir, const std::function<void(json&)>& edit) {
    Script first;
    first.Clock(kFirstDay).Home();
    if (!first.Run(dataDir).complete) return false;
    return EditStore(dataDir, "key_user_data", edit);
}

}  // namespace home_e2e
