/*
 * Builds the generator's output completely in memory as named byte strings, then puts it on disk
 * in one go. The path runs from the design text through DesignData to MakeDescriptor, the optional
 * editor skin and the images, which Generate gathers in one list. Bad data travels up as an
 * exception until Run or Compact turns it into a message and the result 1. Both hand their
 * finished list to WriteAll, so input that could not be used leads to no writing.
 */
#include "Generator.h"

#include "DensityTransform.h"
#include "EditorSkin.h"
#include "LookFactory.h"
#include "LookKinds.h"
#include "SkinImages.h"
#include "SkinTree.h"
#include "StringTables.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace SkinGen {

namespace {

// The step grids' numbers are fixed by the code at both densities: the data
// gives the high-density ones, which must be the standard ones doubled, since
// the high-density skin is the standard one doubled.
void CheckGridNumbers(const DesignData& data) {
    for (const Control* control : data.GetControls()) {
        if (!control->grid.is_object())
            continue;
        const Json hd = control->grid.value("hd", Json::object());
        for (const auto& [key, value] : hd.items()) {
            const Json standard = control->grid.value(key, Json());
            // A key that only the high-density set has reads as null on the standard side and
            // fails as well. A standard 25 passes only with a high-density 50.
            if (!standard.is_number() || !value.is_number() ||
                value.get<double>() != DensityTransform::kFactor * standard.get<double>())
                throw DesignError("skin-layout.json, entry \"" + control->id + "\": the high-density \"" +
                                  key + "\" " + value.dump() + " is not twice " + standard.dump());
        }
    }
}

std::string MakeDescriptor(const DesignData& data) {
    CheckGridNumbers(data);
    LookFactory factory(data);
    LookKinds kinds(factory);
    SkinTree tree(data, factory, kinds);
    const Json controls = tree.TopLevelControls();
    // The factory holds only what has been asked of it so far, so its collections are written
    // after the tree has built the top-level controls; a look requested later would be missing
    // from the document.
    Json standard = Json::object();
    factory.WriteCollections(standard);

    Json document = Json::object();
    document["version"] = 1;
    document["name"] = "PresetEditor";
    document["locales"] = Json::array({9});
    for (const char* key : {"colorizers", "parts", "nonClientLists", "looks", "controls"})
        document[key] = standard[key];
    DensityTransform::AppendCollections(standard, document);

    const Font& base = data.GetFont("base", "fonts");
    const Json font = {{"family", data.GetFamily()}, {"size", base.pt}, {"style", base.bold ? 1 : 0}};
    const Json strings = StringTable(ApplicationTexts());
    Json highDensity = {{"name", "CO1_HighDPI"},
                        {"font", DensityTransform::Font(font)},
                        {"stringTable", strings},
                        {"subControls", DensityTransform::SubControls(controls)}};
    Json standardSkin = {
        {"name", "CO1_StandardDPI"}, {"font", font}, {"stringTable", strings}, {"subControls", controls}};
    document["skins"] = Json::array({highDensity, standardSkin});
    // As the skin writer writes: one tab per level, UTF-8 as it is.
    return document.dump(1, '\t', false);
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    // An empty file still counts as read: inserting nothing sets the fail bit of content, while
    // the result looks at in.
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// Writes every file under a temporary name, then renames them all; on a
// failure removes the temporaries and leaves the folder as it was.
bool WriteAll(const std::string& folder, const GeneratedFiles& files, std::string& error) {
    std::vector<std::string> written;
    const auto discard = [&] {
        for (const std::string& temporary : written)
            std::remove(temporary.c_str());
    };
    for (const auto& [name, bytes] : files) {
        const std::string temporary = folder + "/" + name + ".tmp";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Noted before the write, so that discard also removes a file that was only half written.
        written.push_back(temporary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the one test below covers opening, writing and flushing.
        out.close();
        if (!out) {
            error = "cannot write " + temporary;
            discard();
            return false;
        }
    }
    for (const auto& [name, bytes] : files) {
        const std::string temporary = folder + "/" + name + ".tmp";
        if (std::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
            error = "cannot rename " + temporary;
            discard();
            return false;
        }
    }
    return true;
}

} // namespace

GeneratedFiles Generate(const std::string& designText, const std::string& editorSkinText) {
    const DesignData data(designText);
    GeneratedFiles files;
    files.emplace_back("Application.dsc", MakeDescriptor(data));
    if (!editorSkinText.empty())
        files.emplace_back("SkinEditor.appskin", MakeEditorSkin(data, editorSkinText));
    for (auto& image : DrawSkinImages(data))
        files.push_back(std::move(image));
    return files;
}

int Run(const std::string& layoutPath, const std::string& folder, std::string& error,
        const std::string& editorSkinPath) {
    std::string text;
    if (!ReadFile(layoutPath, text)) {
        error = "cannot read " + layoutPath;
        return 1;
    }
    std::string editorSkinText;
    // Generate takes an empty source text to mean that no editor skin is wanted. A path that was
    // given must therefore yield some text, or the run would succeed without the file.
    if (!editorSkinPath.empty() && (!ReadFile(editorSkinPath, editorSkinText) || editorSkinText.empty())) {
        error = "cannot read " + editorSkinPath;
        return 1;
    }
    GeneratedFiles files;
    try {
        files = Generate(text, editorSkinText);
    } catch (const std::exception& failure) {
        error = failure.what();
        return 1;
    }
    return WriteAll(folder, files, error) ? 0 : 1;
}

int Compact(const std::string& descriptorPath, const std::string& outPath, std::string& error) {
    std::string text;
    if (!ReadFile(descriptorPath, text)) {
        error = "cannot read " + descriptorPath;
        return 1;
    }
    std::string compact;
    try {
        // No callback, exceptions on, comments refused; the indent -1 puts everything on one line
        // and the last false keeps UTF-8 as it is. The text { "a": 1 } becomes {"a":1}.
        compact = Json::parse(text, nullptr, true, false).dump(-1, ' ', false);
    } catch (const std::exception& failure) {
        error = descriptorPath + " does not parse: " + failure.what();
        return 1;
    }
    const std::filesystem::path out(outPath);
    // A bare file name has an empty parent path; without the dot the temporary would be put
    // together as "/name.tmp", in the root folder.
    const std::string folder = out.has_parent_path() ? out.parent_path().string() : std::string(".");
    return WriteAll(folder, {{out.filename().string(), std::move(compact)}}, error) ? 0 : 1;
}

} // namespace SkinGen
