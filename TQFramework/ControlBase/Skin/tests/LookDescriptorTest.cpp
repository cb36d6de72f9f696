/*
 * Exercises the registry of look definitions, LLookDescriptorBase, and the entries,
 * LLookDescriptor, that refer to a definition and may override its parts. A definition joins a
 * client part with an optional non-client list and optional text, and is reached by its parts or
 * by its name; a name opening with a star marks an automatic one. The fixture builds a common set
 * of parts before each test, and the tests check sharing, ordering, naming, renaming and loading
 * from a fake item source. The order of the registry matters throughout, so tests that insert or
 * rename finish by checking that it is still sorted.
 */
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"
#include "testing/ui/FakeSkinItemSource.h"
#include "testing/ui/InternRegistryFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

using namespace LookTestItems;

// Names() reads the names of the registered definitions, while AllNames() goes through
// GetAllNames(), which also merges in the names the item source offers.
class LookDescriptorTest : public TQTest::InternRegistryFixture<LLookDescriptorBase> {
protected:
    static std::vector<std::wstring> Names() {
        return Texts([](const LLookDescriptorBase& d) { return d.GetName(); });
    }
    static std::vector<std::wstring> AllNames(bool includeAutomatic) {
        StringArray names;
        const uint32_t count = LLookDescriptorBase::GetAllNames(names, includeAutomatic);
        // Checked on each use, so the returned count and the filled array can't drift apart in any
        // test that lists names.
        EXPECT_EQ(count, names.GetCount());
        std::vector<std::wstring> texts;
        for (const WString& name : names)
            texts.push_back(name.ToStdWString());
        return texts;
    }
    // The base fixture is set up before the first part is made and torn down after the fixture has
    // let go of the last one, so these parts live only inside its lifetime.
    void SetUp() override {
        TQTest::InternRegistryFixture<LLookDescriptorBase>::SetUp();
        red = ColourPart(0xFFFF0000u);
        blue = ColourPart(0xFF0000FFu);
        // The client part is inset by 2 on each side, whereas frame is docked with the helper's
        // default arguments. This gives the tests two different client parts to order by.
        client = Docked(red, kAllEdges, 2, 2, -2, -2);
        frame = Docked(blue);
        text = LLookTextDescriptor::Create(LabelPlacement(), blue);
    }
    // Pointers are released in the reverse order of their creation: text and docked parts first,
    // then the colour parts they were made from.
    void TearDown() override {
        text = nullptr;
        frame = nullptr;
        client = nullptr;
        blue = red = nullptr;
        TQTest::InternRegistryFixture<LLookDescriptorBase>::TearDown();
    }

    RCPtr<LVisualPartDescriptor> red, blue;
    RCPtr<LDockedPart> client, frame;
    RCPtr<LLookTextDescriptor> text;
};

