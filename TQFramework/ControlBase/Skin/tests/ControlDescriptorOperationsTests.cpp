#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "testing/StringLists.h"
#include "testing/ui/SkinModelFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Testing::Strings;
using Testing::Texts;

RCPtr<LStringTable> Table(const wchar_t* id, const wchar_t* text) {
    StringTableEntryMap entries;
    entries[WString(id)].texts[9] = WString(text);
    return RCPtr<LStringTable>(new LStringTable(entries));
}

// One application skin "CO1--HighDPI" whose root "main" (a main control
// under the skin "Default") holds "panel", whose definition holds "label"
// and "knob". The application descriptor is current while a test runs.
class ControlDescriptorOperationsTest : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        main = Instance(L"PresetEditor.MainControl", L"", nullptr, L"Default");
        panel = Instance(L"PresetEditor.Panel", L"panel", main.Get(), L"Default");
        main->AddSubControl(panel);
        label = Instance(L"Framework.Label", L"label", panel.Get(), L"Default");
        knob = Instance(L"Framework.Knob", L"knob", panel.Get(), L"Default");
        panel->AddSubControl(label);
        panel->AddSubControl(knob);
        main->SetOwner(L"main", nullptr);
        LAppSkin::ControlList roots;
        roots.Add(main);
        skin = LAppSkin::Create(AppSkinName(L"CO1", Strings({L"HighDPI"})), nullptr, nullptr, roots);
        LApplicationDescriptor::SkinList skins;
        skins.Add(skin);
        app = LApplicationDescriptor::Create(L"PresetEditor", skins);
        LApplicationDescriptor::SetCurrent(app);
    }
    void TearDown() override {
        LApplicationDescriptor::SetCurrent(nullptr);
        app = nullptr;
        skin = nullptr;
        main = panel = label = knob = nullptr;
        SkinModelFixture::TearDown();
    }

    // A descriptor named name in parent's definition, using the definition
    // (className, skinName), with a layout of its own.
    static RCPtr<LControlDescriptor> Instance(const wchar_t* className, const wchar_t* name,
                                              const LControlDescriptor* parent, const wchar_t* skinName) {
        RCPtr<LControlDescriptor> d = LControlDescriptor::Create(className, name, parent);
        d->SetSkinDescriptor(LSkinDescriptor::Create(skinName, className, L"", L"", L""));
        d->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
        return d;
    }

    RCPtr<LControlDescriptor> main, panel, label, knob;
    RCPtr<LAppSkin> skin;
    RCPtr<LApplicationDescriptor> app;
};

TEST_F(ControlDescriptorOperationsTest, ParentsSkinsAndEntriesInTheOwner) {
    EXPECT_FALSE(main->FindParent());
    EXPECT_EQ(main->FindAppSkin().Get(), skin.Get());
    EXPECT_EQ(panel->FindParent().Get(), main.Get());
    EXPECT_FALSE(panel->FindAppSkin());
    EXPECT_EQ(label->FindParent().Get(), panel.Get());
    // The entry standing for a descriptor: its own, found by name in its owner.
    EXPECT_EQ(LControlDescriptor::FindInOwner(*main).Get(), main.Get());
    EXPECT_EQ(LControlDescriptor::FindInOwner(*knob).Get(), knob.Get());
    RCPtr<LControlDescriptor> copy = knob->Clone(L"");
    EXPECT_EQ(LControlDescriptor::FindInOwner(*copy).Get(), knob.Get());
    RCPtr<LControlDescriptor> stray = Instance(L"Framework.Knob", L"stray", panel.Get(), L"Default");
    EXPECT_FALSE(LControlDescriptor::FindInOwner(*stray));
    RCPtr<LControlDescriptor> unnamed = LControlDescriptor::Create(L"Framework.Knob", L"", nullptr);
    EXPECT_FALSE(LControlDescriptor::FindInOwner(*unnamed));
    EXPECT_FALSE(unnamed->FindParent());
    EXPECT_FALSE(unnamed->FindAppSkin());
    // Without a current application nothing is found.
    LApplicationDescriptor::SetCurrent(nullptr);
    EXPECT_FALSE(label->FindParent());
    EXPECT_FALSE(main->FindAppSkin());
}

