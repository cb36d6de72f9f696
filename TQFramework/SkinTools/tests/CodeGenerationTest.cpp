/*
 * Runs whole exports against the fixture's workspace and checks what lands on disk: which files
 * are written, left alone, kept beside a .new file or removed. The fixtures build a small
 * application of control descriptors, and their Export makes a fresh CodeGenerationRun, passes it
 * to GenerateApplicationCode and stores the report and the failure flag in members for the tests
 * to read. One export affects the next through the files it leaves, so a test changes a descriptor
 * or a file and exports again. A derived fixture with four types covers edits undone by hand and
 * skeletons whose class has gone.
 */
#include "TQFramework/SkinTools/CodeGeneration.h"

#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/SkeletonSources.h"
#include "TQFramework/SkinTools/tests/SkinToolsFixture.h"
#include "testing/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace TQ::SkinUtils {
namespace {

// The type Foo.Panel becomes the class LFoo_Panel, and the skeleton files are named after the
// class without its leading L.
constexpr char kFooPanelSource[] = "AppSkins/SkeletonSources/Foo_Panel.cpp";
constexpr char kFooPanelHeader[] = "AppSkins/SkeletonSources/Foo_Panel.h";

// One application type, Foo.Panel, that holds one framework button. The panel gets the pair of
// skeletons, and the button's name is the part of their text that a test can change.
class CodeGenerationTest : public TQTest::SkinToolsFixture {
protected:
    void SetUp() override {
        SkinToolsFixture::SetUp();
        // Cut-down templates: the child's declaration goes into the header and its definition and
        // handler into the source, so renaming the child changes the text of both files.
        PutTemplates("class $ClassName$ {\n$ChildrenDeclarations$};\n",
                     "// $ClassName$\n$ChildrenDefinitions$$ChildrenNotificationMethods$");
        m_panel = Control(L"Foo.Panel", L"fooPanel");
        Control(L"Framework.Button", L"okButton", m_panel);
        SetApplication({m_panel});
    }
    void TearDown() override {
        // Drops the fixture's reference to the descriptor before the base fixture is torn down,
        // the reverse of the order in SetUp.
        m_panel = nullptr;
        SkinToolsFixture::TearDown();
    }
    // Every call is a new run, so nothing is carried over in memory from the export before. An
    // empty resolver means there is nobody to ask about edited skeletons; a fault makes one chosen
    // write fail.
    CodeGenerationResults Export(SkeletonConflictResolver resolver = {}, Platform::WriteFault fault = {}) {
        CodeGenerationRun run = MakeRun({L"Foo.Panel", L"Framework.Button"}, std::move(resolver), fault);
        const CodeGenerationResults results = GenerateApplicationCode(run);
        // The run is local to this call, so its report and failure flag are copied out before it
        // is destroyed.
        m_report = run.GetReportText();
        m_failed = run.HasFailures();
        return results;
    }
    // The child's name changes, so the skeletons' text does.
    void RenameChild() {
        // Index 0 is okButton, the only child SetUp gives the panel. It is reached through the
        // skin definition's list of sub-controls.
        m_panel->GetSkinDescriptor()->GetSubControls()->GetAt(0)->Get()->SetName(L"cancelButton");
    }
    // Every file of the workspace with its modification time.
    std::map<std::string, std::filesystem::file_time_type> Times() const {
        // Keyed by path, so comparing two of these maps shows files added and removed as well as
        // files rewritten.
        std::map<std::string, std::filesystem::file_time_type> times;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
            if (entry.is_regular_file())
                times[entry.path().string()] = entry.last_write_time();
        return times;
    }
    // Sets every file back by 24 hours, so a rewrite shows as a new time even if it follows the
    // first export within one tick of the file system's clock.
    void AgeEverything() const {
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
            if (entry.is_regular_file())
                std::filesystem::last_write_time(entry.path(), old);
    }