TEST_F(LookDescriptorTest, FindOrCreateSharesOneDefinition) {
    const RCPtr<LLookDescriptorBase> first = LLookDescriptorBase::FindOrCreate(client, nullptr, text);
    // The text is created anew here from equal values, and the lookup must still lead to the
    // definition made above.
    const RCPtr<LLookDescriptorBase> second = LLookDescriptorBase::FindOrCreate(
        client, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
    // An automatic name is a star followed by the texts of the parts, joined by colons. With no
    // list its segment is left out altogether, so no double colon appears.
    EXPECT_EQ(first->GetName(), WString(L"*") + client->ToString() + WString(L":") + text->ToString());
    const RCPtr<LLookDescriptorBase> framed =
        LLookDescriptorBase::FindOrCreate(client, List({frame}), nullptr);
    // ToString() gives the parts without the leading star, and a list stands in it by its name.
    EXPECT_EQ(framed->ToString(), client->ToString() + WString(L":") + framed->GetNonClientList()->GetName());
    EXPECT_EQ(Registry().GetCount(), 2u);
    // The client part is the one component a definition can't do without; the list and the text
    // may both be null.
    EXPECT_FALSE(LLookDescriptorBase::FindOrCreate(nullptr, nullptr, text));
    ExpectSorted();
}

TEST_F(LookDescriptorTest, RegistryOrdersByPartsThenName) {
    const RCPtr<LNonClientList> list = List({frame});
    // The definitions are created out of order on purpose, so that insertion has to find the right
    // place each time. "b", "A" and "B" share exactly the same parts and can be ordered only by
    // name.
    const std::vector<RCPtr<LLookDescriptorBase>> held = {
        LLookDescriptorBase::FindOrCreate(frame, nullptr, nullptr),
        LLookDescriptorBase::FindOrCreate(client, list, text),
        LLookDescriptorBase::CreateNamed(L"b", client, nullptr, nullptr),
        LLookDescriptorBase::FindOrCreate(client, nullptr, text),
        LLookDescriptorBase::CreateNamed(L"A", client, nullptr, nullptr),
        LLookDescriptorBase::FindOrCreate(client, list, nullptr),
        LLookDescriptorBase::CreateNamed(L"B", client, nullptr, nullptr),
    };
    EXPECT_EQ(Registry().GetCount(), held.size());
    ExpectSorted();
    // Every definition is found again by its parts or its name.
    for (const RCPtr<LLookDescriptorBase>& look : held) {
        EXPECT_EQ(LLookDescriptorBase::Find(look->GetName(), false).Get(), look.Get());
        // Parts are compared instead of pointers because "A", "B" and "b" all consist of client
        // alone: a lookup by those parts can return only one of the three.
        EXPECT_TRUE(LLookDescriptorBase::FindOrCreate(look->GetClientPart(), look->GetNonClientList(),
                                                      look->GetText())
                        ->HasSameParts(look.Get()));
    }
    // The lookups in the loop must not have added anything, FindOrCreate() included.
    EXPECT_EQ(Registry().GetCount(), held.size());
    EXPECT_EQ(held[1]->ToString(),
              client->ToString() + WString(L":") + list->GetName() + WString(L":") + text->ToString());
    // Null is accepted by both comparisons and gives false: it neither has the same parts nor
    // sorts after a definition.
    EXPECT_FALSE(held[0]->HasSameParts(nullptr));
    EXPECT_FALSE(held[0]->IsLess(nullptr));
}

TEST_F(LookDescriptorTest, CreateNamedAdoptsAndRefuses) {
    const RCPtr<LLookDescriptorBase> automatic = LLookDescriptorBase::FindOrCreate(client, nullptr, text);
    const RCPtr<LLookDescriptorBase> named =
        LLookDescriptorBase::CreateNamed(L"CE.ListItem.Hover", client, nullptr, text);
    // When the parts are registered only under an automatic name, naming them renames that
    // definition in place. Whoever already holds it sees the new name, and the registry does not
    // grow.
    EXPECT_EQ(named.Get(), automatic.Get());
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"CE.ListItem.Hover"}));
    // The same name with the same parts is the registered one; with others, nothing.
    EXPECT_EQ(LLookDescriptorBase::CreateNamed(L"CE.ListItem.Hover", client, nullptr, text).Get(),
              named.Get());
    // Four refusals, each returning null: a taken name with other parts, a name opening with the
    // star of automatic names, an empty name, and no client part. The count below shows that none
    // of them left an entry behind.
    EXPECT_FALSE(LLookDescriptorBase::CreateNamed(L"CE.ListItem.Hover", client, nullptr, nullptr));
    EXPECT_FALSE(LLookDescriptorBase::CreateNamed(L"*Hover", client, nullptr, text));
    EXPECT_FALSE(LLookDescriptorBase::CreateNamed(L"", client, nullptr, text));
    EXPECT_FALSE(LLookDescriptorBase::CreateNamed(L"Hover", nullptr, nullptr, text));
    EXPECT_EQ(Registry().GetCount(), 1u);
    // A second name for the same parts is a second definition.
    const RCPtr<LLookDescriptorBase> other =
        LLookDescriptorBase::CreateNamed(L"CE.ListItem.Other", client, nullptr, text);
    // The automatic definition was used up by the first naming, so there is nothing left to adopt
    // and a separate entry is made.
    ASSERT_TRUE(other);
    EXPECT_NE(other.Get(), named.Get());
    EXPECT_EQ(Registry().GetCount(), 2u);
    ExpectSorted();
}