TEST_F(ControlDescriptorOperationsTest, ADefinitionHoldingAnInstanceOfItselfEndsTheSearch) {
    // A broken skin: the panel definition lists a panel.
    RCPtr<LControlDescriptor> inner = Instance(L"PresetEditor.Panel", L"inner", panel.Get(), L"Default");
    inner->SetSkinDescriptor(panel->GetSkinDescriptor());
    panel->AddSubControl(inner);
    RCPtr<LControlDescriptor> orphan(new LControlDescriptor(L"X", L"x", L"Missing", L"Default"));
    EXPECT_FALSE(orphan->FindParent());
    StringTableMap tables;
    panel->CollectStringTables(tables);
    EXPECT_TRUE(tables.empty());
    // Break the cycle so that everything is released.
    RCPtr<LControlDescriptor> removed;
    panel->RemoveSubControl(static_cast<uint32_t>(panel->GetSkinDescriptor()->IndexOfSubControl(L"inner")),
                            removed);
}

TEST_F(ControlDescriptorOperationsTest, ResolvePath) {
    LControlDescriptor::ControlDescriptorArray out;
    out.Add(main);
    EXPECT_EQ(LControlDescriptor::ResolvePath(Strings({L"CO1--HighDPI"}), out), E_INVALIDARG);
    EXPECT_EQ(out.GetCount(), 0u);
    EXPECT_EQ(LControlDescriptor::ResolvePath(Strings({L"CO1", L"main"}), out), E_FAIL);
    EXPECT_EQ(LControlDescriptor::ResolvePath(Strings({L"CO1--HighDPI", L"Main"}), out), E_FAIL);
    EXPECT_EQ(out.GetCount(), 0u);
    EXPECT_EQ(LControlDescriptor::ResolvePath(Strings({L"CO1--HighDPI", L"main", L"panel", L"nothing"}), out),
              E_FAIL);
    ASSERT_EQ(out.GetCount(), 2u);
    EXPECT_EQ(out.GetAt(1)->Get(), panel.Get());
    EXPECT_EQ(LControlDescriptor::ResolvePath(Strings({L"CO1--HighDPI", L"main", L"panel", L"knob"}), out),
              S_OK);
    ASSERT_EQ(out.GetCount(), 3u);
    EXPECT_EQ(out.GetAt(0)->Get(), main.Get());
    EXPECT_EQ(out.GetAt(2)->Get(), knob.Get());
}

TEST_F(ControlDescriptorOperationsTest, RegisteredClassNamesAreSortedAndDistinct) {
    RCPtr<LControlDescriptor> unnamedClass = LControlDescriptor::Create(L"", L"", nullptr);
    RCPtr<LControlDescriptor> second = LControlDescriptor::Create(L"Framework.Label", L"", nullptr);
    StringArray names = Strings({L"stale"});
    EXPECT_EQ(GetRegisteredControlClassNames(names), 4u);
    EXPECT_EQ(Texts(names), (std::vector<std::wstring>{L"Framework.Knob", L"Framework.Label",
                                                       L"PresetEditor.MainControl", L"PresetEditor.Panel"}));
}

