// The generated descriptor as the program reads it, against the design data
// it was made from and against what the program's code needs from it: both
// skins, every control of the data, every image, look, menu and key text.
#include "DescriptorLintSupport.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/System/StringTable.h"

#include <cmath>
#include <map>
#include <set>

namespace {

using namespace DescriptorLint;

// Read() hands the tests the result of reading the descriptor: the raw JSON document, the reader,
// the application built from it and the error text. A failed read leaves application null, so each
// test asserts it first and prints the error instead of going on to a null pointer.
class DescriptorLint : public SuiteRead<::testing::Test> {};

TEST_F(DescriptorLint, TheDescriptorReadsIntoTheTwoSkinsWithTheirFontsAndTopLevelControls) {
    ASSERT_TRUE(Read().application) << Read().error;
    EXPECT_EQ(Read().application->GetName().ToStdString(), "PresetEditor");
    ASSERT_EQ(Read().application->GetSkins().GetCount(), 2u);
    for (const SkinCase& skinCase : kSkins) {
        SCOPED_TRACE(skinCase.name);
        const TQ::LAppSkin* skin = Read().Skin(skinCase.index);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->GetSkinName().name.ToStdString(), skinCase.name);
        ASSERT_TRUE(skin->GetFont());
        EXPECT_EQ(skin->GetFont()->family.ToStdString(), "Liberation Sans");
        // The data's size is 9 at scale 1, so a scale of 2 must give 18. The product is cast to
        // float so that both sides are rounded alike, since the comparison is exact.
        EXPECT_EQ(skin->GetFont()->size, static_cast<float>(9.0 * skinCase.scale));
        EXPECT_EQ(skin->GetFont()->style, 0);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < skin->GetControls().GetCount(); ++i)
            names.push_back(skin->GetControls().GetAt(i)->Get()->GetName().ToStdString());
        // The whole list is compared, order included, so an added, dropped or moved top-level
        // control fails here. The other tests look these controls up by the same names.
        EXPECT_EQ(names, (std::vector<std::string>{"contextMenu", "toolTip", "dialogAbout", "mainControl",
                                                   "dialogEditKeyCurve"}));
    }
}

TEST_F(DescriptorLint, EveryControlSkinParsesIncludingThoseNoControlUses) {
    ASSERT_TRUE(Read().application) << Read().error;
    // A control skin that no control refers to would stay pending, and a mistake in it would go
    // unnoticed, so the rest are parsed here explicitly. A throw is recorded without ending the
    // test, and the loop below then names each key that has no parsed skin.
    EXPECT_NO_THROW(Read().reader->ReadPendingControlSkins());
    for (const auto& [key, record] : Read().reader->GetPendingControls())
        EXPECT_TRUE(Read().reader->GetControlSkins().count(key)) << key.ToStdString() << " was not parsed";
}