    // Kept so that a test can rename the panel or its child between two exports.
    RCPtr<LControlDescriptor> m_panel;
    // Report and failure flag of the latest export; each Export overwrites both.
    std::string m_report;
    bool m_failed = false;
};

TEST_F(CodeGenerationTest, AnExportWritesEveryFileInItsOrder) {
    const CodeGenerationResults results = Export();
    EXPECT_EQ(results.registry, S_OK);
    EXPECT_EQ(results.registrations, S_OK);
    EXPECT_EQ(results.skeletons, S_OK) << m_report;
    for (const char* file : {kRegistry, kHeader, kUmbrella, kFooPanelSource, kFooPanelHeader, kManifest})
        EXPECT_TRUE(Exists(file)) << file;
    EXPECT_NE(Read(kHeader).find("CreateFromDescriptor<LFoo_Panel>"), std::string::npos);
    // Position 0 means the report opens with the registry, ahead of the files that are derived
    // from it.
    EXPECT_EQ(m_report.find("wrote " + PathOf(kRegistry)), 0u) << m_report;
}

TEST_F(CodeGenerationTest, ASecondExportWithoutChangesWritesNothing) {
    Export();
    AgeEverything();
    // Taken after the ageing, as that changes every time itself.
    const auto before = Times();
    const CodeGenerationResults results = Export();
    // S_FALSE stands for a registration header whose text already matched; a header that was
    // written gives S_OK.
    EXPECT_EQ(results.registrations, S_FALSE);
    EXPECT_EQ(Times(), before);
    EXPECT_EQ(m_report.find("wrote"), std::string::npos) << m_report;
}

TEST_F(CodeGenerationTest, ASkeletonEditedByHandIsKeptUnlessReplacing) {
    Export();
    // Only the source is edited. The header stays as generated, so one export meets both an edited
    // and an untouched skeleton.
    const std::string edited = Read(kFooPanelSource) + "// my own code\n";
    Put(kFooPanelSource, edited);
    const std::string untouchedHeader = Read(kFooPanelHeader);
    // Without a change to the generated text there would be nothing to replace, and no conflict to
    // ask about.
    RenameChild();

    std::vector<std::string> asked;
    const auto keep = [&](const std::vector<std::string>& files) {
        asked = files;
        return SkeletonConflictAnswer::Keep;
    };
    Export(keep);
    // The resolver is given bare file names, and only the edited one: the header is not part of
    // the question.
    EXPECT_EQ(asked, std::vector<std::string>{"Foo_Panel.cpp"});
    EXPECT_EQ(Read(kFooPanelSource), edited);
    // Keep does not lose the new text: it goes into a .new file beside the edited source.
    EXPECT_NE(Read(std::string(kFooPanelSource) + ".new").find("cancelButton"), std::string::npos);
    // The untouched header is replaced without asking.
    EXPECT_NE(Read(kFooPanelHeader), untouchedHeader);
    EXPECT_NE(Read(kFooPanelHeader).find("CancelButton"), std::string::npos);

    // Without a resolver (tools, tests) edits are kept too.
    Export();
    EXPECT_EQ(Read(kFooPanelSource), edited);

    Export([](const std::vector<std::string>&) { return SkeletonConflictAnswer::Replace; });
    // The descriptors have not changed since the .new file was written, so the replaced source
    // must have the same text.
    EXPECT_EQ(Read(kFooPanelSource), Read(std::string(kFooPanelSource) + ".new"));
    // Now it is generated text again: replaced without asking.
    RenameChild();
    // RenameChild gives cancelButton, the name the source already holds after the replacement. A
    // third name is needed to make the generated text differ.
    m_panel->GetSkinDescriptor()->GetSubControls()->GetAt(0)->Get()->SetName(L"applyButton");
    bool askedAgain = false;
    Export([&](const std::vector<std::string>&) {
        askedAgain = true;
        // Keep would leave the old text in place, so finding applyButton below also shows that
        // this answer was never used.
        return SkeletonConflictAnswer::Keep;
    });
    EXPECT_FALSE(askedAgain);
    EXPECT_NE(Read(kFooPanelSource).find("applyButton"), std::string::npos);
}

// No manifest records this file as generated, so its text has to be taken for the user's own: it
// is kept, and the skeleton goes into the .new file.
TEST_F(CodeGenerationTest, AFilePresentBeforeAnyManifestCountsAsEdited) {
    Put(kFooPanelSource, "// written by hand\n");
    Export();
    EXPECT_EQ(Read(kFooPanelSource), "// written by hand\n");
    EXPECT_TRUE(Exists(std::string(kFooPanelSource) + ".new"));
    EXPECT_NE(m_report.find("kept " + PathOf(kFooPanelSource)), std::string::npos) << m_report;
}

TEST_F(CodeGenerationTest, AFailedWriteLeavesEveryOtherFileWhole) {
    Export();
    const std::string oldHeader = Read(kHeader);
    const std::string oldSource = Read(kFooPanelSource);
    const std::string renamed = "AppSkins/SkeletonSources/FooRenamed.cpp";
    // Each stage of replacing a file is made to fail in turn, from creating the temporary file to
    // renaming it over the target.
    for (const auto point : {Platform::WriteFailPoint::CreateTemp, Platform::WriteFailPoint::Write,
                             Platform::WriteFailPoint::Sync, Platform::WriteFailPoint::Rename}) {
        // Registry and header are put back in every round, so the export has to write both again.
        // Otherwise the write numbered 2 would not be the first skeleton.
        Put(kRegistry, RegistryText({{"Foo.Panel", "LFooRenamed", "LPanel"}}));
        Put(kHeader, oldHeader);
        // Clears the way for the check below, so that it speaks of this round alone; removing a
        // file that is not there is no error.
        std::filesystem::remove(PathOf(renamed));
        // Writes 0 and 1 are the registry and the header; 2 the first skeleton.
        Export({}, Platform::WriteFault(point, 2));
        EXPECT_TRUE(m_failed);
        EXPECT_EQ(Read(kRegistry).substr(0, 2), "{\n");
        // The header was written before the fault and keeps its new text: a failed skeleton does
        // not roll back the earlier steps.
        EXPECT_NE(Read(kHeader).find("LFooRenamed"), std::string::npos);
        // The skeletons are written together: none of them.
        EXPECT_FALSE(Exists(renamed));
        EXPECT_FALSE(Exists("AppSkins/SkeletonSources/FooRenamed.h"));
        // The skeleton of the old class name also stays, although the registry now names another
        // class: a failed batch takes nothing away.
        EXPECT_EQ(Read(kFooPanelSource), oldSource);
        EXPECT_NE(m_report.find("failed " + PathOf(renamed)), std::string::npos) << m_report;
        // Whichever stage failed, no temporary file may be left in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(PathOf("AppSkins/SkeletonSources")))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
    }
}

// An application of four types of its own, each with a skeleton, whose edits
// are undone by hand.
class UndoneEditTest : public CodeGenerationTest {
protected:
    void SetUp() override {
        CodeGenerationTest::SetUp();
        m_list = Control(L"A.List", L"list");
        m_view = Control(L"M.View", L"view");
        Control(L"Framework.Button", L"closeButton", m_view);
        m_last = Control(L"Z.View", L"last");
        // The types stand in name order with M.View between others, so a record that came back in
        // the wrong place would change the exported text.
        SetApplication({m_list, m_panel, m_view, m_last});
    }
    void TearDown() override {
        // The base fixture releases m_panel, so only the three added here are dropped first.
        m_list = m_view = m_last = nullptr;
        CodeGenerationTest::TearDown();
    }
    // Hides the base fixture's Export. The caller passes the types in use, as they change with
    // each edit; a null workspace leaves the run on the fixture's own.
    void Export(const std::vector<const wchar_t*>& types, const SkinWorkspace* workspace = nullptr) {
        CodeGenerationRun run = MakeRun(types, {}, {}, workspace);
        GenerateApplicationCode(run);
        m_report = run.GetReportText();
        m_failed = run.HasFailures();
    }
    RCPtr<LControlDescriptor> m_list;
    RCPtr<LControlDescriptor> m_view;
    RCPtr<LControlDescriptor> m_last;
};

TEST_F(UndoneEditTest, AnEditUndoneByHandExportsTheFilesAsTheyWereBeforeIt) {
    const std::vector<const wchar_t*> all = {L"A.List", L"Foo.Panel", L"Framework.Button", L"M.View",
                                             L"Z.View"};
    struct Case {
        const char* edit;
        std::vector<const wchar_t*> typesAfterEdit;
        std::function<void()> make;
        std::function<void()> undo;
    };
    // Each case pairs an edit with its exact reverse, and typesAfterEdit must match what make
    // leaves in use.
    const Case cases[] = {
        {"a type renamed and named back",
         {L"A.List", L"Foo.PanelRenamed", L"Framework.Button", L"M.View", L"Z.View"},
         [this] { m_panel->SetClassName(L"Foo.PanelRenamed"); },
         [this] { m_panel->SetClassName(L"Foo.Panel"); }},
        {"the only control of a type removed and put back",
         {L"A.List", L"Foo.Panel", L"Framework.Button", L"Z.View"},
         [this] {
             // The fixture still holds m_view, so the undo puts back the same descriptor with its
             // button.
             SetApplication({m_list, m_panel, m_last});
         },
         [this] {
             SetApplication({m_list, m_panel, m_view, m_last});
         }},
    };
    for (const Case& c : cases) {
        // Each case starts without output, so no registry or manifest of the case before can
        // decide where a type is placed.
        std::filesystem::remove_all(PathOf("AppSkins"));
        std::filesystem::remove_all(PathOf("GeneratedCode"));
        Export(all);
        ASSERT_FALSE(m_failed) << m_report;
        // Maps every file to its content, the registry and the manifest included, not only the
        // skeletons.
        const std::map<std::string, std::string> before = TQ::Testing::ReadFolder(Root());
        ASSERT_TRUE(before.count("AppSkins/SkeletonSources/M_View.h")) << m_report;

        c.make();
        Export(c.typesAfterEdit);
        ASSERT_FALSE(m_failed) << c.edit << ": " << m_report;
        // Guards the comparison below: an edit that exported nothing would make the undo look
        // right without testing it.
        ASSERT_NE(TQ::Testing::ReadFolder(Root()), before) << c.edit << ": the edit exported nothing";
        c.undo();
        Export(all);
        EXPECT_FALSE(m_failed) << c.edit << ": " << m_report;
        // An empty description means no file was added, removed or changed. A skeleton left over
        // from the edit would show up here.
        EXPECT_EQ(TQ::Testing::DescribeFolderChanges(before, TQ::Testing::ReadFolder(Root())), "")
            << c.edit << "\n"
            << m_report;
    }
}

TEST_F(UndoneEditTest, ASkeletonEditedByHandStaysWhenItsClassGoes) {
    const std::vector<const wchar_t*> all = {L"A.List", L"Foo.Panel", L"Framework.Button", L"M.View",
                                             L"Z.View"};
    Export(all);
    const std::string edited = Read(kFooPanelSource) + "// my own code\n";
    Put(kFooPanelSource, edited);

    // The class is now called LFoo_PanelRenamed, so nothing is generated into the two Foo_Panel
    // files any more.
    m_panel->SetClassName(L"Foo.PanelRenamed");
    Export({L"A.List", L"Foo.PanelRenamed", L"Framework.Button", L"M.View", L"Z.View"});
    // Keeping an edited file is reported but does not count as a failure.
    EXPECT_FALSE(m_failed) << m_report;
    // The untouched header goes; the edited source stays, and says so.
    EXPECT_EQ(Read(kFooPanelSource), edited);
    EXPECT_FALSE(Exists(kFooPanelHeader)) << m_report;
    EXPECT_NE(m_report.find("removed " + PathOf(kFooPanelHeader)), std::string::npos) << m_report;
    EXPECT_NE(m_report.find("kept " + PathOf(kFooPanelSource)), std::string::npos) << m_report;
    // The kept source leaves the manifest, so the generator no longer lists it among the files it
    // wrote.
    EXPECT_EQ(Read(kManifest).find("Foo_Panel.cpp"), std::string::npos) << Read(kManifest);

    // A type still in use, though no control of the skins has it now: its
    // skeletons stay, as the umbrella header includes them.
    SetApplication({m_list, m_panel, m_last});
    // M.View is still passed as a type in use although SetApplication has just left its only
    // control out.
    Export({L"A.List", L"Foo.PanelRenamed", L"Framework.Button", L"M.View", L"Z.View"});
    EXPECT_TRUE(Exists("AppSkins/SkeletonSources/M_View.h")) << m_report;
    EXPECT_TRUE(Exists("AppSkins/SkeletonSources/M_View.cpp")) << m_report;
    EXPECT_NE(Read(kUmbrella).find("M_View.h"), std::string::npos);

    // Without a registry no class is known to have gone: nothing is removed.
    std::filesystem::remove(PathOf(kRegistry));
    // The skeleton step is called by itself, since a full export would write a registry first.
    CodeGenerationRun skeletonsOnly = MakeRun({});
    GenerateSkeletonSources(skeletonsOnly);
    EXPECT_TRUE(Exists("AppSkins/SkeletonSources/M_View.h")) << skeletonsOnly.GetReportText();
    EXPECT_TRUE(Exists("AppSkins/SkeletonSources/A_List.cpp")) << skeletonsOnly.GetReportText();
}

// A workspace reached through a link, the root itself or a folder above
// it: a skeleton left of a class no longer generated is no link and was not
// changed, so it goes, as in a workspace reached directly; one that is a
// link itself stays, said to be one.
TEST_F(UndoneEditTest, AStaleSkeletonGoesInAWorkspaceReachedThroughALink) {
    const std::vector<const wchar_t*> all = {L"A.List", L"Foo.Panel", L"Framework.Button", L"M.View",
                                             L"Z.View"};
    const std::filesystem::path real(Root());
    // The links live in a folder of their own, outside the workspace they lead to.
    const TQ::Testing::TempFolder links("tq-skintools-links");
    const std::filesystem::path rootLink = std::filesystem::path(links.Path()) / "workspace";
    const std::filesystem::path folderLink = std::filesystem::path(links.Path()) / "above";
    std::filesystem::create_directory_symlink(real, rootLink);
    std::filesystem::create_directory_symlink(real.parent_path(), folderLink);
    const struct {
        const char* link;
        std::filesystem::path root;
    } cases[] = {
        {"the root is a link", rootLink},
        {"a folder above the root is a link", folderLink / real.filename()},
    };
    // Both rounds work on the same real files. Exports go through the link, while Exists looks at
    // the path from Root().
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const SkinWorkspace linked{WString(c.root.string().c_str())};
        // Puts M.View back, since the round before ended without it and with its skeletons
        // removed.
        SetApplication({m_list, m_panel, m_view, m_last});
        Export(all, &linked);
        ASSERT_FALSE(m_failed) << m_report;
        ASSERT_TRUE(Exists("AppSkins/SkeletonSources/M_View.h")) << m_report;

        SetApplication({m_list, m_panel, m_last});
        Export({L"A.List", L"Foo.Panel", L"Framework.Button", L"Z.View"}, &linked);
        EXPECT_FALSE(m_failed) << m_report;
        EXPECT_FALSE(Exists("AppSkins/SkeletonSources/M_View.h")) << m_report;
        EXPECT_FALSE(Exists("AppSkins/SkeletonSources/M_View.cpp")) << m_report;
        // A link in the path must not make the untouched skeleton look like one that was edited.
        EXPECT_EQ(m_report.find("changed after it was generated"), std::string::npos) << m_report;
    }

