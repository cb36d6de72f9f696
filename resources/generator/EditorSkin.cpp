#include "EditorSkin.h"

#include "LookFactory.h"
#include "LookKinds.h"
#include "SkinTree.h"
#include "StringTables.h"

#include <cstdio>
#include <set>

namespace SkinGen {

namespace {

constexpr const char* kEditorLookPrefix = "SE.";
// A combo box's list at most this high; the arrow at its right this wide.
constexpr int kEditorComboListHeight = 160;
constexpr int kEditorComboArrowWidth = 20;
// The up and down arrows of a number field.
constexpr int kEditorStepperWidth = 12;
constexpr int kEditorStepperHeight = 9;
// The height of a table cell's editor before the row's text sizes it.
constexpr int kEditorTableRowHeight = 20;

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
        : m_design(design), m_factory(factory), m_kinds(factory, kEditorLookPrefix, true) {}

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
        // Focusable: a window marked otherwise passes the mark on to every
        // child, and its text boxes could never be typed into.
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
        if (kind == "label") {
            const TextRole& role = m_design.GetRole("field", where);
            const std::string skin = m_factory.ControlSkin(
                "Framework.Label", "SE.Label",
                m_kinds.Label("field", 'l', 'm', role.padLeft, role.padRight, 0, 0), Json::array());
            return SkinTree::SubControl(name, "Framework.Label", skin, Json::array(), StringTable(strings),
                                        SkinTree::Layout(layout), FontOf(role.font));
        }
        layout.tabStop = tab++;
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
        if (kind == "combo")
            return ComboControl(name, control, layout, strings, where);
        if (kind == "number")
            return SubRecord(name, "Framework.NumericUpDown", NumberSkin(), strings, layout, Json());
        if (kind == "list")
            return SubRecord(name, "Framework.ListBox", ListBoxSkin(), strings, layout, Json());
        if (kind == "table")
            return TableControl(name, control, layout, strings, where);
        throw DesignError(where + ": no control of kind \"" + kind + "\"");
    }

    // --- Lists, combo boxes, number fields and tables ------------------------------------
    static Json SubRecord(const std::string& name, const std::string& className, const std::string& skin,
                          const TextList& strings, const LayoutSpec& layout, const Json& font) {
        return SkinTree::SubControl(name, className, skin, Json::array(), StringTable(strings),
                                    SkinTree::Layout(layout), font);
    }

    // A layout filling the parent, less inset on the right.
    static LayoutSpec Filling(int rightInset) {
        LayoutSpec spec = SkinTree::At(0, 0, -rightInset, 0);
        spec.x.sizeReference = spec.y.sizeReference = "parent";
        spec.x.sizeRelOffset = spec.y.sizeRelOffset = 1.0;
        return spec;
    }

    // A list without bars (the wheel and the keys scroll it), its rows as
    // high as their text; editor: the row's in-place editor record, if any.
    std::string ListBoxSkin(const std::string& className = "Framework.ListBox", const Json& editor = Json()) {
        LayoutSpec row = SkinTree::At(0, 0, 0, 8);
        row.x.sizeReference = "parent";
        row.x.sizeRelOffset = 1.0;
        Json font = FontOf("base");
        font["yOverflow"] = "expand";
        Json rowChildren = Json::array();
        if (!editor.is_null())
            rowChildren.push_back(editor);
        const std::string rowSkin =
            m_factory.ControlSkin("Framework.ListBoxItem", "SE.ListItem", m_kinds.ListItem(), rowChildren);
        const Json children =
            Json::array({SkinTree::SubControl("templateItem", "Framework.ListBoxItem", rowSkin, Json::array(),
                                              Json::array(), SkinTree::Layout(row), font)});
        return m_factory.ControlSkin(className, "SE.ListBox", m_kinds.Plain("listbox"), children);
    }

    // A combo box's skin: its list below it, hidden and drawn outside it;
    // an editable one has a text box over its field, clear of the arrow.
    std::string ComboSkin(bool editable, int height) {
        LayoutSpec list = SkinTree::At(0, height, 0, kEditorComboListHeight);
        list.x.sizeReference = "parent";
        list.x.sizeRelOffset = 1.0;
        list.y.maxAbsOffset = kEditorComboListHeight;
        list.clip = false;
        list.visible = false;
        Json children =
            Json::array({SkinTree::SubControl("listBox", "Framework.ListBox", ListBoxSkin(), Json::array(),
                                              Json::array(), SkinTree::Layout(list), Json())});
        if (editable) {
            LayoutSpec box = Filling(kEditorComboArrowWidth);
            box.tabStop = 0;
            const std::string boxSkin = m_factory.ControlSkin("Framework.TextBox", "SE.TextBox",
                                                              m_kinds.TextBox("textbox"), Json::array());
            children.push_back(SkinTree::SubControl("textBox", "Framework.TextBox", boxSkin, Json::array(),
                                                    Json::array(), SkinTree::Layout(box), FontOf("base")));
        }
        const std::string className = editable ? "Framework.ComboTextBox" : "Framework.ComboBox";
        return m_factory.ControlSkin(className, editable ? "SE.ComboTextBox" : "SE.ComboBox", m_kinds.Combo(),
                                     children);
    }

