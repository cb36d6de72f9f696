// The skins of a JSON application descriptor written as the XML skins
// document the XML skin storage reads, for tests and benchmarks that need the
// same skin in both forms (the program itself never writes XML): colorizers,
// parts, looks with their non-client lists and text, one look list per
// control skin, and every skin's control tree, each use of a control skin
// written out with all its controls (XML has no shared control skins). String
// tables belong to the XML string-table documents and are left out. Written
// are the records and keys the JSON storage documents; a control skin stored
// in a file of its own is not looked for. Header-only; any thread.
#pragma once

#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace TQTest {

namespace XmlSkinsDetail {

using Json = nlohmann::ordered_json;

// Works in a single pass over the input, so the ampersands of the entities it writes are not
// escaped again. Apostrophes pass unchanged, which is enough because Element puts attribute values
// in double quotes.
inline std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// One element being written: its attributes, then closed empty or opened.
class Element {
public:
    // The start of the tag goes to the output at once, so an Element must be finished with Close
    // or Open before anything else is written to the same string. There is no destructor to do it.
    Element(std::string& out, std::string_view name) : m_out(out) { m_out.append("<").append(name); }
    // Just the value is escaped. The name goes out as it stands and must be a valid XML attribute
    // name.
    Element& Text(std::string_view name, std::string_view value) {
        m_out.append(" ").append(name).append("=\"").append(Escape(value)).append("\"");
        return *this;
    }
    // A JSON string.
    Element& Value(std::string_view name, const Json& value) {
        // The JSON library throws when the value is not a string, so a wrongly typed record stops
        // the conversion.
        return Text(name, value.get_ref<const std::string&>());
    }
    // A number as the JSON library writes it, in the C locale.
    Element& Number(std::string_view name, const Json& value) { return Text(name, value.dump()); }
    // A whole number (the XML documents take no fraction where the JSON ones
    // store a whole number as a double).
    Element& Whole(std::string_view name, const Json& value) {
        // The conversion to int drops a fraction: 12.0 and 12.7 both write as 12.
        return Text(name, std::to_string(value.get<int>()));
    }
    Element& Flag(std::string_view name, const Json& value) {
        return Text(name, value.get<bool>() ? "True" : "False");
    }
    // Each key of record that is present, as a whole number.
    Element& Wholes(const Json& record, std::initializer_list<std::pair<const char*, const char*>> keys) {
        // Attributes come out in the order of keys, not in that of the record, and an absent key
        // leaves its attribute out.
        for (const auto& [key, attribute] : keys)
            if (const auto found = record.find(key); found != record.end())
                Whole(attribute, *found);
        return *this;
    }
    void Close() { m_out.append("/>\n"); }
    // Ends the start tag alone; the caller writes the matching end tag itself after the children.
    void Open() { m_out.append(">\n"); }

private:
    std::string& m_out;
};

// The XML word of a JSON word of table; empty words write as first.
inline std::string XmlWord(const TQ::SkinWordTable& table, const Json& jsonWord, const char* empty) {
    // The two vocabularies meet in the numeric value: the JSON word is looked up to a value, and
    // the first entry with that value and an XML word of its own gives the answer. An unknown JSON
    // word, or a value with no XML word, gives the fallback.
    const std::optional<int32_t> value = TQ::SkinWords::FindJsonWord(table, jsonWord.get<std::string>());
    for (const TQ::SkinWord& word : table.words)
        if (value && word.value == *value && !word.xmlWord.empty())
            return std::string(word.xmlWord.begin(), word.xmlWord.end());
    return empty;
}

// "#RRGGBBAA" as the XML documents' alpha-first "AARRGGBB".
inline std::string AlphaFirst(const Json& color) {
    const std::string text = color.get<std::string>();
    // "#11223344" has alpha 44 in its last two digits and becomes "44112233". Text of another
    // length, or without the leading #, is passed on unchanged.
    if (text.size() != 9 || text[0] != '#')
        return text;
    return text.substr(7, 2) + text.substr(1, 6);
}

// The reference words of a layout's position, size and size limits, JSON
// and XML; any other reference is a control's name in both.
using ReferenceWord = std::pair<std::string_view, const char*>;
using ReferenceWords = std::span<const ReferenceWord>;
inline constexpr ReferenceWord kPositionWords[] = {{"parent", "Parent"}, {"client", "Client"}};
inline constexpr ReferenceWord kSizeWords[] = {{"parent", "Parent"}, {"client", "Client"}, {"self", "Self"}};
inline constexpr ReferenceWord kLimitWords[] = {{"self", "Self"}, {"children", "Children"}};

// The match is exact and depends on the table given: "parent" becomes "Parent" for a size, but in
// a size limit it is not a reserved word and passes through as a control's name.
inline std::string Reference(const Json& value, ReferenceWords words) {
    const std::string& reference = value.get_ref<const std::string&>();
    for (const auto& [json, xml] : words)
        if (reference == json)
            return xml;
    return reference;
}

// One axis of a layout, its attributes beginning with x ("X" or "Y").
inline void Axis(Element& element, const Json& axis, const std::string& x) {
    // Attribute names are put together from the axis and a stem, so x = "X" with "Size" gives
    // XSizeToControl, XSizeRel and XSizeAbs. Relative offsets keep their fraction, while absolute
    // ones are written whole. The position and all three size records must be present, since at()
    // throws on a missing key.
    const Json& position = axis.at("position");
    element.Number(x + "PlacementAnchor", position.at("anchor"))
        .Flag(x + "IsDocked", position.at("docked"))
        .Text(x + "PositionToControl", Reference(position.at("reference"), kPositionWords))
        .Number(x + "PositionRel", position.at("relOffset"))
        .Whole(x + "PositionAbs", position.at("absOffset"));
    const struct {
        const char* key;
        const char* stem;
        ReferenceWords words;
    } sizes[] = {{"size", "Size", kSizeWords},
                 {"minSize", "MinSize", kLimitWords},
                 {"maxSize", "MaxSize", kLimitWords}};
    for (const auto& size : sizes) {
        const Json& record = axis.at(size.key);
        element.Text(x + size.stem + "ToControl", Reference(record.at("reference"), size.words))
            .Number(x + size.stem + "Rel", record.at("relOffset"))
            .Whole(x + size.stem + "Abs", record.at("absOffset"));
    }
}

// Holds a reference to the document and pointers into it, so the document must outlive the writer
// and stay unchanged meanwhile. The private methods append to m_out in output order, and a method
// that opens an element also writes its end tag.
class Writer {
public:
    // Indexes the shared records by name so that looks and controls can find them while being
    // written. emplace keeps the first record when a name or key occurs twice.
    explicit Writer(const Json& document) : m_document(document) {
        if (const auto lists = document.find("nonClientLists"); lists != document.end())
            for (const Json& list : *lists)
                m_nonClientLists.emplace(list.at("name").get<std::string>(), &list);
        if (const auto controls = document.find("controls"); controls != document.end())
            for (const Json& record : *controls)
                m_controlSkins.emplace(Key(record), &record);
    }