// Every "Framework." class the descriptor names, control skins and
// templates included, is one the framework registers.
TEST_F(DescriptorLint, EveryFrameworkClassIsRegisteredByTheFramework) {
    ASSERT_TRUE(Read().application) << Read().error;
    // The framework's type names are wide strings while the JSON holds narrow ones, which is why
    // each class name goes through Wide() before it is looked up.
    std::set<std::wstring> registered;
    for (const TQ::FrameworkControlType& type : TQ::GetFrameworkControlTypes())
        registered.insert(type.typeName);
    std::set<std::string> unknown;
    // The walk goes over the document's own list of control skins, not over the tree of controls,
    // so a class is checked even when no control in either skin leads to it.
    for (const Json& control : Read().document["controls"]) {
        const std::string className = control["class"].get<std::string>();
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        // Classes without the "Framework." prefix are passed over here.
        if (className.rfind("Framework.", 0) == 0 && !registered.count(Wide(className)))
            unknown.insert(className + " (control skin " + control["skin"].get<std::string>() + ")");
    }
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

TEST_F(DescriptorLint, EveryImageAPartNamesIsEmbedded) {
    ASSERT_TRUE(Read().application) << Read().error;
    ASSERT_NO_THROW(Read().reader->ReadPendingControlSkins());
    const TQ::StringArray images = TQ::JsonSkinReader::ListImageFiles(*Read().application);
    // The loop below checks nothing when the list is empty, so this lower bound keeps the test
    // from passing on a descriptor that lost its images.
    EXPECT_GE(images.GetCount(), 12u);
    for (uint32_t i = 0; i < images.GetCount(); ++i) {
        const TQ::WString& image = *images.GetAt(i);
        const void* data = nullptr;
        uint32_t size = 0;
        // The image name is turned into a resource name and loaded under the type "GDIPLUS", so
        // the check runs against what is embedded in the test binary and not against files on
        // disk. A resource that is found but has no bytes fails on the size below.
        EXPECT_EQ(TQ::LoadResourceData(TQ::MakeResourceName(image), L"GDIPLUS", data, size), S_OK)
            << image.ToStdString();
        EXPECT_GT(size, 0u) << image.ToStdString();
    }
}

// The controls the user clicks are hit only where a look of theirs shows:
// every look of theirs has a client part that is not fully transparent.
TEST_F(DescriptorLint, EveryClickableControlsLooksHaveAClientPartThatIsHit) {
    ASSERT_TRUE(Read().application) << Read().error;
    const std::set<std::wstring> clickable = {
        L"Framework.Button",   L"Framework.ComboBox",  L"Framework.TextBox",   L"Framework.ListBoxItem",
        L"Framework.MenuItem", L"Framework.ComboMenu", L"Framework.ScrollBar", L"ColorSelectorComboView"};
    for (const SkinCase& skinCase : kSkins) {
        SCOPED_TRACE(skinCase.name);
        // The callback is a function of its own: a return or a failed ASSERT inside it leaves only
        // the current control, and ForEachControl can still go on to the next one. One run can
        // therefore report several controls.
        ForEachControl(*Read().Skin(skinCase.index), [&](const std::wstring& path,
                                                         const TQ::LControlDescriptor& control) {
            if (!clickable.count(control.GetClassName().ToStdWString()))
                return;
            const auto& looks = control.GetSkinDescriptor()->GetLookList();
            ASSERT_TRUE(looks) << TQ::WString(path).ToStdString();
            // Each look is checked, not just the first, because a control with one transparent
            // look would stop being hit in that state alone. The index in the message tells which
            // look it was.
            for (uint32_t i = 0; i < looks->GetCount(); ++i) {
                const TQ::LLookDescriptor* look = looks->GetAt(i)->Get();
                ASSERT_NE(look, nullptr) << TQ::WString(path).ToStdString() << " look " << i;
                const TQ::RCPtr<TQ::LDockedPart> client = look->GetEffectiveClientPart();
                ASSERT_TRUE(client && client->GetPart() && client->GetPart()->GetColorizer())
                    << TQ::WString(path).ToStdString() << " look " << i;
                // Any alpha above zero is enough: 0.01 passes and 0 fails. The colour itself is
                // not checked.
                EXPECT_GT(client->GetPart()->GetColorizer()->GetColor().alpha, 0.0f)
                    << TQ::WString(path).ToStdString() << " look " << i << ": its client part is transparent";
            }
        });
    }
}

TEST_F(DescriptorLint, TabPagesAreInTheTabButtonsOrderWithControlsFirst) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        SCOPED_TRACE(skinCase.name);
        const TQ::LControlDescriptor* main = TopLevel(*Read().Skin(skinCase.index), L"mainControl");
        ASSERT_NE(main, nullptr);
        const TQ::LControlDescriptor* view = Child(*main, L"viewDevice");
        ASSERT_NE(view, nullptr);
        const TQ::LControlDescriptor* tabs = Child(*view, L"tabControl");
        ASSERT_NE(tabs, nullptr);
        // Gives the child names in descriptor order. A null holder gives an empty list, so a
        // missing page holder shows up as a difference between two lists.
        const auto namesOf = [](const TQ::LControlDescriptor* holder) {
            std::vector<std::string> names;
            if (holder)
                for (const TQ::LControlDescriptor* child : ChildrenOf(*holder))
                    names.push_back(child->GetName().ToStdString());
            return names;
        };
        const std::vector<std::string> buttons = namesOf(Child(*tabs, L"buttonHolder"));
        EXPECT_EQ(buttons, (std::vector<std::string>{"controls", "sequencer", "favorites"}));
        // The pages are compared with the names read from the buttons, so both holders need the
        // same names in the same order. Adding a tab means adding its button and its page at the
        // same position, and extending the list above.
        EXPECT_EQ(namesOf(Child(*tabs, L"pageHolder")), buttons);
        // The first tab button is also first in tab order, and each is a self-setting radio button.
        for (const TQ::LControlDescriptor* button : ChildrenOf(*Child(*tabs, L"buttonHolder"))) {
            // GetParamValue needs somewhere to put the value, but only its result counts here: the
            // parameter has to be present, whatever it holds.
            TQ::WString value;
            ASSERT_TRUE(button->GetCreateParams()) << button->GetName().ToStdString();
            EXPECT_TRUE(button->GetCreateParams()->GetParamValue(TQ::WString(L"AUTO_VALUE_SET"), value));
            EXPECT_TRUE(button->GetCreateParams()->GetParamValue(TQ::WString(L"IS_RADIO"), value));
        }
        EXPECT_EQ(Child(*Child(*tabs, L"buttonHolder"), L"controls")->GetLayout()->tabStop, 0);
    }
}

