#include "EditorSkin.h"

#include "LookFactory.h"
#include "LookKinds.h"
#include "SkinTree.h"
#include "StringTables.h"

#include <set>

namespace SkinGen {

namespace {

constexpr const char* kEditorLookPrefix = "SE.";

std::string Where(const std::string& window, const std::string& control) {
    return "the editor skin's source, " +
           (control.empty() ? "window \"" + window + "\"" : "control \"" + window + "/" + control + "\"");
}

TextList Texts(const Json& rows, const std::string& where) {
    TextList texts;
    if (rows.is_null())
        return texts;
    if (!rows.is_array())
        throw DesignError(where + ": strings must be a list of [id, text]");
    for (const Json& row : rows) {
        if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_string())
            throw DesignError(where + ": a string row is not [id, text]");
        texts.push_back({row[0].get<std::string>(), row[1].get<std::string>()});
    }
    return texts;
}

Rect RectOf(const Json& control, const std::string& where) {
    const Json& rect = control.value("rect", Json());
    if (!rect.is_array() || rect.size() != 4)
        throw DesignError(where + ": \"rect\" must be [x, y, width, height]");
    for (const Json& value : rect)
        if (!value.is_number_integer())
            throw DesignError(where + ": \"rect\" must hold whole numbers");
    Rect out;
    out.x = rect[0].get<int>();
    out.y = rect[1].get<int>();
    out.w = rect[2].get<int>();
    out.h = rect[3].get<int>();
    if (out.w <= 0 || out.h <= 0)
        throw DesignError(where + ": \"rect\" has no area");
    return out;
}

std::string Text(const Json& record, const char* key, const std::string& where) {
    const Json& value = record.value(key, Json());
    if (!value.is_string() || value.get<std::string>().empty())
        throw DesignError(where + ": \"" + key + "\" must be a text");
    return value.get<std::string>();
}

class EditorSkinMaker {
public:
    EditorSkinMaker(const DesignData& design, LookFactory& factory)
        : m_design(design), m_factory(factory), m_kinds(factory, kEditorLookPrefix, true),
          m_tree(design, factory, m_kinds, kEditorLookPrefix) {}

    Json Window(const Json& window) {
        const std::string name = Text(window, "name", "the editor skin's source, a window");
        const std::string where = Where(name, "");
        const std::string className = Text(window, "class", where);
        const Json& size = window.value("size", Json());
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
            !size[1].is_number_integer())
            throw DesignError(where + ": \"size\" must be [width, height]");
        const int width = size[0].get<int>();
        const int height = size[1].get<int>();
        Json children = Json::array();
        std::set<std::string> names;
        int order = 0;
        int tab = 0;
        for (const Json& control : window.value("controls", Json::array())) {
            const std::string childName = Text(control, "name", where);
            if (!names.insert(childName).second)
                throw DesignError(Where(name, childName) + ": two controls of that name");
            children.push_back(Control(name, control, order++, tab));
        }
        // A window centred on its owner at its size, which is also its least
        // and its largest.
        LayoutSpec layout = SkinTree::At(0, 0, width, height);
        for (Axis* axis : {&layout.x, &layout.y}) {
            axis->anchor = 0.5;
            axis->relOffset = 0.5;
        }
        layout.x.minAbsOffset = layout.x.maxAbsOffset = width;
        layout.y.minAbsOffset = layout.y.maxAbsOffset = height;
        // The window takes part in the focus: one that refused it would pass
        // the refusal on to every control inside it, and nothing could be
        // typed into.
        layout.tabStop = 0;
        const std::string skin =
            m_factory.ControlSkin(className, "SE." + name, m_kinds.Plain("window"), children);
        return SkinTree::SubControl(name, className, skin, Json::array(),
                                    StringTable(Texts(window.value("strings", Json()), where)),
                                    SkinTree::Layout(layout), Json());
    }

private:
    Json Control(const std::string& window, const Json& control, int order, int& tab) {
        const std::string name = control["name"].get<std::string>();
        const std::string where = Where(window, name);
        const std::string kind = Text(control, "kind", where);
        const Rect rect = RectOf(control, where);
        LayoutSpec layout = SkinTree::At(rect.x, rect.y, rect.w, rect.h);
        layout.lOrder = order;
        layout.visible = control.value("visible", true);
        TextList strings;
        if (control.contains("text"))
            strings.push_back({"LABEL", Text(control, "text", where)});
        if (kind == "panel")
            return Panel(window, control, layout, strings);
        if (kind == "label") {
            const TextRole& role = m_design.GetRole("field", where);
            const std::string skin = m_factory.ControlSkin(
                "Framework.Label", "SE.Label",
                m_kinds.Label("field", 'l', 'm', role.padLeft, role.padRight, 0, 0), Json::array());
            return SkinTree::SubControl(name, "Framework.Label", skin, Json::array(), StringTable(strings),
                                        SkinTree::Layout(layout), FontOf(role.font));
        }
        layout.tabStop = tab++;
        if (kind == "combobox" || kind == "number")
            return Field(kind, window, control, rect, layout);
        if (kind == "textbox") {
            const std::string skin = m_factory.ControlSkin("Framework.TextBox", "SE.TextBox",
                                                           m_kinds.TextBox("textbox"), Json::array());
            return SkinTree::SubControl(name, "Framework.TextBox", skin, Json::array(), StringTable(strings),
                                        SkinTree::Layout(layout), FontOf("base"));
        }
        if (kind == "button" || kind == "toggle") {
            const bool toggle = kind == "toggle";
            const std::string skin =
                m_factory.ControlSkin("Framework.Button", toggle ? "SE.Toggle" : "SE.Button",
                                      m_kinds.Button(toggle ? "onoff" : "button"), Json::array());
            Json params = Json::array();
            if (toggle) {
                params.push_back({{"id", "AUTO_VALUE_SET"}, {"type", "bool"}, {"value", "True"}});
                if (control.value("radio", false))
                    params.push_back({{"id", "IS_RADIO"}, {"type", "bool"}, {"value", "True"}});
            }
            return SkinTree::SubControl(name, "Framework.Button", skin, params, StringTable(strings),
                                        SkinTree::Layout(layout), FontOf(toggle ? "base" : "bold"));
        }
        throw DesignError(where + ": no control of kind \"" + kind + "\"");
    }

