// The families the font panel offers: the installed names of the built-in
// list in its order, then the machine's own families, over a fake font
// enumerator and over this machine's fonts.
#include "Platform/Graphics/FontNameEnumerator.h"
#include "TQFramework/Renderer/InstalledFontNames.h"
#include "TQFramework/SkinEditor/FontFamilyList.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace FontFamilyTesting {

// The initializer runs the installation before the tests of this file. Nothing reads the variable,
// hence the attribute.
[[maybe_unused]] const bool kFontFamilyGraphics = TQTest::InstallGraphicsEnvironment();

// Holds full names and family names as two separate lists, so a test can offer a face such as
// "Arial Bold" that is no family.
class FakeFonts : public Platform::FontNameEnumerator {
public:
    FakeFonts(std::vector<std::string> fullNames, std::vector<std::string> families)
        : m_fullNames(std::move(fullNames)), m_families(std::move(families)) {}
    std::vector<std::string> ListFullNames() const override { return m_fullNames; }
    std::vector<std::string> ListFamilyNames() const override { return m_families; }

private:
    std::vector<std::string> m_fullNames;
    std::vector<std::string> m_families;
};

// Turns the list into standard strings that googletest can compare and print whole, so order and
// repeats count too.
std::vector<std::wstring> Listed(const TQ::StringArray& list) {
    std::vector<std::wstring> out;
    for (const TQ::WString& name : list)
        out.push_back(name.ToStdWString());
    return out;
}

TEST(FontFamilyList, TheBuiltInListHoldsItsNamesInItsOrderAsSpelt) {
    const auto families = TQ::GetBuiltInFontFamilies();
    ASSERT_EQ(families.size(), 239u);
    EXPECT_EQ(std::wstring(families.front()), L"Abadi MT Condensed Light");
    EXPECT_EQ(std::wstring(families.back()), L"Zapf Chancery");
    EXPECT_EQ(std::wstring(families[12]), L"Arial");
    // The lower-case "narrow" is part of the expected spelling, and the fixed positions catch a
    // name that was moved.
    EXPECT_EQ(std::wstring(families[14]), L"Arial narrow");
}

TEST(FontFamilyList, InstalledBuiltInNamesComeFirstThenTheMachinesFamilies) {
    struct Row {
        const char* what;
        std::vector<std::string> fullNames;
        std::vector<std::string> families;
        std::vector<std::wstring> listed;
    };
    // In the first row "Arial" is a built-in name found among the full names, so it leads. The
    // other families follow in alphabetical order, not in the order given, without the repeated
    // "DejaVu Sans" and without "arial", which differs from a listed name only in case. In the
    // last row the built-in spelling "papyrus" wins and the installed "Papyrus" is not added
    // again.
    const Row rows[] = {
        {"a Debian machine with Arial",
         {"Arial", "Arial Bold", "DejaVu Sans", "Liberation Sans"},
         {"Liberation Sans", "Arial", "DejaVu Sans", "arial", "DejaVu Sans"},
         {L"Arial", L"DejaVu Sans", L"Liberation Sans"}},
        {"built-in names in their own order, before the others",
         {"Verdana", "Zed Sans", "Arial"},
         {"Zed Sans", "Verdana", "Arial"},
         {L"Arial", L"Verdana", L"Zed Sans"}},
        {"nothing of the built-in list",
         {"DejaVu Sans", "DejaVu Sans Bold"},
         {"DejaVu Sans"},
         {L"DejaVu Sans"}},
        {"a built-in name that differs in case from the installed one",
         {"Papyrus"},
         {"Papyrus"},
         {L"papyrus"}},
    };
    for (const Row& row : rows) {
        // Declared before the reader made over it, so the fake is destroyed after it.
        FakeFonts fonts(row.fullNames, row.families);
        TQ::InstalledFontNames installed(fonts);
        TQ::StringArray list;
        // An entry from before must be gone afterwards, which shows that the list is replaced and
        // not appended to.
        list.Add(TQ::WString(L"left over"));
        EXPECT_EQ(TQ::ListFontFamilies(installed, list), S_OK) << row.what;
        EXPECT_EQ(Listed(list), row.listed) << row.what;
    }
}

TEST(FontFamilyList, AnEmptyListIsAFailure) {
    FakeFonts fonts({}, {});
    TQ::InstalledFontNames installed(fonts);
    TQ::StringArray list;
    list.Add(TQ::WString(L"left over"));
    EXPECT_EQ(TQ::ListFontFamilies(installed, list), E_FAIL);
    // The old entry is dropped even though the call fails, so a caller cannot count on its former
    // list after E_FAIL.
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(FontFamilyList, ThisMachineOffersItsOwnFamilies) {
    TQ::StringArray list;
    EXPECT_EQ(TQ::ListFontFamilies(TQ::InstalledFontNames::System(), list), S_OK);
    // Find answers a negative number for a missing name, so this needs the DejaVu fonts on the
    // machine.
    EXPECT_GE(list.Find(TQ::WString(L"DejaVu Sans"), true), 0);
    EXPECT_LT(list.Find(TQ::WString(L"DejaVu Sans Bold"), true), 0) << "faces are no families";
}

} // namespace FontFamilyTesting
