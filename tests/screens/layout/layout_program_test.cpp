/*
 * Runs the whole program on an edited copy of its content and judges it from outside, by its
 * replies, exit code and error output. The helper replaces one piece of text in the copied home
 * layout, inside the test's temporary folder, and the run is pointed at that copy with --content,
 * so the shipped files stay untouched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/roadhold_run.h"

namespace {

// A copy of the content folder whose home layout says something else.
std::filesystem::path EditedContent(const e2e::TempDir& dir, const std::string& from, const std::string& to) {
    const std::filesystem::path content = dir.path / "content";
    std::filesystem::copy(ROADHOLD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ifstream in(content / "layouts" / "home.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Only the first occurrence changes. If the text is absent, the failure is recorded above and
    // the file is written back unedited.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(content / "layouts" / "home.json") << s;
    return content;
}

TEST(LayoutProgram, AnEditedLayoutShowsInTheStateOfTheNextRun) {
    e2e::TempDir dir;
    const auto content = EditedContent(dir, R"("label": "UPGRADE")", R"("label": "LEVEL UP")");
    auto run = e2e::RunRoadhold({R"({"cmd":"until","scene":"MainHome","timeout":5})", R"({"cmd":"state"})"},
                                dir.path.string(), "--content '" + content.string() + "'");
    // Asserted, since the next line indexes the second reply.
    ASSERT_EQ(run.replies.size(), 2u) << run.stderrText;
    EXPECT_EQ(run.replies[1]["ui"]["UIEquipManager.bUpgrade"]["label"], "LEVEL UP");
}

TEST(LayoutProgram, AMissingHandlerStopsStartUpWithOneLine) {
    e2e::TempDir dir;
    const auto content = EditedContent(dir, "UIHomeManager.PressButtonSetting", "UIHomeManager.PressButtonSettings");
    auto run = e2e::RunRoadhold({R"({"cmd":"state"})"}, dir.path.string(), "--content '" + content.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.replies.empty());
    EXPECT_NE(run.stderrText.find("home.json: TopBar/bSetting: no handler UIHomeManager.PressButtonSettings\n"),
              std::string::npos)
        << run.stderrText;
}

}  // namespace
