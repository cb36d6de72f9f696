/*
 * Checks the class registry, the registration header made from it and the order in which types are
 * listed. A test puts a registry file into the workspace, makes a run with the types in use, calls
 * one step and compares the file with an expected text. File times set back by a day show whether
 * an unchanged file was written again. Broken and unreadable registries must be reported and left
 * as they are. The last two tests need no files: they call the ordering functions on arrays in
 * memory.
 */
#include "TQFramework/SkinTools/ControlClassRegistry.h"

#include "TQFramework/SkinTools/tests/SkinToolsFixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ::SkinUtils {
namespace {

class ControlClassRegistryTest : public TQTest::SkinToolsFixture {
protected:
    // Returns the time it set, so a test can later compare it with the file's time: equal means
    // the file was not written since.
    std::filesystem::file_time_type AgeFile(const std::string& relative) {
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        std::filesystem::last_write_time(PathOf(relative), old);
        return old;
    }
};

TEST_F(ControlClassRegistryTest, TheRegistryFollowsTheTypesInUse) {
    struct Case {
        const char* registry; // nullptr: no file
        std::initializer_list<const wchar_t*> inUse;
        const char* golden;
    };
    // A named string, because the case below keeps only its c_str() pointer. It lists B before A,
    // which is not name order, and one type that is no longer in use.
    const std::string keptOrder = RegistryText({{"B.Panel", "LMyPanel", "LPanel"},
                                                {"A.View", "LA_View", "LScrollView"},
                                                {"Gone.Thing", "LGone", "LControl"}});
    const Case cases[] = {
        {nullptr, {L"A.View", L"B.Panel"}, "RegistryNew.classes"},
        {keptOrder.c_str(), {L"A.View", L"B.Panel", L"C.Thing"}, "RegistryKeptOrder.classes"},
        {nullptr, {L"Framework.X", L"framework.X"}, "RegistryFrameworkSkipped.classes"},
        {"{\"version\": 1, \"classes\": []}", {}, "RegistryEmpty.classes"},
    };
    for (const Case& c : cases) {
        // Removes the registry of the case before, so that a case with nullptr really starts
        // without one.
        std::filesystem::remove_all(PathOf("AppSkins"));
        if (c.registry != nullptr)
            Put(kRegistry, c.registry);
        CodeGenerationRun run = MakeRun(c.inUse);
        EXPECT_EQ(WriteControlClassRegistry(run), S_OK) << c.golden;
        EXPECT_EQ(Read(kRegistry), Golden(c.golden)) << c.golden;
    }
}

TEST_F(ControlClassRegistryTest, ARegistryOfTheSameTextIsNotWrittenAgain) {
    CodeGenerationRun first = MakeRun({L"A.View"});
    ASSERT_EQ(WriteControlClassRegistry(first), S_OK);
    const auto old = AgeFile(kRegistry);
    CodeGenerationRun second = MakeRun({L"A.View"});
    // The registry step answers S_OK even if nothing had to be written; only the file's time tells
    // the difference. The header step returns S_FALSE instead.
    EXPECT_EQ(WriteControlClassRegistry(second), S_OK);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf(kRegistry)), old);
}