    // Sections come in the order of their references: parts name colorizers, looks name parts,
    // look lists name looks, and the controls name look lists. A section absent from the JSON is
    // still written, as an empty element.
    std::string Write() {
        m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Skins>\n<Colorizers>\n";
        for (const Json& record : Items("colorizers"))
            Colorizer(record);
        m_out += "</Colorizers>\n<Parts>\n";
        for (const Json& record : Items("parts"))
            Part(record);
        m_out += "</Parts>\n<Looks>\n";
        for (const Json& record : Items("looks"))
            Look(record);
        m_out += "</Looks>\n<LookLists>\n";
        // The map is sorted, so look lists come out in key order rather than in document order,
        // and a control skin that no control uses gets its list too.
        for (const auto& [key, record] : m_controlSkins)
            LookList(key, *record);
        m_out += "</LookLists>\n";
        for (const Json& skin : Items("skins")) {
            Element element(m_out, "Skin");
            element.Value("Name", skin.at("name"));
            // The font and each of its keys are optional, and one that is absent leaves its
            // attribute out. These attributes have to be written before Open ends the start tag.
            if (const auto font = skin.find("font"); font != skin.end()) {
                if (font->contains("family"))
                    element.Value("FontName", font->at("family"));
                if (font->contains("size"))
                    element.Number("FontSize", font->at("size"));
                if (font->contains("style"))
                    element.Whole("FontStyle", font->at("style"));
            }
            element.Open();
            if (const auto top = skin.find("subControls"); top != skin.end())
                for (const Json& record : *top)
                    SubControl(record);
            m_out += "</Skin>\n";
        }
        m_out += "</Skins>\n";
        // m_out is a member, so it would be copied without the move. Write assigns it afresh at
        // its start, so the moved-from state does not matter to a later call.
        return std::move(m_out);
    }

private:
    // Class "Button" with skin "Round" gives "Button/Round". The same key finds the control skin,
    // names its look list and is the reference a control writes, so the three must keep using this
    // one function.
    static std::string Key(const Json& record) {
        return record.at("class").get<std::string>() + "/" + record.at("skin").get<std::string>();
    }
    const Json& Items(const char* key) const {
        // Static, because the method returns a reference and the callers loop over it after the
        // return.
        static const Json kNone = Json::array();
        const auto found = m_document.find(key);
        return found != m_document.end() ? *found : kNone;
    }

