/*
 * Tests how key bindings are loaded, matched and listed, and how a bound key press becomes a
 * posted notification. The map tests work on a bare HotKeyMap, while the manager tests run a
 * started notification runtime with a recorder registered at its application centre. HandleKey
 * posts instead of sending, so those tests pump the runtime before they judge what the recorder
 * got.
 */
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Notification/NotificationRuntime.h"
#include "TQFramework/System/StringTable.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

RCPtr<LStringTable> Table(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows) {
    StringTableEntryMap entries;
    for (const auto& [id, text] : rows)
        entries[id].texts[kLanguageEnglish] = text;
    return RCPtr<LStringTable>(new LStringTable(entries));
}

KeyCode Key(const wchar_t* text) {
    return KeyCode::FromString(text);
}

// Sets the code word without the text parser, so a test can choose single bits.
KeyCode Code(uint32_t code) {
    KeyCode key;
    key.code = code;
    return key;
}

// The skins' usual groups side by side.
RCPtr<LStringTable> SkinTable() {
    return Table({{L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"},
                  {L"GHK.SUB.NID_X", L"VKEY_F5"},
                  {L"GHK_WIN.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"},
                  {L"GHK_MAC.NID_EDIT_COPY_REQ", L"COMMAND+VKEY_C"},
                  {L"GHKX.NID_OTHER", L"VKEY_F6"},
                  {L"LHK.NID_LOCAL", L"VKEY_F7"}});
}

TEST(HotKeyMapTest, LoadingAGroupBindsOnlyItsOwnEntries) {
    HotKeyMap map;
    ASSERT_EQ(map.LoadFromStringTable(SkinTable(), L"GHK"), S_OK);
    // 0x202E0000 is the press bit 0x20000000 with virtual key 0x2E (Delete) in bits 16 to 23.
    EXPECT_EQ(map.FindNotification(Code(0x202E0000)), WString(L"NID_EDIT_DELETE_REQ"));
    // The name is the part after the last ".".
    EXPECT_EQ(map.FindNotification(Key(L"VKEY_F5")), WString(L"NID_X"));
    EXPECT_FALSE(map.HasBindings(L"SUB.NID_X"));
    // "GHK_WIN.", "GHK_MAC." and "GHKX." entries do not begin with "GHK.".
    EXPECT_TRUE(map.FindNotification(Key(L"Ctrl+VKEY_C")).IsEmpty());
    EXPECT_TRUE(map.FindNotification(Key(L"COMMAND+VKEY_C")).IsEmpty());
    EXPECT_TRUE(map.FindNotification(Key(L"VKEY_F6")).IsEmpty());
    EXPECT_FALSE(map.HasBindings(L"NID_EDIT_COPY_REQ"));

    // Ctrl+C, which found nothing under GHK, is found once its own group is loaded.
    ASSERT_EQ(map.LoadFromStringTable(SkinTable(), L"GHK_WIN"), S_OK);
    EXPECT_EQ(map.FindNotification(Key(L"Ctrl+VKEY_C")), WString(L"NID_EDIT_COPY_REQ"));
    EXPECT_EQ(map.LoadFromStringTable(RCPtr<LStringTable>(), L"GHK"), E_INVALIDARG);
}

// A virtual-key binding needs the press bit and the same modifiers, whereas a character binding
// such as [65] (0x41) is matched without the press bit. The character itself must be equal: 0x61,
// the lower-case letter, does not find NID_A.
TEST(HotKeyMapTest, PressedKeysMatchBindingsByTheirCodeWords) {
    HotKeyMap map;
    ASSERT_EQ(map.AddBinding(Key(L"VKEY_DELETE"), L"NID_DELETE"), S_OK);
    ASSERT_EQ(map.AddBinding(Key(L"[65]"), L"NID_A"), S_OK);
    const uint32_t shiftBit = KeyCode::kShift;
    struct Row {
        KeyCode pressed;
        const wchar_t* expected;
    } rows[] = {
        {Code(0x202E0000), L"NID_DELETE"},
        {KeyCode::FromKeyMessage(0x2E, true, 1, KeyCode::kModLeftShift),
         L"NID_DELETE"},                                   // sides, repeat ignored
        {Code(0x222E0000), L""},                           // Shift+Delete
        {KeyCode::FromKeyMessage(0x2E, false, 1, 0), L""}, // a release never matches
        {Code(0x00000041), L"NID_A"},
        {Code(0x01000041), L"NID_A"},            // Control ignored for characters
        {Code(0x00000041 | shiftBit), L"NID_A"}, // and Shift
        {Code(0x04000041), L""},                 // but not Alt
        {Code(0x20000041), L""},                 // nor the press bit
        {Code(0x00000061), L""},
        {KeyCode::Empty(), L""},
    };
    for (size_t k = 0; k < std::size(rows); ++k)
        EXPECT_EQ(map.FindNotification(rows[k].pressed), WString(rows[k].expected)) << "row " << k;
}

TEST(HotKeyMapTest, FirstBindingOfAKeyWins) {
    HotKeyMap map;
    EXPECT_EQ(map.AddBinding(Key(L"Ctrl+VKEY_C"), L"NID_A"), S_OK);
    EXPECT_EQ(map.AddBinding(Key(L"Ctrl+VKEY_C"), L"NID_B"), E_INVALIDARG);
    // A repeat is refused even for the same notification, which is why GetBindings below lists two
    // keys for NID_A and not three.
    EXPECT_EQ(map.AddBinding(Key(L"Ctrl+VKEY_C"), L"NID_A"), E_INVALIDARG);
    // A character binding refuses the same character with Control held.
    EXPECT_EQ(map.AddBinding(Key(L"[65]"), L"NID_A"), S_OK);
    EXPECT_EQ(map.AddBinding(Code(0x01000041), L"NID_C"), E_INVALIDARG);
    // Without a name there is nothing to bind, so an empty result of FindNotification can stand
    // for "no match".
    EXPECT_EQ(map.AddBinding(Key(L"VKEY_F1"), L""), E_INVALIDARG);
    EXPECT_EQ(map.AddBinding(Key(L"VKEY_F1"), nullptr), E_INVALIDARG);
    EXPECT_EQ(map.FindNotification(Key(L"Ctrl+VKEY_C")), WString(L"NID_A"));
    EXPECT_FALSE(map.HasBindings(L"NID_B"));

    // Keys come back in the order they were added. 0x21430000 is the press bit 0x20000000, Control
    // 0x01000000 and virtual key 0x43 (C); 0x41 is the character binding.
    const Array<KeyCode> keys = map.GetBindings(L"NID_A");
    ASSERT_EQ(keys.GetCount(), 2u);
    EXPECT_EQ(keys.GetAt(0)->code, 0x21430000u);
    EXPECT_EQ(keys.GetAt(1)->code, 0x00000041u);
    EXPECT_EQ(map.GetBindings(L"NID_NOTHING").GetCount(), 0u);
    EXPECT_EQ(map.GetBindings(L"").GetCount(), 0u);
    EXPECT_FALSE(map.HasBindings(L""));

    // Within one load the entry whose id sorts first keeps a shared key.
    HotKeyMap loaded;
    // Both spellings of F2 parse to the same key, so letter case does not make a second binding.
    loaded.LoadFromStringTable(Table({{L"GHK.NID_B", L"VKEY_F2"}, {L"GHK.NID_A", L"vkey_f2"}}), L"GHK");
    EXPECT_EQ(loaded.FindNotification(Key(L"VKEY_F2")), WString(L"NID_A"));
    EXPECT_FALSE(loaded.HasBindings(L"NID_B"));
}

// The runtime has to be started before the manager is made, because the manager is given the
// runtime's posting receiver.
class GlobalHotKeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.Start();
        manager =
            RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(runtime.GetApplicationPostingReceiver()));
        recorder = TQTest::NotificationRecorder::Create();
        // Just this id is registered, so a count of 0 says nothing about other notifications.
        recorder->RegisterNotification(runtime.GetApplicationCenter().Get(), L"NID_EDIT_COPY_REQ");
    }
    // Undoes SetUp in reverse: the recorder leaves the centre and the manager is released while
    // the runtime is still up.
    void TearDown() override {
        recorder->UnregisterAll();
        manager = nullptr;
        runtime.Shutdown();
    }

    NotificationRuntime runtime;
    RCPtr<LGlobalHotKeyManager> manager;
    RCPtr<TQTest::NotificationRecorder> recorder;
};

