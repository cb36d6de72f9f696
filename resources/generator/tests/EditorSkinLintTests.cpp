// The skin editor's own skin as the editor reads it: the embedded document
// is what the generator makes of its source today, every editor window of it
// holds what its class binds, and a bad source fails naming the entry.
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "resources/generator/DesignData.h"
#include "resources/generator/EditorSkin.h"
#include "testing/editor/EditorKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opened in binary, so line endings come through untranslated and a later text comparison sees the
// file's own bytes. A file that cannot be opened gives an empty string rather than an error, so a
// wrong path shows up further on, where the text is parsed.
std::string ReadSource(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A failed load and a null pointer both give an empty string, which the caller has to tell apart
// from a real document. The text is built from pointer and size, so the resource needs no
// terminating zero.
std::string EmbeddedEditorSkin() {
    const void* data = nullptr;
    uint32_t size = 0;
    if (TQ::LoadResourceData(L"SKINEDITOR_APPSKIN", L"TQJSON", data, size) != S_OK || data == nullptr)
        return {};
    return std::string(static_cast<const char*>(data), size);
}

// The layout is read and parsed on the first call and kept until the process ends, so the
// reference handed out stays valid. If the constructor throws, the static remains unmade and the
// next call tries again.
const SkinGen::DesignData& Design() {
    static const SkinGen::DesignData design(ReadSource(SKIN_LAYOUT_JSON));
    return design;
}

// What the generator makes of the editor skin's source, once per process:
// the tests that only look at it share it.
const std::string& GeneratedEditorSkin() {
    // Tests that alter the source cannot use this string; they parse their own copy and go through
    // AsWorkspaceBringsIt instead.
    static const std::string skin = SkinGen::MakeEditorSkin(Design(), ReadSource(EDITOR_SKIN_SOURCE));
    return skin;
}

// What the lint says of every top-level control of skin whose class the
// editor's table knows, made from that skin.
std::vector<std::string> Lint(TQTest::EditorKit& kit, const TQ::RCPtr<TQ::LAppSkin>& skin, size_t& checked) {
    std::vector<std::string> problems;
    // Reset here and raised once per control that was made and checked. An empty problem list
    // alone could also mean that nothing was looked at; this count lets the caller tell the two
    // apart.
    checked = 0;
    const auto& controls = skin->GetControls();
    for (uint32_t i = 0; i < controls.GetCount(); ++i) {
        const TQ::LControlDescriptor* descriptor = controls.GetAt(i)->Get();
        for (const TQ::SkinEditorClass& row : TQ::GetSkinEditorClasses()) {
            // The table row is matched by the class name in the descriptor. A control whose class
            // matches no row is passed over without a problem and without being counted.
            if (descriptor->GetClassName() != TQ::WString(row.typeName))
                continue;
            // The control is made through kit by name, not from the descriptor at hand, so kit
            // must hold the same skin that was passed in; both callers pass kit.EditorSkin().
            const TQ::RCPtr<TQ::LControl> control = kit.CreateNamed(descriptor->GetName().GetString());
            if (!control) {
                // A control that could not be made is a problem of its own. It skips the count
                // below, so checked falls short as well.
                problems.push_back(descriptor->GetName().ToStdString() + ": not made");
                continue;
            }
            ++checked;
            for (const std::string& problem : row.bindingTable().Check(*control))
                problems.push_back(problem);
        }
    }
    return problems;
}

// The editor skin made from source inside an application descriptor beside
// a host skin, as a workspace brings it.
std::string AsWorkspaceBringsIt(const SkinGen::Json& source) {
    // The generator's output is a document that stands alone. The steps below split it in two: the
    // shared lists move up to the descriptor, and what remains becomes one entry of its "skins".
    SkinGen::Json skin = SkinGen::Json::parse(SkinGen::MakeEditorSkin(Design(), source.dump()));
    SkinGen::Json descriptor = SkinGen::Json::object();
    for (const char* key : {"colorizers", "parts", "nonClientLists", "looks", "controls"}) {
        // Copy first, then erase: the other way round there would be nothing left to copy. Erasing
        // keeps the lists from standing both in the descriptor and in the nested skin.
        descriptor[key] = skin[key];
        skin.erase(key);
    }
    skin.erase("version");
    skin["name"] = "Framework.Skinning";
    // The host skin comes first and has no controls of its own, so the editor skin is the second
    // entry, not the first.
    descriptor["skins"] =
        SkinGen::Json::array({{{"name", "Host"}, {"subControls", SkinGen::Json::array()}}, skin});
    return descriptor.dump();
}

// The comparison is of the whole text, so a change to the source, the layout or the generator that
// alters the output fails here until the embedded document is made again.
TEST(EditorSkinLint, TheEmbeddedSkinIsWhatTheGeneratorMakesOfItsSource) {
    const std::string embedded = EmbeddedEditorSkin();
    // Checked first so that a resource that did not load is reported as such and not as a long
    // text difference.
    ASSERT_FALSE(embedded.empty());
    EXPECT_EQ(embedded, GeneratedEditorSkin());
}

TEST(EditorSkinLint, EveryEditorWindowHoldsWhatItsClassBinds) {
    TQTest::EditorKit kit;
    const TQ::RCPtr<TQ::LAppSkin> skin = kit.EditorSkin();
    ASSERT_TRUE(skin);
    // Capturing starts after the kit and the skin are there, so the log holds just what making and
    // checking the controls writes.
    testing::internal::CaptureStderr();
    size_t checked = 0;
    const std::vector<std::string> problems = Lint(kit, skin, checked);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    // Making a window whose required child is missing writes to stderr, as the colour selector
    // test below shows, so a sound skin must leave the log empty.
    EXPECT_EQ(log, "");
    // This expects one window per editor class: a class without a window lowers the count, and a
    // class with two raises it.
    EXPECT_EQ(checked, TQ::GetSkinEditorClasses().size())
        << "an editor class has no window in the editor skin";
}

// The combo boxes' control skins (class and skin name) in a document's
// control skins whose drop-down list has no vertical scroll bar: such a list,
// given more rows than its window has room for, hides the others.
std::vector<std::string> DropDownListsWithoutABar(const SkinGen::Json& document) {
    const SkinGen::Json& controls = document.at("controls");
    // Finds the record for a class and skin pair and returns a pointer into document, valid as
    // long as document is. A record lacking either key compares as a null value, so it does not
    // match a pair of names.
    const auto find = [&](const SkinGen::Json& className, const SkinGen::Json& skin) -> const SkinGen::Json* {
        for (const SkinGen::Json& record : controls)
            if (record.value("class", SkinGen::Json()) == className &&
                record.value("skin", SkinGen::Json()) == skin)
                return &record;
        return nullptr;
    };
    // Looks at the record's direct sub-controls and goes no deeper; null means that there are none
    // or that none has that name.
    const auto child = [](const SkinGen::Json& record, const char* name) -> const SkinGen::Json* {
        if (!record.contains("subControls"))
            return nullptr;
        for (const SkinGen::Json& sub : record.at("subControls"))
            if (sub.value("name", std::string()) == name)
                return &sub;
        return nullptr;
    };
    std::vector<std::string> missing;
    for (const SkinGen::Json& record : controls) {
        // A record counts as a combo box when it has a "listBox" sub-control and "Combo" in its
        // class name; others are skipped, so a plain list box is not held to this rule.
        const SkinGen::Json* list = child(record, "listBox");
        const std::string className = record.value("class", std::string());
        if (list == nullptr || className.find("Combo") == std::string::npos)
            continue;
        // The combo's list names its class and skin without describing them, so the scroll bar has
        // to be looked for in the record those two lead to: combo, then list record, then its
        // "vBar".
        const SkinGen::Json* listSkin = find(list->at("class"), list->at("skin"));
        // A list whose record is not found has no bar to show and is reported like one without a
        // bar.
        const SkinGen::Json* bar = listSkin ? child(*listSkin, "vBar") : nullptr;
        if (bar == nullptr || bar->value("class", std::string()) != "Framework.ScrollBar")
            missing.push_back(className + " " + record.value("skin", std::string()));
    }
    return missing;
}

TEST(EditorSkinLint, EveryDropDownListScrollsWithABar) {
    const SkinGen::Json editor = SkinGen::Json::parse(GeneratedEditorSkin());
    const std::vector<std::string> missing = DropDownListsWithoutABar(editor);
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    // With no combo boxes in the document the list of missing bars would be empty too, so the test
    // also asks for a minimum number of them.
    size_t combos = 0;
    for (const SkinGen::Json& record : editor.at("controls"))
        combos += record.value("class", std::string()).find("Combo") != std::string::npos ? 1 : 0;
    EXPECT_GE(combos, 3u) << "the plain, editable and checked combo boxes";
}

TEST(EditorSkinLint, AWindowMissingABoundChildIsReportedByName) {
    SkinGen::Json source = SkinGen::Json::parse(ReadSource(EDITOR_SKIN_SOURCE));
    for (SkinGen::Json& window : source["windows"]) {
        SkinGen::Json& controls = window["controls"];
        // Erasing moves the later entries down by one, so i steps back to look at the same place
        // again. At index 0 the unsigned i wraps round to its largest value, and the loop's ++i
        // brings it back to 0.
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i]["name"] == "textBoxNewSkinName")
                controls.erase(i--);
    }
    TQTest::EditorKit kit;
    std::string error;
    ASSERT_EQ(kit.LoadDescriptor(AsWorkspaceBringsIt(source), &error), S_OK) << error;
    // Making the broken window may write to stderr. The capture keeps that out of the test output,
    // and its text is dropped because the problem list is what this test compares.
    testing::internal::CaptureStderr();
    size_t checked = 0;
    const std::vector<std::string> problems = Lint(kit, kit.EditorSkin(), checked);
    testing::internal::GetCapturedStderr();
    // The whole list is compared, so the missing text box must be the one problem: a second
    // report, or another window upset by the change, fails the test.
    EXPECT_EQ(problems, std::vector<std::string>{"TQ::LRenameSkinDlg \"dialogRenameSkin\": required child "
                                                 "\"textBoxNewSkinName\" is missing"});
}