// A window that refused the focus would pass the refusal on to every
// control inside it: nothing could be typed into and no key would arrive.
TEST_F(DescriptorLint, EveryWindowAndItsFieldsCanTakeTheFocus) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        SCOPED_TRACE(skinCase.name);
        const TQ::LAppSkin* skin = Read().Skin(skinCase.index);
        ASSERT_NE(skin, nullptr);
        // Of the five top-level controls only these three are windows that must take the focus;
        // the context menu and the tool tip are left out on purpose of the test's subject.
        for (const char* name : {"dialogAbout", "mainControl", "dialogEditKeyCurve"}) {
            const TQ::LControlDescriptor* window = nullptr;
            for (uint32_t i = 0; i < skin->GetControls().GetCount(); ++i)
                if (skin->GetControls().GetAt(i)->Get()->GetName().ToStdString() == name)
                    window = skin->GetControls().GetAt(i)->Get();
            ASSERT_NE(window, nullptr) << name;
            ASSERT_TRUE(window->GetLayout()) << name;
            // A negative tab stop stands for refusing the focus, so 0 passes as well as any higher
            // position.
            EXPECT_GE(window->GetLayout()->tabStop, 0) << name << " refuses the focus";
        }
    }
}

// A parent refuses a second child of one name, so no two siblings share one.
TEST_F(DescriptorLint, NoTwoSiblingsShareAName) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        ForEachControl(*Read().Skin(skinCase.index),
                       [&](const std::wstring& path, const TQ::LControlDescriptor& control) {
                           // The set is made anew for each parent, so a name may occur again
                           // elsewhere in the tree, as "label" may under several parents. insert()
                           // reports false in its second member when the name is already there.
                           std::set<std::wstring> names;
                           for (const TQ::LControlDescriptor* child : ChildrenOf(control))
                               EXPECT_TRUE(names.insert(child->GetName().ToStdWString()).second)
                                   << skinCase.name << " " << TQ::WString(path).ToStdString()
                                   << ": two children named " << child->GetName().ToStdString();
                       });
    }
}

