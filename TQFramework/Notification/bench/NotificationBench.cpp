// Speed of the notification hot paths: posting and pumping, and interning
// names that are already known.
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/Notification/NotificationRuntime.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

class CountingClient : public TQ::LNotificationClient {
public:
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>&,
                             const TQ::RCPtr<TQ::LNotification>&) override {
        ++received;
    }
    int64_t received = 0;
};

// 100,000 posts to the "application" centre, then one pump that delivers
// them to a registered client. Pooling on, as in the running program.
void BM_PostAndDispatch100k(benchmark::State& state) {
    constexpr int kCount = 100000;
    TQ::NotificationRuntime runtime;
    runtime.Start();
    TQ::RCPtr<CountingClient> client(new CountingClient());
    client->RegisterNotification(runtime.GetApplicationCenter().Get(), L"NID_BENCH_VALUE");
    const auto& center = runtime.GetApplicationCenter();
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            center->Post(TQ::LNotification::Create(L"NID_BENCH_VALUE"));
        runtime.PumpNotifications(false);
    }
    if (client->received != static_cast<int64_t>(state.iterations()) * kCount)
        state.SkipWithError("notifications were lost");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
    client->UnregisterAll();
}
BENCHMARK(BM_PostAndDispatch100k)->Unit(benchmark::kMillisecond);

// Interning a name that is already registered, among 200 others, from a text
// that is not the registry's own copy (the usual case: a literal).
void BM_InternExistingName(benchmark::State& state) {
    std::vector<std::wstring> names;
    for (int i = 0; i < 200; ++i)
        names.push_back(L"NID_BENCH_NAME_" + std::to_wstring(i));
    for (const auto& name : names)
        TQ::InternNotificationID(name.c_str());
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TQ::InternNotificationID(names[i].c_str()));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_InternExistingName);

// Interning an id again (the registry's own address).
void BM_InternExistingID(benchmark::State& state) {
    const TQ::NotificationID id = TQ::InternNotificationID(L"NID_BENCH_ID");
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::InternNotificationID(id));
}
BENCHMARK(BM_InternExistingID);

} // namespace
