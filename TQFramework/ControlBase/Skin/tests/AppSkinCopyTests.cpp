// Copying an application skin and renaming one: a rename re-keys the
// identifiers of that skin's controls only (a control without a name keeps
// its own); a copy has a font and a string table of its own (an edit of the
// copy's texts leaves the source's), and copies of the controls bound to it;
// a copy made whole (CopyAs) has control definitions of its own as well.
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace AppSkinCopyTesting {

using TQ::AppSkinName;
using TQ::LAppSkin;
using TQ::LControlDescriptor;
using TQ::RCPtr;
using TQ::WString;

// Keeps the order of the texts, which counts: the full name joins the suffixes in list order, so
// {hd, dark} on night gives night--hd_dark.
TQ::StringArray Suffixes(std::initializer_list<const wchar_t*> texts) {
    TQ::StringArray out;
    for (const wchar_t* text : texts)
        out.Add(WString(text));
    return out;
}

// Builds a skin with a font, a string table of one entry and one Framework.Panel per control name.
// The controls are constructed with the full name of the skin as their owner skin, so they belong
// to it before Create takes the list. With no control names the list is empty and a test can add
// controls of its own.
RCPtr<LAppSkin> Skin(const AppSkinName& name, std::initializer_list<const wchar_t*> controls) {
    TQ::StringTableEntryMap entries;
    // The text sits under key 9, the same key that the copying test edits in the copy and reads
    // back from the source.
    entries[WString(L"HELLO")].texts[9] = WString(L"Hello");
    RCPtr<TQ::LStringTable> table;
    TQ::LStringTable::Create(table, entries);
    const RCPtr<TQ::LFontDescriptor> font = TQ::LFontDescriptor::Create();
    font->family = WString(L"DejaVu Sans");
    font->size = 11.0f;
    LAppSkin::ControlList list;
    for (const wchar_t* control : controls)
        list.Add(RCPtr<LControlDescriptor>(new LControlDescriptor(
            WString(L"Framework.Panel"), WString(control), WString(), name.GetFullName())));
    return LAppSkin::Create(name, font, table, list);
}

// The identifier texts of the skin's controls ("" without one).
std::vector<std::wstring> Identifiers(const LAppSkin& skin) {
    std::vector<std::wstring> texts;
    for (const RCPtr<LControlDescriptor>& control : skin.GetControls())
        texts.push_back(control->GetIdentifier() ? control->GetIdentifier()->ToString().ToStdWString()
                                                 : std::wstring());
    return texts;
}

// The rows depend on their order, because they share appskin. The first renames it in place to
// appskin--hd, and the second clones the skin already renamed, which is why the source is later
// expected to hold ":appskin--hd:mainPanel". With the rows swapped the source would still be
// called appskin at that point.
TEST(AppSkinCopyTest, RenamingAndCopyingKeepEachSkinsOwnParts) {
    const RCPtr<LAppSkin> appskin = Skin(AppSkinName(WString(L"appskin")), {L"mainPanel", L"dlg"});
    // The second skin has a control of the same name, mainPanel, so a rename that picked its
    // controls by control name alone would change this one too and show up against otherBefore.
    const RCPtr<LAppSkin> other = Skin(AppSkinName(WString(L"other")), {L"mainPanel"});
    const std::vector<std::wstring> otherBefore = Identifiers(*other);
    const struct {
        const char* what;
        // A function rather than a finished skin, so that the rename or copy happens when the loop
        // reaches the row, after otherBefore is taken and under the row's trace.
        std::function<RCPtr<LAppSkin>()> make;
        std::wstring fullName;
        bool isCopy;
    } rows[] = {
        {"renamed to appskin--hd",
         [&] {
             // Returns the source itself, not a new object. In this row skin and appskin are the
             // same, so the comparisons between copy and source have to be skipped through isCopy.
             appskin->SetName(AppSkinName(WString(L"appskin"), Suffixes({L"hd"})));
             return appskin;
         },
         L"appskin--hd", false},
        {"copied as night--hd_dark",
         [&] {
             // The clone is renamed through the same SetName as the first row, so the checks on
             // the source below cover both steps: neither cloning nor renaming the clone may reach
             // back into appskin.
             const RCPtr<LAppSkin> copy = LAppSkin::Clone(*appskin);
             copy->SetName(AppSkinName(WString(L"night"), Suffixes({L"hd", L"dark"})));
             return copy;
         },
         L"night--hd_dark", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const RCPtr<LAppSkin> skin = row.make();
        EXPECT_EQ(skin->GetFullName().ToStdWString(), row.fullName);
        // An assertion that ends the test, since the code below takes the item at index 0 without
        // another check.
        ASSERT_EQ(skin->GetControls().GetCount(), 2u);
        for (const RCPtr<LControlDescriptor>& control : skin->GetControls()) {
            EXPECT_EQ(control->GetOwnerSkin().ToStdWString(), row.fullName) << "bound to the skin";
            // Where a control has a skin descriptor, the two must hold the very same identifier
            // object, not just equal texts. Without a descriptor the control's own identifier
            // stands in.
            EXPECT_EQ(control->GetSkinDescriptor()
                          ? control->GetSkinDescriptor()->GetControlIdentifier().Get()
                          : control->GetIdentifier().Get(),
                      control->GetIdentifier().Get());
        }
        EXPECT_EQ(Identifiers(*other), otherBefore) << "another skin's identifiers stay";
        if (!row.isCopy)
            continue;
        // The descriptor is another object but keeps the control name; of the identifier, only the
        // skin part differs between copy and source.
        EXPECT_NE(skin->GetControls().GetAt(0)->Get(), appskin->GetControls().GetAt(0)->Get());
        EXPECT_EQ(skin->GetControls().GetAt(0)->Get()->GetName().ToStdWString(), L"mainPanel");
        EXPECT_EQ(Identifiers(*appskin)[0], L":appskin--hd:mainPanel") << "the source keeps its identifiers";
        ASSERT_TRUE(skin->GetFont());
        EXPECT_NE(skin->GetFont().Get(), appskin->GetFont().Get());
        // The pointers differ while IsEqual holds, which together mean a copy by value rather than
        // a shared or a default font.
        EXPECT_TRUE(skin->GetFont()->IsEqual(appskin->GetFont().Get()));
        ASSERT_TRUE(skin->GetStringTable());
        EXPECT_NE(skin->GetStringTable().Get(), appskin->GetStringTable().Get());
        TQ::StringTableEntry edited;
        edited.texts[9] = WString(L"Good night");
        // If both skins held one table, this edit would make the source read "Good night" below
        // instead of "Hello".
        skin->GetStringTable()->SetEntry(L"HELLO", edited);
        TQ::StringTableEntry source;
        ASSERT_TRUE(appskin->GetStringTable()->GetEntry(L"HELLO", source));
        EXPECT_EQ(source.texts[9].ToStdWString(), L"Hello") << "the copy's texts are its own";
    }
}

TEST(AppSkinCopyTest, AControlWithoutANameKeepsItsIdentifierAndACopyOfNoFontHasNone) {
    const RCPtr<LAppSkin> skin =
        LAppSkin::Create(AppSkinName(WString(L"plain")), nullptr, nullptr, LAppSkin::ControlList());
    // Its owner skin, "somewhere", differs from the name of the skin it is put into, and its name
    // is empty. It joins the list after Create, so SetName is the step under test here.
    const RCPtr<LControlDescriptor> unnamed(
        new LControlDescriptor(WString(L"Framework.Panel"), WString(), WString(), WString(L"somewhere")));
    skin->GetControls().Add(unnamed);
    // Holding a reference keeps the old identifier alive, so a new one could not take over its
    // address and pass the pointer comparison below.
    const RCPtr<TQ::LControlIdentifier> before = unnamed->GetIdentifier();
    skin->SetName(AppSkinName(WString(L"renamed")));
    EXPECT_EQ(unnamed->GetIdentifier().Get(), before.Get());
    // Cloned after the rename, so the copy carries the new name; the missing font and string table
    // stay null instead of being replaced by defaults.
    const RCPtr<LAppSkin> copy = LAppSkin::Clone(*skin);
    EXPECT_FALSE(copy->GetFont());
    EXPECT_FALSE(copy->GetStringTable());
    EXPECT_EQ(copy->GetFullName().ToStdWString(), L"renamed");
}

// The skin name and the identity of every control below root, depth first,
// as "class|skin name|owner skin:name".
void Walk(const LControlDescriptor& root, std::vector<std::wstring>& out,
          std::vector<const LControlDescriptor*>& objects) {
    // Object and text are pushed together, so an index means the same control in both lists. A
    // parent comes before its children: for a root with two labels, index 0 is the root and 1 the
    // first label.
    objects.push_back(&root);
    const TQ::LSkinDescriptor* skin = root.GetSkinDescriptor().Get();
    out.push_back(root.GetClassName().ToStdWString() + L"|" +
                  (skin != nullptr ? skin->GetSkinName().ToStdWString() : std::wstring()) + L"|" +
                  root.GetOwnerSkin().ToStdWString() + L":" + root.GetName().ToStdWString());
    // Children belong to the skin descriptor, not to the control, so a control without one ends
    // the descent. A definition used by two controls is walked once for each of them.
    if (skin != nullptr)
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            Walk(*child, out, objects);
}

// The source is a panel whose definition, panelA, holds two labels that share one definition,
// title. A whole copy must duplicate both definitions, yet keep the two copied labels on one
// copied title.
TEST(AppSkinCopyTest, ACopyHasDefinitionsOfItsOwnDownToItsLastControl) {
    const RCPtr<LAppSkin> source = Skin(AppSkinName(WString(L"appskin")), {});
    const RCPtr<TQ::LSkinDescriptor> panel(
        new TQ::LSkinDescriptor(WString(L"panelA"), WString(L"Framework.Panel"), nullptr));
    const RCPtr<TQ::LSkinDescriptor> title(
        new TQ::LSkinDescriptor(WString(L"title"), WString(L"Framework.Label"), nullptr));
    const RCPtr<LControlDescriptor> main(
        new LControlDescriptor(WString(L"Framework.Panel"), WString(L"main"), source.Get()));
    main->SetSkinDescriptor(panel);
    for (const wchar_t* name : {L"first", L"second"}) {
        const RCPtr<LControlDescriptor> label =
            LControlDescriptor::Create(WString(L"Framework.Label"), WString(name), main.Get());
        label->SetSkinDescriptor(title);
        main->AddSubControl(label);
    }
    source->GetControls().Add(main);
    std::vector<std::wstring> before;
    std::vector<const LControlDescriptor*> sourceObjects;
    Walk(*main, before, sourceObjects);

    const RCPtr<LAppSkin> copy = LAppSkin::CopyAs(*source, AppSkinName(WString(L"night"), Suffixes({L"hd"})));
    ASSERT_EQ(copy->GetControls().GetCount(), 1u);
    std::vector<std::wstring> copied;
    std::vector<const LControlDescriptor*> copyObjects;
    Walk(**copy->GetControls().GetAt(0), copied, copyObjects);
    // Definitions take the base name of the new skin without its suffix, so panelA becomes
    // panelA.night although the skin is night--hd. The root is owned by the skin, the labels by
    // the definition that contains them, hence panelA.night:first.
    EXPECT_EQ(copied, (std::vector<std::wstring>{L"Framework.Panel|panelA.night|night--hd:main",
                                                 L"Framework.Label|title.night|panelA.night:first",
                                                 L"Framework.Label|title.night|panelA.night:second"}));
    for (const LControlDescriptor* object : copyObjects)
        EXPECT_EQ(std::count(sourceObjects.begin(), sourceObjects.end(), object), 0) << "a control is shared";
    std::vector<std::wstring> after;
    // Walk appends, so the old pointers are cleared before the list is used again.
    sourceObjects.clear();
    Walk(*main, after, sourceObjects);
    EXPECT_EQ(after, before) << "the source stays as it was";
    // An edit of the copy's label definition reaches the copy's two labels alone.
    const TQ::LSkinDescriptor& copiedTitle = *copyObjects[1]->GetSkinDescriptor();
    // Index 1 is the first label, as Walk lists parents first. The source's labels still use
    // title, not title.night, and so stay out of the count of 2.
    EXPECT_EQ(TQ::LSkinDescriptor::ApplyToSkinIdentifier(copiedTitle.GetSkinIdentifier().Get(), copiedTitle,
                                                         LControlDescriptor::ControlDescriptorArray()),
              2u);
    EXPECT_EQ(title->GetSkinName().ToStdWString(), L"title");
    // A second copy of that name takes names no definition has yet.
    const RCPtr<LAppSkin> again = LAppSkin::CopyAs(*source, AppSkinName(WString(L"night")));
    std::vector<std::wstring> second;
    std::vector<const LControlDescriptor*> secondObjects;
    Walk(**again->GetControls().GetAt(0), second, secondObjects);
    // The first copy is still held and owns panelA.night, so the new definition gets ".2". The
    // skin name is not numbered: the owner reads night.
    EXPECT_EQ(second[0], L"Framework.Panel|panelA.night.2|night:main");
}

} // namespace AppSkinCopyTesting
