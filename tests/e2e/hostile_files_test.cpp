// Whoever can write the data or content folder puts a FIFO, a device or a huge file where the game
// reads: start-up gives one clear line, never a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "roadhold_run.h"

namespace {

namespace fs = std::filesystem;

// The content folder the program finds beside itself or above, copied.
fs::path CopiedContent(const e2e::TempDir& dir) {
    fs::path shipped = fs::path(ROADHOLD_BIN).parent_path();
    while (!fs::exists(shipped / "content" / "guns.json") && shipped.has_relative_path())
        shipped = shipped.parent_path();
    const fs::path content = dir.path / "content";
    fs::copy(fs::canonical(shipped / "content"), content, fs::copy_options::recursive);
    return content;
}

TEST(HostileFiles, AFifoOrDeviceInPlaceOfAFileIsOneLineNotAHang) {
    const struct {
        const char* name;
        const char* file;  // under the content folder, or the data folder for the log
        bool data;
        const char* link;  // a link to this instead of a FIFO
        int exitCode;
        const char* line;
    } cases[] = {
        {"content table", "guns.json", false, nullptr, 1, "guns.json: is not a regular file"},
        {"content settings", "settings.json", false, nullptr, 1, "settings.json: is not a regular file"},
        {"layout", "layouts/home.json", false, nullptr, 1, "home.json: is not a regular file"},
        {"layout on an endless device", "layouts/hud.json", false, "/dev/zero", 1, "hud.json: is not a regular file"},
        {"log", "roadhold.log", true, nullptr, 0, "roadhold.log is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        const fs::path content = CopiedContent(dir);
        const fs::path target = (c.data ? dir.path : content) / c.file;
        fs::remove(target);
        if (c.link)
            fs::create_symlink(c.link, target);
        else
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        const e2e::Run run =
            e2e::RunRoadhold({R"({"cmd":"state"})"}, dir.path.string(), "--content '" + content.string() + "'");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.line), std::string::npos) << run.stderrText;
    }
}

TEST(HostileFiles, ASettingsFileThatIsAFifoIsRefusedByName) {
    e2e::TempDir dir;
    const fs::path fifo = dir.path / "page-settings.json";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const e2e::Run run =
        e2e::RunRoadhold({R"({"cmd":"state"})"}, dir.path.string(), "--settings '" + fifo.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("page-settings.json: is not a regular file"), std::string::npos) << run.stderrText;
}

}  // namespace
