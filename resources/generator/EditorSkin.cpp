#include "EditorSkin.h"

#include "LookFactory.h"
#include "LookKinds.h"
#include "SkinTree.h"
#include "StringTables.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace SkinGen {

namespace {

constexpr const char* kEditorLookPrefix = "SE.";
// The arrow at a combo box's right, which an editable one's text box keeps clear of.
constexpr int kEditorComboArrowWidth = 20;
// The height of a table cell's editor before the row's text sizes it.
constexpr int kEditorTableRowHeight = 20;
// The height of a table's header buttons.
constexpr int kEditorTableHeaderHeight = 22;
// A swatch box's inset in its row or field.
constexpr int kEditorSwatchInset = 3;
// The frame round a swatch combo's colour.
constexpr int kEditorSwatchFrame = 2;
constexpr const char* kEditorCheckBoxName = "checkBox";
// The scroll bar of a scrolling tab page.
constexpr int kEditorPageBar = 12;
// The scroll bar of a drop-down list that holds more rows than it shows.
constexpr int kEditorListBar = 12;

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

// What a combo box's rows carry.
enum class ComboRows { kPlain, kSwatches, kChecks };

class EditorSkinMaker {
public:
    EditorSkinMaker(const DesignData& design, LookFactory& factory, const Json& sourceWindows)
        : m_design(design), m_factory(factory), m_kinds(factory, kEditorLookPrefix, true),
          m_tree(design, factory, m_kinds, kEditorLookPrefix), m_sourceWindows(sourceWindows) {}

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
        const Json children = Children(name, window, where);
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
    // The records of a window's or panel's "controls", each name once; path
    // names the holder in errors.
    Json Children(const std::string& path, const Json& holder, const std::string& where) {
        Json children = Json::array();
        std::set<std::string> names;
        int order = 0;
        int tab = 0;
        for (const Json& control : holder.value("controls", Json::array())) {
            const std::string childName = Text(control, "name", where);
            if (!names.insert(childName).second)
                throw DesignError(Where(path, childName) + ": two controls of that name");
            children.push_back(Control(path, control, order++, tab));
        }
        return children;
    }