    // A skeleton that is itself a link stays, and the report says so: what
    // it leads to is no file the generator wrote.
    SetApplication({m_list, m_panel, m_view, m_last});
    // Back to the fixture's own workspace, so the one link left in play is the skeleton itself.
    Export(all);
    ASSERT_FALSE(m_failed) << m_report;
    const std::filesystem::path aside = std::filesystem::path(links.Path()) / "M_View.h";
    // The link will lead to an exact copy, so the text alone would pass as unchanged. Being a link
    // is the only reason left to keep the file.
    std::filesystem::copy_file(PathOf("AppSkins/SkeletonSources/M_View.h"), aside);
    std::filesystem::remove(PathOf("AppSkins/SkeletonSources/M_View.h"));
    std::filesystem::create_symlink(aside, PathOf("AppSkins/SkeletonSources/M_View.h"));
    SetApplication({m_list, m_panel, m_last});
    Export({L"A.List", L"Foo.Panel", L"Framework.Button", L"Z.View"});
    // is_symlink looks at the entry itself and not at its target, so a regular file written over
    // the link would fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("AppSkins/SkeletonSources/M_View.h"))) << m_report;
    EXPECT_NE(m_report.find("kept " + PathOf("AppSkins/SkeletonSources/M_View.h") +
                            ": no class is generated into it any more, but it is a link"),
              std::string::npos)
        << m_report;
}

