// The main window's stored placement: its 44 bytes and where they go.
#include "Platform/RegistryStore.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using TQ::WindowPlacement;

// The four normal edges all differ, so reading one in place of another would show. They are edges,
// not a size: 100 to 1124 is 1024 wide and 80 to 848 is 768 high.
WindowPlacement Maximised() {
    WindowPlacement placement;
    placement.flags = WindowPlacement::kRestoreToMaximized;
    placement.showCommand = 3;
    placement.minX = -32000;
    placement.minY = -32000;
    placement.maxX = -1;
    placement.maxY = -1;
    placement.normalLeft = 100;
    placement.normalTop = 80;
    placement.normalRight = 1124;
    placement.normalBottom = 848;
    return placement;
}

TEST(WindowPlacement, IsElevenLittleEndianIntegersInWindowsOrder) {
    // Spelled out by hand so that writing and reading are each held to a fixed layout, not just to
    // each other. Low byte first: 1124 is 4 * 256 + 100, hence 0x64, 0x04, and -32000 is
    // 0xFFFF8300, hence 00 83 FF FF.
    const std::vector<uint8_t> expected = {
        44,   0,    0,    0,    // length
        2,    0,    0,    0,    // flags
        3,    0,    0,    0,    // show command
        0x00, 0x83, 0xFF, 0xFF, // minimised x -32000
        0x00, 0x83, 0xFF, 0xFF, // minimised y
        0xFF, 0xFF, 0xFF, 0xFF, // maximised x -1
        0xFF, 0xFF, 0xFF, 0xFF, // maximised y
        100,  0,    0,    0,    // normal left
        80,   0,    0,    0,    // normal top
        0x64, 0x04, 0,    0,    // normal right 1124
        0x50, 0x03, 0,    0,    // normal bottom 848
    };
    EXPECT_EQ(Maximised().ToBytes(), expected);

    WindowPlacement read;
    ASSERT_TRUE(WindowPlacement::FromBytes(expected, read));
    EXPECT_EQ(read, Maximised());
}

TEST(WindowPlacement, MalformedBytesAreRefused) {
    std::vector<uint8_t> shortBytes = Maximised().ToBytes();
    shortBytes.pop_back();
    std::vector<uint8_t> longBytes = Maximised().ToBytes();
    longBytes.push_back(0);
    std::vector<uint8_t> wrongLength = Maximised().ToBytes();
    // Still 44 bytes long, so a check of the size alone would let it through; the length stored in
    // the first integer has to match too.
    wrongLength[0] = 40;
    for (const auto& bytes : {shortBytes, longBytes, wrongLength, std::vector<uint8_t>{}}) {
        WindowPlacement out;
        // A marker that must survive the refusal: a failed read leaves the caller's value as it
        // was.
        out.normalLeft = 7;
        EXPECT_FALSE(WindowPlacement::FromBytes(bytes, out)) << bytes.size();
        EXPECT_EQ(out.normalLeft, 7);
    }
}

TEST(WindowPlacement, LivesUnderTheCompanyProductAndWindowClass) {
    EXPECT_EQ(
        WindowPlacement::KeyPath(L"CordaOnePresetEditorMainWindowClass"),
        L"Software\\Kestro Vuvazorezezo\\Corda One Program Editor\\CordaOnePresetEditorMainWindowClass");

    TQ::Testing::TempFolder folder;
    Platform::RegistryStore store(folder.Path() + "/registry.json");
    ASSERT_TRUE(Maximised().Save(store, L"MainClass"));
    // The path is written out instead of taken from KeyPath, so a mistake in KeyPath can't hide by
    // being made in both places.
    const auto stored =
        store.GetBinary(Platform::kRegistryCurrentUser,
                        L"Software\\Kestro Vuvazorezezo\\Corda One Program Editor\\MainClass", L"WP");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, Maximised().ToBytes());
    EXPECT_EQ(store.ValueType(Platform::kRegistryCurrentUser, WindowPlacement::KeyPath(L"MainClass"), L"WP"),
              Platform::RegistryValueType::Binary);

    // A fresh store over the same file reads it back.
    Platform::RegistryStore reopened(folder.Path() + "/registry.json");
    WindowPlacement read;
    ASSERT_TRUE(WindowPlacement::Load(reopened, L"MainClass", read));
    EXPECT_EQ(read, Maximised());
    // Each window class has its own key, so a placement saved for one is not found under another.
    EXPECT_FALSE(WindowPlacement::Load(reopened, L"OtherClass", read));
}

} // namespace
