// The game's mix over real fights, recorded by the program itself: three levels of the demo bot
// tapping fast, with the cannons and the air strike, never reach full scale.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "roadhold_run.h"

TEST(SoundMix, ABusyFightStaysUnderMinusOneDbfsAndNeverClips) {
    e2e::TempDir dir;
    const std::string wav = (dir.path / "mix.wav").string();
    const std::string err = (dir.path / "stderr.txt").string();
    const std::string cmd = std::string(ROADHOLD_BIN) + " --headless --autoplay --levels 3 --tap-rate 6 --data-dir '" +
                            dir.path.string() + "' --record-audio '" + wav + "' >/dev/null 2>'" + err + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("recorded sound: ");
    ASSERT_NE(at, std::string::npos) << text;
    double peak = 0, seconds = 0;
    long long clipped = -1;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "recorded sound: peak %lf dBFS, %lld clipped samples in %lf s", &peak,
                          &clipped, &seconds),
              3)
        << text;
    EXPECT_GT(seconds, 120.0);
    EXPECT_GT(peak, -20.0);  // it did sound
    EXPECT_LE(peak, -1.0 + 0.05);
    EXPECT_EQ(clipped, 0);
    EXPECT_GT(std::filesystem::file_size(wav), 44u + 120u * 44100u * 2u);
}