TEST_F(ControlClassRegistryTest, AMalformedRegistryIsReportedAndNothingIsWritten) {
    const char* broken[] = {
        "{\"classes\": [",                                                 // invalid JSON
        "{\"classes\": [\"B.Panel\"]}",                                    // element no object
        "{\"classes\": [{\"Name\": \"B.Panel\", \"C++ Class\": \"LB\"}]}", // missing key
        "{\"classes\": [{\"Name\": \"B.Panel\", \"C++ Class\": 3, \"C++ Base Class\": \"L\"}]}", // no string
        "// comment\n{\"classes\": []}", // comments refused
    };
    for (const char* text : broken) {
        Put(kRegistry, text);
        ControlClassInfoArray registry;
        // A record put in beforehand shows that a failed read empties the array and does not leave
        // old records behind.
        registry.Add(ControlClassInfo{});
        std::string error;
        EXPECT_EQ(ReadControlClassRegistry(m_workspace, registry, &error), E_FAIL) << text;
        EXPECT_EQ(registry.GetCount(), 0u) << text;
        // The error has to name the file, so that the user knows which one to mend.
        EXPECT_NE(error.find("Application.classes"), std::string::npos) << error;
        EXPECT_NE(error.find("json"), std::string::npos) << error;

        CodeGenerationRun run = MakeRun({L"B.Panel"});
        // Both steps refuse a registry they cannot parse. Writing from an empty list instead would
        // lose the classes and the order it holds.
        EXPECT_EQ(WriteControlClassRegistry(run), E_FAIL) << text;
        EXPECT_EQ(WriteControlClassRegistrations(run), E_FAIL) << text;
        EXPECT_EQ(Read(kRegistry), text);
        // No header exists in any round, as none was made before the first broken text.
        EXPECT_FALSE(Exists(kHeader)) << text;
        EXPECT_TRUE(run.HasFailures());
        EXPECT_NE(run.GetReportText().find("Application.classes"), std::string::npos) << run.GetReportText();
    }
}

TEST_F(ControlClassRegistryTest, OnlyAMissingRegistryCountsAsEmpty) {
    ControlClassInfoArray registry;
    bool missing = false;
    // A missing file is also E_FAIL; the missing flag is what tells it apart from a broken one.
    // The error text may be left out by passing nullptr.
    EXPECT_EQ(ReadControlClassRegistry(m_workspace, registry, nullptr, &missing), E_FAIL);
    EXPECT_TRUE(missing);

    // A registry that exists but cannot be read is never replaced.
    std::filesystem::create_directories(PathOf(kRegistry));
    EXPECT_EQ(ReadControlClassRegistry(m_workspace, registry, nullptr, &missing), E_FAIL);
    EXPECT_FALSE(missing);
    CodeGenerationRun run = MakeRun({L"B.Panel"});
    // If this counted as a missing registry, the step would try to write a new one in its place.
    EXPECT_EQ(WriteControlClassRegistry(run), E_FAIL);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(kRegistry)));
}

TEST_F(ControlClassRegistryTest, TheHeaderIsRewrittenOnlyWhenItsTextChanges) {
    Put(kRegistry, RegistryText({{"PresetEditor.DialogAbout", "LAboutDlg", "LDialog"},
                                 {"Say \\\"cheese\\\"", "LSay_cheese_", "LControl"}}));
    CodeGenerationRun first = MakeRun({});
    ASSERT_EQ(WriteControlClassRegistrations(first), S_OK);
    EXPECT_EQ(Read(kHeader), Golden("Registrations.h"));

    // The header is aged so that a second write of the same text would show in its time.
    const auto old = AgeFile(kHeader);
    CodeGenerationRun same = MakeRun({});
    EXPECT_EQ(WriteControlClassRegistrations(same), S_FALSE);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf(kHeader)), old);
    EXPECT_EQ(Read(kHeader), Golden("Registrations.h"));

    // One class changed, and a shorter text leaves nothing of the old one.
    Put(kRegistry, RegistryText({{"PresetEditor.DialogAbout", "LAbout", "LDialog"}}));
    CodeGenerationRun changed = MakeRun({});
    EXPECT_EQ(WriteControlClassRegistrations(changed), S_OK);
    // The whole file is compared, so any remains of the longer header after the closing brace
    // would fail the test.
    EXPECT_EQ(Read(kHeader),
              "static void RegisterControlClasses(const TQ::RCPtr<TQ::LControlFactory>& "
              "controlFactory)\n{\n\tcontrolFactory->RegisterControlCreateFunction(L\"PresetEditor."
              "DialogAbout\", &TQ::LControl::CreateFromDescriptor<LAbout>);\n}\n");

    // An empty registry still gives the function, with nothing in its body, so the name stays
    // defined for code that calls it.
    Put(kRegistry, RegistryText({}));
    CodeGenerationRun empty = MakeRun({});
    EXPECT_EQ(WriteControlClassRegistrations(empty), S_OK);
    EXPECT_EQ(
        Read(kHeader),
        "static void RegisterControlClasses(const TQ::RCPtr<TQ::LControlFactory>& controlFactory)\n{\n}\n");
}