TEST_F(CodeGenerationTest, NothingIsWrittenWithoutAWorkspace) {
    // An empty path stands for a workspace that was never set.
    const SkinWorkspace none{WString()};
    CodeGenerationInput input;
    input.workspace = &none;
    input.application = m_application;
    input.typeNamesInUse = StringArray();
    input.frameworkClassNames = StringArray();
    CodeGenerationRun run(std::move(input));
    const CodeGenerationResults results = GenerateApplicationCode(run);
    // All three steps report the failure, not just the first one.
    EXPECT_EQ(results.registry, E_FAIL);
    EXPECT_EQ(results.registrations, E_FAIL);
    EXPECT_EQ(results.skeletons, E_FAIL);
    EXPECT_EQ(run.GetReportText().find("wrote"), std::string::npos);
    EXPECT_NE(run.GetReportText().find("CORDA_SKIN_WORKSPACE"), std::string::npos) << run.GetReportText();
}

TEST(SkeletonConflicts, TheQuestionNamesEveryFile) {
    // Compared as a whole text, so the blank lines and the indent of four spaces before each file
    // name count too.
    const std::string text = DescribeSkeletonConflicts({"FooPanel.cpp", "FooPanel.h"});
    EXPECT_EQ(text,
              "The skeleton sources below were changed after they were generated:\n\n    FooPanel.cpp\n    "
              "FooPanel.h\n\nReplace them with newly generated ones? No keeps your files and writes the new "
              "skeletons beside them as .new files.");
}

} // namespace
} // namespace TQ::SkinUtils
