/*
 * Runs skeleton generation over a temporary workspace and checks the files it leaves there. A test
 * builds control descriptors, makes them the application, writes a registry that maps type names
 * to C++ classes, and then calls Generate, so all inputs must be in place before that call. The
 * results are read back from disk as skeletons, the umbrella header and the report text.
 */
#include "TQFramework/SkinTools/SkeletonSources.h"

#include "TQFramework/SkinTools/tests/SkinToolsFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace TQ::SkinUtils {
namespace {

// Small templates using every placeholder.
constexpr char kHeaderTemplate[] =
    "// $ClassName$ : $BaseName$ ($CLASSNAMENOLTOUPPER$, $BaseNameNoL$)\n"
    "#include \"$BaseNameNoL$.h\"\n"
    "class $ClassName$ {\n$ChildrenNotificationDeclarations$$ChildrenDeclarations$};\n";
constexpr char kSourceTemplate[] = "#include \"$ClassNameNoL$.h\" // $BaseName$\n"
                                   "$ChildrenDefinitions$--\n$ChildrenNotifiations$--\n"
                                   "$ChildrenNotificationMethods$";

class SkeletonSourcesTest : public TQTest::SkinToolsFixture {
protected:
    // The base set-up comes first; the templates then go into the workspace, where a test can
    // still delete or replace them before generating.
    void SetUp() override {
        SkinToolsFixture::SetUp();
        PutTemplates(kHeaderTemplate, kSourceTemplate);
    }
    // Each call makes a fresh run, so two calls in one test share only the application and what is
    // on disk. The report is kept for failure messages and replaced by the next call.
    HRESULT Generate() {
        CodeGenerationRun run = MakeRun({});
        const HRESULT result = GenerateSkeletonSources(run);
        m_report = run.GetReportText();
        return result;
    }
    std::vector<std::string> SkeletonFiles() const {
        std::vector<std::string> names;
        // Iterating a folder that does not exist would throw, and a run that writes nothing may
        // not create it; the list is then empty.
        if (std::filesystem::exists(PathOf(kSkeletons)))
            for (const auto& entry : std::filesystem::directory_iterator(PathOf(kSkeletons)))
                names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order. Sorted by character code, ".generated" comes
        // before names that start with a capital letter.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_report;
};

TEST_F(SkeletonSourcesTest, APanelGetsAMemberAndAHandlerPerChild) {
    RCPtr<LControlDescriptor> panel = Control(L"Foo.Panel", L"fooPanel");
    Control(L"Framework.Button", L"okButton", panel);
    Control(L"Framework.ListBox", L"name list", panel);
    SetApplication({panel});
    Put(kRegistry, RegistryText({{"Foo.Panel", "LFooPanel", "LPanel"}}));
    ASSERT_EQ(Generate(), S_OK) << m_report;
    EXPECT_EQ(Read(std::string(kSkeletons) + "FooPanel.cpp"), Golden("FooPanel.cpp"));
    EXPECT_EQ(Read(std::string(kSkeletons) + "FooPanel.h"), Golden("FooPanel.h"));
    EXPECT_EQ(Read(kUmbrella), Golden("AppControls_pch.h"));
}

// The header template has an include line for the base. LFramed derives from LDialog, one of the
// framework classes MakeRun lists, so Framed.h loses that line. LDerived derives from LFramed, a
// class of the application, so Derived.h keeps it as "Framed.h", the base name without its L.
TEST_F(SkeletonSourcesTest, AnApplicationBaseKeepsItsIncludeLine) {
    RCPtr<LControlDescriptor> framed = Control(L"A.Framed", L"framed");
    RCPtr<LControlDescriptor> derived = Control(L"A.Derived", L"derived");
    SetApplication({framed, derived});
    Put(kRegistry, RegistryText({{"A.Framed", "LFramed", "LDialog"}, {"A.Derived", "LDerived", "LFramed"}}));
    ASSERT_EQ(Generate(), S_OK) << m_report;
    EXPECT_EQ(Read(std::string(kSkeletons) + "Framed.h").find("#include"), std::string::npos);
    EXPECT_NE(Read(std::string(kSkeletons) + "Derived.h").find("#include \"Framed.h\"\n"), std::string::npos);
}

// One type per reason to be skipped: a template class, a scoped name, a class without the leading
// L, a base without it, and a class the framework already provides. T.Good is recorded twice and
// must still give one pair of files and one include.
TEST_F(SkeletonSourcesTest, OnlyApplicationClassesAreGenerated) {
    std::vector<RCPtr<LControlDescriptor>> controls;
    for (const wchar_t* type : {L"T.Angle", L"T.Scoped", L"T.NoL", L"T.BadBase", L"T.Framework", L"T.Good"})
        controls.push_back(Control(type, L"c"));
    SetApplication({controls[0], controls[1], controls[2], controls[3], controls[4], controls[5]});
    Put(kRegistry, RegistryText({{"T.Angle", "LList<int>", "LControl"},
                                 {"T.Scoped", "LA::B", "LControl"},
                                 {"T.NoL", "Thing", "LControl"},
                                 {"T.BadBase", "LThing", "Control"},
                                 {"T.Framework", "LButton", "LControl"},
                                 {"T.Good", "LGood", "LControl"},
                                 {"T.Good", "LGood", "LControl"},
                                 {"T.Unused", "LUnused", "LPanel"}}));
    ASSERT_EQ(Generate(), S_OK) << m_report;
    // LUnused has a record but no control in the application, so it gets no skeleton, though the
    // umbrella header below still includes it.
    EXPECT_EQ(SkeletonFiles(), (std::vector<std::string>{".generated", "Good.cpp", "Good.h"}));
    const std::string umbrella = Read(kUmbrella);
    const std::string includes = umbrella.substr(umbrella.find("#include"));
    EXPECT_EQ(includes, "#include \"Good.h\"\n#include \"Unused.h\"\n\n#endif // __APPCONTROLS_H__\n");
}

// Characters that cannot stand in an identifier become underscores, one each: "3D view" gives
// m_3D_view, with an extra underscore before the digit, and say "hi" gives mSay__hi_. The lookup
// by name must keep the original text, with its quotes escaped for the literal.
TEST_F(SkeletonSourcesTest, ChildNamesBecomeIdentifiersAndEscapedLiterals) {
    RCPtr<LControlDescriptor> panel = Control(L"Foo.Panel", L"fooPanel");
    Control(L"Foo.Thing", L"3D view", panel);
    Control(L"Framework.Label", L"say \"hi\"", panel);
    RCPtr<LControlDescriptor> thing = Control(L"Foo.Thing", L"thing");
    SetApplication({panel, thing});
    Put(kRegistry, RegistryText({{"Foo.Panel", "LFooPanel", "LPanel"}, {"Foo.Thing", "LThing", "LControl"}}));
    ASSERT_EQ(Generate(), S_OK) << m_report;
    const std::string header = Read(std::string(kSkeletons) + "FooPanel.h");
    EXPECT_NE(header.find("\tTQ::RCPtr<class LThing>\t\t\t\tm_3D_viewRCPtr;\n"), std::string::npos) << header;
    // Framework.Label has no record in the registry, so its member falls back to the common base
    // LControl.
    EXPECT_NE(header.find("\tTQ::RCPtr<TQ::LControl>\t\t\t\tmSay__hi_RCPtr;\n"), std::string::npos) << header;
    const std::string source = Read(std::string(kSkeletons) + "FooPanel.cpp");
    EXPECT_NE(source.find("FindChildByName(L\"3D view\")"), std::string::npos) << source;
    EXPECT_NE(source.find("FindChildByName(L\"say \\\"hi\\\"\")"), std::string::npos) << source;
    EXPECT_NE(source.find("dynamic_cast<LThing*>"), std::string::npos) << source;
}

// Without its L the class name is "../x", which from the skeleton folder would resolve to
// AppSkins/x.cpp, outside it. The class is left out and its type named in the report, but the run
// still succeeds.
TEST_F(SkeletonSourcesTest, AClassThatMakesNoFileNameWritesNothing) {
    RCPtr<LControlDescriptor> evil = Control(L"T.Evil", L"evil");
    SetApplication({evil});
    Put(kRegistry, RegistryText({{"T.Evil", "L../x", "LControl"}}));
    EXPECT_EQ(Generate(), S_OK);
    EXPECT_EQ(SkeletonFiles(), std::vector<std::string>{});
    EXPECT_FALSE(Exists("AppSkins/x.cpp"));
    EXPECT_FALSE(Exists("AppSkins/x.h"));
    EXPECT_EQ(Read(kUmbrella).find("#include"), std::string::npos);
    EXPECT_NE(m_report.find("T.Evil"), std::string::npos) << m_report;
}

// The two templates do not fail alike. Without the source template nothing is written, not even
// the header or the manifest; without the header template the source file and the manifest are
// still left behind. Both runs return E_FAIL.
TEST_F(SkeletonSourcesTest, AMissingTemplateCreatesNoFile) {
    std::filesystem::remove(PathOf("SharedComponents/SkeletonTemplates/SourceTemplate.cpp"));
    RCPtr<LControlDescriptor> panel = Control(L"Foo.Panel", L"fooPanel");
    SetApplication({panel});
    Put(kRegistry, RegistryText({{"Foo.Panel", "LFooPanel", "LPanel"}}));
    EXPECT_EQ(Generate(), E_FAIL);
    EXPECT_EQ(SkeletonFiles(), std::vector<std::string>{});
    EXPECT_NE(m_report.find("FooPanel.cpp"), std::string::npos) << m_report;

    // An empty header text makes PutTemplates skip that file, so this puts back only the source
    // template.
    PutTemplates("", kSourceTemplate);
    std::filesystem::remove(PathOf("SharedComponents/SkeletonTemplates/HeaderTemplate.h"));
    EXPECT_EQ(Generate(), E_FAIL);
    EXPECT_EQ(SkeletonFiles(), (std::vector<std::string>{".generated", "FooPanel.cpp"}));
}

TEST_F(SkeletonSourcesTest, NoRegistryGivesTheFixedUmbrellaLinesOnly) {
    EXPECT_EQ(Generate(), S_OK) << m_report;
    EXPECT_EQ(Read(kUmbrella).find("#include"), std::string::npos);
    // Finding no include would also hold for an empty text; the leading comment shows that the
    // umbrella header was really written.
    EXPECT_EQ(Read(kUmbrella).substr(0, 3), "// ");
}

} // namespace
} // namespace TQ::SkinUtils