TEST_F(ControlDescriptorOperationsTest, RenameClassMovesDefinitionsAndTheirChildren) {
    ControlCreateFunction function = [](RCPtr<LControl>& out, LControl*,
                                        const RCPtr<LControlDescriptor>&) -> RCPtr<LControl>& { return out; };
    panel->SetCreateFunction(function);
    RCPtr<LControlDescriptor> excluded = Instance(L"PresetEditor.Panel", L"other", main.Get(), L"Default");
    LControlDescriptor::ControlDescriptorArray exclusions;
    exclusions.Add(excluded);
    EXPECT_EQ(LControlDescriptor::RenameClass(L"PresetEditor.Panel", L"PresetEditor.Group", exclusions), 1u);
    EXPECT_EQ(panel->GetClassName(), WString(L"PresetEditor.Group"));
    EXPECT_EQ(panel->GetSkinDescriptor()->GetSkinIdentifier()->ToString(),
              WString(L"PresetEditor.Group:Default"));
    // The cached function built the old class.
    EXPECT_EQ(panel->GetCreateFunction(), nullptr);
    EXPECT_EQ(label->GetIdentifier()->ToString(), WString(L"PresetEditor.Group:Default:label"));
    EXPECT_EQ(label->GetSkinDescriptor()->GetControlIdentifier().Get(), label->GetIdentifier().Get());
    EXPECT_EQ(excluded->GetClassName(), WString(L"PresetEditor.Panel"));
    EXPECT_EQ(label->FindParent().Get(), panel.Get());

    // An empty new name counts and renames nothing; children move to an empty owner class.
    EXPECT_EQ(LControlDescriptor::RenameClass(L"PresetEditor.Group", L"",
                                              LControlDescriptor::ControlDescriptorArray()),
              1u);
    EXPECT_EQ(panel->GetClassName(), WString(L"PresetEditor.Group"));
    EXPECT_EQ(knob->GetIdentifier()->ToString(), WString(L":Default:knob"));
}

TEST_F(ControlDescriptorOperationsTest, RenameSkinMovesTheDefinitionAndTheControlsItOwns) {
    const RCPtr<LSkinIdentifier> old = panel->GetSkinDescriptor()->GetSkinIdentifier();
    // A second user of the same definition.
    RCPtr<LControlDescriptor> twin = Instance(L"PresetEditor.Panel", L"twin", main.Get(), L"Default");
    EXPECT_EQ(
        LControlDescriptor::RenameSkin(old.Get(), L"Large", LControlDescriptor::ControlDescriptorArray()),
        2u);
    EXPECT_EQ(panel->GetSkinDescriptor()->GetSkinIdentifier()->ToString(),
              WString(L"PresetEditor.Panel:Large"));
    EXPECT_EQ(twin->GetSkinDescriptor()->GetSkinIdentifier().Get(),
              panel->GetSkinDescriptor()->GetSkinIdentifier().Get());
    EXPECT_EQ(knob->GetIdentifier()->ToString(), WString(L"PresetEditor.Panel:Large:knob"));
    EXPECT_EQ(knob->GetSkinDescriptor()->GetControlIdentifier().Get(), knob->GetIdentifier().Get());
    // Other definitions of the class keep their skin.
    EXPECT_EQ(main->GetSkinDescriptor()->GetSkinName(), WString(L"Default"));
}

