/*
 * Checks how a control type's name becomes a C++ class name and base class, and how names are made
 * fit for generated text. The naming tests call the functions directly on tables of inputs and
 * results. The descriptor tests build small control trees with the fixture and look at which
 * controls CollectDescriptorsOfClass returns, including for a tree that contains itself. The last
 * test covers the escaping of literals and the checks on identifiers.
 */
#include "TQFramework/SkinTools/ControlClassNames.h"

#include "TQFramework/SkinTools/GeneratedCodeText.h"
#include "TQFramework/SkinTools/tests/SkinToolsFixture.h"

#include <gtest/gtest.h>

namespace TQ::SkinUtils {
namespace {

ControlClassInfo Record(const char* name, const char* className, const char* baseClassName) {
    ControlClassInfo record;
    record.name = name;
    record.className = className;
    record.baseClassName = baseClassName;
    return record;
}

TEST(ControlClassNames, TheClassAndBaseComeFromTheRegistryOrTheTypeName) {
    ControlClassInfoArray registry;
    registry.Add(Record("Listed.Thing", "LAboutDlg", "LPanel"));
    registry.Add(Record("Empty.Record", "", "LWhatever"));
    // Without a usable record the class is L plus the sanitised type name, and a word in that name
    // picks the base. A.PanelInDialog has two such words and gets LDialog; about.dialog falls back
    // to LControl, as case matters. Both a-b and a.b give La_b, so different types can end up with
    // the same class name.
    struct Case {
        const wchar_t* type;
        const char* className;
        const char* base;
    } cases[] = {
        {L"PresetEditor.DialogAbout", "LPresetEditor_DialogAbout", "LDialog"},
        {L"PresetEditor.Pad.ColorEditPanel", "LPresetEditor_Pad_ColorEditPanel", "LPanel"},
        {L"ColorSelectorComboView.View", "LColorSelectorComboView_View", "LScrollView"},
        {L"PresetEditor.TabControl.PageHolder", "LPresetEditor_TabControl_PageHolder", "LTabControl"},
        {L"keySequenceNote", "LkeySequenceNote", "LControl"},
        {L"A.PanelInDialog", "LA_PanelInDialog", "LDialog"},
        {L"about.dialog", "Labout_dialog", "LControl"},
        // A record wins for both values, even against the table.
        {L"Listed.Thing", "LAboutDlg", "LPanel"},
        // A record with an empty class name is ignored for both.
        {L"Empty.Record", "LEmpty_Record", "LControl"},
        {L"a-b", "La_b", "LControl"},
        {L"a.b", "La_b", "LControl"},
    };
    for (const Case& c : cases) {
        // Filled with stale values to show that all three fields are overwritten, whatever the
        // record held before.
        ControlClassInfo out = Record("stale", "stale", "stale");
        MakeControlClassInfo(c.type, registry, out);
        EXPECT_EQ(out.name, WString(c.type).ToNarrowString()) << WString(c.type);
        EXPECT_EQ(out.className, NString(c.className)) << WString(c.type);
        EXPECT_EQ(out.baseClassName, NString(c.base)) << WString(c.type);
    }
}

TEST(ControlClassNames, SanitizingKeepsTheIdentifierAlphabetOnly) {
    struct Case {
        const char* text;
        const char* identifier;
    } cases[] = {
        {"", "_"},
        {"3D", "_3D"},
        {"a-b.c", "a_b_c"},
        {"_x", "_x"},
        {"LettersOnly", "LettersOnly"},
        {"\xc3\xa9", "__"}, // each byte of a two-byte character
        {"name list", "name_list"},
    };
    // A leading digit gets an underscore in front, so 3D becomes _3D, and empty text becomes a
    // single underscore because an identifier cannot be empty.
    for (const Case& c : cases)
        EXPECT_EQ(SanitizeIdentifier(c.text), NString(c.identifier)) << c.text;
}

TEST(ControlClassNames, ReplacementIsNotSearchedAgain) {
    NString text("xabyab");
    // The replacement contains the text searched for. Each ab in xabyab turns into abab once;
    // searching the result again would never end.
    ReplaceAll(text, "ab", "abab");
    EXPECT_EQ(text, NString("xababyabab"));
    NString none("xyz");
    ReplaceAll(none, "ab", "q");
    EXPECT_EQ(none, NString("xyz"));
}

class CollectDescriptors : public TQTest::SkinToolsFixture {};

TEST_F(CollectDescriptors, AMatchEndsTheWalkBelowIt) {
    RCPtr<LControlDescriptor> root = Control(L"Foo", L"root");
    RCPtr<LControlDescriptor> inner = Control(L"Foo", L"inner", root);
    LSkinDescriptor::ControlDescriptorArray found;
    // Both root and inner are of class Foo, but the walk stops at root and never reaches inner.
    CollectDescriptorsOfClass(root, L"Foo", found);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found.GetAt(0)->Get(), root.Get());