    Json Control(const std::string& window, const Json& control, int order, int& tab) {
        const std::string name = control["name"].get<std::string>();
        const std::string where = Where(window, name);
        const std::string kind = Text(control, "kind", where);
        const Rect rect = RectOf(control, where);
        LayoutSpec layout = SkinTree::At(rect.x, rect.y, rect.w, rect.h);
        layout.lOrder = order;
        layout.visible = control.value("visible", true);
        Place(control, layout, where);
        TextList strings;
        if (control.contains("text"))
            strings.push_back({"LABEL", Text(control, "text", where)});
        // A control's texts beyond its own "LABEL" (a panel's are its
        // table, below).
        if (kind != "panel")
            for (const auto& row : Texts(control.value("strings", Json()), where))
                strings.push_back(row);
        if (kind == "label") {
            const TextRole& role = m_design.GetRole("field", where);
            const std::string skin = m_factory.ControlSkin(
                "Framework.Label", "SE.Label",
                m_kinds.Label("field", 'l', 'm', role.padLeft, role.padRight, 0, 0), Json::array());
            return SkinTree::SubControl(name, "Framework.Label", skin, Json::array(), StringTable(strings),
                                        SkinTree::Layout(layout), FontOf(role.font));
        }
        if (kind == "menubar")
            return MenuBar(name, control, layout, where);
        layout.tabStop = tab++;
        if (kind == "panel")
            return Panel(window, control, layout);
        if (kind == "tabs")
            return Tabs(window, control, layout, where);
        if (kind == "number")
            return Number(name, control, layout, where);
        if (kind == "combo")
            return Combo(name, control, strings, layout, where);
        if (kind == "list")
            return SkinTree::SubControl(name, "Framework.ListBox", ListBoxSkin("Framework.ListBox"),
                                        Json::array(), StringTable(strings), SkinTree::Layout(layout),
                                        Json());
        if (kind == "table")
            return Table(name, control, strings, layout, where);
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

    // "below": the control stands under that sibling (its "rect" y is the
    // gap); "collapsible": its height may shrink to 0 and grow back to the
    // rect's through the timed motions; "fit": its height is at most what its
    // children take, so sections collapsed inside it leave no blank space.
    static void Place(const Json& control, LayoutSpec& layout, const std::string& where) {
        if (control.contains("below")) {
            layout.y.reference = Text(control, "below", where);
            layout.y.relOffset = 1.0;
        }
        const bool collapsible = control.value("collapsible", false);
        if (collapsible)
            layout.y.maxAbsOffset = layout.y.sizeAbsOffset;
        if (control.value("fit", false)) {
            // A collapse moves the largest extent: it cannot also follow the children.
            if (collapsible)
                throw DesignError(where + ": \"fit\" and \"collapsible\" together");
            layout.y.maxToChildren = true;
        }
    }

    // A container of a class of its own holding controls, its own or ("from")
    // those of another window of the source, whose class it then takes.
    Json Panel(const std::string& window, const Json& control, const LayoutSpec& layout) {
        const std::string name = control["name"].get<std::string>();
        const std::string where = Where(window, name);
        const Json* source = &control;
        if (control.contains("from")) {
            const std::string from = Text(control, "from", where);
            source = nullptr;
            for (const Json& candidate : m_sourceWindows)
                if (candidate.value("name", std::string()) == from)
                    source = &candidate;
            if (source == nullptr)
                throw DesignError(where + ": no window \"" + from + "\" to take the controls of");
        }
        const std::string className = Text(*source, "class", where);
        const std::string skin = m_factory.ControlSkin(className, "SE." + name, m_kinds.Plain("panel"),
                                                       Children(window + "/" + name, *source, where));
        return SkinTree::SubControl(name, className, skin, Json::array(),
                                    StringTable(Texts(source->value("strings", Json()), where)),
                                    SkinTree::Layout(layout), Json());
    }

    // A tab control of "class" (its two holders take that class with
    // ".ButtonHolder" and ".PageHolder"): a row of tab buttons, "tabWidth"
    // wide and "tabHeight" high, over one page per entry of "pages", each
    // {"name", "text" (its tab's caption), and "class" with "controls" or
    // "from" as a panel}. A tab's button carries its page's name; the first
    // page shows. "scroll": each page scrolls its content vertically. "fit":
    // the control, its page area and its pages are at most as high as their
    // content, which may grow back to the rect's height.
    Json Tabs(const std::string& window, const Json& control, const LayoutSpec& layout,
              const std::string& where) {
        const std::string name = control["name"].get<std::string>();
        const std::string className = Text(control, "class", where);
        const Json& pages = control.value("pages", Json());
        if (!pages.is_array() || pages.empty())
            throw DesignError(where + ": \"pages\" must be a list of pages");
        const Json& width = control.value("tabWidth", Json(100));
        const Json& height = control.value("tabHeight", Json(26));
        if (!width.is_number_integer() || width.get<int>() <= 0 || !height.is_number_integer() ||
            height.get<int>() <= 0)
            throw DesignError(where + ": \"tabWidth\" and \"tabHeight\" must be whole numbers above 0");
        const int tabWidth = width.get<int>();
        const int tabHeight = height.get<int>();
        const bool scroll = control.value("scroll", false);
        const bool fit = control.value("fit", false);
        if (fit && scroll)
            throw DesignError(where + ": \"fit\" and \"scroll\" together");
        // What fits holds a height of its own, not its parent's: a height
        // taken from the parent could never grow back past what the parent
        // shrank to.
        const int fitHeight = static_cast<int>(layout.y.sizeAbsOffset) - tabHeight;
        const auto fitToContent = [&](LayoutSpec& spec) {
            if (!fit)
                return;
            spec.y.sizeReference = "self";
            spec.y.sizeRelOffset = 0.0;
            spec.y.sizeAbsOffset = fitHeight;
            spec.y.maxToChildren = true;
        };
        Json buttons = Json::array();
        Json pageRecords = Json::array();
        std::set<std::string> names;
        for (size_t i = 0; i < pages.size(); ++i) {
            const Json& page = pages[i];
            const std::string pageName = Text(page, "name", where);
            if (!names.insert(pageName).second)
                throw DesignError(Where(window + "/" + name, pageName) + ": two pages of that name");
            LayoutSpec tab = SkinTree::At(static_cast<int>(i) * tabWidth, 0, tabWidth, tabHeight);
            tab.lOrder = tab.tabStop = static_cast<int>(i);
            const std::string tabSkin =
                m_factory.ControlSkin("Framework.Button", "SE.Tab", m_kinds.Button("tab"), Json::array());
            buttons.push_back(SkinTree::SubControl(
                pageName, "Framework.Button", tabSkin,
                Json::array({{{"id", "AUTO_VALUE_SET"}, {"type", "bool"}, {"value", "True"}},
                             {{"id", "IS_RADIO"}, {"type", "bool"}, {"value", "True"}}}),
                StringTable({{"LABEL", Text(page, "text", where)}}), SkinTree::Layout(tab), FontOf("base")));
            LayoutSpec spec = Filling(0);
            spec.lOrder = spec.tabStop = static_cast<int>(i);
            spec.visible = i == 0;
            fitToContent(spec);
            pageRecords.push_back(Page(window + "/" + name, page, spec, scroll, where));
        }
        LayoutSpec buttonRow = SkinTree::At(0, 0, 0, tabHeight);
        buttonRow.x.sizeReference = "parent";
        buttonRow.x.sizeRelOffset = 1.0;
        buttonRow.tabStop = 0;
        LayoutSpec pageArea = SkinTree::At(0, tabHeight, 0, -tabHeight);
        pageArea.x.sizeReference = pageArea.y.sizeReference = "parent";
        pageArea.x.sizeRelOffset = pageArea.y.sizeRelOffset = 1.0;
        pageArea.lOrder = pageArea.tabStop = 1;
        fitToContent(pageArea);
        const std::string buttonHolder = className + ".ButtonHolder";
        const std::string pageHolder = className + ".PageHolder";
        const Json holders = Json::array(
            {SkinTree::SubControl("buttonHolder", buttonHolder,
                                  m_factory.ControlSkin(buttonHolder, "SE." + name + ".buttons",
                                                        m_kinds.Plain("panel"), buttons),
                                  Json::array(), Json::array(), SkinTree::Layout(buttonRow), Json()),
             SkinTree::SubControl("pageHolder", pageHolder,
                                  m_factory.ControlSkin(pageHolder, "SE." + name + ".pages",
                                                        m_kinds.Plain("panel"), pageRecords),
                                  Json::array(), Json::array(), SkinTree::Layout(pageArea), Json())});
        const std::string skin =
            m_factory.ControlSkin(className, "SE." + name, m_kinds.Plain("panel"), holders);
        return SkinTree::SubControl(name, className, skin, Json::array(), Json::array(),
                                    SkinTree::Layout(layout), Json());
    }

    // One page of a tab control, its controls as a panel's; a scrolling one
    // has its bars and an extent that follows its content's height.
    Json Page(const std::string& path, const Json& page, const LayoutSpec& layout, bool scroll,
              const std::string& where) {
        const std::string name = page["name"].get<std::string>();
        const Json* source = &page;
        if (page.contains("from")) {
            const std::string from = Text(page, "from", where);
            source = nullptr;
            for (const Json& candidate : m_sourceWindows)
                if (candidate.value("name", std::string()) == from)
                    source = &candidate;
            if (source == nullptr)
                throw DesignError(Where(path, name) + ": no window \"" + from + "\" to take the controls of");
        }
        const std::string className = Text(*source, "class", where);
        Json children = scroll ? m_tree.ScrollParts(kEditorPageBar) : Json::array();
        for (Json& child : Children(path + "/" + name, *source, where))
            children.push_back(std::move(child));
        const Json params =
            scroll ? Json::array({{{"id", "AUTO_CLIENT_EXTENT_Y"}, {"type", "bool"}, {"value", "True"}}})
                   : Json::array();
        const std::string skin =
            m_factory.ControlSkin(className, "SE." + name, m_kinds.Plain("panel"), children);
        return SkinTree::SubControl(name, className, skin, params,
                                    StringTable(Texts(source->value("strings", Json()), where)),
                                    SkinTree::Layout(layout), Json());
    }

    // A menu bar (the program's, from the skin tree) whose "strings" are its
    // menus ("MENU_LABEL.nn" over "CONTEXT_MENUn" entries); its entries are
    // "entryWidth" wide (60 unless given) and as high as the bar.
    Json MenuBar(const std::string& name, const Json& control, LayoutSpec layout, const std::string& where) {
        const Json& width = control.value("entryWidth", Json(60));
        if (!width.is_number_integer() || width.get<int>() <= 0)
            throw DesignError(where + ": \"entryWidth\" must be a whole number above 0");
        const Rect entry{0, 0, width.get<int>(), static_cast<int>(layout.y.sizeAbsOffset)};
        const std::string skin =
            m_factory.ControlSkin("Framework.MainMenu", "SE." + name, m_kinds.Plain("menubar"),
                                  m_tree.MenuBarEntries("templateMenu", entry));
        // The bar leaves the keyboard to the window's fields.
        layout.tabStop = -1;
        return SkinTree::SubControl(name, "Framework.MainMenu", skin, Json::array(),
                                    StringTable(Texts(control.value("strings", Json()), where)),
                                    SkinTree::Layout(layout), Json());
    }

    // A number field (the program's, from the skin tree) whose "decimals"
    // and "increment" become its create parameters.
    Json Number(const std::string& name, const Json& control, const LayoutSpec& layout,
                const std::string& where) {
        Json params = Json::array();
        const Json& decimals = control.value("decimals", Json());
        if (!decimals.is_null()) {
            if (!decimals.is_number_integer() || decimals.get<int>() < 0)
                throw DesignError(where + ": \"decimals\" must be a whole number, 0 or more");
            params.push_back({{"id", "DECIMAL_PLACES"},
                              {"type", "integer"},
                              {"value", std::to_string(decimals.get<int>())}});
        }
        const Json& increment = control.value("increment", Json());
        if (!increment.is_null()) {
            if (!increment.is_number() || increment.get<double>() <= 0)
                throw DesignError(where + ": \"increment\" must be a number above 0");
            params.push_back({{"id", "INCREMENT"}, {"type", "real"}, {"value", increment.dump()}});
        }
        return SkinTree::SubControl(name, "Framework.NumericUpDown", m_tree.NumberSkin(), params,
                                    Json::array(), SkinTree::Layout(layout), Json());
    }

    // A list of rows as high as their text (a row of a checked list is as
    // high as the list look's rows, its check box sized to it), a text too
    // wide for its row ending in an ellipsis; rowChild:
    // a record each row holds (an in-place editor, a check box), if any.
    // scrolls: the list has scroll bars (shown only when the rows do not
    // all fit), its rows as wide as the list up to the vertical one.
    std::string ListBoxSkin(const std::string& className, const Json& rowChild = Json(),
                            bool scrolls = false) {
        const bool checked = className == "Framework.CheckedListBox";
        const std::string rowClass = checked ? "Framework.CheckedListBoxItem" : "Framework.ListBoxItem";
        LayoutSpec row = SkinTree::At(0, 0, 0, checked ? RowHeight() : 8);
        if (scrolls) {
            row.x.sizeReference = "corner";
        } else {
            row.x.sizeReference = "parent";
            row.x.sizeRelOffset = 1.0;
        }
        Json font = FontOf("base");
        // A cell's text too long for its column ends in an ellipsis.
        font["xOverflow"] = "ellipsis";
        if (!checked)
            font["yOverflow"] = "expand";
        Json rowChildren = Json::array();
        if (!rowChild.is_null())
            rowChildren.push_back(rowChild);
        const std::string rowSkin = m_factory.ControlSkin(rowClass, checked ? "SE.SwatchItem" : "SE.ListItem",
                                                          m_kinds.ListItem(), rowChildren);
        Json children = scrolls ? m_tree.ScrollParts(kEditorListBar) : Json::array();
        children.push_back(SkinTree::SubControl("templateItem", rowClass, rowSkin, Json::array(),
                                                Json::array(), SkinTree::Layout(row), font));
        const std::string stem = checked ? "SE.SwatchList" : "SE.ListBox";
        return m_factory.ControlSkin(className, scrolls ? stem + ".Scrolling" : stem,
                                     m_kinds.Plain("listbox"), children);
    }

    int RowHeight() const { return m_design.GetLook("listbox", "looks/listbox").value("rowH", 22); }

    // A layout filling the parent, less inset on the right.
    static LayoutSpec Filling(int rightInset) {
        LayoutSpec spec = SkinTree::At(0, 0, -rightInset, 0);
        spec.x.sizeReference = spec.y.sizeReference = "parent";
        spec.x.sizeRelOffset = spec.y.sizeRelOffset = 1.0;
        return spec;
    }

    // A drop-down of "items" (in order), its list below it, hidden and drawn
    // outside it. "editable": a text box over its field, clear of the arrow,
    // takes typed texts too. "swatches": a checked combo box whose rows and
    // closed field each show a display-only check box at their right, where
    // the colour selector puts its colour swatches. "checks": a checked combo
    // box whose rows carry a check box the user checks at their right, the
    // closed field showing the chosen item's.
    Json Combo(const std::string& name, const Json& control, const TextList& strings,
               const LayoutSpec& layout, const std::string& where) {
        const bool editable = control.value("editable", false);
        const bool swatches = control.value("swatches", false);
        const bool checks = control.value("checks", false);
        if (int(editable) + int(swatches) + int(checks) > 1)
            throw DesignError(where + ": a combo box is one of \"editable\", \"swatches\" and \"checks\"");
        const ComboRows rows = swatches ? ComboRows::kSwatches
                               : checks ? ComboRows::kChecks
                                        : ComboRows::kPlain;
        const Json& items = control.value("items", Json::array());
        if (!items.is_array())
            throw DesignError(where + ": \"items\" must be a list of texts");
        std::vector<std::string> texts;
        for (const Json& item : items) {
            if (!item.is_string())
                throw DesignError(where + ": \"items\" must be a list of texts");
            texts.push_back(item.get<std::string>());
        }
        const std::string className = ComboClass(editable, rows);
        return SkinTree::SubControl(
            name, className, ComboSkin(editable, rows, static_cast<int>(layout.y.sizeAbsOffset)),
            Json::array(), SkinTree::Items(texts, strings), SkinTree::Layout(layout), FontOf("base"));
    }

    static std::string ComboClass(bool editable, ComboRows rows) {
        return editable                    ? "Framework.ComboTextBox"
               : rows != ComboRows::kPlain ? "Framework.CheckedComboBox"
                                           : "Framework.ComboBox";
    }

    // The control skin of a combo box of height, made once for each kind
    // and height: the factory would only find it again.
    std::string ComboSkin(bool editable, ComboRows rows, int height) {
        std::string& skin = m_comboSkins[{editable, rows, height}];
        if (skin.empty())
            skin = MakeComboSkin(editable, rows, height);
        return skin;
    }

    std::string MakeComboSkin(bool editable, ComboRows rows, int height) {
        const bool checked = rows != ComboRows::kPlain;
        const Json& listLook = m_design.GetLook("listbox", "looks/listbox");
        const int listHeight = std::min(listLook.value("maxH", 244), 10 * RowHeight());
        LayoutSpec list = SkinTree::At(0, height, 0, listHeight);
        list.x.sizeReference = "parent";
        list.x.sizeRelOffset = 1.0;
        list.y.maxAbsOffset = listHeight;
        list.clip = false;
        list.visible = false;
        // Focusable, so that the open list takes the keys.
        list.tabStop = 0;
        const std::string listClass = checked ? "Framework.CheckedListBox" : "Framework.ListBox";
        Json children = Json::array({SkinTree::SubControl(
            "listBox", listClass,
            ListBoxSkin(listClass, checked ? SwatchBox(RowHeight(), rows) : Json(), true), Json::array(),
            Json::array(), SkinTree::Layout(list), Json())});
        if (checked)
            children.push_back(SwatchBox(height, rows));
        if (editable) {
            LayoutSpec box = Filling(kEditorComboArrowWidth);
            box.tabStop = 0;
            const std::string boxSkin = m_factory.ControlSkin("Framework.TextBox", "SE.TextBox",
                                                              m_kinds.TextBox("textbox"), Json::array());
            children.push_back(SkinTree::SubControl("textBox", "Framework.TextBox", boxSkin, Json::array(),
                                                    Json::array(), SkinTree::Layout(box), FontOf("base")));
        }
        const std::string className = ComboClass(editable, rows);
        return m_factory.ControlSkin(className, "SE." + className.substr(className.find('.') + 1),
                                     rows == ComboRows::kSwatches ? SwatchFieldLooks() : m_kinds.Combo(),
                                     children);
    }

    // A table of columns side by side ("listboxNoScroll1" ...). "columns":
    // [{"width": w, "editor": "combo" or "number", "header": text}], the
    // editor making the column's cells choices or numbers. "headers": a
    // header button above each column ("buttonColumnHeader1" ..., its text
    // the column's "header"), which sorts the rows; without them the rows
    // keep their order. "class": the table's type name, when not the
    // framework's own.
    Json Table(const std::string& name, const Json& control, const TextList& strings,
               const LayoutSpec& layout, const std::string& where) {
        const Json& columns = control.value("columns", Json());
        if (!columns.is_array() || columns.empty())
            throw DesignError(where + ": \"columns\" must be a list of columns");
        const bool headers = control.value("headers", false);
        const int top = headers ? kEditorTableHeaderHeight : 0;
        Json children = Json::array();
        int x = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Json& column = columns[c];
            const Json& width = column.value("width", Json());
            if (!width.is_number_integer() || width.get<int>() <= 0)
                throw DesignError(where + ": a column needs a positive \"width\"");
            const std::string number = std::to_string(c + 1);
            if (headers) {
                LayoutSpec header = SkinTree::At(x, 0, width.get<int>(), kEditorTableHeaderHeight);
                header.lOrder = static_cast<int>(2 * c);
                header.tabStop = -1;
                TextList label;
                if (column.contains("header"))
                    label.push_back({"LABEL", Text(column, "header", where)});
                const std::string skin = m_factory.ControlSkin("Framework.Button", "SE.Button",
                                                               m_kinds.Button("button"), Json::array());
                children.push_back(SkinTree::SubControl("buttonColumnHeader" + number, "Framework.Button",
                                                        skin, Json::array(), StringTable(label),
                                                        SkinTree::Layout(header), FontOf("base")));
            }
            LayoutSpec spec = SkinTree::At(x, top, width.get<int>(), -top);
            spec.y.sizeReference = "parent";
            spec.y.sizeRelOffset = 1.0;
            spec.lOrder = static_cast<int>(headers ? 2 * c + 1 : c);
            children.push_back(
                SkinTree::SubControl("listboxNoScroll" + number, "Framework.listboxNoScroll",
                                     ListBoxSkin("Framework.listboxNoScroll", CellEditor(column, where)),
                                     Json::array(), Json::array(), SkinTree::Layout(spec), Json()));
            x += width.get<int>();
        }
        const std::string className = control.value("class", std::string("Framework.listbox2ColumnSortable"));
        const std::string skin =
            m_factory.ControlSkin(className, "SE.Table", m_kinds.Plain("listbox"), children);
        return SkinTree::SubControl(name, className, skin, Json::array(), StringTable(strings),
                                    SkinTree::Layout(layout), Json());
    }