TEST_F(ControlDescriptorOperationsTest, ApplyToIdentifierUpdatesEveryOtherInstance) {
    // A second instance of the same control (same identity), e.g. in another skin's copy.
    RCPtr<LControlDescriptor> other = knob->Clone(L"");
    RCPtr<LLayoutDescriptor> ownLayout(new LLayoutDescriptor());
    ownLayout->lOrder = 4;
    other->SetLayout(ownLayout);
    RCPtr<LControlDescriptor> source = knob->Clone(L"");
    source->SetStringTable(Table(L"IDS_KNOB", L"Knob"));
    source->SetCreateParams(LCreateParamTable::Create());
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->lOrder = 4;
    source->SetLayout(layout);
    LFontDescriptor font;
    font.family = L"DejaVu Sans";
    source->SetFont(&font, true);
    LControlDescriptor::ControlDescriptorArray exclusions;
    exclusions.Add(source);

    EXPECT_EQ(LControlDescriptor::ApplyToIdentifier(knob->GetIdentifier().Get(), *source, exclusions), 2u);
    for (const LControlDescriptor* d : {knob.Get(), other.Get()}) {
        ASSERT_TRUE(d->GetStringTable());
        EXPECT_NE(d->GetStringTable().Get(), source->GetStringTable().Get());
        EXPECT_TRUE(HasEqualContent(*d->GetStringTable(), source->GetStringTable().Get()));
        EXPECT_NE(d->GetCreateParams().Get(), source->GetCreateParams().Get());
        EXPECT_TRUE(d->GetFont()->IsEqual(source->GetFont().Get()));
        EXPECT_NE(d->GetFont().Get(), source->GetFont().Get());
        EXPECT_TRUE(d->InheritsFromParent());
        EXPECT_EQ(d->GetSkinDescriptor()->GetSubControls().Get(),
                  source->GetSkinDescriptor()->GetSubControls().Get());
    }
    // The copies are shared, except the font.
    EXPECT_EQ(knob->GetStringTable().Get(), other->GetStringTable().Get());
    EXPECT_NE(knob->GetFont().Get(), other->GetFont().Get());
    // An equal layout stays the descriptor's own.
    EXPECT_EQ(other->GetLayout().Get(), ownLayout.Get());
    EXPECT_NE(knob->GetLayout().Get(), layout.Get());
    EXPECT_EQ(knob->GetLayout()->lOrder, 4);
}