TEST_F(ControlClassRegistryTest, AClassNameThatIsNoCodeRefusesTheHeader) {
    // A good header comes first, so there is an old text that the refused run must leave alone.
    Put(kRegistry, RegistryText({{"A.Good", "LA_Good", "LControl"}}));
    CodeGenerationRun first = MakeRun({});
    ASSERT_EQ(WriteControlClassRegistrations(first), S_OK);
    const std::string old = Read(kHeader);
    Put(kRegistry, RegistryText({{"A.Good", "LA_Good", "LControl"}, {"B.Evil", "L;system(x)", "LControl"}}));
    CodeGenerationRun run = MakeRun({});
    // One bad record refuses the whole header: A.Good is not written without B.Evil.
    EXPECT_EQ(WriteControlClassRegistrations(run), E_FAIL);
    EXPECT_EQ(Read(kHeader), old);
    EXPECT_NE(run.GetReportText().find("B.Evil"), std::string::npos) << run.GetReportText();
}

TEST(OrderTypeNames, ListedTypesComeFirstInRegistryOrder) {
    ControlClassInfoArray registry;
    // Gone is listed but not in use, and must not turn up in the result.
    for (const char* name : {"C", "Gone", "A"}) {
        ControlClassInfo record;
        record.name = name;
        registry.Add(record);
    }
    StringArray names;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        names.Add(name);
    // The registry order C, A comes first, though the names came in as A, B, C, D; B and D are not
    // listed and follow in the order they had.
    OrderTypeNamesByRegistry(registry, names);
    std::vector<std::string> order;
    for (const WString& name : names)
        order.push_back(name.ToStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "B", "D"}));
}

TEST(PlaceTypeNames, ANewTypeTakesItsPlaceInNameOrderAmongTheListedOnes) {
    struct Case {
        std::vector<const char*> registry;
        std::vector<const wchar_t*> inUse; // ascending, as the types in use come
        std::vector<std::string> placed;
    };
    // A new type goes before the first listed type that sorts after it. With B.Panel and A.View
    // listed, A.Ant lands before B.Panel, while C.Thing sorts after both and goes last. With
    // nothing listed, B and A come out sorted.
    const Case cases[] = {
        // A type renamed and named back returns to its place.
        {{"A", "K", "Z"}, {L"A", L"KRenamed", L"Z"}, {"A", "KRenamed", "Z"}},
        {{"A", "KRenamed", "Z"}, {L"A", L"K", L"Z"}, {"A", "K", "Z"}},
        // Hand-ordered: before the first listed type that sorts after it,
        // else last; the listed ones keep their order.
        {{"B.Panel", "A.View"}, {L"A.View", L"B.Panel", L"C.Thing"}, {"B.Panel", "A.View", "C.Thing"}},
        {{"B.Panel", "A.View"}, {L"A.Ant", L"A.View", L"B.Panel"}, {"A.Ant", "B.Panel", "A.View"}},
        {{}, {L"B", L"A"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        ControlClassInfoArray registry;
        for (const char* name : c.registry) {
            ControlClassInfo record;
            record.name = name;
            registry.Add(record);
        }
        StringArray names;
        for (const wchar_t* name : c.inUse)
            names.Add(name);
        // Unlike OrderTypeNamesByRegistry, this puts unlisted names in among the listed ones and
        // not behind them.
        PlaceTypeNamesByRegistry(registry, names);
        std::vector<std::string> placed;
        for (const WString& name : names)
            placed.push_back(name.ToStdString());
        // Printing front() relies on every case expecting at least one name.
        EXPECT_EQ(placed, c.placed) << c.placed.front();
    }
}

} // namespace
} // namespace TQ::SkinUtils
