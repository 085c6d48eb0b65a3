// A store that cannot be written: the player is told once that progress cannot be saved, and a
// refused purchase is never shown as a lack of gold.
#include <cstdio>
#include <cstdlib>

#include "home_script.h"

namespace {

using namespace home_e2e;

// The program with its data folder mounted read-only in a namespace of its own (root cannot be
// kept out of a folder by its permissions).
std::vector<json> RunReadOnly(const std::filesystem::path& data, const std::filesystem::path& work,
                              const std::vector<std::string>& lines) {
    const std::filesystem::path script = work / "script.jsonl";
    {
        std::ofstream out(script);
        for (const std::string& l : lines) out << l << '\n';
    }
    const std::string d = data.string();
    const std::string cmd = "unshare -rm sh -c \"mount --bind -o ro '" + d + "' '" + d + "' && exec " + ROADHOLD_BIN +
                            " --headless --data-dir '" + d + "' --script '" + script.string() + "'\" 2>'" +
                            (work / "stderr.txt").string() + "'";
    std::vector<json> replies;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return replies;
    char buf[1 << 16];
    std::string line;
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.back() != '\n') continue;
        line.pop_back();
        replies.push_back(json::parse(line, nullptr, false));
        line.clear();
    }
    pclose(p);
    return replies;
}

TEST(UnsavedNotice, AStoreThatCannotBeWrittenIsToldOnceAndNeverAsMissingGold) {
    if (std::system("unshare -rm sh -c 'mount --bind -o ro /tmp /tmp' 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespaces here to make a folder read-only";
    e2e::TempDir data, work;
    ASSERT_TRUE(PrepareProfile(data.path.string(), [](json& p) { p["gold"] = 3200; }));
    const std::vector<std::string> lines = {
        R"({"cmd":"until","scene":"MainHome","timeout":10})",
        R"({"cmd":"press","button":"UIHomeManager.PressButtonEquip"})",
        R"({"cmd":"press","button":"UIEquipManager.PressButtonUpgrade"})",
        R"({"cmd":"frames","count":2})",
        R"({"cmd":"state"})",
        R"({"cmd":"wait","seconds":2})",
        R"({"cmd":"press","button":"UIEquipManager.PressButtonNext"})",
        R"({"cmd":"press","button":"UIEquipManager.PressButtonBuy"})",
        R"({"cmd":"frames","count":2})",
        R"({"cmd":"state"})",
        R"({"cmd":"quit"})",
    };
    const std::vector<json> r = RunReadOnly(data.path, work.path, lines);
    ASSERT_EQ(r.size(), lines.size());
    for (size_t i = 0; i < r.size(); ++i) EXPECT_TRUE(r[i].value("ok", false)) << lines[i] << " -> " << r[i].dump();

    const json& refused = r[4];
    EXPECT_EQ(refused["toast"]["text"], "Progress cannot be saved");
    EXPECT_EQ(refused["toast"]["alpha"], 1.0);
    EXPECT_EQ(Gold(refused), 3200);
    EXPECT_EQ(Text(refused, "UIEquipManager.tGunName"), "Ak-47   Lv.1");

    // The second refusal: no new notice, and not a lack of gold either.
    const json& again = r[9];
    EXPECT_EQ(again["toast"]["text"], "Progress cannot be saved");
    EXPECT_EQ(again["toast"]["alpha"], 0.0);
    EXPECT_EQ(Gold(again), 3200);
    EXPECT_TRUE(Active(again, "UIEquipManager.bBuy"));
}

// A shared-memory file that is a folder leaves the store readable but not writable: the player
// sees the saved profile and is told at once, before any save has failed, and the log says why.
TEST(UnsavedNotice, AStoreLeftReadOnlyByItsFilesSaysSoAtOnce) {
    e2e::TempDir data;
    ASSERT_TRUE(PrepareProfile(data.path.string(), [](json& p) { p["gold"] = 4100; }));
    std::filesystem::create_directory(data.path / "roadhold.db-shm");
    Script s;
    s.Home().State("home");
    Script::Result r = s.Run(data.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;
    EXPECT_EQ(Gold(r["home"]), 4100);
    EXPECT_EQ(r["home"]["toast"]["text"], "Progress cannot be saved");
    EXPECT_NE(r.stderrText.find("roadhold.db-shm is not a regular file"), std::string::npos) << r.stderrText;
}

}  // namespace
