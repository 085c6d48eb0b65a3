// Cost of the wire work per message: writing a record, reading a server message into its class,
// and the queue file's encoding.
#include <benchmark/benchmark.h>

#include "telemetry/client_messages.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/important_message_file.h"
#include "telemetry/server_messages.h"

namespace {

void BM_WriteResourceLog(benchmark::State& state) {
    // Built once outside the loop, so the timing covers turning the record into JSON and then into
    // text, not its construction.
    const telemetry::CSResourceLog log("earn", "gold", "coin", "USD", 100, 12, 400, 500,
                                       std::map<std::string, std::string>{{"source", "daily"}, {"day", "3"}});
    for (auto _ : state) benchmark::DoNotOptimize(log.ToJson().dump());
}
BENCHMARK(BM_WriteResourceLog);

void BM_ReadClientConfig(benchmark::State& state) {
    // Already a JSON tree, so no text parsing is timed. The timeServer value is too big for 32
    // bits.
    const nlohmann::json data{{"status", 0},
                              {"message", "Success"},
                              {"timeServer", 1700000000000},
                              {"localTimeString", "t"},
                              {"logAd", true},
                              {"logLevel", true},
                              {"logInapp", false},
                              {"logResource", true},
                              {"logTimeLoadGame", true},
                              {"logSessionMode", true},
                              {"updateAccount", false}};
    for (auto _ : state) {
        // A new message each pass means no field keeps a value from the pass before; its
        // construction is part of the measured time.
        telemetry::SCClientConfig message;
        message.ReadJson(data);
        benchmark::DoNotOptimize(message.logAd);
    }
}
BENCHMARK(BM_ReadClientConfig);

void BM_DecodeRemoteConfigMap(benchmark::State& state) {
    // The values are a string, a number and an array, so one pass hands the decoder three kinds of
    // JSON.
    const nlohmann::json map{{"coinUpdateLevelBase", "1.5"}, {"unknownA", 1}, {"unknownB", {1, 2, 3}}};
    for (auto _ : state) {
        telemetry::RemoteConfigData data;
        telemetry::DictionaryUtils::Decode(data, map);
        benchmark::DoNotOptimize(data.coinUpdateLevelBase);
    }
}
BENCHMARK(BM_DecodeRemoteConfigMap);

void BM_QueueFileRoundTrip(benchmark::State& state) {
    telemetry::MessageQueue queue;
    // The messages differ only in their last argument, which runs from 0 up to the count less one.
    for (int i = 0; i < state.range(0); ++i)
        queue.push_back(std::make_unique<telemetry::CSAdLog>("00000000-0000-4000-8000-000000000000", "RewardedVideo",
                                                             "id", "src", "name", "click_home", i));
    for (auto _ : state) benchmark::DoNotOptimize(telemetry::DecodeQueue(telemetry::EncodeQueue(queue)).size());
    // Counting messages rather than passes makes the two sizes comparable: 1000 passes over a
    // queue of 100 count as 100000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueFileRoundTrip)->Arg(1)->Arg(100);

}  // namespace
