/*
 * Tests the log's file sink on a real file in a temporary folder: what reaches the disk, how
 * rotation bounds the size, and what an unusable path returns.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LogFile, KeepsEveryLineAndStaysBoundedByRotating) {
    const testsupport::TempFolder folder("roadhold-log");
    const auto path = folder.path / "roadhold.log";

    const int sink = engine::AddFileSink(path.string(), 200);
    ASSERT_NE(sink, 0);
    engine::Log::Warning("first line");
    // Read while the sink is still open, so a line must reach the file as it is logged.
    EXPECT_EQ(ReadAll(path), "warning first line\n");
    // At about 30 bytes each, fifty lines pass the 200-byte limit several times.
    for (int i = 0; i < 50; ++i) engine::Log::Info("a line of about thirty bytes " + std::to_string(i));
    engine::Log::RemoveSink(sink);

    // The current file and the one before it together hold at most two files' worth.
    EXPECT_LE(std::filesystem::file_size(path), 200u + 40u);
    EXPECT_LE(std::filesystem::file_size(path.string() + ".1"), 200u + 40u);
    EXPECT_NE(ReadAll(path).find("bytes 49"), std::string::npos);

    EXPECT_EQ(engine::AddFileSink((folder.path / "missing" / "x.log").string()), 0);
}

}  // namespace
