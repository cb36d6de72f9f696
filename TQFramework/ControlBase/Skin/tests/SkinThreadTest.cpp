/*
 * Runs registry-changing calls on a second thread while an application exists and checks that they
 * throw std::logic_error and leave no trace. The calls are listed as named functions, so a failure
 * message tells which one got through.
 */
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace TQ {
namespace {

// The skin registries take no locks: with an application running, a call
// from another thread is refused before it touches them.
TEST(SkinRegistryThreads, CallsOffTheUserInterfaceThreadAreRefused) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    // Created on the test's own thread, where it is allowed, so that SetParam has a table to be
    // refused on.
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"FindOrCreate",
         [] { LColorizer::FindOrCreate(RGBAColor(1, 0, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0); }},
        {"CreateNamed",
         [] {
             LColorizer::CreateNamed(L"Red", RGBAColor(1, 0, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0,
                                     0);
         }},
        {"Create", [] { LCreateParamTable::Create(); }},
        {"SetParam", [&table] { table->SetParam(L"OFF_THREAD", L"1", LCreateParamTable::IntegerType); }},
    };
    for (const auto& [name, call] : calls) {
        bool refused = false;
        std::thread other([&, &call = call] {
            // The exception has to be caught inside the thread, since one leaving a thread
            // function ends the process. The flag is read only after join, so the two threads
            // never touch it together.
            try {
                call();
            } catch (const std::logic_error&) {
                refused = true;
            }
        });
        other.join();
        EXPECT_TRUE(refused) << name;
    }
    EXPECT_EQ(LColorizer::Registry().GetCount(), 0u);
    EXPECT_TRUE(table->GetParams().empty());
    EXPECT_LT(GetKnownCreateParamIDs().Find(WString(L"OFF_THREAD"), true), 0);
}

} // namespace
} // namespace TQ