TEST_F(DescriptorLint, StepGridRowTemplatesTakeTheirHeightFromThemselves) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        SCOPED_TRACE(skinCase.name);
        // Counts the templates met in this skin. Without the count, renaming "noteTemplate" would
        // leave the callback nothing to check and the test would still pass.
        int rows = 0;
        ForEachControl(*Read().Skin(skinCase.index),
                       [&](const std::wstring& path, const TQ::LControlDescriptor& control) {
                           if (control.GetName().ToStdWString() != L"noteTemplate")
                               return;
                           ++rows;
                           EXPECT_EQ(control.GetLayout()->ySize.reference, TQ::SizeReference::Self)
                               << TQ::WString(path).ToStdString();
                           // The data's row height is 25, so a scale of 2 must give exactly 50.
                           EXPECT_EQ(control.GetLayout()->ySize.absOffset, 25.0 * skinCase.scale);
                       });
        EXPECT_EQ(rows, 2);
    }
}

// The menu bar's table builds the program's menus: no entry lost, none
// skipped as a reference to itself.
TEST_F(DescriptorLint, TheMainMenuTableBuildsTheFileAndHelpMenus) {
    ASSERT_TRUE(Read().application) << Read().error;
    // Only the skin with index 1 is looked at here; the menu texts of the other skin are not
    // covered by this test.
    const TQ::LControlDescriptor* main = TopLevel(*Read().Skin(1), L"mainControl");
    ASSERT_NE(main, nullptr);
    const TQ::LControlDescriptor* bar = Child(*main, L"mainMenu");
    ASSERT_TRUE(bar && bar->GetStringTable());
    EXPECT_EQ(TextOf(*bar, L"MENU_LABEL.00"), "File");
    EXPECT_EQ(TextOf(*bar, L"MENU_LABEL.01"), "Help");
    // One menu as it should come out. labels and subEntries run in parallel by item index, so they
    // need the same length, and an empty label stands for a separator.
    struct Expected {
        const wchar_t* prefix;
        std::vector<std::string> labels;
        std::vector<size_t> subEntries;
    };
    // In the first menu, item 0 is "Send Program " with 9 entries below it and item 1 is "Get
    // Program " with 8. The trailing spaces belong to the texts and are compared too.
    const Expected menus[] = {
        {L"CONTEXT_MENU0.",
         {"Send Program ", "Get Program ", "", "Open Program ", "Save Program ", "", "Edit Keybed Curve", "",
          "Exit"},
         {9, 8, 0, 0, 0, 0, 0, 0, 0}},
        {L"CONTEXT_MENU1.", {"Open Userguide", "", "About"}, {0, 0, 0}},
    };
    for (const Expected& expected : menus) {
        // As the bar reads its table: each key without its group's name.
        TQ::StringPairArray entries;
        ASSERT_EQ(bar->GetStringTable()->GetEntriesWithPrefix(TQ::WString(expected.prefix), entries), S_OK);
        TQ::StringPairArray pairs;
        // "CONTEXT_MENU0." has 14 characters, so Mid(14) leaves just the part of the key after the
        // group name. The menu is built from these shortened keys.
        const int32_t cut = TQ::WString(expected.prefix).GetLength();
        for (uint32_t i = 0; i < entries.GetCount(); ++i)
            pairs.Add({entries.GetAt(i)->first.Mid(cut), entries.GetAt(i)->second});
        const TQ::RCPtr<TQ::LMenuDescriptor> menu = TQ::LMenuDescriptor::CreateFromStringTable(pairs);
        // This has to be an ASSERT: the loop uses the item index on labels and subEntries, and a
        // menu with more items than expected would read past their ends.
        ASSERT_EQ(menu->GetItemCount(), expected.labels.size()) << TQ::WString(expected.prefix).ToStdString();
        for (uint32_t i = 0; i < menu->GetItemCount(); ++i) {
            const TQ::RCPtr<TQ::LMenuItemDescriptor> item = menu->GetItemAt(i);
            EXPECT_EQ(item->separator, expected.labels[i].empty()) << i;
            if (!item->separator) {
                EXPECT_EQ(item->label.ToStdString(), expected.labels[i]) << i;
            }
            EXPECT_EQ(item->GetItemCount(), expected.subEntries[i]) << item->label.ToStdString();
        }
    }
}