TEST_F(ControlDescriptorOperationsTest, EveryEditOfTheModelIsUnsavedAndAnOperationThatChangesNothingIsNot) {
    using None = LControlDescriptor::ControlDescriptorArray;
    const struct {
        const char* what;
        std::function<void()> operation;
        bool edits;
    } rows[] = {
        {"a class renamed",
         [] { LControlDescriptor::RenameClass(L"Framework.Label", L"Studio.Caption", None()); }, true},
        {"a class renamed to its own name",
         [] { LControlDescriptor::RenameClass(L"PresetEditor.Panel", L"PresetEditor.Panel", None()); },
         false},
        {"a class no control has", [] { LControlDescriptor::RenameClass(L"No.Such", L"Other", None()); },
         false},
        {"a skin renamed",
         [this] {
             LControlDescriptor::RenameSkin(panel->GetSkinDescriptor()->GetSkinIdentifier().Get(), L"Large",
                                            None());
         },
         true},
        {"an instance's edits copied to the others",
         [this] {
             const RCPtr<LControlDescriptor> source = knob->Clone(L"");
             LControlDescriptor::ControlDescriptorArray exclusions;
             exclusions.Add(source);
             LControlDescriptor::ApplyToIdentifier(knob->GetIdentifier().Get(), *source, exclusions);
         },
         true},
        {"edits of a control the model does not hold",
         [this] {
             const RCPtr<LControlDescriptor> source = knob->Clone(L"");
             LControlDescriptor::ControlDescriptorArray exclusions;
             exclusions.Add(source);
             exclusions.Add(knob);
             LControlDescriptor::ApplyToIdentifier(knob->GetIdentifier().Get(), *source, exclusions);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SkinModelRevision::MarkSaved();
        uint32_t heard = 0;
        const uint64_t listener = SkinModelRevision::AddListener([&heard] { ++heard; });
        row.operation();
        SkinModelRevision::RemoveListener(listener);
        EXPECT_EQ(SkinModelRevision::HasUnsavedEdits(), row.edits);
        EXPECT_EQ(heard, row.edits ? 1u : 0u);
    }
    SkinModelRevision::MarkSaved();
    EXPECT_FALSE(SkinModelRevision::HasUnsavedEdits());
}

TEST_F(ControlDescriptorOperationsTest, StringTablesOfTheApplication) {
    skin->SetStringTable(Table(L"IDS_APP", L"Application"));
    main->SetStringTable(Table(L"IDS_MAIN", L"Main"));
    knob->SetStringTable(Table(L"IDS_KNOB", L"Knob"));
    // A second instance under the same key, inserted in front of the first
    // (an equal order key): the first one met in list order stays.
    RCPtr<LControlDescriptor> twin = knob->Clone(L"");
    twin->SetStringTable(Table(L"IDS_TWIN", L"Twin"));
    EXPECT_EQ(panel->AddSubControl(twin), 0); // "knob" sorts before "label"
    const StringTableMap tables = app->GetStringTables();
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (const auto& [key, table] : tables)
        keys.emplace_back(key.first.ToStdWString(), key.second.ToStdWString());
    // Keys are (owner class, name); the skin's own table stands under its base name.
    EXPECT_EQ(keys, (std::vector<std::pair<std::wstring, std::wstring>>{
                        {L"", L"CO1"}, {L"", L"main"}, {L"PresetEditor.Panel", L"knob"}}));
    EXPECT_EQ(tables.at(OwnerNameKey(L"PresetEditor.Panel", L"knob")).Get(), twin->GetStringTable().Get());
    EXPECT_EQ(Texts(app->GetStringIds()), (std::vector<std::wstring>{L"IDS_APP", L"IDS_MAIN", L"IDS_TWIN"}));
}

TEST_F(ControlDescriptorOperationsTest, AToplevelControlNamedLikeTheSkinIsShadowedByTheSkinsTable) {
    skin->SetStringTable(Table(L"IDS_APP", L"Application"));
    main->SetStringTable(Table(L"IDS_MAIN", L"Main"));
    main->SetName(L"CO1");
    const StringTableMap tables = app->GetStringTables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables.begin()->second.Get(), skin->GetStringTable().Get());
    EXPECT_EQ(Texts(app->GetStringIds()), (std::vector<std::wstring>{L"IDS_APP"}));
}

TEST_F(ControlDescriptorOperationsTest, SetStringTableLanguageReachesDirectChildrenOnly) {
    panel->SetStringTable(Table(L"A", L"a"));
    label->SetStringTable(Table(L"B", L"b"));
    main->SetStringTable(Table(L"C", L"c"));
    EXPECT_EQ(main->SetStringTableLanguage(7), S_OK);
    EXPECT_EQ(main->GetStringTable()->GetLanguage(), 7u);
    EXPECT_EQ(panel->GetStringTable()->GetLanguage(), 7u);
    EXPECT_EQ(label->GetStringTable()->GetLanguage(), 9u);
}

TEST_F(ControlDescriptorOperationsTest, EqualityOfDescriptors) {
    RCPtr<LControlDescriptor> copy = knob->Clone(L"");
    EXPECT_TRUE(knob->IsEqual(*copy));
    EXPECT_FALSE(knob->IsEqual(*knob->Clone(L"knob2")));

    struct Case {
        const char* what;
        void (*change)(LControlDescriptor&);
    };
    const std::vector<Case> cases = {
        {"layout",
         [](LControlDescriptor& d) {
             RCPtr<LLayoutDescriptor> layout = d.GetLayout()->Copy();
             layout->zOrder = 3;
             d.SetLayout(layout);
         }},
        {"create parameters", [](LControlDescriptor& d) { d.SetCreateParams(LCreateParamTable::Create()); }},
        {"string table", [](LControlDescriptor& d) { d.SetStringTable(Table(L"A", L"a")); }},
        {"font",
         [](LControlDescriptor& d) {
             LFontDescriptor font;
             font.size = 12.0f;
             d.SetFont(&font, false);
         }},
        {"inheritance", [](LControlDescriptor& d) { d.SetFont(d.GetFont().Get(), true); }},
        {"sub-controls",
         [](LControlDescriptor& d) {
             d.GetSkinDescriptor()->SetSubControlList(nullptr);
             d.AddSubControl(LControlDescriptor::Create(L"Framework.Label", L"x", &d));
         }},
        {"skin",
         [](LControlDescriptor& d) {
             d.SetSkinDescriptor(LSkinDescriptor::Create(L"Other", L"Framework.Knob", L"", L"", L""));
         }},
        {"no identifier", [](LControlDescriptor& d) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RCPtr<LControlDescriptor> changed = std::string(c.what) == "no identifier"
                                                ? LControlDescriptor::Create(L"Framework.Knob", L"", nullptr)
                                                : knob->Clone(L"");
        if (std::string(c.what) == "no identifier")
            changed->SetSkinDescriptor(knob->GetSkinDescriptor());
        c.change(*changed);
        EXPECT_FALSE(knob->IsEqual(*changed));
        EXPECT_FALSE(changed->IsEqual(*knob));
    }
    // The same identity and definition without a layout.
    RCPtr<LControlDescriptor> bare(new LControlDescriptor(knob->GetClassName(), knob->GetName(),
                                                          knob->GetOwnerClass(), knob->GetOwnerSkin()));
    bare->SetSkinDescriptor(knob->GetSkinDescriptor());
    bare->SetFont(knob->GetFont().Get(), knob->InheritsFromParent());
    EXPECT_FALSE(knob->IsEqual(*bare));
    EXPECT_FALSE(bare->IsEqual(*knob));
}

TEST_F(ControlDescriptorOperationsTest, EqualityOfApplicationDescriptors) {
    auto make = [this](const wchar_t* name, const wchar_t* skinName, const wchar_t* suffix) {
        LAppSkin::ControlList roots;
        roots.Add(main);
        LApplicationDescriptor::SkinList skins;
        skins.Add(LAppSkin::Create(AppSkinName(skinName, Strings({suffix})), nullptr, nullptr, roots));
        return LApplicationDescriptor::Create(name, skins);
    };
    RCPtr<LApplicationDescriptor> a = make(L"PresetEditor", L"CO1", L"HighDPI");
    EXPECT_TRUE(a->IsEqual(*make(L"PresetEditor", L"co1", L"HIGHDPI")));
    EXPECT_FALSE(a->IsEqual(*make(L"presetEditor", L"CO1", L"HighDPI")));
    EXPECT_FALSE(a->IsEqual(*make(L"PresetEditor", L"CO1", L"Dark")));

    // Locales compare as sets; the current one does not count.
    auto withLocales = [&](std::initializer_list<uint32_t> ids, uint32_t current) {
        RCPtr<LApplicationDescriptor> d = make(L"PresetEditor", L"CO1", L"HighDPI");
        Array<uint32_t> locales;
        for (uint32_t id : ids)
            locales.Add(id);
        EXPECT_EQ(d->SetLocales(locales, current), S_OK);
        return d;
    };
    RCPtr<LApplicationDescriptor> b = withLocales({7, 9}, 9);
    EXPECT_FALSE(a->IsEqual(*b));
    EXPECT_TRUE(b->IsEqual(*withLocales({9, 7}, 7)));
    EXPECT_FALSE(b->IsEqual(*withLocales({9, 12}, 9)));

    RCPtr<LApplicationDescriptor> withFont = make(L"PresetEditor", L"CO1", L"HighDPI");
    withFont->GetSkins().GetAt(0)->Get()->SetFont(LFontDescriptor::Create());
    EXPECT_FALSE(a->IsEqual(*withFont));
    EXPECT_FALSE(withFont->IsEqual(*a));
    RCPtr<LApplicationDescriptor> withTable = make(L"PresetEditor", L"CO1", L"HighDPI");
    withTable->GetSkins().GetAt(0)->Get()->SetStringTable(Table(L"A", L"a"));
    EXPECT_FALSE(a->IsEqual(*withTable));
    // Other root descriptors, even equal ones, are other controls.
    LAppSkin::ControlList roots;
    roots.Add(main->Clone(L""));
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"CO1", Strings({L"HighDPI"})), nullptr, nullptr, roots));
    EXPECT_FALSE(a->IsEqual(*LApplicationDescriptor::Create(L"PresetEditor", skins)));
}

} // namespace
} // namespace TQ