TEST_F(LookDescriptorTest, FindIsExactAndLoadsFromTheSource) {
    TQTest::FakeSkinItemApp app;
    // The source is a member of app, so this reference is good only as long as app lives.
    TQTest::FakeSkinItemSource& source = app.source;
    const RCPtr<LLookDescriptorBase> hover =
        LLookDescriptorBase::CreateNamed(L"CE.ListItem.Hover", client, nullptr, text);
    EXPECT_EQ(LLookDescriptorBase::Find(L"CE.ListItem.Hover", false).Get(), hover.Get());
    // A name that differs only in case is not found. With false as the second argument the source
    // is not asked either, as the empty request list shows.
    EXPECT_FALSE(LLookDescriptorBase::Find(L"ce.listitem.hover", false));
    EXPECT_TRUE(source.Requests().empty());

    // The callback runs when the source is asked for "Stored", and it registers the definition
    // itself through CreateNamed().
    source.AddLook(L"Stored",
                   [this] { return LLookDescriptorBase::CreateNamed(L"Stored", frame, nullptr, nullptr); });
    // The source already knows the name, but without permission to load, only registered
    // definitions count.
    EXPECT_FALSE(LLookDescriptorBase::Find(L"Stored", false));
    const RCPtr<LLookDescriptorBase> stored = LLookDescriptorBase::Find(L"Stored", true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetName(), WString(L"Stored"));
    // By now the definition is registered, so this lookup is answered without the source. That is
    // why the requests below hold "Stored" once, followed by the failed "Missing".
    EXPECT_EQ(LLookDescriptorBase::Find(L"Stored", true).Get(), stored.Get());
    EXPECT_FALSE(LLookDescriptorBase::Find(L"Missing", true));
    EXPECT_EQ(source.Requests(), (std::vector<std::wstring>{L"LoadLook:Stored", L"LoadLook:Missing"}));
}

TEST_F(LookDescriptorTest, AllNamesSortedByCodeUnits) {
    TQTest::FakeSkinItemApp app;
    TQTest::FakeSkinItemSource& source = app.source;
    // These two are names only, with no callback to build a look, which is enough for listing.
    source.AddLook(L"beta");
    source.AddLook(L"Alpha");
    const RCPtr<LLookDescriptorBase> automatic = LLookDescriptorBase::FindOrCreate(frame, nullptr, nullptr);
    const RCPtr<LLookDescriptorBase> zed = LLookDescriptorBase::CreateNamed(L"Zed", client, nullptr, nullptr);
    const RCPtr<LLookDescriptorBase> alpha =
        LLookDescriptorBase::CreateNamed(L"Alpha", client, nullptr, text);
    // Upper case before lower case; a name both registered and stored once.
    EXPECT_EQ(AllNames(false), (std::vector<std::wstring>{L"Alpha", L"Zed", L"beta"}));
    // The star (0x2A) comes before the capitals, which puts the automatic name first; 'Z' (0x5A)
    // likewise comes before 'b' (0x62).
    EXPECT_EQ(AllNames(true),
              (std::vector<std::wstring>{automatic->GetName().ToStdWString(), L"Alpha", L"Zed", L"beta"}));
}