TEST(EditorSkinLint, AColourSelectorMissingAFieldFailsToInitialiseNamingIt) {
    SkinGen::Json source = SkinGen::Json::parse(ReadSource(EDITOR_SKIN_SOURCE));
    for (SkinGen::Json& window : source["windows"]) {
        if (window["name"] != "colorSelectorPanel")
            continue;
        // The field sits one level down, inside a control of the window, which is why the message
        // below names it by the path "rgbPanel/numericUpDownA".
        for (SkinGen::Json& control : window["controls"]) {
            SkinGen::Json& children = control["controls"];
            for (size_t i = 0; i < children.size(); ++i)
                if (children[i]["name"] == "numericUpDownA")
                    children.erase(i--);
        }
    }
    TQTest::EditorKit kit;
    std::string error;
    ASSERT_EQ(kit.LoadDescriptor(AsWorkspaceBringsIt(source), &error), S_OK) << error;
    testing::internal::CaptureStderr();
    const TQ::RCPtr<TQ::LControl> panel = kit.CreateNamed(L"colorSelectorPanel");
    const std::string log = testing::internal::GetCapturedStderr();
    // The panel is made even though its initialising fails; the failure shows in the log, so a
    // test of the pointer alone would miss it.
    ASSERT_TRUE(panel);
    EXPECT_NE(log.find("required child \"rgbPanel/numericUpDownA\" is missing"), std::string::npos) << log;
    EXPECT_NE(log.find("Initialize answered 0x80004005"), std::string::npos) << log;
}