    void Colorizer(const Json& record) {
        Element element(m_out, "Colorizer");
        // An unknown type falls back to Solid, and then the gradient attributes are left out as
        // well, since the test below is on the XML word.
        const std::string type = XmlWord(TQ::SkinWords::kFillType, record.at("type"), "Solid");
        element.Value("Name", record.at("name"))
            .Text("ColorType", type)
            .Text("Color", AlphaFirst(record.at("color")));
        if (type != "Solid") {
            // A gradient without an end colour gets one with all channels zero, alpha included,
            // and missing coordinates count as 0.0.
            element.Text("GradientEndColor", record.contains("gradientEndColor")
                                                 ? AlphaFirst(record.at("gradientEndColor"))
                                                 : std::string("00000000"));
            for (const auto& [key, attribute] : {std::pair{"gradientStartX", "GradientStartX"},
                                                 {"gradientStartY", "GradientStartY"},
                                                 {"gradientEndX", "GradientEndX"},
                                                 {"gradientEndY", "GradientEndY"}})
                element.Number(attribute, record.value(key, Json(0.0)));
        }
        element.Close();
    }

    // A part without a resize word counts as "stretch". The image and mask groups each hang on
    // their file name: once that is present, both of its location keys are required.
    void Part(const Json& record) {
        Element element(m_out, "Part");
        element.Value("Name", record.at("name"))
            .Whole("Width", record.at("width"))
            .Whole("Height", record.at("height"))
            .Text("ResizeType",
                  XmlWord(TQ::SkinWords::kResizeType, record.value("resize", Json("stretch")), "Stretch"));
        if (record.contains("imageFile"))
            element.Value("ImageFile", record.at("imageFile"))
                .Whole("ImageLocX", record.at("imageLocX"))
                .Whole("ImageLocY", record.at("imageLocY"));
        if (record.contains("colorizer"))
            element.Value("ColorizerName", record.at("colorizer"));
        if (record.contains("alphaMod"))
            element.Number("ColorizerAlphaMod", record.at("alphaMod"));
        if (record.contains("maskFile"))
            element.Value("ColorizerMaskFile", record.at("maskFile"))
                .Whole("MaskLocX", record.at("maskLocX"))
                .Whole("MaskLocY", record.at("maskLocY"));
        element.Close();
    }

    void Look(const Json& record) {
        Element(m_out, "Look").Value("Name", record.at("name")).Open();
        const Json& client = record.at("clientPart");
        Element(m_out, "ClientPart")
            .Value("Name", client.at("name"))
            .Wholes(client, {{"offsetLeft", "OffsetLeft"},
                             {"offsetTop", "OffsetTop"},
                             {"offsetRight", "OffsetRight"},
                             {"offsetBottom", "OffsetBottom"}})
            .Close();
        // The list is written out inside each look that names it. When the name is not found, the
        // element still appears with its name but has no parts.
        if (const auto name = record.find("nonClientList"); name != record.end()) {
            Element(m_out, "NonClientParts").Value("Name", *name).Open();
            const auto list = m_nonClientLists.find(name->get<std::string>());
            if (list != m_nonClientLists.end())
                for (const Json& part : list->second->at("parts"))
                    Element(m_out, "NonClientPart")
                        .Value("Name", part.at("name"))
                        .Wholes(part, {{"offsetLeft", "OffsetLeft"},
                                       {"offsetTop", "OffsetTop"},
                                       {"offsetRight", "OffsetRight"},
                                       {"offsetBottom", "OffsetBottom"},
                                       {"width", "Width"},
                                       {"height", "Height"}})
                        .Close();
            m_out += "</NonClientParts>\n";
        }
        // Index 0 of the offset arrays is the left or top edge and index 1 the right or bottom
        // edge. Once a text record is present, all its keys are required.
        if (const auto text = record.find("text"); text != record.end())
            Element(m_out, "TextProperties")
                .Number("TextLeftRel", text->at("xRelOffset").at(0))
                .Whole("TextLeftAbs", text->at("xAbsOffset").at(0))
                .Number("TextRightRel", text->at("xRelOffset").at(1))
                .Whole("TextRightAbs", text->at("xAbsOffset").at(1))
                .Number("TextHAlign", text->at("xAlignment"))
                .Number("TextTopRel", text->at("yRelOffset").at(0))
                .Whole("TextTopAbs", text->at("yAbsOffset").at(0))
                .Number("TextBottomRel", text->at("yRelOffset").at(1))
                .Whole("TextBottomAbs", text->at("yAbsOffset").at(1))
                .Number("TextVAlign", text->at("yAlignment"))
                .Value("TextForegroundPart", text->at("part"))
                .Close();
        m_out += "</Look>\n";
    }