    // "items": the texts offered ("ITEM.00" ...); "editable": typed texts too.
    Json ComboControl(const std::string& name, const Json& control, const LayoutSpec& layout,
                      TextList strings, const std::string& where) {
        const bool editable = control.value("editable", false);
        const Json& items = control.value("items", Json::array());
        if (!items.is_array())
            throw DesignError(where + ": \"items\" must be a list of texts");
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].is_string())
                throw DesignError(where + ": \"items\" must be a list of texts");
            char id[32];
            std::snprintf(id, sizeof id, "ITEM.%02zu", i);
            strings.push_back({id, items[i].get<std::string>()});
        }
        const int height = static_cast<int>(layout.y.sizeAbsOffset);
        return SubRecord(name, editable ? "Framework.ComboTextBox" : "Framework.ComboBox",
                         ComboSkin(editable, height), strings, layout, FontOf("base"));
    }

    // A number field: its text box, and the up and down arrows at its right.
    std::string NumberSkin() {
        LayoutSpec box = Filling(0);
        box.tabStop = 0;
        const auto stepper = [](int top, int order) {
            LayoutSpec spec =
                SkinTree::At(-kEditorStepperWidth - 2, top, kEditorStepperWidth, kEditorStepperHeight);
            spec.x.relOffset = 1.0;
            spec.zOrder = 1;
            spec.lOrder = order;
            return spec;
        };
        const std::string boxSkin = m_factory.ControlSkin("Framework.TextBox", "SE.NumberBox",
                                                          m_kinds.TextBox("number"), Json::array());
        const std::string up =
            m_factory.ControlSkin("Framework.Button", "SE.StepUp", m_kinds.Stepper(true), Json::array());
        const std::string down =
            m_factory.ControlSkin("Framework.Button", "SE.StepDown", m_kinds.Stepper(false), Json::array());
        const Json children = Json::array(
            {SkinTree::SubControl("textBox", "Framework.TextBox", boxSkin, Json::array(), Json::array(),
                                  SkinTree::Layout(box), FontOf("base")),
             SkinTree::SubControl("buttonUp", "Framework.Button", up, Json::array(), Json::array(),
                                  SkinTree::Layout(stepper(2, 1)), Json()),
             SkinTree::SubControl("buttonDown", "Framework.Button", down, Json::array(), Json::array(),
                                  SkinTree::Layout(stepper(2 + kEditorStepperHeight, 2)), Json())});
        return m_factory.ControlSkin("Framework.NumericUpDown", "SE.NumericUpDown", m_kinds.Plain("panel"),
                                     children);
    }

    // A table of columns side by side ("listboxNoScroll1" ...), without
    // header buttons (its rows keep their order). "columns": [{"width": w,
    // "editor": "combo"}], the editor making the column's cells choices.
    Json TableControl(const std::string& name, const Json& control, const LayoutSpec& layout,
                      const TextList& strings, const std::string& where) {
        const Json& columns = control.value("columns", Json());
        if (!columns.is_array() || columns.empty())
            throw DesignError(where + ": \"columns\" must be a list of columns");
        Json children = Json::array();
        int x = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Json& column = columns[c];
            const Json& width = column.value("width", Json());
            if (!width.is_number_integer() || width.get<int>() <= 0)
                throw DesignError(where + ": a column needs a positive \"width\"");
            Json editor;
            if (column.value("editor", std::string()) == "combo") {
                LayoutSpec box = Filling(0);
                editor = SkinTree::SubControl("editable", "Framework.ComboBox",
                                              ComboSkin(false, kEditorTableRowHeight), Json::array(),
                                              Json::array(), SkinTree::Layout(box), FontOf("base"));
            } else if (column.contains("editor")) {
                throw DesignError(where + ": a column's \"editor\" can only be \"combo\"");
            }
            LayoutSpec spec = SkinTree::At(x, 0, width.get<int>(), 0);
            spec.y.sizeReference = "parent";
            spec.y.sizeRelOffset = 1.0;
            spec.lOrder = static_cast<int>(c);
            children.push_back(
                SkinTree::SubControl("listboxNoScroll" + std::to_string(c + 1), "Framework.listboxNoScroll",
                                     ListBoxSkin("Framework.listboxNoScroll", editor), Json::array(),
                                     Json::array(), SkinTree::Layout(spec), Json()));
            x += width.get<int>();
        }
        const std::string skin = m_factory.ControlSkin("Framework.listbox2ColumnSortable", "SE.Table",
                                                       m_kinds.Plain("listbox"), children);
        return SubRecord(name, "Framework.listbox2ColumnSortable", skin, strings, layout, Json());
    }

    Json FontOf(const std::string& fontName) const {
        const Font& font = m_design.GetFont(fontName, "the editor skin");
        return Json{{"size", font.pt}, {"style", font.bold ? 1 : 0}};
    }

    const DesignData& m_design;
    LookFactory& m_factory;
    LookKinds m_kinds;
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