TEST_F(GlobalHotKeyManagerTest, BoundKeyIsPostedWithItsKeyRecord) {
    manager->GetBindings().LoadFromStringTable(SkinTable(), L"GHK_WIN");
    // The right Control key is down, yet the plain Ctrl binding matches and the record below
    // prints as "Ctrl+VKEY_C", without the side.
    const KeyCode pressed =
        KeyCode::FromKeyMessage('C', true, 1, KeyCode::kModControl | KeyCode::kModRightControl);
    EXPECT_EQ(manager->HandleKey(pressed), S_OK);
    EXPECT_EQ(recorder->Count(), 0u); // posted, not sent
    runtime.PumpNotifications(false);
    const auto posted = recorder->Named(L"NID_EDIT_COPY_REQ");
    ASSERT_EQ(posted.size(), 1u);
    // The cast gives null for a missing parameter as well as for one of another type, so the
    // assert below covers both.
    const auto* record = dynamic_cast<const LKeyParam*>(posted[0].param.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ToString(), WString(L"Ctrl+VKEY_C"));
    EXPECT_EQ(record->GetKey(), pressed);
    EXPECT_EQ(record->GetFlag(), 1);
    EXPECT_EQ(record->GetTargets().GetCount(), 0u);

    recorder->Clear();
    // S_FALSE tells the caller that no binding took the key.
    EXPECT_EQ(manager->HandleKey(Key(L"VKEY_F9")), S_FALSE);
    runtime.PumpNotifications(false);
    EXPECT_EQ(recorder->Count(), 0u);
}

