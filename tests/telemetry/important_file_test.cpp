// The queue of important messages and the file that keeps it while offline.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "telemetry/client_messages.h"
#include "telemetry/important_message_file.h"
#include "telemetry/persist.h"
#include "telemetry_fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// has to tell the two apart must check for existence itself.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes are
// on disk before the code under test opens the file. An existing file is truncated; a failed open
// or write is not reported.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a fresh queue on each call because the queue owns its messages through unique_ptr. The
// two classes differ, so order shows in the class names, and the second message has a detail map,
// so a nested object has to survive the file too.
telemetry::MessageQueue TwoMessages() {
    telemetry::MessageQueue queue;
    queue.push_back(std::make_unique<telemetry::CSAdLog>("s1", "RewardedVideo", "id", "src", "name", "click_home", 2));
    queue.push_back(std::make_unique<telemetry::CSResourceLog>("earn", "gold", "coin", "USD", 5, 2, 10, 15,
                                                               std::map<std::string, std::string>{{"from", "daily"}}));
    return queue;
}

class ImportantFileTest : public TelemetryTest {
protected:
    // Start only follows the base set-up; no connection is opened here. A test body therefore
    // begins offline, and it goes online by driving connection_ itself.
    void SetUp() override {
        TelemetryTest::SetUp();
        telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
    }
    // Reduces a queue to its class names, so one comparison covers count, order and type. Field
    // values are not compared.
    static std::vector<std::string> Classes(const telemetry::MessageQueue& queue) {
        std::vector<std::string> names;
        for (const auto& m : queue) names.emplace_back(m->ClassName());
        return names;
    }
};

// ToJson includes clientTime, so a decoded message has to keep the stamp of the original as well
// as its other fields.
TEST_F(ImportantFileTest, QueueSurvivesTheFileWithClassesFieldsAndOrder) {
    const telemetry::MessageQueue queue = TwoMessages();
    const telemetry::MessageQueue back =
        telemetry::NetManager::ByteArrayToObject(telemetry::NetManager::ObjectToByteArray(queue));
    // Stops the test here if the size is wrong, since the loop below indexes both queues.
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i]->ClassName(), queue[i]->ClassName());
        EXPECT_EQ(back[i]->ToJson(), queue[i]->ToJson());
    }
}

// The file holds two messages while the queue in memory is empty. An important send while offline
// has to load those two first and append its own, giving three with the oldest in front, both in
// memory and in the rewritten file.
TEST_F(ImportantFileTest, OfflineImportantMessageJoinsTheMessagesAlreadyInTheFile) {
    ASSERT_TRUE(telemetry::NetManager::ByteArrayToFile(QueueFile().string(),
                                                       telemetry::NetManager::ObjectToByteArray(TwoMessages())));
    telemetry::CSUpdateAdLog("s1", "Success").Send(true);

    telemetry::NetManager& net = telemetry::NetManager::Instance();
    EXPECT_EQ(Classes(net.queueImportantMessage),
              (std::vector<std::string>{"CSAdLog", "CSResourceLog", "CSUpdateAdLog"}));
    EXPECT_EQ(Classes(telemetry::NetManager::ByteArrayToObject(ReadText(QueueFile()))),
              Classes(net.queueImportantMessage));
    EXPECT_TRUE(connection_->emitted.empty());
}

TEST_F(ImportantFileTest, PushQueueSendsOldestFirstAndLeavesAnEmptyFile) {
    ASSERT_TRUE(telemetry::NetManager::ByteArrayToFile(QueueFile().string(),
                                                       telemetry::NetManager::ObjectToByteArray(TwoMessages())));
    telemetry::AccountManager::Instance().SetDeviceId("d");
    connection_->Connect("sid");
    // Connect itself sends cs_init_session. Clearing here makes index 0 below the first queued
    // message.
    connection_->emitted.clear();
    // The server's session answer is what releases the queue: exactly two events appear after the
    // clear above, both from the file.
    connection_->Fire("sc_init_session", {{"code", 1}});

    ASSERT_EQ(connection_->emitted.size(), 2u);
    EXPECT_EQ(connection_->emitted[0].event, "cs_ad_log");
    EXPECT_EQ(connection_->emitted[1].event, "cs_resource_log");
    EXPECT_EQ(connection_->emitted[1].data["detail"], (json{{"from", "daily"}}));
    EXPECT_TRUE(telemetry::NetManager::ByteArrayToObject(ReadText(QueueFile())).empty());
}