    // The in-place editor of a table column's cells ("editable"), if any.
    Json CellEditor(const Json& column, const std::string& where) {
        const std::string editor = column.value("editor", std::string());
        if (editor == "combo")
            return SkinTree::SubControl(
                "editable", "Framework.ComboBox", ComboSkin(false, ComboRows::kPlain, kEditorTableRowHeight),
                Json::array(), Json::array(), SkinTree::Layout(Filling(0)), FontOf("base"));
        if (editor == "number")
            return SkinTree::SubControl("editable", "Framework.NumericUpDown", m_tree.NumberSkin(),
                                        Json::array(), Json::array(), SkinTree::Layout(Filling(0)), Json());
        if (column.contains("editor"))
            throw DesignError(where + ": a column's \"editor\" can only be \"combo\" or \"number\"");
        return Json();
    }

    // A swatch combo's seven field looks: a frame round the client area,
    // which the colour selector fills with the colour's swatch, and the
    // colour's name over it.
    Json SwatchFieldLooks() {
        const Json& combo = m_design.GetLook("combo", "looks/combo");
        LookSpec look;
        look.name = "SE.SwatchField";
        for (int i = 0; i < 2; ++i) {
            look.clientOffsets[i] = kEditorSwatchFrame;
            look.clientOffsets[i + 2] = -kEditorSwatchFrame;
        }
        m_factory.AddFrame(look, m_design.LookColour(combo, "border", "combo"), 0, kEditorSwatchFrame,
                           Layer::Border);
        LookFactory::SetText(look, m_design.LookColour(combo, "text", "combo"), 'l', 'm',
                             2 * kEditorSwatchFrame, 2 * kEditorSwatchFrame, 0, 0);
        const std::string name = m_factory.Write(look);
        return Json::array({name, name, name, name, name, name, name});
    }

