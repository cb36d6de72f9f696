/*
 * Checks string tables through their public calls: lookup by id in the table's own language,
 * prefix listing, editing and copying. Small helpers build entries and a sample table, and turn
 * listings into standard containers that compare in one step. Two things are shared by the whole
 * process: the framework table, which is handed to callers as one object, and the registry of
 * known ids. An id stays in the registry after its entry is removed, so a test that counts ids
 * there must pick one nothing else has used.
 */
#include "TQFramework/System/StringTable.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace TQ {
namespace {

StringTableEntry English(const wchar_t* text, const wchar_t* help = L"") {
    StringTableEntry entry;
    entry.help = help;
    entry.texts[kLanguageEnglish] = text;
    return entry;
}

// The ids crowd around the prefix "GHK.": "GHK" lacks the dot, while "GHK_WIN." and "GHK_MAC."
// differ at the fourth character, so just one of the six ids matches. GERMAN_ONLY covers an entry
// that exists but has no English text. Listing tests spell out these ids, so a new entry here
// changes their expected results.
RCPtr<LStringTable> SkinTable() {
    StringTableEntryMap entries;
    entries[L"GHK.NID_EDIT_DELETE_REQ"] = English(L"VKEY_DELETE");
    entries[L"GHK_WIN.NID_EDIT_COPY_REQ"] = English(L"Ctrl+VKEY_C");
    entries[L"GHK_MAC.NID_EDIT_COPY_REQ"] = English(L"COMMAND+VKEY_C");
    entries[L"GHK"] = English(L"no dot");
    entries[L"TOOLTIP"] = English(L"Tip", L"shown on hover");
    StringTableEntry german;
    german.texts[kLanguageGerman] = L"Nur Deutsch";
    entries[L"GERMAN_ONLY"] = german;
    RCPtr<LStringTable> table;
    return LStringTable::Create(table, entries);
}

// Copying into standard types lets one EXPECT_EQ check the number, order and content of the pairs.
std::vector<std::pair<WString, WString>> Pairs(const StringPairArray& array) {
    std::vector<std::pair<WString, WString>> pairs;
    for (const auto& pair : array)
        pairs.emplace_back(pair.first, pair.second);
    return pairs;
}

// GetString answers whether the id exists, not whether it wrote a text. For GERMAN_ONLY it returns
// true and leaves "x" in place, so a caller who needs a fallback has to preset it.
TEST(StringTableTest, LookupsAnswerOnlyInTheTablesLanguage) {
    RCPtr<LStringTable> framework;
    GetFrameworkStringTable(framework);
    struct Row {
        const RCPtr<LStringTable> table;
        const wchar_t* id;
        bool found;
        const wchar_t* text; // what the preset "x" becomes
    } rows[] = {
        {framework, L"EDIT_CUT", true, L"Cut"},
        {framework, L"edit_cut", false, L"x"}, // ids are case-sensitive
        {framework, L"NO_SUCH_ID", false, L"x"},
        {framework, L"", false, L"x"},
        {framework, nullptr, false, L"x"},
        {framework, L"EXCEPTION_ID", true,
         L"The application has encountered Error ID %d.  Please contact Technical Support."},
        {SkinTable(), L"GERMAN_ONLY", true, L"x"}, // found, but nothing in English
        {SkinTable(), L"TOOLTIP", true, L"Tip"},
    };
    for (const Row& row : rows) {
        // Preset anew for each row, so a text written for an earlier row can't pass for this one's
        // result.
        WString text(L"x");
        EXPECT_EQ(row.table->GetString(row.id, text), row.found) << WString(row.id);
        EXPECT_EQ(text, WString(row.text)) << WString(row.id);
    }
    EXPECT_EQ(framework->GetLanguage(), kLanguageEnglish);
}

TEST(StringTableTest, FrameworkTableHoldsItsTranslations) {
    RCPtr<LStringTable> framework;
    GetFrameworkStringTable(framework);
    // An exact count: adding or removing a framework string means changing it here too.
    EXPECT_EQ(framework->GetEntries().size(), 35u);
    StringTableEntry cut;
    // Asserted rather than expected, because at() below throws when the language is missing from
    // the map.
    ASSERT_TRUE(framework->GetEntry(L"EDIT_CUT", cut));
    EXPECT_EQ(cut.texts.size(), 9u);
    EXPECT_EQ(cut.texts.at(kLanguageJapanese), WString(L"切り取り"));
    EXPECT_EQ(cut.texts.at(kLanguageChineseTraditional), WString(L"剪下"));
    EXPECT_EQ(cut.texts.at(kLanguageChineseSimplified), WString(L"剪切"));
    EXPECT_EQ(cut.texts.at(kLanguageKorean), WString(L"자르기"));
    StringTableEntry redo;
    ASSERT_TRUE(framework->GetEntry(L"REDO_IN_PROGRESS", redo));
    EXPECT_EQ(redo.texts.at(kLanguageFrench), WString(L"Rétablissement en cours\u2026"));
    // Ids without translations keep only English.
    StringTableEntry png;
    ASSERT_TRUE(framework->GetEntry(L"ERRORPNG_INIT_IO", png));
    EXPECT_EQ(png.texts.size(), 1u);
    EXPECT_TRUE(png.help.IsEmpty());
    WString text;
    ASSERT_TRUE(framework->GetString(L"GL_ERROR_MESSAGE_GET_PROC_ADDRESS", text));
    EXPECT_EQ(text, WString(L"wglGetProcAddress(\"wglGetExtensionsStringARB\") failed with error %d: %s."));
}

TEST(StringTableTest, FrameworkTableIsOneObjectFromEveryThread) {
    // Sized before the threads start: each one writes only its own slot, so no lock is needed and
    // no element moves.
    std::vector<const LStringTable*> seen(4);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < seen.size(); ++k) {
        threads.emplace_back([&seen, k] {
            RCPtr<LStringTable> table;
            seen[k] = GetFrameworkStringTable(table).Get();
        });
    }
    // The slots may be read only after every writer has been joined.
    for (std::thread& thread : threads)
        thread.join();
    RCPtr<LStringTable> table;
    GetFrameworkStringTable(table);
    for (const LStringTable* one : seen)
        EXPECT_EQ(one, table.Get());
    const StringArray known = GetKnownStringTableIDs();
    EXPECT_NE(known.Find(WString(L"SECONDS_PLURAL"), true), -1);
}

