// A rewarded video shown through the ad manager of the running game, seen from the telemetry
// server: the ad record when it opens and its update, under the same ad session, when it closes.
#include <gtest/gtest.h>

#include <fstream>

#include "dev_server.h"
#include "roadhold_run.h"

namespace {

using nlohmann::json;

std::vector<json> Received(const interop::DevServer& server, const std::string& event) {
    std::vector<json> found;
    for (const json& record : server.Records())
        if (record.value("kind", "") == "event" && record.value("event", "") == event) found.push_back(record);
    return found;
}

}  // namespace

TEST(AdsInterop, ADoubleBonusVideoSendsItsRecordAndItsSuccessfulClose) {
    if (auto missing = interop::DevServer::MissingPrerequisite()) GTEST_SKIP() << *missing;
    e2e::TempDir dir;
    interop::DevServer server(dir.path / "events.jsonl");
    ASSERT_TRUE(server.Start()) << "dev server did not start";
    const std::filesystem::path settings = dir.path / "settings.json";
    std::ofstream(settings) << json{{"NetMonobehavior.uri", server.Url()}}.dump();

    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"ads","rewarded":true,"watch":"complete","seconds":2})",
            R"({"cmd":"press","button":"UIHomeManager.PressButtonPlay"})",
            R"({"cmd":"until","ui":"UIInGameManager.endGamePanel","active":true,"timeout":400})",
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonVideo"})",
            R"({"cmd":"wait","seconds":3})",
            // The server's records travel over the network thread: give them a moment.
            R"({"cmd":"wait","seconds":1})",
            R"({"cmd":"state"})",
            R"({"cmd":"quit"})",
        },
        dir.path.string(), "--settings '" + settings.string() + "'");
    ASSERT_EQ(run.replies.size(), 9u) << run.stderrText;
    for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();

    std::vector<json> opened = Received(server, "cs_ad_log");
    std::vector<json> closed = Received(server, "cs_update_ad_log");
    ASSERT_FALSE(opened.empty()) << run.stderrText;
    ASSERT_FALSE(closed.empty()) << run.stderrText;
    const json& ad = opened.back()["data"];
    EXPECT_EQ(ad["type"], "RewardedVideo");
    EXPECT_EQ(closed.back()["data"]["sessionId"], ad["sessionId"]);
    EXPECT_EQ(closed.back()["data"]["status"], "Success");
}