TEST_F(DescriptorLint, EveryHotKeyTextOfTheSkinsTableIsAKey) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        const TQ::LStringTable* table = Read().Skin(skinCase.index)->GetStringTable().Get();
        ASSERT_NE(table, nullptr);
        int keys = 0;
        for (const auto& [id, entry] : table->GetEntries()) {
            const std::string name = id.ToStdString();
            // The table holds other texts as well; only ids that begin with "GHK" are taken as hot
            // keys.
            if (name.rfind("GHK", 0) != 0)
                continue;
            TQ::WString text;
            ASSERT_TRUE(table->GetString(id, text));
            const TQ::KeyCode key = TQ::KeyCode::FromString(text);
            EXPECT_FALSE(key.IsEmpty()) << name;
            EXPECT_NE(key.GetVirtualKey(), 0u) << name << ": " << text.ToStdString();
            // The key is turned back into text and must give the same spelling. A text that parses
            // but is written differently from the way KeyCode writes it fails here.
            EXPECT_EQ(TQ::KeyCode::ToString(key).ToStdString(), text.ToStdString()) << name;
            ++keys;
        }
        EXPECT_GE(keys, 2);
    }
}

// Format texts carry exactly the placeholders the code passes them.
TEST_F(DescriptorLint, FormatTextsHaveThePlaceholdersTheCodeFillsIn) {
    ASSERT_TRUE(Read().application) << Read().error;
    struct Row {
        std::vector<std::wstring> path;
        const char* text;
    };
    // Each path starts below "mainControl" and lists the child names down to the label that holds
    // the text. The text is compared whole, so the order and kind of the placeholders count as
    // well as their number.
    const Row rows[] = {
        {{L"viewDevice", L"tabControl", L"pageHolder", L"controls", L"padBank1", L"pad1", L"label"},
         "PAD %d"},
        {{L"viewDevice", L"tabControl", L"pageHolder", L"sequencer", L"keySequencer", L"keyStepEdit",
          L"headerLabel"},
         "Edit Note %s Step %d"},
        {{L"viewDevice", L"tabControl", L"pageHolder", L"sequencer", L"drumSequencer", L"drumStepEdit",
          L"headerLabel"},
         "Edit Pad %d Step %d"},
    };
    for (const SkinCase& skinCase : kSkins) {
        for (const Row& row : rows) {
            const TQ::LControlDescriptor* control = TopLevel(*Read().Skin(skinCase.index), L"mainControl");
            // Once a step is not found, control stays null through the remaining names, and the
            // ASSERT after the loop reports it with the skin and the text.
            for (const std::wstring& name : row.path)
                control = control ? Child(*control, name) : nullptr;
            ASSERT_NE(control, nullptr) << skinCase.name << " " << row.text;
            EXPECT_EQ(TextOf(*control, L"LABEL"), row.text) << skinCase.name;
        }
    }
}

// Reading, writing with the program's writer and reading again gives the
// same descriptor: the second write is the first, word for word.
TEST_F(DescriptorLint, ReadingWritingAndReadingAgainGivesTheSameDescriptor) {
    ASSERT_TRUE(Read().application) << Read().error;
    const auto write = [](const TQ::LApplicationDescriptor& application) {
        TQ::JsonSkinWriter writer(TQ::WString(), TQ::JsonSkinWriter::kCollectExternal, nullptr);
        return TQ::JsonSkinWriter::ToText(writer.WriteApplication(&application));
    };
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own,
    // and the text is needed further down.
    std::string first;
    ASSERT_NO_THROW(first = write(*Read().application));
    TQTest::MemorySkinLoader loader;
    // A new reader and loader are used, so the second read can draw only on the written text and
    // not on control skins the first reader has already parsed.
    TQ::JsonSkinReader reader(L"::", nullptr, loader);
    Json written;
    ASSERT_NO_THROW(written = Json::parse(first, nullptr, true, false));
    TQ::RCPtr<TQ::LApplicationDescriptor> again;
    ASSERT_NO_THROW(again = reader.ReadApplication(written));
    ASSERT_TRUE(again);
    // Comparing inside EXPECT_TRUE keeps the failure message short; EXPECT_EQ would print both
    // complete documents.
    EXPECT_TRUE(write(*again) == first) << "the descriptor read back writes differently";
    // The document kept the skins' controls: the same number of control skins.
    EXPECT_EQ(written["controls"].size(), Read().document["controls"].size());
}