TEST_F(ImportantFileTest, FileNamingAnyOtherClassIsRefused) {
    // In order: no JSON at all, a top level that is not an object, a real message class, an
    // unknown class, an entry without a class, and a known class whose integer field holds text.
    // One bad entry makes the whole decode throw.
    const std::vector<std::string> bad{
        "not json",
        R"([1, 2])",
        R"({"messages": [{"class": "CSInitSession", "fields": {}}]})",  // cannot be kept
        R"({"messages": [{"class": "std::system", "fields": {}}]})",
        R"({"messages": [{"fields": {}}]})",
        R"({"messages": [{"class": "CSAdLog", "fields": {"level": "high"}}]})",
    };
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(bytes);
        EXPECT_THROW(telemetry::NetManager::ByteArrayToObject(bytes), telemetry::DecodeError);
    }
}

TEST_F(ImportantFileTest, UnreadableFileIsMovedAsideAndTheQueueKeepsWorking) {
    WriteText(QueueFile(), "garbage");
    telemetry::CSAdLog("s2", "Interstitial", "a", "b", "c", "d", 1).Send(true);
    EXPECT_TRUE(log_.Contains("Error read file"));

    // The new message is kept, and the bad bytes are out of the way for later reads.
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    EXPECT_EQ(Classes(net.queueImportantMessage), (std::vector<std::string>{"CSAdLog"}));
    // Decoding to exactly one message shows that the file was replaced, not appended to after the
    // garbage.
    EXPECT_EQ(telemetry::NetManager::ByteArrayToObject(ReadText(QueueFile())).size(), 1u);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        // Only the start of the new name is fixed, so the folder is searched by prefix. The bytes
        // are compared as well, because moving the file must not alter them.
        if (entry.path().filename().string().rfind("ImportantMessage.unreadable-", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadText(entry.path()), "garbage");
        }
    }
    EXPECT_EQ(aside, 1);
}

// An empty file is not an error: ReadFile answers true and adds nothing, and it must not replace
// the two messages in memory with an empty queue.
TEST_F(ImportantFileTest, EmptyFileLeavesTheQueueInMemory) {
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    net.queueImportantMessage = TwoMessages();
    WriteText(QueueFile(), "");
    EXPECT_TRUE(net.ReadFile());
    EXPECT_EQ(net.queueImportantMessage.size(), 2u);
}

TEST_F(ImportantFileTest, UnwritableFolderAnswersFalseAndKeepsTheQueueInMemory) {
    // A data folder that is really a file cannot hold the queue, whoever runs the test.
    const fs::path notAFolder = folder_ / "plain-file";
    WriteText(notAFolder, "x");
    // Opening a path below a regular file fails whatever the permissions are, so this holds for
    // root too.
    EXPECT_FALSE(telemetry::NetManager::ByteArrayToFile((notAFolder / "ImportantMessage").string(), "x"));
    EXPECT_TRUE(log_.Contains("Exception caught in process: "));

    // The folder is changed after Start, so the path has to be worked out at each use. The second
    // send finds the first message still queued although its write failed, hence two.
    engine::Device::Get(engine_).dataFolder = notAFolder;
    telemetry::CSAdLog("s3", "Interstitial", "a", "b", "c", "d", 1).Send(true);
    telemetry::CSAdLog("s4", "Interstitial", "a", "b", "c", "d", 1).Send(true);
    EXPECT_EQ(telemetry::NetManager::Instance().queueImportantMessage.size(), 2u);
}

TEST_F(ImportantFileTest, NoDataFolderMeansNoFileAnywhere) {
    engine::Device::Get(engine_).dataFolder.clear();
    telemetry::CSAdLog("s4", "Interstitial", "a", "b", "c", "d", 1).Send(true);
    EXPECT_EQ(telemetry::NetManager::Instance().queueImportantMessage.size(), 1u);
    // The path has to be empty, not a bare file name, which would resolve against the working
    // directory.
    EXPECT_TRUE(telemetry::NetManager::ImportantMessagePath().empty());
    EXPECT_TRUE(log_.Contains("kept in memory only"));
}

TEST_F(ImportantFileTest, ALinkAtTheTemporaryNameDoesNotRedirectTheWrite) {
    const fs::path victim = folder_ / "victim";
    WriteText(victim, "keep me");
    fs::create_symlink(victim, QueueFile().string() + ".tmp");
    ASSERT_TRUE(telemetry::NetManager::ByteArrayToFile(QueueFile().string(), "queue"));
    EXPECT_EQ(ReadText(victim), "keep me");
    EXPECT_EQ(ReadText(QueueFile()), "queue");
    // A link renamed into place would pass the content check on the queue file if its target held
    // the new bytes, so the type of the final entry is checked too.
    EXPECT_FALSE(fs::is_symlink(QueueFile()));
}