TEST_F(LookDescriptorTest, RenameRefusesTakenNamesAndKeepsTheOrder) {
    const RCPtr<LLookDescriptorBase> automatic = LLookDescriptorBase::FindOrCreate(client, nullptr, text);
    const RCPtr<LLookDescriptorBase> hover =
        LLookDescriptorBase::CreateNamed(L"Hover", client, nullptr, text);
    ASSERT_EQ(hover.Get(), automatic.Get());
    const RCPtr<LLookDescriptorBase> plain =
        LLookDescriptorBase::CreateNamed(L"Plain", client, nullptr, text);
    ASSERT_EQ(Names(), (std::vector<std::wstring>{L"Hover", L"Plain"}));
    // A refused new name gives E_INVALIDARG, and a look's own current name counts as taken. An
    // unknown old name gives E_FAIL instead.
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Hover", L"Hover"), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Hover", L"Plain"), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Hover", L"*Hover"), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Hover", L""), E_INVALIDARG);
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Missing", L"Other"), E_FAIL);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Hover", L"Plain"}));

    // A case variant is another name; the entry moves past "Plain".
    EXPECT_EQ(LLookDescriptorBase::Rename(L"Hover", L"hover"), S_OK);
    EXPECT_EQ(hover->GetName(), WString(L"hover"));
    // 'H' (0x48) sorts before 'P' (0x50) but 'h' (0x68) sorts after it. Changing the string
    // without moving the entry would leave the registry out of order.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Plain", L"hover"}));
    ExpectSorted();
    // Lookups by name and by parts still work, and new entries go where they belong.
    EXPECT_EQ(LLookDescriptorBase::Find(L"hover", false).Get(), hover.Get());
    EXPECT_EQ(LLookDescriptorBase::CreateNamed(L"hover", client, nullptr, text).Get(), hover.Get());
    // Both definitions have the same parts, and the lookup by parts gives the one that now stands
    // first, which is plain and no longer hover.
    EXPECT_EQ(LLookDescriptorBase::FindOrCreate(client, nullptr, text).Get(), plain.Get());
    const RCPtr<LLookDescriptorBase> middle = LLookDescriptorBase::CreateNamed(L"Z", client, nullptr, text);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Plain", L"Z", L"hover"}));
    ExpectSorted();
}

TEST_F(LookDescriptorTest, EntriesOverrideTheirDefinition) {
    EXPECT_FALSE(LLookDescriptor::Create(nullptr));
    const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(client, List({frame}), text);
    const RCPtr<LLookDescriptor> entry = LLookDescriptor::Create(base);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ToString(), base->ToString());
    EXPECT_EQ(entry->GetEffectiveClientPart().Get(), client.Get());
    EXPECT_EQ(entry->GetEffectiveNonClientList().Get(), base->GetNonClientList().Get());
    EXPECT_EQ(entry->GetEffectiveText().Get(), text.Get());

    // The default list and the default text as overrides mean none.
    EXPECT_EQ(entry->SetComponents(frame, LNonClientList::Default(), LLookTextDescriptor::Default()), S_OK);
    EXPECT_EQ(entry->GetEffectiveClientPart().Get(), frame.Get());
    EXPECT_FALSE(entry->GetEffectiveNonClientList());
    EXPECT_FALSE(entry->GetEffectiveText());

    // Clone(false) carries the overrides along; Clone(true) keeps only the link to the definition,
    // so its copy shows the definition's own parts again.
    const RCPtr<LLookDescriptor> deep = entry->Clone(false);
    const RCPtr<LLookDescriptor> shallow = entry->Clone(true);
    ASSERT_TRUE(deep && shallow);
    EXPECT_EQ(deep->GetBase().Get(), base.Get());
    EXPECT_EQ(deep->GetClientPartOverride().Get(), frame.Get());
    // The override getter returns the default object as it was stored, whereas GetEffectiveText()
    // above turns it into null.
    EXPECT_EQ(deep->GetTextOverride().Get(), LLookTextDescriptor::Default().Get());
    EXPECT_EQ(shallow->GetBase().Get(), base.Get());
    EXPECT_FALSE(shallow->GetClientPartOverride());
    EXPECT_FALSE(shallow->GetNonClientListOverride());
    EXPECT_FALSE(shallow->GetTextOverride());

    // While the XML storage has a look open, no entry is made.
    LLookDescriptor::PendingLook() = entry;
    EXPECT_FALSE(entry->Clone(false));
    EXPECT_FALSE(LLookDescriptor::Create(base));
    LLookDescriptor::PendingLook() = nullptr;
    EXPECT_TRUE(LLookDescriptor::Create(base));
}

} // namespace
} // namespace TQ