// --- The data and the descriptor agree -------------------------------------------

// What the descriptor holds for a data control at one place.
struct Placed {
    const TQ::LControlDescriptor* control = nullptr;
    std::string problem;
};

// The descriptor control at a data control's path, taking same-named
// siblings in data order.
Placed Locate(const TQ::LAppSkin& skin, const SkinGen::Control& control) {
    // Filled from the control up to its root, each parent inserted at the front, so chain runs
    // from the top-level control down to the one sought.
    std::vector<const SkinGen::Control*> chain;
    for (const SkinGen::Control* at = &control; at; at = at->parent)
        chain.insert(chain.begin(), at);
    Placed placed;
    placed.control = TopLevel(skin, Wide(chain.front()->name));
    for (size_t i = 1; i < chain.size() && placed.control; ++i) {
        // Counts the earlier siblings of the same name. With children a, b, a, the last one gets
        // occurrence 1, and Child() then takes the second "a". The stop is by address, since the
        // name alone could not tell the two apart.
        int occurrence = 0;
        for (const auto& sibling : chain[i - 1]->children) {
            if (sibling.get() == chain[i])
                break;
            if (sibling->name == chain[i]->name)
                ++occurrence;
        }
        placed.control = Child(*placed.control, Wide(chain[i]->name), occurrence);
    }
    if (!placed.control)
        placed.problem = "no control at this path";
    return placed;
}

// The rectangle of a layout (position and size); windows and labels the
// code places at points keep only their size.
std::string RectOf(const TQ::LControlDescriptor& control, bool sizeOnly) {
    // The layout is used without a check, so the control must have one. Both overloads must write
    // the same numbers in the same format, because their results are compared as text.
    const TQ::LLayoutDescriptor& layout = *control.GetLayout();
    std::ostringstream text;
    if (!sizeOnly)
        text << layout.xPosition.absOffset << ", " << layout.yPosition.absOffset << ", ";
    text << layout.xSize.absOffset << ", " << layout.ySize.absOffset;
    return text.str();
}

// The data side of the comparison: a rectangle of 10, 20, 30, 40 at scale 2 gives "20, 40, 60,
// 80", or "60, 80" when only the size counts.
std::string RectOf(const SkinGen::Rect& rect, double scale, bool sizeOnly) {
    std::ostringstream text;
    if (!sizeOnly)
        text << rect.x * scale << ", " << rect.y * scale << ", ";
    text << rect.w * scale << ", " << rect.h * scale;
    return text.str();
}

// The list items of a control's table ("ITEM.00" ...), in order.
std::vector<std::string> ItemsOf(const TQ::LControlDescriptor& control) {
    std::vector<std::string> items;
    for (int i = 0; i < 100; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "ITEM.%02d", i);
        const std::string text = TextOf(control, TQ::WString(id).ToStdWString().c_str());
        if (text == "<none>")
            break;
        items.push_back(text);
    }
    return items;
}

// The texts the code formats or sets in place of the data's sample text.
const std::map<std::string, std::string> kCodeTexts = {
    {"label@pad", "PAD %d"},
    {"headerLabel@keyStepEdit", "Edit Note %s Step %d"},
    {"headerLabel@drumStepEdit", "Edit Pad %d Step %d"},
};