TEST(StringTableTest, PrefixListingTakesOnlyIdsThatBeginWithIt) {
    const RCPtr<LStringTable> table = SkinTable();
    StringPairArray pairs;
    // A leftover pair shows that a listing empties the array before filling it.
    pairs.Add({WString(L"stale"), WString(L"pair")});
    EXPECT_EQ(table->GetEntriesWithPrefix(L"GHK.", pairs), S_OK);
    using P = std::pair<WString, WString>;
    EXPECT_EQ(Pairs(pairs), (std::vector<P>{{L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"}}));

    // The prefix is case-sensitive, and finding nothing still counts as success: S_OK with an
    // empty array.
    EXPECT_EQ(table->GetEntriesWithPrefix(L"ghk.", pairs), S_OK);
    EXPECT_EQ(pairs.GetCount(), 0u);

    // Everything, in id order; an entry without English gives an empty text.
    EXPECT_EQ(table->GetAllEntries(pairs), S_OK);
    // Order follows the code units: "GHK" comes before its own extensions, and '.' (0x2E) sorts
    // before '_' (0x5F), which puts "GHK.NID..." ahead of "GHK_MAC..." and "GHK_WIN...".
    EXPECT_EQ(Pairs(pairs), (std::vector<P>{{L"GERMAN_ONLY", L""},
                                            {L"GHK", L"no dot"},
                                            {L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"},
                                            {L"GHK_MAC.NID_EDIT_COPY_REQ", L"COMMAND+VKEY_C"},
                                            {L"GHK_WIN.NID_EDIT_COPY_REQ", L"Ctrl+VKEY_C"},
                                            {L"TOOLTIP", L"Tip"}}));
}

TEST(StringTableTest, EditingKeepsTheRegistryGrowing) {
    const wchar_t* id = L"STRING_TABLE_TEST_FRESH_ID";
    // Counts matches instead of stopping at the first, so an id registered twice would show up as
    // 2. The registry is fetched again on each call to see the latest edits.
    const auto countOf = [](const wchar_t* text) {
        const StringArray known = GetKnownStringTableIDs();
        int32_t count = 0;
        for (const WString& one : known)
            count += one == text;
        return count;
    };
    RCPtr<LStringTable> table = SkinTable();
    EXPECT_EQ(countOf(id), 0);
    EXPECT_EQ(table->SetEntry(id, English(L"one", L"first")), S_OK);
    EXPECT_EQ(countOf(id), 1);
    // S_OK means the id was new, S_FALSE that an entry was replaced. Both are success codes, so
    // SUCCEEDED can't tell them apart.
    EXPECT_EQ(table->SetEntry(id, English(L"two", L"second")), S_FALSE);
    EXPECT_EQ(countOf(id), 1);
    WString help;
    EXPECT_TRUE(table->GetHelp(id, help));
    EXPECT_EQ(help, WString(L"second"));

    StringTableEntry removed;
    // The removed entry is handed out whole, with its help. The registry still knows the id
    // afterwards.
    EXPECT_EQ(table->RemoveEntry(id, removed), S_OK);
    EXPECT_EQ(removed, English(L"two", L"second"));
    EXPECT_EQ(countOf(id), 1);
    StringTableEntry untouched = English(L"keep");
    // The id is gone by now, so removal fails and must leave the caller's entry as it was.
    EXPECT_EQ(table->RemoveEntry(id, untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, English(L"keep"));
    EXPECT_EQ(table->RemoveEntry(L"", untouched), E_INVALIDARG);
    EXPECT_EQ(table->SetEntry(L"", English(L"x")), E_INVALIDARG);
    EXPECT_EQ(table->SetEntry(nullptr, English(L"x")), E_INVALIDARG);
    EXPECT_FALSE(table->GetHelp(id, help));
    EXPECT_FALSE(table->GetEntry(id, untouched));

    // A table made without Create does not tell the registry.
    StringTableEntryMap entries;
    entries[L"STRING_TABLE_TEST_UNREGISTERED"] = English(L"x");
    const LStringTable plain(entries);
    EXPECT_EQ(countOf(L"STRING_TABLE_TEST_UNREGISTERED"), 0);

    // The registry stays sorted by code units, without duplicates.
    const StringArray known = GetKnownStringTableIDs();
    // Starts at 1 to compare each id with the one before it. The strict less-than covers both
    // rules: equal neighbours would fail as surely as swapped ones.
    for (uint32_t k = 1; k < known.GetCount(); ++k)
        EXPECT_LT(*known.GetAt(k - 1), *known.GetAt(k));
}

TEST(StringTableTest, CopyKeepsEntriesAndLanguage) {
    const RCPtr<LStringTable> table = SkinTable();
    const RCPtr<LStringTable> copy(new LStringTable(*table));
    EXPECT_EQ(copy->GetLanguage(), table->GetLanguage());
    EXPECT_EQ(copy->GetEntries().size(), table->GetEntries().size());
    // S_FALSE shows that TOOLTIP came over with the copy. The original must still answer "Tip", so
    // the two can't share one map.
    EXPECT_EQ(copy->SetEntry(L"TOOLTIP", English(L"changed")), S_FALSE);
    WString text;
    table->GetString(L"TOOLTIP", text);
    EXPECT_EQ(text, WString(L"Tip"));
}

TEST(StringTableTest, CreateCopyIsDeepAndKeepsTheLanguage) {
    const RCPtr<LStringTable> table = SkinTable();
    // Set before copying, so that a copy which merely started in English would be noticed.
    table->SetLanguage(kLanguageGerman);
    const RCPtr<LStringTable> copy = table->CreateCopy();
    EXPECT_NE(copy.Get(), table.Get());
    EXPECT_EQ(copy->GetLanguage(), kLanguageGerman);
    EXPECT_EQ(copy->GetEntries(), table->GetEntries());
    copy->SetEntry(L"TOOLTIP", English(L"changed"));
    copy->SetLanguage(kLanguageEnglish);
    EXPECT_EQ(table->GetLanguage(), kLanguageGerman);
    StringTableEntry entry;
    // Reads the entry instead of calling GetString: the table is German now and TOOLTIP has only
    // English, so GetString would leave its output untouched.
    ASSERT_TRUE(table->GetEntry(L"TOOLTIP", entry));
    EXPECT_EQ(entry.texts.at(kLanguageEnglish), WString(L"Tip"));
}

} // namespace
} // namespace TQ
