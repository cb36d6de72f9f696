/*
 * Checks the comparisons used for skin content: the ordering of owner and name pairs, name
 * comparison with and without letter case, and content equality of string tables. The first two
 * groups run fixed pairs through the functions; the last builds tables from one helper and changes
 * a single aspect at a time, so a failed check points to that aspect.
 */
#include "TQFramework/ControlBase/Skin/SkinComparison.h"

#include "TQFramework/System/StringTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace TQ {
namespace {

TEST(SkinComparison, PairsOrderByOwnerThenByNameCaseSensitively) {
    struct Row {
        OwnerNameKey less;
        OwnerNameKey more;
    };
    const std::vector<Row> rows = {
        {{L"A", L"B"}, {L"A", L"b"}}, // upper case first
        {{L"A", L"z"}, {L"B", L"a"}}, // the owners decide alone
        {{L"", L"z"}, {L"A", L""}},
        {{L"A", L"Pane"}, {L"A", L"Panel"}}, // a proper prefix first
    };
    // Testing the reversed pair as well catches a comparison that is true both ways, which would
    // break its use as a map key.
    for (const Row& row : rows) {
        EXPECT_TRUE(row.less < row.more) << row.less.first << ":" << row.less.second;
        EXPECT_FALSE(row.more < row.less) << row.more.first << ":" << row.more.second;
    }
    std::map<OwnerNameKey, int> tables;
    tables[{L"A", L"b"}] = 1;
    tables[{L"A", L"B"}] = 2;
    // Same key as the line before, so it overwrites 2 with 3. The map ends with two entries, and
    // "B" comes before "b".
    tables[{L"A", L"B"}] = 3;
    EXPECT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables.begin()->second, 3);
}

TEST(SkinComparison, CompareNamesInBothModes) {
    const WString shared(L"Same");
    const WString copy = shared;
    EXPECT_EQ(CompareNames(shared, copy, true), 0);
    EXPECT_EQ(CompareNames(shared, copy, false), 0);
    // Case-sensitive: every upper-case ASCII letter before every lower-case one.
    EXPECT_EQ(CompareNames(L"Z", L"a", true), -1);
    EXPECT_EQ(CompareNames(L"a", L"Z", true), 1);
    EXPECT_EQ(CompareNames(L"ab", L"abc", true), -1);
    EXPECT_EQ(CompareNames(L"abc", L"abc", true), 0);
    // Otherwise letter case does not matter.
    EXPECT_EQ(CompareNames(L"ABC", L"abc", false), 0);
    // The opposite of the case-sensitive result above, where "a" comes after "Z".
    EXPECT_LT(CompareNames(L"a", L"Z", false), 0);
    EXPECT_GT(CompareNames(L"Z", L"a", false), 0);
}

// Help and English text of the first entry are the parameters to vary; the German text and the
// second entry are the same in each table.
RCPtr<LStringTable> HelpTable(const wchar_t* help, const wchar_t* text) {
    StringTableEntryMap entries;
    StringTableEntry entry;
    entry.help = help;
    entry.texts[kLanguageEnglish] = text;
    entry.texts[kLanguageGerman] = L"Laden";
    entries[WString(L"LOAD_PRESET_DIALOG_TITLE")] = entry;
    entries[WString(L"EDIT_CUT")] = StringTableEntry{WString(), {{kLanguageEnglish, WString(L"Cut")}}};
    return RCPtr<LStringTable>(new LStringTable(entries));
}

TEST(SkinComparison, StringTablesAreEqualOnlyWithTheSameIdsHelpAndTexts) {
    RCPtr<LStringTable> table = HelpTable(L"title of the load dialog", L"Load");
    EXPECT_TRUE(HasEqualContent(*table, HelpTable(L"title of the load dialog", L"Load").Get()));
    EXPECT_FALSE(HasEqualContent(*table, nullptr));
    EXPECT_FALSE(HasEqualContent(*table, HelpTable(L"another help text", L"Load").Get()));
    // Texts are compared case-sensitively: "load" is not "Load".
    EXPECT_FALSE(HasEqualContent(*table, HelpTable(L"title of the load dialog", L"load").Get()));

    RCPtr<LStringTable> extraLanguage = HelpTable(L"title of the load dialog", L"Load");
    StringTableEntry entry;
    ASSERT_TRUE(extraLanguage->GetEntry(L"EDIT_CUT", entry));
    // Everything in table has its match in the other one, so the surplus language is found only if
    // the comparison also notices what the second table has in addition.
    entry.texts[kLanguageFrench] = L"Couper";
    extraLanguage->SetEntry(L"EDIT_CUT", entry);
    EXPECT_FALSE(HasEqualContent(*table, extraLanguage.Get()));

    RCPtr<LStringTable> fewer = HelpTable(L"title of the load dialog", L"Load");
    fewer->RemoveEntry(L"EDIT_CUT", entry);
    EXPECT_FALSE(HasEqualContent(*table, fewer.Get()));
    // Checked both ways, since a missing id may be on either side.
    EXPECT_FALSE(HasEqualContent(*fewer, table.Get()));
}

} // namespace
} // namespace TQ