// The look editor needs every child but its copy button.
TEST(EditorSkinLint, ALookEditorWithoutACopyButtonWorksAndOneWithoutItsTextToggleDoesNot) {
    // The same name is held twice because the JSON is searched with narrow text and CreateNamed
    // takes wide text. The fails field says whether initialising must break without the removed
    // button.
    const struct {
        const char* window;
        const wchar_t* windowName;
        const char* removed;
        bool fails;
    } rows[] = {
        {"controlEditorLookEditPanel", L"controlEditorLookEditPanel", "buttonCopyToAllOtherLooks", false},
        {"lookEditPanel", L"lookEditPanel", "buttonIsEnabled", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.removed);
        // Parsed afresh for each row, so the button taken out for one row is back for the next.
        SkinGen::Json source = SkinGen::Json::parse(ReadSource(EDITOR_SKIN_SOURCE));
        for (SkinGen::Json& window : source["windows"]) {
            if (window["name"] != row.window)
                continue;
            // The button lies three levels down: window, section, the section's "panelHeader",
            // then the header's own controls. The contains checks keep the lookups from adding
            // empty "controls" entries to the source.
            for (SkinGen::Json& section : window["controls"]) {
                if (!section.contains("controls"))
                    continue;
                for (SkinGen::Json& header : section["controls"]) {
                    if (header["name"] != "panelHeader" || !header.contains("controls"))
                        continue;
                    SkinGen::Json& controls = header["controls"];
                    for (size_t i = 0; i < controls.size(); ++i)
                        if (controls[i]["name"] == row.removed)
                            controls.erase(i--);
                }
            }
        }
        TQTest::EditorKit kit;
        std::string error;
        ASSERT_EQ(kit.LoadDescriptor(AsWorkspaceBringsIt(source), &error), S_OK) << error;
        testing::internal::CaptureStderr();
        const TQ::RCPtr<TQ::LControl> panel = kit.CreateNamed(row.windowName);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(panel);
        // Comparing the two truth values tests both directions: the error must be in the log when
        // fails is true and absent when it is false.
        EXPECT_EQ(log.find("Initialize answered 0x80004005") != std::string::npos, row.fails) << log;
    }
}

