// A generated application descriptor the size of the program's own, for
// the JSON skin reader's and writer's benchmarks and round trips: 40
// colorizers, 287 parts, 79 non-client lists, 179 looks, 268 control skins
// every one of which is used, and two skins of about 1,900 controls each,
// about 1.4 MB of indented JSON. Header-only; any thread.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace TQTest::GeneratedSkinDescriptor {

using Json = nlohmann::ordered_json;

inline constexpr int kColorizers = 40;
inline constexpr int kParts = 287;
inline constexpr int kLists = 79;
inline constexpr int kLooks = 179;
inline constexpr int kControlSkins = 268;
// Control skins from this index on have no children of their own; every
// other one holds its four tree children and three or four of these leaves.
inline constexpr int kFirstLeaf = 200;

inline std::string Name(const char* kind, int index) {
    return kind + std::to_string(index);
}

inline Json Limit(const char* reference) {
    return {{"reference", reference}, {"relOffset", 0.0}, {"absOffset", 0.0}};
}

inline Json Axis(int offset) {
    return {{"position",
             {{"anchor", 0.0},
              {"docked", false},
              {"reference", "parent"},
              {"relOffset", 0.0},
              {"absOffset", static_cast<double>(offset)}}},
            {"size", {{"reference", "self"}, {"relOffset", 0.0}, {"absOffset", 24.0}}},
            {"minSize", Limit("self")},
            {"maxSize", Limit("children")}};
}

inline Json SubControl(int index, int skin) {
    return {{"name", Name("control", index)},
            {"class", "Framework.Control"},
            {"skin", Name("Skin.", skin)},
            {"layout",
             {{"clip", true},
              {"zOrder", 0},
              {"lOrder", index % 7},
              {"tabStop", index},
              {"visible", true},
              {"xPlacement", Axis(index)},
              {"yPlacement", Axis(2 * index)}}}};
}

inline Json StringTable(int entries) {
    Json table = Json::array();
    for (int i = 0; i < entries; ++i)
        table.push_back({{"id", Name("STRING_", i)},
                         {"help", "What the string is for"},
                         {"strings", {{{"lcid", 9}, {"text", Name("Text of string ", i)}}}}});
    return table;
}