    // A group of controls of a class of its own ("class"), holding
    // "controls" as a window does; it takes no focus itself.
    Json Panel(const std::string& window, const Json& control, const LayoutSpec& layout,
               const TextList& strings) {
        const std::string name = control["name"].get<std::string>();
        const std::string where = Where(window, name);
        const std::string className = Text(control, "class", where);
        const std::string path = window + "/" + name;
        Json children = Json::array();
        std::set<std::string> names;
        int order = 0;
        int tab = 0;
        for (const Json& child : control.value("controls", Json::array())) {
            const std::string childName = Text(child, "name", where);
            if (!names.insert(childName).second)
                throw DesignError(Where(path, childName) + ": two controls of that name");
            children.push_back(Control(path, child, order++, tab));
        }
        const std::string skin =
            m_factory.ControlSkin(className, "SE." + name, m_kinds.Plain("panel"), children);
        return SkinTree::SubControl(name, className, skin, Json::array(), StringTable(strings),
                                    SkinTree::Layout(layout), Json());
    }

    // A combo box the code fills, or a number field the code gives its
    // range, with "decimals" places when the source gives them.
    Json Field(const std::string& kind, const std::string& window, const Json& control, const Rect& rect,
               const LayoutSpec& layout) {
        const std::string name = control["name"].get<std::string>();
        if (kind == "combobox")
            return m_tree.ComboRecord(name, rect, {}, {}, layout.tabStop, layout.lOrder);
        Json record = m_tree.NumberRecord(name, rect, layout.tabStop, layout.lOrder, layout.visible);
        const Json& decimals = control.value("decimals", Json());
        if (decimals.is_null())
            return record;
        if (!decimals.is_number_integer() || decimals.get<int>() < 0)
            throw DesignError(Where(window, name) + ": \"decimals\" must be a whole number, 0 or more");
        const Json params = Json::array({{{"id", "DECIMAL_PLACES"},
                                          {"type", "integer"},
                                          {"value", std::to_string(decimals.get<int>())}}});
        return SkinTree::SubControl(name, record["class"], record["skin"], params,
                                    record.value("stringTable", Json()), record["layout"],
                                    record.value("font", Json()));
    }

    Json FontOf(const std::string& fontName) const {
        const Font& font = m_design.GetFont(fontName, "the editor skin");
        return Json{{"size", font.pt}, {"style", font.bold ? 1 : 0}};
    }

    const DesignData& m_design;
    LookFactory& m_factory;
    LookKinds m_kinds;
    SkinTree m_tree;
};

} // namespace

std::string MakeEditorSkin(const DesignData& design, const std::string& sourceText) {
    Json source;
    try {
        source = Json::parse(sourceText);
    } catch (const std::exception& error) {
        throw DesignError(std::string("the editor skin's source is not JSON: ") + error.what());
    }
    if (!source.is_object())
        throw DesignError("the editor skin's source is not an object");
    LookFactory factory(design);
    EditorSkinMaker maker(design, factory);
    Json windows = Json::array();
    const Json& list = source.value("windows", Json());
    if (!list.is_array() || list.empty())
        throw DesignError("the editor skin's source has no \"windows\"");
    std::set<std::string> names;
    for (const Json& window : list) {
        windows.push_back(maker.Window(window));
        if (!names.insert(windows.back()["name"].get<std::string>()).second)
            throw DesignError(Where(windows.back()["name"].get<std::string>(), "") +
                              ": two windows of that name");
    }
    Json collections = Json::object();
    factory.WriteCollections(collections);

    const Font& base = design.GetFont(source.value("font", std::string("base")), "the editor skin's font");
    Json document = Json::object();
    document["version"] = 1;
    for (const char* key : {"colorizers", "parts", "nonClientLists", "looks", "controls"})
        document[key] = collections[key];
    document["suffixes"] = Json::array();
    document["font"] = {{"family", design.GetFamily()}, {"size", base.pt}, {"style", base.bold ? 1 : 0}};
    document["stringTable"] =
        StringTable(Texts(source.value("stringTable", Json()), "the editor skin's stringTable"));
    document["subControls"] = windows;
    return document.dump(1, '\t', false);
}

} // namespace SkinGen