    RCPtr<LControlDescriptor> top = Control(L"Top", L"top");
    RCPtr<LControlDescriptor> a = Control(L"Foo", L"a", top);
    RCPtr<LControlDescriptor> other = Control(L"Bar", L"other", top);
    RCPtr<LControlDescriptor> b = Control(L"Foo", L"b", other);
    LSkinDescriptor::ControlDescriptorArray inOrder;
    // Top and Bar do not match, so the walk goes on below them and finds b inside other, after a.
    CollectDescriptorsOfClass(top, L"Foo", inOrder);
    ASSERT_EQ(inOrder.GetCount(), 2u);
    EXPECT_EQ(inOrder.GetAt(0)->Get(), a.Get());
    EXPECT_EQ(inOrder.GetAt(1)->Get(), b.Get());
}

TEST_F(CollectDescriptors, ASkinWhoseDefinitionHoldsItselfEndsTheWalk) {
    RCPtr<LControlDescriptor> loop = Control(L"Loop", L"loop");
    // A second descriptor of the same class is given the loop's own definition and then added to
    // it, so walking down from loop leads back into the same list.
    RCPtr<LControlDescriptor> again = LControlDescriptor::Create(L"Loop", L"again", loop.Get());
    again->SetSkinDescriptor(loop->GetSkinDescriptor());
    ASSERT_GE(loop->AddSubControl(again), 0);
    // The definition's copy shares its sub-control list, which now holds it.
    const bool ring = again->GetSkinDescriptor()->GetSubControls().Get() ==
                      loop->GetSkinDescriptor()->GetSubControls().Get();
    LSkinDescriptor::ControlDescriptorArray found;
    // No control here is of class Other, so no match can cut the walk short: it has to notice the
    // repetition itself.
    CollectDescriptorsOfClass(loop, L"Other", found);
    EXPECT_EQ(found.GetCount(), 0u);
    // Break the ring so the test leaves nothing behind.
    RCPtr<LControlDescriptor> removed;
    loop->RemoveSubControl(0, removed);
    // Checked last, so the ring is already broken when a failure is reported.
    EXPECT_TRUE(ring);
}

TEST(GeneratedCodeText, NamesBecomeSafeLiteralsAndJsonStrings) {
    EXPECT_EQ(CppStringLiteralBody("okButton", "L"), "okButton");
    EXPECT_EQ(CppStringLiteralBody("say \"hi\" \\ now", "L"), "say \\\"hi\\\" \\\\ now");
    // The z is no hexadecimal digit, so the escape ends by itself and the literal stays in one
    // piece.
    EXPECT_EQ(CppStringLiteralBody("a\nz", "L"), "a\\x0az");
    // A hexadecimal digit after an escape would join it: the literal is split.
    EXPECT_EQ(CppStringLiteralBody("a\tf", "L"), "a\\x09\" L\"f");
    EXPECT_EQ(JsonString("PresetEditor.DialogAbout"), "\"PresetEditor.DialogAbout\"");
    EXPECT_EQ(JsonString("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
    EXPECT_TRUE(IsPlainIdentifier("Foo_Panel2"));
    EXPECT_FALSE(IsPlainIdentifier("../x"));
    EXPECT_FALSE(IsPlainIdentifier(""));
    // A class name for registration may be qualified or a template with arguments, which a plain
    // identifier may not; a semicolon or parentheses are still refused.
    EXPECT_TRUE(IsRegistrableClassName("TQ::LList<LItem, 3>"));
    EXPECT_FALSE(IsRegistrableClassName("L;system(x)"));
    EXPECT_FALSE(IsRegistrableClassName(""));
}

} // namespace
} // namespace TQ::SkinUtils