// The generated descriptor; with controlSkins control skins instead of the
// program's number, the tree keeps its shape (the same share of leaves).
inline Json Document(int controlSkins = kControlSkins) {
    const int firstLeaf = controlSkins * kFirstLeaf / kControlSkins;
    Json document = {{"version", 1}, {"name", "Benchmark"}, {"locales", {9}}};
    Json& colorizers = document["colorizers"] = Json::array();
    for (int i = 0; i < kColorizers; ++i)
        colorizers.push_back({{"name", Name("Colour", i)},
                              {"type", i % 4 == 0 ? "linearGradient" : "solid"},
                              {"color", "#10203040"},
                              {"gradientEndColor", "#FFFFFFFF"},
                              {"gradientEndY", 1.0}});
    Json& parts = document["parts"] = Json::array();
    for (int i = 0; i < kParts; ++i) {
        Json part = {{"name", Name("Part", i)}, {"width", 10 + i % 20}, {"height", 8}, {"resize", "stretch"}};
        if (i % 2 == 0) {
            part["imageFile"] = Name("Image", i % 60) + ".png";
            part["imageLocX"] = i;
            part["imageLocY"] = 0;
        }
        if (i % 2 == 1 || i % 6 == 0)
            part["colorizer"] = Name("Colour", i % kColorizers);
        parts.push_back(part);
    }
    Json& lists = document["nonClientLists"] = Json::array();
    for (int i = 0; i < kLists; ++i)
        lists.push_back(
            {{"name", Name("List", i)},
             {"parts",
              {{{"name", Name("Part", i)}, {"offsetLeft", 0}, {"offsetTop", 0}, {"width", 4}},
               {{"name", Name("Part", i + 1)}, {"offsetRight", 0}, {"offsetTop", 0}, {"width", 4}},
               {{"name", Name("Part", i + 2)}, {"offsetBottom", 0}, {"height", 2}}}}});
    Json& looks = document["looks"] = Json::array();
    for (int i = 0; i < kLooks; ++i) {
        Json look = {{"name", Name("Look", i)},
                     {"clientPart",
                      {{"name", Name("Part", i)},
                       {"offsetLeft", 2},
                       {"offsetTop", 2},
                       {"offsetRight", 2},
                       {"offsetBottom", 2}}}};
        if (i % 3 != 2)
            look["nonClientList"] = Name("List", i % kLists);
        if (i % 2 == 0)
            look["text"] = {{"xAlignment", 0.5},          {"xRelOffset", {0.0, 1.0}}, {"xAbsOffset", {2, -2}},
                            {"yAlignment", 0.5},          {"yRelOffset", {0.0, 1.0}}, {"yAbsOffset", {2, -2}},
                            {"part", Name("Part", i + 1)}};
        looks.push_back(look);
    }
    Json& controls = document["controls"] = Json::array();
    for (int i = 0; i < controlSkins; ++i) {
        Json control = {{"class", "Framework.Control"},
                        {"skin", Name("Skin.", i)},
                        {"lookList", {Name("Look", i % kLooks), nullptr, Name("Look", (i + 1) % kLooks)}}};
        if (i < firstLeaf) {
            Json& children = control["subControls"] = Json::array();
            int index = 0;
            for (int child = 4 * i + 1; child <= 4 * i + 4; ++child)
                if (child < controlSkins)
                    children.push_back(SubControl(index++, child));
            for (int extra = 0; extra < 3 + i % 2; ++extra)
                children.push_back(SubControl(index++, firstLeaf + (i + extra) % (controlSkins - firstLeaf)));
        }
        controls.push_back(control);
    }
    Json& skins = document["skins"] = Json::array();
    for (const char* name : {"CO1_HighDPI", "CO1_StandardDPI"}) {
        Json top = Json::array();
        for (int i = 0; i < 5; ++i)
            top.push_back(SubControl(i, i));
        skins.push_back({{"name", name},
                         {"font", {{"family", "Arial"}, {"size", 9.0}, {"style", 0}}},
                         {"stringTable", StringTable(45)},
                         {"subControls", top}});
    }
    return document;
}

// The generated descriptor as text, indented with tabs as the program's own is.
inline std::string DescriptorText(int controlSkins = kControlSkins) {
    if (controlSkins != kControlSkins)
        return Document(controlSkins).dump(1, '\t');
    // The program's size is made once per process: most of its readers take
    // longer to make it than to read it.
    static const std::string text = Document().dump(1, '\t');
    return text;
}

// The key of a control skin record among a document's "controls".
inline std::string ControlSkinKey(const Json& record) {
    return record.at("class").get<std::string>() + "/" + record.at("skin").get<std::string>();
}

// How many controls the skins of document hold: every sub-control record
// counts with all the controls below the control skin it uses, each use of a
// control skin again (the number of controls a loaded skin tree holds).
inline long long ControlCount(const Json& document) {
    std::map<std::string, const Json*> controlSkins;
    for (const Json& record : document.at("controls"))
        controlSkins.emplace(ControlSkinKey(record), &record);
    std::map<std::string, long long> below;
    const auto count = [&](const auto& self, const Json& subControl) -> long long {
        const std::string key = ControlSkinKey(subControl);
        if (const auto known = below.find(key); known != below.end())
            return 1 + known->second;
        long long total = 0;
        if (const auto found = controlSkins.find(key); found != controlSkins.end())
            if (const auto children = found->second->find("subControls"); children != found->second->end())
                for (const Json& child : *children)
                    total += self(self, child);
        below.emplace(key, total);
        return 1 + total;
    };
    long long total = 0;
    for (const Json& skin : document.at("skins"))
        if (const auto top = skin.find("subControls"); top != skin.end())
            for (const Json& record : *top)
                total += count(count, record);
    return total;
}

} // namespace TQTest::GeneratedSkinDescriptor
