// The controls of one skin (standard density) made from the design data: for
// every control of the data its descriptor class, its control skin (looks and
// children) and its sub-control record (name, create parameters, string
// table, layout, font), with the structures the framework's controls need
// and the data does not draw (a combo box's list, a number field's box and
// steppers, scroll bars and corners, the menu's templates, the step grids'
// header and row templates, the colour palette). Build tool; one thread.
#pragma once

#include "DesignData.h"
#include "LookKinds.h"
#include "StringTables.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SkinGen {

// One axis of a layout record.
struct Axis {
    double anchor = 0;
    bool docked = false;
    std::string reference = "parent";
    double relOffset = 0;
    double absOffset = 0;
    std::string sizeReference = "self";
    double sizeRelOffset = 0;
    double sizeAbsOffset = 0;
    double minAbsOffset = 0;
    double maxAbsOffset = 0;
    // The largest extent ends at the far edge of the control's children
    // instead of at maxAbsOffset: it shrinks to what they take.
    bool maxToChildren = false;
};

struct LayoutSpec {
    Axis x;
    Axis y;
    bool clip = true;
    int zOrder = 0;
    int lOrder = 0;
    int tabStop = -1;
    bool visible = true;
};

class SkinTree {
public:
    // stem starts the names of the control skins of the shared structures
    // (the combo box and its list, the number field, the scroll bars), so
    // another skin document (the skin editor's) can build them under names
    // of its own.
    SkinTree(const DesignData& data, LookFactory& factory, LookKinds& kinds, std::string stem = "CO1.")
        : m_data(data), m_factory(factory), m_kinds(kinds), m_stem(std::move(stem)) {}

    // The skin's top-level controls: "contextMenu", "toolTip", "dialogAbout",
    // "mainControl", "dialogEditKeyCurve".
    Json TopLevelControls();

    // The descriptor class of a control of the data; throws DesignError for a
    // control the generator has no class for.
    std::string ClassOf(const Control& control) const;

    static Json Layout(const LayoutSpec& spec);
    // A sub-control record's members in the writer's order (empty tables
    // and font left out).
    static Json SubControl(const std::string& name, const std::string& className, const std::string& skin,
                           const Json& createParams, const Json& strings, const Json& layout,
                           const Json& font);
    static LayoutSpec At(int x, int y, int width, int height);

    // A combo box (with its drop-down list) and a number field (with its box
    // and steppers), as sub-control records.
    Json ComboRecord(const std::string& name, const Rect& rect, const std::vector<std::string>& items,
                     const std::string& tooltip, int tabStop, int lOrder);
    Json NumberRecord(const std::string& name, const Rect& rect, int tabStop, int lOrder,
                      bool visible = true);
    // The number field's control skin, for a record laid out by the caller.
    std::string NumberSkin();
    // A menu bar's children: its one template entry (name, at entryRect in
    // the bar) with its pop-up menu; the bar makes its entries from it.
    Json MenuBarEntries(const std::string& entryName, const Rect& entryRect);
    // A string table of strings and then items, as the list controls number
    // their rows ("ITEM.00" ...).
    static Json Items(const std::vector<std::string>& items, TextList strings = {});
    // The corner and bars of a scroll view, thickness across.
    Json ScrollParts(int thickness);

private:
    // The sub-control record of a data control (and its control skin).
    Json Record(const Control& control, int tabStop, int lOrder);
    // The records of a control's children: the data's, in data order, with
    // tab stops for those that take the focus.
    Json ChildRecords(const Control& control, Json records = Json::array());
    Json Window(const Control& root);
    // A parameter editor's caption and working control.
    Json EditorChildren(const Control& editor);
    Json LabelRecord(const std::string& name, const std::string& role, const Rect& rect, const Json& strings,
                     char align = 0, char valign = 0, bool wrap = false, bool visible = true, int lOrder = 0);
    Json TextBoxRecord(const std::string& name, const Rect& rect, int tabStop);
    Json ButtonRecord(const std::string& name, const std::string& kind, const Rect& rect,
                      const std::string& text, const Json& createParams, int tabStop, int lOrder,
                      const std::string& tooltip = {});
    std::string ScrollBarSkin(bool vertical, int thickness);
    std::string ListBoxSkin();
    Json PatternChildren(const Control& view);
    Json MenuBar(const Control& bar);
    std::string PopupMenuSkin();
    Json Palette();
    // The font member of a text role (size and style; the family is the skin's).
    Json FontOf(const std::string& fontName, const char* xOverflow = nullptr,
                const char* yOverflow = nullptr) const;
    // The code's texts of a control (its string table), when the program sets
    // or formats them; null when the data's text stands.
    static std::optional<TextList> CodeTexts(const Control& control);
    static Json Strings(const TextList& entries);
    static Json CreateParams(std::initializer_list<const char*> ids);
    bool TakesFocus(const Control& control) const;

    const DesignData& m_data;
    LookFactory& m_factory;
    LookKinds& m_kinds;
    std::string m_stem;
    // The shared structures, made once per tree: every combo box, number
    // field, colour selector, menu and scroll view asks for them again, and
    // building them again (their records, layouts and looks) would only find
    // the skins the factory already holds under the same names.
    std::map<int, Json> m_scrollParts;
    std::map<int, std::string> m_comboSkins;
    std::map<std::string, std::string> m_colourSelectorSkins;
    std::optional<std::string> m_listBoxSkin;
    std::optional<std::string> m_numberSkin;
    std::optional<std::string> m_popupMenuSkin;
};

} // namespace SkinGen
