// The music and sound switches: saved at once, applied to the home sources at once, and read
// back by the next visit.
#include "home_script.h"

namespace {

using namespace home_e2e;

struct Audio {
    bool musicFlag, soundFlag;
    double music, sound;
};

void ExpectAudio(const json& st, const Audio& a) {
    EXPECT_EQ(st["store"]["key_music"], a.musicFlag);
    EXPECT_EQ(st["store"]["key_sound"], a.soundFlag);
    EXPECT_EQ(Ui(st, "UISettingManager.musicCheckBox")["enabled"], a.musicFlag);
    EXPECT_EQ(Ui(st, "UISettingManager.soundCheckBox")["enabled"], a.soundFlag);
    EXPECT_DOUBLE_EQ(Ui(st, "UIHomeManager.music")["volume"].get<double>(), a.music);
    EXPECT_DOUBLE_EQ(Ui(st, "UIHomeManager.sound")["volume"].get<double>(), a.sound);
    // Button clicks play on the sound player's own source, which is the same effects source.
    EXPECT_DOUBLE_EQ(Ui(st, "MainMenuSound.manager")["volume"].get<double>(), a.sound);
}

TEST(Settings, SwitchesSaveTheirFlagsAndSetTheVolumesAtOnce) {
    e2e::TempDir dir;
    Script s;
    s.Home().Press("UIHomeManager.PressButtonSetting").State("open");
    s.Press("UISettingManager.PressButtonMusic").State("music off");
    s.Press("UISettingManager.PressButtonSound").State("both off");
    s.Press("UISettingManager.PressButtonMusic").State("music on");
    s.Press("UISettingManager.PressButtonCloseSetting").State("closed");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;

    // The first visit ever turns both on.
    const json& open = r["open"];
    EXPECT_TRUE(Active(open, "UIHomeManager.settingPanel"));
    EXPECT_FALSE(Active(open, "UIHomeManager.player"));
    EXPECT_FALSE(Active(open, "UIHomeManager.iHandPlay"));
    {
        SCOPED_TRACE("open");
        ExpectAudio(open, {true, true, 0.5, 0.75});
    }
    {
        SCOPED_TRACE("music off");
        ExpectAudio(r["music off"], {false, true, 0.0, 0.75});
    }
    {
        SCOPED_TRACE("both off");
        ExpectAudio(r["both off"], {false, false, 0.0, 0.0});
    }
    {
        SCOPED_TRACE("music on");
        ExpectAudio(r["music on"], {true, false, 0.5, 0.0});
    }
    const json& closed = r["closed"];
    EXPECT_FALSE(Active(closed, "UIHomeManager.settingPanel"));
    EXPECT_TRUE(Active(closed, "UIHomeManager.player"));
    EXPECT_TRUE(Active(closed, "UIHomeManager.iHandPlay"));

    // The next start keeps the switches as they were left.
    Script again;
    again.Home().Press("UIHomeManager.PressButtonSetting").State("next start");
    Script::Result next = again.Run(dir.path.string());
    ASSERT_TRUE(next.complete) << next.stderrText;
    SCOPED_TRACE("next start");
    ExpectAudio(next["next start"], {true, false, 0.5, 0.0});
}

}  // namespace
