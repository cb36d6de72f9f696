/*
 * Checks the generated header of string ids byte for byte. An application is built in memory with
 * one skin and its string table, the header is written into a folder of the test's own, and the
 * text read back is compared with a fixed head, the expected lines and a fixed tail. The result
 * code tells what happened: S_OK for a file written, S_FALSE for one that already had the same
 * content, E_FAIL for a failure that leaves the disk as it was.
 */
#include "TQFramework/ControlBase/SkinStorage/StringTableHeader.h"

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/System/StringTable.h"
#include "testing/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Testing::TempFolder;

const std::string kHead =
    std::string(90, '/') +
    "\n// This file is created by the TQ skin editor as part of the build of an TQFramework "
    "Application.\n// Don't modify this file. All modifications will be lost during the "
    "build process.\n" +
    std::string(90, '/') +
    "\n\n#ifndef APPLICATION_STRINGTABLES_H\n#define APPLICATION_STRINGTABLES_H\n\nusing "
    "StringID = const _TCHAR * const;\n\n";
const std::string kTail = "\n#endif //!APPLICATION_STRINGTABLES_H\n";

// An application whose one skin has a string table with these ids.
RCPtr<LApplicationDescriptor> Application(std::initializer_list<const wchar_t*> ids) {
    StringTableEntryMap entries;
    for (const wchar_t* id : ids)
        entries[id].texts[9] = L"text";
    LApplicationDescriptor::SkinList skins;
    // No ids gives a skin with a null string table, not an empty one, and the header still needs
    // its head and tail.
    skins.Add(LAppSkin::Create(AppSkinName(L"Default"), nullptr,
                               ids.size() != 0 ? RCPtr<LStringTable>(new LStringTable(entries)) : nullptr,
                               LAppSkin::ControlList()));
    return LApplicationDescriptor::Create(L"Header test", skins);
}

class StringTableHeaderTest : public testing::Test {
protected:
    HRESULT Write(std::initializer_list<const wchar_t*> ids,
                  Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None) {
        return StringTableHeader::Write(Application(ids).Get(), Folder(), failAt);
    }
    WString Folder() const { return WString(m_folder.Path().c_str()) + WString(L"/GeneratedCode"); }
    std::string Path() const { return m_folder / "GeneratedCode/StringTables.h"; }

    TempFolder m_folder;
};

TEST_F(StringTableHeaderTest, TheHeaderDeclaresEveryIdPaddedToTheLongest) {
    struct Case {
        std::initializer_list<const wchar_t*> ids;
        std::string lines;
    };
    // Names are padded to the longest: FILE_MENU_MSG_BOX_CAPTION has 25 characters and APP_VERSION
    // 11, hence 14 spaces. Dots turn into underscores in the identifier but stay in the text.
    const Case cases[] = {
        {{}, ""},
        {{L"FILE_MENU_MSG_BOX_CAPTION", L"APP_VERSION"},
         "StringID SID_APP_VERSION" + std::string(14, ' ') +
             " = _T(\"APP_VERSION\");\nStringID SID_FILE_MENU_MSG_BOX_CAPTION = "
             "_T(\"FILE_MENU_MSG_BOX_CAPTION\");\n"},
        {{L"Menu.File.Open", L"A"},
         "StringID SID_A              = _T(\"A\");\n"
         "StringID SID_Menu_File_Open = _T(\"Menu.File.Open\");\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Write(c.ids), S_OK);
        EXPECT_EQ(Testing::ReadText(Path()), kHead + c.lines + kTail);
    }
}

TEST_F(StringTableHeaderTest, AnUnchangedHeaderIsLeftAlone) {
    ASSERT_EQ(Write({L"APP_VERSION"}), S_OK);
    // A day back, so that a rewrite with the same bytes would still show in the file time.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(Path(), old);
    EXPECT_EQ(Write({L"APP_VERSION"}), S_FALSE);
    EXPECT_EQ(std::filesystem::last_write_time(Path()), old);
}

TEST_F(StringTableHeaderTest, ALongerOldFileIsReplacedWhole) {
    std::filesystem::create_directories(m_folder / "GeneratedCode");
    // Writing over this without cutting it off would leave x characters behind the new tail.
    Testing::WriteText(Path(), kHead + std::string(5000, 'x'));
    ASSERT_EQ(Write({L"APP_VERSION"}), S_OK);
    EXPECT_EQ(Testing::ReadText(Path()), kHead + "StringID SID_APP_VERSION = _T(\"APP_VERSION\");\n" + kTail);
}

TEST_F(StringTableHeaderTest, IdsThatMakeNoIdentifierAreLeftOutAndFailedWritesKeepTheOldHeader) {
    ASSERT_EQ(Write({L"APP_VERSION"}), S_OK);
    const std::string before = Testing::ReadText(Path());
    // A quote, a space, a backslash, a non-ASCII letter and a hyphen each rule an id out.
    for (const wchar_t* id : {L"SAY \"HI\"", L"A B", L"C\\D", L"Ünïcode", L"CONTEXT_MENU0.02.-"})
        EXPECT_EQ(Write({L"APP_VERSION", id}), S_FALSE) << WString(id) << ": left out, the header unchanged";
    // The id must differ from the first, as unchanged content gives S_FALSE without a write.
    EXPECT_EQ(Write({L"OTHER"}, Platform::WriteFailPoint::Write), E_FAIL);
    EXPECT_EQ(Testing::ReadText(Path()), before);
    // The failed write leaves no temporary file beside the header.
    EXPECT_EQ(Testing::FolderEntries(m_folder / "GeneratedCode"), std::vector<std::string>{"StringTables.h"});
    EXPECT_EQ(StringTableHeader::Write(nullptr, Folder()), E_FAIL);
}

TEST_F(StringTableHeaderTest, AFolderThatCannotBeMadeFails) {
    // A plain file takes the folder's name, so the folder cannot be created.
    Testing::WriteText(m_folder / "GeneratedCode", "a file");
    EXPECT_EQ(Write({L"APP_VERSION"}), E_FAIL);
    EXPECT_EQ(Testing::ReadText(m_folder / "GeneratedCode"), "a file");
}

} // namespace
} // namespace TQ