    // The check box of a checked row or field of height, square and inset
    // at its right edge: display-only for swatches, a switch for checks.
    Json SwatchBox(int height, ComboRows rows) {
        const bool swatch = rows == ComboRows::kSwatches;
        const int side = std::max(4, height - 2 * kEditorSwatchInset);
        LayoutSpec box = SkinTree::At(-(kEditorSwatchInset + side), kEditorSwatchInset, side, side);
        box.x.relOffset = 1.0;
        box.tabStop = -1;
        box.zOrder = 1;
        // A swatch box's looks only carry the swatch image.
        const std::string skin =
            m_factory.ControlSkin("Framework.Button", swatch ? "SE.SwatchBox" : "SE.CheckBox",
                                  m_kinds.Button(swatch ? "button" : "onoff"), Json::array());
        return SkinTree::SubControl(kEditorCheckBoxName, "Framework.Button", skin, Json::array(),
                                    Json::array(), SkinTree::Layout(box), Json());
    }

    Json FontOf(const std::string& fontName) const {
        const Font& font = m_design.GetFont(fontName, "the editor skin");
        return Json{{"size", font.pt}, {"style", font.bold ? 1 : 0}};
    }

    const DesignData& m_design;
    LookFactory& m_factory;
    LookKinds m_kinds;
    SkinTree m_tree;
    const Json& m_sourceWindows;
    std::map<std::tuple<bool, ComboRows, int>, std::string> m_comboSkins;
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
    Json windows = Json::array();
    const Json& list = source.value("windows", Json());
    if (!list.is_array() || list.empty())
        throw DesignError("the editor skin's source has no \"windows\"");
    EditorSkinMaker maker(design, factory, list);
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
