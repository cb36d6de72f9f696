// Registry keys over the file-backed store: values of each type, sub-key
// names, exact-case sub-keys, and clean failures for what is not there.
#include "Platform/RegistryStore.h"
#include "SettingsTestFolder.h"
#include "TQFramework/System/RegistryKey.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using TQ::LRegistryKey;
using TQ::RCPtr;
using TQ::VariantEx;
using TQ::WString;

constexpr int32_t kLocalMachine = Platform::kRegistryLocalMachine;
const std::wstring kDrivers = L"Software\\Vornic\\Audio\\Drivers";

// Gives each test a store of its own in a temporary folder, filled with one device key that holds
// a value of each kind and one sibling key without values.
class RegistryKeys : public testing::Test {
protected:
    void SetUp() override {
        store = std::make_shared<Platform::RegistryStore>(folder / "registry.json");
        const std::wstring device = kDrivers + L"\\Corda One";
        ASSERT_TRUE(store->SetString(kLocalMachine, device, L"SoftwarePath", L"abc"));
        ASSERT_TRUE(store->SetString(kLocalMachine, device, L"DeviceInterfaceLib", L"libcorda ✓.so"));
        ASSERT_TRUE(store->SetDWord(kLocalMachine, device, L"Flags", 0xDEADBEEFu));
        ASSERT_TRUE(store->SetQWord(kLocalMachine, device, L"Big", 0x0123456789ABCDEFull));
        // A serialized variant is stored as plain binary data. Reading it back has to give the
        // typed value -5 and not the raw bytes, while the three bytes under Garbage cannot be
        // decoded.
        std::vector<uint8_t> record;
        TQ::Variant::FromInt32(-5).Serialize(record);
        ASSERT_TRUE(store->SetBinary(kLocalMachine, device, L"Stored", record));
        ASSERT_TRUE(store->SetBinary(kLocalMachine, device, L"Garbage", {1, 2, 3}));
        // This key has no values, so the listing test also shows that an empty key is reported.
        ASSERT_TRUE(store->CreateKey(kLocalMachine, kDrivers + L"\\Other"));
    }

    // Builds a key object without checking that the path exists; a wrong path or root shows only
    // when the key is used. The 0 is the 64-bit view flag that Uses64BitView reports.
    RCPtr<LRegistryKey> Key(const std::wstring& path, int32_t root = kLocalMachine) {
        return RCPtr<LRegistryKey>(new LRegistryKey(root, WString(path), 0, store));
    }

    // Declared before the store, so the fixture lets go of its store before the folder that holds
    // the store's file is destroyed.
    SettingsTest::TempFolder folder;
    std::shared_ptr<Platform::RegistryStore> store;
};

// The data size counts the terminator: abc is three letters plus a zero byte, hence 4. Callers
// that copy the bytes by size therefore get a complete C string.
TEST_F(RegistryKeys, TextValuesComeAsUtf8WithTheirTerminator) {
    auto key = Key(kDrivers + L"\\Corda One");
    VariantEx value;
    ASSERT_EQ(key->GetValue(L"SoftwarePath", value), S_OK);
    EXPECT_EQ(value.GetTag(), TQ::Variant::TagString);
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), (std::vector<uint8_t>{0x61, 0x62, 0x63, 0x00}));
    // Value names are found whatever their case, unlike sub-key names. The check mark U+2713
    // becomes the three UTF-8 bytes E2 9C 93.
    ASSERT_EQ(key->GetValue(L"deviceinterfacelib", value), S_OK);
    EXPECT_STREQ(value.GetString(), "libcorda \xE2\x9C\x93.so");
    // Reading a value does not leave the key open, so no caller has to close it afterwards.
    EXPECT_FALSE(key->IsOpen());
}