TEST(EditorSkinLint, ABadSourceFailsNamingTheEntry) {
    struct Row {
        const char* source;
        // A part of the expected message, searched for anywhere in it, so a row may give just the
        // beginning, as the one with "swatches" and "checks" does.
        const char* named;
    };
    // Where a message names a control, it does so by its path from the window. Two labels "c"
    // inside panel "p" of window "w" are reported as "w/p/c", while two directly in the window
    // give "w/c".
    const Row rows[] = {
        {"not json", "not JSON"},
        {R"({"windows": []})", "no \"windows\""},
        {R"({"windows": [{"name": "w", "class": "Framework.Dialog", "size": [10]}]})", "window \"w\""},
        {R"({"windows": [{"name": "w", "class": "Framework.Dialog", "size": [100, 100],
             "controls": [{"name": "c", "kind": "slider", "rect": [0, 0, 10, 10]}]}]})",
         "control \"w/c\": no control of kind \"slider\""},
        {R"({"windows": [{"name": "w", "class": "Framework.Dialog", "size": [100, 100],
             "controls": [{"name": "c", "kind": "label", "rect": [0, 0, 0, 10]}]}]})",
         "control \"w/c\": \"rect\" has no area"},
        {R"({"windows": [{"name": "w", "class": "Framework.Dialog", "size": [100, 100],
             "controls": [{"name": "c", "kind": "label", "rect": [0, 0, 5, 10]},
                          {"name": "c", "kind": "label", "rect": [0, 0, 5, 10]}]}]})",
         "control \"w/c\": two controls of that name"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "p", "kind": "panel", "from": "nowhere", "rect": [0, 0, 5, 10]}]}]})",
         "control \"w/p\": no window \"nowhere\""},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "p", "kind": "panel", "class": "Framework.Panel", "rect": [0, 0, 50, 50],
                           "controls": [{"name": "c", "kind": "label", "rect": [0, 0, 5, 10]},
                                        {"name": "c", "kind": "label", "rect": [0, 0, 5, 10]}]}]}]})",
         "control \"w/p/c\": two controls of that name"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "n", "kind": "number", "rect": [0, 0, 50, 24], "increment": 0}]}]})",
         "control \"w/n\": \"increment\" must be a number above 0"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "n", "kind": "number", "rect": [0, 0, 50, 24], "decimals": -1}]}]})",
         "control \"w/n\": \"decimals\" must be a whole number"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "b", "kind": "combo", "rect": [0, 0, 50, 24], "items": ["a", 2]}]}]})",
         "control \"w/b\": \"items\" must be a list of texts"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "b", "kind": "button", "rect": [0, 0, 50, 24], "below": 3}]}]})",
         "control \"w/b\": \"below\" must be a text"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "p", "kind": "panel", "class": "Framework.Panel", "rect": [0, 0, 50, 50],
                           "fit": true, "collapsible": true}]}]})",
         "control \"w/p\": \"fit\" and \"collapsible\" together"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "t", "kind": "tabs", "class": "Framework.TabControl", "rect": [0, 0, 50, 50],
                           "fit": true, "scroll": true,
                           "pages": [{"name": "p", "text": "P", "class": "Framework.Panel"}]}]}]})",
         "control \"w/t\": \"fit\" and \"scroll\" together"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "b", "kind": "combo", "rect": [0, 0, 50, 24], "editable": true,
                           "swatches": true}]}]})",
         "control \"w/b\": a combo box is one of \"editable\", \"swatches\" and \"checks\""},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "b", "kind": "combo", "rect": [0, 0, 50, 24], "swatches": true,
                           "checks": true}]}]})",
         "control \"w/b\": a combo box is one of"},
        {R"({"windows": [{"name": "w", "class": "Framework.Panel", "size": [100, 100],
             "controls": [{"name": "t", "kind": "table", "rect": [0, 0, 50, 50],
                           "columns": [{"width": 20, "editor": "slider"}]}]}]})",
         "control \"w/t\": a column's \"editor\" can only be \"combo\" or \"number\""},
    };
    for (const Row& row : rows) {
        // Just DesignError is caught. An exception of another type leaves the loop and fails the
        // test, so the rows after it are not tried.
        try {
            SkinGen::MakeEditorSkin(Design(), row.source);
            // Reached when the generator throws nothing, that is, when it accepted the bad source.
            // The failure is recorded and the loop goes on to the next row.
            ADD_FAILURE() << row.source << " was taken";
        } catch (const SkinGen::DesignError& error) {
            EXPECT_NE(std::string(error.what()).find(row.named), std::string::npos) << error.what();
        }
    }
}

} // namespace