    // The look list of a control skin, named by its key; empty slots stay empty.
    void LookList(const std::string& key, const Json& record) {
        // NumLooks counts the empty slots too, so a list of "A", null and "B" has NumLooks 3 and
        // writes looks at Index 0 and 2.
        const Json& looks = record.at("lookList");
        Element(m_out, "LookList").Text("Name", key).Text("NumLooks", std::to_string(looks.size())).Open();
        for (size_t index = 0; index < looks.size(); ++index)
            if (!looks[index].is_null())
                Element(m_out, "Look")
                    .Value("Name", looks[index])
                    .Text("Index", std::to_string(index))
                    .Close();
        m_out += "</LookList>\n";
    }

    // Writes one control with its attributes, its skin and then the children its control skin
    // defines, by recursion. The children are repeated at each use of that control skin. A control
    // skin must not contain itself, directly or through others, or the recursion would not end.
    void SubControl(const Json& record) {
        const std::string key = Key(record);
        Element element(m_out, "SubControl");
        element.Value("Class", record.at("class")).Value("Name", record.at("name"));
        const Json& layout = record.at("layout");
        element.Flag("ClipToParent", layout.at("clip"))
            .Whole("Z_Order", layout.at("zOrder"))
            .Whole("LayoutOrder", layout.at("lOrder"))
            .Whole("TabStop", layout.at("tabStop"))
            .Flag("IsVisible", layout.at("visible"));
        Axis(element, layout.at("xPlacement"), "X");
        Axis(element, layout.at("yPlacement"), "Y");
        // The JSON control takes its parent's font unless its record says otherwise.
        const Json font = record.value("font", Json::object());
        element.Flag("FontInheritsFromParent", font.value("inheritsFromParent", Json(true)));
        if (font.contains("family"))
            element.Value("FontName", font.at("family"));
        if (font.contains("size"))
            element.Number("FontSize", font.at("size"));
        if (font.contains("style"))
            element.Whole("FontStyle", font.at("style"));
        if (font.contains("sizeIsRelative"))
            element.Flag("FontSizeIsRelative", font.at("sizeIsRelative"));
        element.Open();
        // A control whose skin has no record among the controls still gets its Skin element, but
        // without a LookList and without children.
        const auto controlSkin = m_controlSkins.find(key);
        // Made after element.Open because the constructor writes at once; any earlier and it would
        // land inside the SubControl start tag.
        Element skin(m_out, "Skin");
        skin.Value("Name", record.at("skin"));
        if (controlSkin != m_controlSkins.end())
            skin.Text("LookList", key);
        skin.Close();
        if (controlSkin != m_controlSkins.end())
            if (const auto children = controlSkin->second->find("subControls");
                children != controlSkin->second->end())
                for (const Json& child : *children)
                    SubControl(child);
        m_out += "</SubControl>\n";
    }

    const Json& m_document;
    std::map<std::string, const Json*> m_nonClientLists;
    std::map<std::string, const Json*> m_controlSkins;
    std::string m_out;
};

} // namespace XmlSkinsDetail

// The XML skins document of application, a JSON application descriptor.
inline std::string XmlSkinsFromJson(const nlohmann::ordered_json& application) {
    // The writer lasts just for this expression, so its pointers into application cannot dangle. A
    // missing required key or a value of the wrong type surfaces here as the JSON library's
    // exception.
    return XmlSkinsDetail::Writer(application).Write();
}

} // namespace TQTest