// Whoever can write the data folder must not hang, flood or crash the game through this file.
TEST_F(ImportantFileTest, OnlyAPlainFileOfSaneSizeAndDepthIsRead) {
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    const fs::path target = folder_ / "elsewhere";
    WriteText(target, telemetry::NetManager::ObjectToByteArray(TwoMessages()));
    // The brackets balance, so syntax alone does not reject the text. At about 200 kB it is also
    // far below the size limit, which leaves the nesting of 100000 levels as the hard part: a
    // parser that recurses per level could exhaust the stack.
    const std::string deep = R"({"messages":[{"class":"CSAdLog","fields":{"adId":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}]}";
    // Each lambda runs only inside the loop, after the clean-up. The first link points to a valid
    // queue, so it can only be refused for being a link. Reading /dev/zero never reaches an end,
    // and a plain open of a FIFO for reading blocks until a writer appears.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a link to a readable queue", [&] { fs::create_symlink(target, QueueFile()); }},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", QueueFile()); }},
        {"a FIFO nobody writes", [&] { ASSERT_EQ(mkfifo(QueueFile().c_str(), 0600), 0); }},
        {"a file above the size limit",
         [&] { WriteText(QueueFile(), std::string(telemetry::kMaxQueueFileBytes + 1, ' ')); }},
        {"nesting deeper than any message", [&] { WriteText(QueueFile(), deep); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // The prefix also matches files moved aside by the previous case. The link target is named
        // differently and survives, and removing a link leaves its target alone.
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename().string().starts_with("ImportantMessage")) fs::remove(entry.path());
        make();
        net.queueImportantMessage.clear();
        // Drains earlier lines, so the error found below comes from this case.
        log_.Take();
        EXPECT_FALSE(net.ReadFile());
        EXPECT_TRUE(net.queueImportantMessage.empty());
        EXPECT_TRUE(log_.Contains("Error read file"));
        // symlink_status looks at the entry itself, so a link left behind counts even if its
        // target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(QueueFile())));  // moved aside, out of the way
    }
}

// Within one frame's network work the file is written once, and the queue in memory is what
// counts while that write waits.
TEST_F(ImportantFileTest, OneFramesWorkRewritesTheFileOnceAndSendsEachMessageOnce) {
    telemetry::AccountManager::Instance().SetDeviceId("known");
    WriteText(QueueFile(), telemetry::NetManager::ObjectToByteArray(TwoMessages()));
    // The connection looks open, but no session answer has arrived. The sends below therefore
    // still queue, as the order of events at the end shows.
    connection_->open = true;
    connection_->id = "sid";
    // The counter keeps running, so only the difference is meaningful.
    const std::size_t writesBefore = telemetry::Counts().queueFileWrites;
    // Posting puts all four steps into the same Tick. The two sends and the emptying of the queue
    // each change what the file should hold, yet only one write may result.
    engine_.mainThread().Post([&] {
        telemetry::CSUpdateAdLog("s1", "Open").Send(true);
        telemetry::CSUpdateAdLog("s2", "Success").Send(true);
        connection_->Connect("sid");  // sends CSInitSession
        connection_->Fire("sc_init_session", {{"code", 9}});
    });
    engine_.Tick(1.0f / 60);
    EXPECT_EQ(telemetry::Counts().queueFileWrites - writesBefore, 1u);
    std::vector<std::string> sent;
    for (const auto& e : connection_->emitted) sent.push_back(e.event);
    EXPECT_EQ(sent, (std::vector<std::string>{"cs_init_session", "cs_ad_log", "cs_resource_log", "cs_update_ad_log",
                                              "cs_update_ad_log"}));
    EXPECT_TRUE(telemetry::NetManager::ByteArrayToObject(ReadText(QueueFile())).empty());
}

// A file the reader would refuse would lose every message at the next start.
TEST_F(ImportantFileTest, AQueueTooLargeForTheFileLosesItsOldestMessagesNotAll) {
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    // Each message carries a key of 1 << 20 = 1048576 characters, so the six need more than 6 MiB,
    // which is over the limit.
    for (int i = 0; i < 6; ++i) {
        net.queueImportantMessage.push_back(std::make_unique<telemetry::CSInAppLog>(
            "pack-" + std::to_string(i), "tx", std::string(1 << 20, 'k'), "USD", "1.99", "shop", 1));
    }
    net.WriteToFile();
    EXPECT_LE(fs::file_size(QueueFile()), telemetry::kMaxQueueFileBytes);
    EXPECT_TRUE(log_.Contains("oldest messages dropped"));
    // Emptied so that what is checked next can only have come from the file.
    net.queueImportantMessage.clear();
    ASSERT_TRUE(net.ReadFile());
    ASSERT_GE(net.queueImportantMessage.size(), 3u);
    // The cast is unchecked; it holds because only CSInAppLog messages were queued. Finding pack-5
    // last shows that messages were dropped from the front.
    EXPECT_EQ(static_cast<const telemetry::CSInAppLog&>(*net.queueImportantMessage.back()).productId, "pack-5");
}

}  // namespace