std::string ExpectedText(const SkinGen::Control& control) {
    if (control.placeholder)
        return "<none>";
    if (control.parent) {
        // The template name is preferred so that all copies made from one template share a row: a
        // "label" whose parent has the template "pad" looks up "label@pad" and expects "PAD %d",
        // whatever that parent is called.
        const std::string parentKey =
            control.parent->templateName.empty() ? control.parent->name : control.parent->templateName;
        if (const auto found = kCodeTexts.find(control.name + "@" + parentKey); found != kCodeTexts.end())
            return found->second;
    }
    return control.text;
}

// One table over the whole design: every control at its path in both skins
// with its rectangle (doubled at high density), text, list items and
// visibility; editors with their caption and working control.
TEST_F(DescriptorLint, EveryControlOfTheDesignDataSitsInBothSkinsAsTheDataGivesIt) {
    ASSERT_TRUE(Read().application) << Read().error;
    for (const SkinCase& skinCase : kSkins) {
        const TQ::LAppSkin& skin = *Read().Skin(skinCase.index);
        std::set<const SkinGen::Control*> laterEntries;
        for (const SkinGen::Control* control : Design().GetControls()) {
            // The menu bar's entries are made from one template: the first.
            if (control->kind == "menuentry" && control != control->parent->children.front().get())
                continue;
            const std::string where = std::string(skinCase.name) + " " + control->id;
            const Placed placed = Locate(skin, *control);
            if (!placed.control) {
                // A control that is not found is reported and passed over, so one missing control
                // doesn't hide the state of the rest. The ASSERTs further down do end the whole
                // test.
                ADD_FAILURE() << where << ": " << placed.problem;
                continue;
            }
            const TQ::LControlDescriptor& found = *placed.control;
            // A control without a parent is a top-level one, and one with an anchor gets its
            // position elsewhere, so for both only width and height are compared.
            const bool sizeOnly = !control->parent || !control->anchor.empty();
            EXPECT_EQ(RectOf(found, sizeOnly), RectOf(control->rect, skinCase.scale, sizeOnly)) << where;
            EXPECT_EQ(found.GetLayout()->visible, control->visible) << where;
            if (control->hasText && control->kind != "menuentry") {
                EXPECT_EQ(TextOf(found, L"LABEL"), ExpectedText(*control)) << where;
            }
            if (!control->items.empty() && control->kind == "label") {
                EXPECT_EQ(ItemsOf(found), control->items) << where;
            }
            if (control->label) {
                const TQ::LControlDescriptor* label = Child(found, Wide(control->label->name));
                ASSERT_NE(label, nullptr) << where << ": no caption";
                EXPECT_EQ(RectOf(*label, false), RectOf(control->label->rect, skinCase.scale, false))
                    << where;
                // The caption's text is compared only where the data settles it: not when it is
                // marked as set by code, nor for the two pad colour editors. Its rectangle has
                // been checked above in either case.
                if (!control->label->codeText && control->name != "padOnColor" &&
                    control->name != "padOffColor") {
                    EXPECT_EQ(TextOf(*label, L"LABEL"), control->label->text) << where;
                }
            }
            if (control->working) {
                const SkinGen::EditorPart& working = *control->working;
                // The name of the working control follows from its kind: "comboBox" for a combo,
                // "parameterControl" for all others. List items are compared for combos only.
                const TQ::LControlDescriptor* field =
                    Child(found, working.kind == "combo" ? L"comboBox" : L"parameterControl");
                ASSERT_NE(field, nullptr) << where << ": no working control";
                EXPECT_EQ(RectOf(*field, false), RectOf(working.rect, skinCase.scale, false)) << where;
                if (working.kind == "combo") {
                    EXPECT_EQ(ItemsOf(*field), working.items) << where;
                }
                // Checked in one direction only: a tooltip in the descriptor that the data lacks
                // is not reported.
                if (!working.tooltip.empty()) {
                    EXPECT_EQ(TextOf(*field, L"TOOLTIP"), working.tooltip) << where;
                }
            }
        }
    }
}

} // namespace