TEST_F(RegistryKeys, NumbersAndStoredValuesRoundTrip) {
    auto key = Key(kDrivers + L"\\Corda One");
    VariantEx value;
    ASSERT_EQ(key->GetValue(L"Flags", value), S_OK);
    EXPECT_EQ(value.GetTag(), TQ::Variant::TagUInt32);
    EXPECT_EQ(value.GetUInt32(), 0xDEADBEEFu);
    ASSERT_EQ(key->GetValue(L"Big", value), S_OK);
    EXPECT_EQ(value.GetUInt64(), 0x0123456789ABCDEFull);
    ASSERT_EQ(key->GetValue(L"Stored", value), S_OK);
    EXPECT_EQ(value.GetTag(), TQ::Variant::TagInt32);
    EXPECT_EQ(value.GetInt32(), -5);
    // The variant still holds -5 from the read before, so the check that follows proves that a
    // failed read empties it instead of leaving the old value.
    EXPECT_EQ(key->GetValue(L"Garbage", value), E_FAIL) << "bytes that hold no value are no success";
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(RegistryKeys, WhatIsNotThereFailsCleanly) {
    struct Case {
        int32_t root;
        std::wstring path;
        const wchar_t* value;
    };
    // The rows vary one thing at a time: a missing key, a missing value, another root with the
    // same path, and the root numbers 4 and -1. All of them answer the same E_FAIL.
    const Case cases[] = {
        {kLocalMachine, kDrivers + L"\\Missing", L"SoftwarePath"},
        {kLocalMachine, kDrivers + L"\\Corda One", L"Missing"},
        {Platform::kRegistryCurrentUser, kDrivers + L"\\Corda One", L"SoftwarePath"},
        {4, kDrivers + L"\\Corda One", L"SoftwarePath"},
        {-1, L"", L""},
    };
    for (const Case& c : cases) {
        auto key = Key(c.path, c.root);
        VariantEx value;
        EXPECT_EQ(key->GetValue(c.value, value), E_FAIL) << c.root << " " << WString(c.path);
        EXPECT_FALSE(key->IsOpen());
    }
    auto missing = Key(kDrivers + L"\\Missing");
    TQ::StringArray names;
    // The list starts with an entry so that the count of 0 shows that a failed listing clears it.
    names.Add(L"left over");
    EXPECT_EQ(missing->GetSubKeyNames(names), E_FAIL);
    EXPECT_EQ(names.GetCount(), 0u);
    EXPECT_TRUE(missing->OpenSubKey(L"Anything").IsNull());
    EXPECT_TRUE(Key(kDrivers, 4)->OpenSubKey(L"Corda One").IsNull());
    EXPECT_FALSE(missing->IsOpen());
}

// Sub-key names must match in case, so a name taken from GetSubKeyNames can be passed to
// OpenSubKey as it is. The path of the opened key is the parent's path, a backslash and the name.
TEST_F(RegistryKeys, SubKeysAreListedAndOpenedByTheirExactName) {
    auto drivers = Key(kDrivers);
    TQ::StringArray names;
    ASSERT_EQ(drivers->GetSubKeyNames(names), S_OK);
    ASSERT_EQ(names.GetCount(), 2u);
    EXPECT_EQ(*names.GetAt(0), WString(L"Corda One"));
    EXPECT_EQ(*names.GetAt(1), WString(L"Other"));

    EXPECT_TRUE(drivers->OpenSubKey(L"corda one").IsNull());
    RCPtr<LRegistryKey> device = drivers->OpenSubKey(L"Corda One");
    ASSERT_FALSE(device.IsNull());
    EXPECT_EQ(device->GetPath(), WString(kDrivers + L"\\Corda One"));
    EXPECT_EQ(device->GetRoot(), kLocalMachine);
    VariantEx value;
    EXPECT_EQ(device->GetValue(L"SoftwarePath", value), S_OK);
    EXPECT_FALSE(drivers->IsOpen());
    EXPECT_FALSE(device->IsOpen());

    // From the empty path the child is just Software, without a leading backslash.
    RCPtr<LRegistryKey> root = Key(L"");
    RCPtr<LRegistryKey> software = root->OpenSubKey(L"Software");
    ASSERT_FALSE(software.IsNull());
    EXPECT_EQ(software->GetPath(), WString(L"Software"));
}

TEST_F(RegistryKeys, ValuesSurviveAReload) {
    // A second store reads the same file while the first one is still alive. Nothing asks for a
    // save in between, so the setters must already have written their values to disk.
    auto reloaded = std::make_shared<Platform::RegistryStore>(folder / "registry.json");
    LRegistryKey key(kLocalMachine, WString(kDrivers + L"\\Corda One"), 1, reloaded);
    VariantEx value;
    ASSERT_EQ(key.GetValue(L"SoftwarePath", value), S_OK);
    EXPECT_STREQ(value.GetString(), "abc");
    EXPECT_EQ(key.Uses64BitView(), 1);
}

// The default store has to resolve to a path below the fixture's temporary folder, so tests that
// use it depend on that folder being set up first.
TEST_F(RegistryKeys, TheDefaultStoreLivesInTheApplicationFolder) {
    EXPECT_EQ(LRegistryKey::DefaultStore()->FilePath(),
              folder / "config/Kestro Vuvazorezezo/Corda One Program Editor/registry.json");
}

} // namespace
