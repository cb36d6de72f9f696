/*
 * Derives double-density skin records from the standard ones. Each transform copies its JSON
 * record, doubles the pixel measures and adds the suffix to names and to references alike, so that
 * doubled records refer to one another. AppendCollections drives the work for parts, non-client
 * lists, looks and controls; a control passes through SubControls, SubControl and Layout for its
 * children. The source records are left unchanged.
 */
#include "DensityTransform.h"

namespace SkinGen {

namespace {

constexpr const char* kSuffix = ".HD";

// Integers stay integers, so 7 becomes 14 and not 14.0 in the output; other numbers go through
// double.
Json Doubled(const Json& value) {
    if (value.is_number_integer())
        return value.get<int64_t>() * 2;
    return value.get<double>() * DensityTransform::kFactor;
}

void DoubleKeys(Json& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // An absent key is skipped and not created, so optional measures stay absent.
        if (const auto found = record.find(key); found != record.end())
            *found = Doubled(*found);
    }
}

} // namespace

// The suffix is added without a check, so a second pass would give "Button.HD.HD"; pass in
// standard names only.
std::string DensityTransform::Name(const std::string& standard) {
    return standard + kSuffix;
}

// Traced by example: "btn_1x.png" gives "btn_2x.png", "icon_16.png" gives "icon_32.png" and
// "logo.png" gives "logo_2x.png". Without a dot the extension is empty.
std::string DensityTransform::ImageFile(const std::string& standard) {
    const std::string stem = standard.substr(0, standard.rfind('.'));
    const std::string extension = standard.substr(stem.size());
    const size_t underscore = stem.rfind('_');
    if (underscore != std::string::npos) {
        const std::string tail = stem.substr(underscore + 1);
        if (tail == "1x")
            return stem.substr(0, underscore) + "_2x" + extension;
        // The empty check matters for a stem ending in an underscore: the digit search finds
        // nothing wrong in an empty tail, and stoi would then throw.
        if (!tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos)
            return stem.substr(0, underscore + 1) + std::to_string(2 * std::stoi(tail)) + extension;
    }
    return stem + "_2x" + extension;
}

Json DensityTransform::Part(const Json& part) {
    Json out = part;
    out["name"] = Name(part["name"].get<std::string>());
    DoubleKeys(out, {"width", "height", "imageLocX", "imageLocY", "maskLocX", "maskLocY"});
    for (const char* key : {"imageFile", "maskFile"}) {
        if (const auto found = out.find(key); found != out.end())
            *found = ImageFile(found->get<std::string>());
    }
    return out;
}

Json DensityTransform::NonClientList(const Json& list) {
    Json out = list;
    out["name"] = Name(list["name"].get<std::string>());
    // Docked entries name parts, so they take the suffix as well.
    for (Json& docked : out["parts"]) {
        docked["name"] = Name(docked["name"].get<std::string>());
        DoubleKeys(docked, {"offsetLeft", "offsetTop", "offsetRight", "offsetBottom", "width", "height"});
    }
    return out;
}

Json DensityTransform::Look(const Json& look) {
    Json out = look;
    out["name"] = Name(look["name"].get<std::string>());
    Json& client = out["clientPart"];
    client["name"] = Name(client["name"].get<std::string>());
    DoubleKeys(client, {"offsetLeft", "offsetTop", "offsetRight", "offsetBottom"});
    // This member is a list's name and not the list itself, so it is renamed and not transformed.
    if (const auto list = out.find("nonClientList"); list != out.end())
        *list = Name(list->get<std::string>());
    if (const auto text = out.find("text"); text != out.end()) {
        (*text)["part"] = Name((*text)["part"].get<std::string>());
        for (const char* key : {"xAbsOffset", "yAbsOffset"})
            for (Json& value : (*text)[key])
                value = Doubled(value);
    }
    return out;
}

Json DensityTransform::Layout(const Json& layout) {
    Json out = layout;
    // Only the absolute offsets are doubled; other members of a placement are copied as they are.
    for (const char* axis : {"xPlacement", "yPlacement"})
        for (const char* spec : {"position", "size", "minSize", "maxSize"})
            DoubleKeys(out[axis][spec], {"absOffset"});
    return out;
}

Json DensityTransform::SubControl(const Json& record) {
    Json out = record;
    out["skin"] = Name(record["skin"].get<std::string>());
    out["layout"] = Layout(record["layout"]);
    // A relative size is left alone; a missing flag counts as absolute, so the size is doubled.
    if (const auto font = out.find("font"); font != out.end() && !font->value("sizeIsRelative", false))
        DoubleKeys(*font, {"size"});
    return out;
}

Json DensityTransform::ControlSkin(const Json& control) {
    Json out = control;
    out["skin"] = Name(control["skin"].get<std::string>());
    // Entries that are not strings are kept in place, so positions in the list do not shift.
    for (Json& look : out["lookList"])
        if (look.is_string())
            look = Name(look.get<std::string>());
    if (const auto children = out.find("subControls"); children != out.end())
        *children = SubControls(*children);
    return out;
}

Json DensityTransform::SubControls(const Json& list) {
    Json out = Json::array();
    for (const Json& record : list)
        out.push_back(SubControl(record));
    return out;
}

// Doubles the size without looking at sizeIsRelative, unlike SubControl.
Json DensityTransform::Font(const Json& font) {
    Json out = font;
    DoubleKeys(out, {"size"});
    return out;
}

// Appends behind what the target already holds, so calling it twice adds duplicates. The two
// arguments must be different objects, since growing an array while looping over it invalidates
// the loop.
void DensityTransform::AppendCollections(const Json& standard, Json& into) {
    for (const Json& part : standard["parts"])
        into["parts"].push_back(Part(part));
    for (const Json& list : standard["nonClientLists"])
        into["nonClientLists"].push_back(NonClientList(list));
    for (const Json& look : standard["looks"])
        into["looks"].push_back(Look(look));
    for (const Json& control : standard["controls"])
        into["controls"].push_back(ControlSkin(control));
}

} // namespace SkinGen
