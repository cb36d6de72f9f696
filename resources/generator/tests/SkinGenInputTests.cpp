// The generator over good and bad design data: the same data gives the same
// files byte for byte; bad data fails with a message naming the entry and
// leaves the output folder as it was; the descriptor the program embeds is
// the generated one compacted.
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "resources/generator/DesignData.h"
#include "resources/generator/Generator.h"
#include "testing/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = SkinGen::Json;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

Json DesignJson() {
    return Json::parse(ReadText(SKIN_LAYOUT_JSON));
}

// The entry of the data's control list with this id.
Json& Entry(Json& design, const std::string& id) {
    for (Json& entry : design["controls"])
        if (entry["id"] == id)
            return entry;
    ADD_FAILURE() << "no entry " << id;
    static Json none;
    return none;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the generator makes of the design data, once per process: the tests
// that only look at it share it.
const SkinGen::GeneratedFiles& Generated() {
    static const SkinGen::GeneratedFiles files = SkinGen::Generate(ReadText(SKIN_LAYOUT_JSON));
    return files;
}

TEST(SkinGenInput, TheSameDataGivesTheSameFilesByteForByte) {
    const SkinGen::GeneratedFiles& first = Generated();
    const SkinGen::GeneratedFiles second = SkinGen::Generate(ReadText(SKIN_LAYOUT_JSON));
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first.front().first, "Application.dsc");
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].first, second[i].first);
        EXPECT_TRUE(first[i].second == second[i].second) << first[i].first << " differs between two runs";
    }
}

TEST(SkinGenInput, ARunWritesEveryFileAndNoTemporaryOne) {
    TQ::Testing::TempFolder out;
    std::string error;
    ASSERT_EQ(SkinGen::Run(SKIN_LAYOUT_JSON, out.Path(), error), 0) << error;
    const std::vector<std::string> files = FilesIn(out.Path());
    EXPECT_EQ(files.size(), 16u);
    for (const std::string& name : files)
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_TRUE(Json::accept(ReadText(out / "Application.dsc")));
}

// One table of bad data: each a change to the real data, and what the
// message must name.
TEST(SkinGenInput, BadDataFailsNamingTheEntryAndLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::vector<std::string> named;
    };
    const auto changed = [](std::function<void(Json&)> change) {
        return [change] {
            Json design = DesignJson();
            change(design);
            return design.dump(1);
        };
    };
    const Case cases[] = {
        {"text that does not parse", [] { return std::string("{ \"palette\": "); }, {"does not parse"}},
        {"an unknown look kind",
         changed([](Json& d) { Entry(d, "keyboard")["kind"] = "sparkle"; }),
         {"\"keyboard\"", "unknown look kind \"sparkle\""}},
        {"a colour without its alpha",
         changed([](Json& d) { d["palette"]["Card"] = "#1E232A"; }),
         {"palette/Card", "#RRGGBBAA"}},
        {"a look naming an unknown colour",
         changed([](Json& d) { d["looks"]["card"]["fill"] = "Crimson"; }),
         {"looks/card", "unknown colour \"Crimson\""}},
        {"a child outside its parent",
         changed([](Json& d) {
             Entry(d, "keyboard/octave")["rect"] = Json::array({100, 30, 52, 38});
         }),
         {"\"keyboard/octave\"", "outside its parent"}},
        {"an unknown template",
         changed([](Json& d) { Entry(d, "padBank1")["use"] = "padBankX"; }),
         {"\"padBank1\"", "unknown template \"padBankX\""}},
        {"a bad look kind inside a template",
         changed([](Json& d) { d["templates"]["pad"]["children"][0]["kind"] = "sparkle"; }),
         {"\"padBank1/pad1/label\"", "unknown look kind"}},
        {"overlapping siblings",
         changed([](Json& d) { Entry(d, "keyChord")["rect"][0] = 400; }),
         {"\"keyChord\"", "overlaps"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        TQ::Testing::TempFolder work;
        const std::string out = work / "out";
        std::filesystem::create_directory(out);
        WriteText(out + "/Application.dsc", "the previous descriptor");
        const std::string layout = work / "skin-layout.json";
        WriteText(layout, row.text());
        std::string error;
        EXPECT_EQ(SkinGen::Run(layout, out, error), 1);
        for (const std::string& part : row.named)
            EXPECT_NE(error.find(part), std::string::npos) << "\"" << part << "\" not in: " << error;
        EXPECT_EQ(FilesIn(out), std::vector<std::string>{"Application.dsc"});
        EXPECT_EQ(ReadText(out + "/Application.dsc"), "the previous descriptor");
    }
}

TEST(SkinGenInput, AFolderThatCannotBeWrittenFailsAndLeavesNoTemporaryFile) {
    TQ::Testing::TempFolder work;
    std::string error;
    EXPECT_EQ(SkinGen::Run(SKIN_LAYOUT_JSON, work / "missing", error), 1);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_TRUE(FilesIn(work.Path()).empty());
}

// The descriptor the program embeds is the generated one without the white
// space between its tokens: the same tree, byte for byte what the library
// writes of it compactly. A text that does not parse fails and writes nothing.
TEST(SkinGenInput, TheEmbeddedDescriptorIsTheGeneratedOneCompacted) {
    const std::string& generated = Generated().front().second;
    const Json tree = Json::parse(generated);
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(TQ::LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size), S_OK);
    const std::string embedded(static_cast<const char*>(data), size);
    EXPECT_EQ(embedded, tree.dump(-1, ' ', false));
    EXPECT_LT(embedded.size(), generated.size() * 2 / 3);

    TQ::Testing::TempFolder work;
    WriteText(work / "Application.dsc", generated);
    std::string error;
    ASSERT_EQ(SkinGen::Compact(work / "Application.dsc", work / "compact.dsc", error), 0) << error;
    EXPECT_EQ(ReadText(work / "compact.dsc"), embedded);

    WriteText(work / "broken.dsc", generated.substr(0, generated.size() / 2));
    EXPECT_EQ(SkinGen::Compact(work / "broken.dsc", work / "broken-compact.dsc", error), 1);
    EXPECT_NE(error.find("does not parse"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(work / "broken-compact.dsc"));
    EXPECT_FALSE(std::filesystem::exists(work / "broken-compact.dsc.tmp"));
}

} // namespace
