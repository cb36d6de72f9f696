/*
 * Checks the records that travel with input and condition events: the text they turn into, the
 * pools they come from, the references they hold and the thread they may be made on. Each Create
 * fills a counted pointer owned by the test, and dropping that pointer is what returns a slot or
 * lets go of a control. The pools are static and keep their cells between tests, so the pool tests
 * compare with counts taken during the test instead of fixed totals.
 */
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/RecordingControl.h"

#include <clocale>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using TQ::PointT;
using TQ::RCPtr;

TEST(EventParams, TextFormsOfTheRecords) {
    struct Row {
        const char* what;
        // Builds the record and turns it into text inside the call, so a row holds no record
        // between calls.
        std::function<TQ::WString()> make;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {"point",
         [] {
             RCPtr<TQ::LPointParam> p;
             return TQ::LPointParam::Create(p, {-1, 20})->ToString();
         },
         L"point(-1, 20)"},
        {"point with modifiers",
         [] {
             RCPtr<TQ::LPointWithModifiersParam> p;
             return TQ::LPointWithModifiersParam::Create(p, {-1, 20}, 0x10000000u)->ToString();
         },
         L"point(-1, 20)  modifiers: 0x10000000"},
        {"no modifiers keep their zeros",
         [] {
             RCPtr<TQ::LPointWithModifiersParam> p;
             return TQ::LPointWithModifiersParam::Create(p, {3, 4}, 0)->ToString();
         },
         L"point(3, 4)  modifiers: 0x00000000"},
        {"mouse button: point and modifiers only",
         [] {
             RCPtr<TQ::LMouseButtonParam> p;
             // The modifiers 0x48 are padded to eight hex digits, 0x00000048; the other arguments
             // 4, true, 5 and 2 leave no trace in the text.
             return TQ::LMouseButtonParam::Create(p, 4, {7, -8}, 0x48, true, 5, 2)->ToString();
         },
         L"point(7, -8)  modifiers: 0x00000048"},
        {"value: six decimals",
         [] {
             RCPtr<TQ::LValueParam> p;
             return TQ::LValueParam::Create(p, 0.5, 64.0)->ToString();
         },
         L"ValueParam = 0.500000"},
        {"conditions: the point only, shortest form",
         [] {
             RCPtr<TQ::LConditionsParam> p;
             return TQ::LConditionsParam::Create(p, 3, 9, {2.5, 0.0})->ToString();
         },
         L"(2.5, 0)"},
    };
    // Numbers are written the same way whatever the user's locale says.
    const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // A German locale writes a decimal comma, so the rows expecting 0.500000 and 2.5 would fail if
    // formatting followed it. Where that locale is not installed, setlocale returns null and the
    // rows run under the current one.
    for (const Row& row : rows)
        EXPECT_EQ(row.make(), TQ::WString(row.expected)) << row.what;
    // The locale belongs to the whole process, so it is put back for later tests.
    if (locale)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(EventParams, AReleasedRecordsSlotIsReused) {
    auto& pool = TQ::LPointWithModifiersParam::Pooled::GetPool();
    RCPtr<TQ::LPointWithModifiersParam> first;
    TQ::LPointWithModifiersParam::Create(first, {1, 2}, 0);
    // Kept as a bare address because the record is gone when it is compared; it must not be
    // dereferenced.
    const void* slot = first.Get();
    const uint32_t cells = pool.GetCellCount();
    // The release has to come before the second Create, since two live records would need two
    // slots.
    first = nullptr;
    RCPtr<TQ::LPointWithModifiersParam> second;
    TQ::LPointWithModifiersParam::Create(second, {3, 4}, 8, 1);
    EXPECT_EQ(static_cast<const void*>(second.Get()), slot);
    EXPECT_EQ(pool.GetCellCount(), cells) << "no new cell for the second record";
    EXPECT_EQ(second->x, 3);
    EXPECT_EQ(second->modifiers, 8u);
    EXPECT_EQ(second->pointerIndex, 1);
}

TEST(EventParams, EachMouseRecordTypeHasAPoolOfItsOwn) {
    auto& buttons = TQ::LMouseButtonParam::Pooled::GetPool();
    auto& points = TQ::LPointWithModifiersParam::Pooled::GetPool();
    const uint32_t pointCells = points.GetCellCount(), pointFree = points.GetFreeCount();
    RCPtr<TQ::LMouseButtonParam> press;
    TQ::LMouseButtonParam::Create(press, 1, {5, 6}, 1, false, 1);
    EXPECT_GE(buttons.GetCellCount(), 1u);
    EXPECT_EQ(points.GetCellCount(), pointCells);
    EXPECT_EQ(points.GetFreeCount(), pointFree);
    // Taken while the press is still alive, so its release must raise the count by exactly one.
    const uint32_t buttonFree = buttons.GetFreeCount();
    press = nullptr;
    EXPECT_EQ(buttons.GetFreeCount(), buttonFree + 1) << "the slot went back to its own pool";
    EXPECT_EQ(points.GetFreeCount(), pointFree);
}

TEST(EventParams, SiblingKeyRecordHoldsItsOriginUntilReleased) {
    // Declared before the pointers, so that the counter outlives the controls that report to it.
    int destroyed = 0;
    RCPtr<TQ::LControl> origin = TQTest::MakeRecordingControl(nullptr, L"origin", &destroyed);
    RCPtr<TQ::LSiblingKeyParam> record;
    TQ::LSiblingKeyParam::Create(record, TQ::KeyCode(), origin);
    EXPECT_EQ(record->targetIndex, -1);
    // From here the record holds the last reference: the count stays 0 until the record goes.
    origin = nullptr;
    EXPECT_EQ(destroyed, 0);
    record = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST(EventParams, KeyRecordTargetsHoldAndReleaseControls) {
    int destroyed = 0;
    RCPtr<TQ::LControl> parent = TQTest::MakeRecordingControl(nullptr, L"parent", &destroyed);
    RCPtr<TQ::LControl> child = TQTest::MakeRecordingControl(parent, L"child", &destroyed);
    RCPtr<TQ::LKeyParam> key;
    TQ::LKeyParam::Create(key, TQ::KeyCode(), 1);
    key->AppendTarget(child);
    key->AppendTarget(parent);
    ASSERT_EQ(key->GetTargets().GetCount(), 2u);
    EXPECT_EQ(key->GetTargets().GetAt(0)->Get(), child.Get()) << "in the order the key passed them";
    EXPECT_EQ(key->GetTargets().GetAt(1)->Get(), parent.Get());
    child = nullptr;
    parent = nullptr;
    EXPECT_EQ(destroyed, 0) << "the key record holds the controls it passed";
    ASSERT_EQ(key->GetTargets().GetCount(), 2u);
    key = nullptr;
    EXPECT_EQ(destroyed, 2);
}

} // namespace

namespace {

using TQ::RCPtr;

TEST(EventParams, PooledRecordsAreMadeOnTheUserInterfaceThreadOnly) {
    TQTest::FakeClock clock;
    // The app is made on the test's thread, which is the one the later Create succeeds on.
    TQTest::FakeFrameworkApp app(clock);
    bool threw = false;
    std::thread other([&] {
        try {
            RCPtr<TQ::LValueParam> value;
            TQ::LValueParam::Create(value, 0.25, 1.0);
        } catch (const std::logic_error&) {
            threw = true;
        }
    });
    // The join orders the other thread's write to threw before the read below, so a plain bool is
    // enough.
    other.join();
    EXPECT_TRUE(threw) << "the pools take no lock";
    RCPtr<TQ::LValueParam> value;
    // The same values succeed here, so it was the thread that was refused, not the arguments.
    EXPECT_TRUE(TQ::LValueParam::Create(value, 0.25, 1.0));
}

} // namespace