// The result depends on the binding, not on delivery: with a null receiver the bound key still
// gives S_OK, and the recorder sees nothing.
TEST_F(GlobalHotKeyManagerTest, WithoutReceiverAKeyIsStillHandled) {
    const RCPtr<LGlobalHotKeyManager> silent(new LGlobalHotKeyManager(RCPtr<LNotificationReceiver>()));
    silent->GetBindings().AddBinding(Key(L"VKEY_F9"), L"NID_EDIT_COPY_REQ");
    EXPECT_EQ(silent->HandleKey(Key(L"VKEY_F9")), S_OK);
    runtime.PumpNotifications(false);
    EXPECT_EQ(recorder->Count(), 0u);
}

// Of two keys bound to one notification the one added first is returned. The display text drops
// the VKEY_ prefix, so Ctrl+VKEY_C reads "Ctrl+C" in a menu.
TEST_F(GlobalHotKeyManagerTest, FirstBindingFeedsTheMenuText) {
    manager->GetBindings().AddBinding(Key(L"Ctrl+VKEY_C"), L"NID_EDIT_COPY_REQ");
    manager->GetBindings().AddBinding(Key(L"Ctrl+VKEY_INSERT"), L"NID_EDIT_COPY_REQ");
    EXPECT_EQ(KeyCode::ToDisplayString(manager->GetFirstBinding(L"NID_EDIT_COPY_REQ")), WString(L"Ctrl+C"));
    EXPECT_TRUE(manager->GetFirstBinding(L"NID_NOT_BOUND").IsEmpty());
}

// Create stores the flag it is given: 0 here, where the record posted by HandleKey above carried
// 1.
TEST(KeyParamTest, RecordCarriesTheKeyAndFlagAndStartsWithoutTargets) {
    RCPtr<LKeyParam> record;
    LKeyParam::Create(record, Key(L"VKEY_TAB"), 0);
    EXPECT_EQ(record->GetFlag(), 0);
    EXPECT_EQ(record->ToString(), WString(L"VKEY_TAB"));
    EXPECT_EQ(record->GetTargets().GetCount(), 0u);
}

} // namespace
} // namespace TQ
