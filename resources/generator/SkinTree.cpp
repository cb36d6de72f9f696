/*
 * Turns the design's tree of controls into nested JSON records, each naming a control's class,
 * skin, texts, layout and font. Record is the centre: it settles class, layout and texts, then
 * branches on the kind to build the record, calling itself through ChildRecords for nested
 * controls. Work runs from the inside out, because a skin is registered with the factory together
 * with its finished child records, and the name the factory returns goes into the parent's record.
 * Parts used in many places, such as scroll bars, lists, number fields and pop-up menus, are made
 * on first use and kept in members, so later calls reuse them. Data that fits no rule ends in a
 * DesignError naming the entry.
 */
#include "SkinTree.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <utility>

namespace SkinGen {

namespace {

// ClassOf puts this before the suffix from EditorSuffix, so the editor named "swing" becomes
// "PresetEditor.ParameterControl.OnOff.Swing".
constexpr const char* kEditorPrefix = "PresetEditor.ParameterControl.";

// The parameter editors' class suffixes, by the editor's name.
const std::map<std::string, std::string> kEditorSuffixes = {
    {"octave", "KeyboardOctave"},
    {"transpose", "KeyboardTranspose"},
    {"keyScaleMode", "KeyScaleMode"},
    {"keyScaleRoot", "KeyScaleRoot"},
    {"keyScaleType", "KeyScaleType"},
    {"keyScalePlayMode", "KeyScalePlayMode"},
    {"keyChordModeEnabled", "KeyChordModeEnabled"},
    {"keyChordModeType", "KeyChordModeType"},
    {"keyChordModeInversion", "KeyChordModeInversion"},
    {"arpOnOff", "ArpOnOff"},
    {"arpMode", "ArpMode"},
    {"arpOctave", "Octave"},
    {"timeDivision", "TimeDivision"},
    {"gate", "Gate"},
    {"latchOnOff", "ArpLatch"},
    {"clockSourceType", "ClockSource"},
    {"tempo", "Tempo"},
    {"swing", "OnOff.Swing"},
    {"tempoTaps", "TempoTaps"},
    {"repeatEnabled", "RepeatEnabled"},
    {"repeatTimeDivision", "RepeatTimeDivision"},
    {"repeatMode", "RepeatMode"},
    {"trigSource", "CVTrigSource"},
    {"modSource", "ModSource"},
    {"notePriority", "NotePriority"},
    {"gateMode", "CVGateMode"},
    {"bendRange", "CVBendRange"},
    {"clockInDivision", "CVClockInDivision"},
    {"clockOutDivision", "CVClockOutDivision"},
    {"transport", "Transport"},
    {"padMidiChannel", "MidiChannel"},
    {"joystickKnobKeybedSustainMidiChannel", "MidiChannel"},
    {"padAftertouchType", "GlobalPadAftertouchType"},
    {"sequencerLength", "SequencerLength"},
    {"sequencerTranspose", "SequencerTranspose"},
    {"sequencerTimeDivision", "TimeDivision"},
    {"sequencerDestination", "SequencerDestination"},
    {"sequencePadMode", "SequencePadMode"},
    {"keyboardSequencerMidiChannel", "MidiChannel"},
    {"padSequencerMidiChannel", "MidiChannel"},
    {"cc", "CCValuePanel"},
    {"cc1", "CCValuePanel"},
    {"cc2", "CCValuePanel"},
    {"ccValuePanel", "CCValuePanel"},
    {"note", "MidiNote"},
    {"program", "ProgramValue"},
    {"toggle", "PadToggle"},
    {"padOnColor", "PadColor"},
    {"padOffColor", "PadColor"},
    {"minValuePanel", "MinValuePanel"},
    {"maxValuePanel", "MaxValuePanel"},
    {"knobMode", "KnobMode"},
};

// Classes of the containers and views, by name.
const std::map<std::string, std::string> kClassesByName = {
    {"viewDevice", "PresetEditor.MainControl.DeviceView"},
    {"tabControl", "PresetEditor.TabControl"},
    {"buttonHolder", "PresetEditor.TabControl.ButtonHolder"},
    {"pageHolder", "PresetEditor.TabControl.PageHolder"},
    {"presetName", "PresetEditor.PresetName"},
    {"editPanel", "PresetEditor.NameEditPanel"},
    {"knobName", "PresetEditor.NameEditPanel"},
    {"keyboard", "PresetEditor.Keyboard"},
    {"keyScale", "PresetEditor.KeyScale"},
    {"keyChord", "PresetEditor.KeyChord"},
    {"arpeggiator", "PresetEditor.Arpeggiator"},
    {"noteRepeat", "PresetEditor.NoteRepeat"},
    {"joystick", "PresetEditor.Joystick"},
    {"controlVoltage", "PresetEditor.CVPanel"},
    {"transport", "PresetEditor.Transport"},
    {"midiChannels", "PresetEditor.MidiChannels"},
    {"radioButtonPanel", "Framework.RadioButtonPanel"},
    {"midiEditPanel", "PresetEditor.Pad.MidiEditPanel"},
    {"colorEditPanel", "PresetEditor.Pad.ColorEditPanel"},
    {"favoriteBankPanel", "PresetEditor.FavoriteBankPanel"},
    {"keySequencer", "KeySequencer"},
    {"drumSequencer", "DrumSequencer"},
    {"keySequencePatternView", "KeySequencePatternView"},
    {"drumSequencePatternView", "DrumSequencePatternView"},
    {"keyStepEdit", "KeyStepEdit"},
    {"drumStepEdit", "DrumStepEdit"},
    {"graph", "PresetEditor.Graph"},
};

// Classes of the repeated structures, by template.
const std::map<std::string, std::string> kClassesByTemplate = {
    {"padBank", "PresetEditor.PadBank"},
    {"knobBank", "PresetEditor.KnobBank"},
    {"pad", "PresetEditor.Pad"},
    {"knobRow", "PresetEditor.Knob"},
    {"axis", "PresetEditor.Joystick.Axis"},
    {"fav", "PresetEditor.FavoriteBankPanel.FavoritePanel"},
};

// The three tab pages, by the data's page key.
const std::map<std::string, std::string> kPageClasses = {
    {"page.controls", "PresetEditor.ControlsView"},
    {"page.sequencer", "PresetEditor.SequencerView"},
    {"page.favorites", "PresetEditor.FavoritesView"},
};

// Plain framework classes by kind.
const std::map<std::string, std::string> kClassesByKind = {
    {"label", "Framework.Label"},          {"image", "Framework.Label"},
    {"badge", "Framework.Label"},          {"frame", "Framework.Label"},
    {"divider", "Framework.Label"},        {"graphframe", "Framework.Label"},
    {"button", "Framework.Button"},        {"primary", "Framework.Button"},
    {"tab", "Framework.Button"},           {"segment", "Framework.Button"},
    {"number", "Framework.NumericUpDown"}, {"textbox", "Framework.TextBox"},
    {"menubar", "Framework.MainMenu"},     {"colorselector", "ColorSelectorComboView"},
    {"chip", "DynamicColorLabel"},         {"swatch", "DynamicColorLabel"},
};

// Explicit tab stops where reading order is not the order the user tabs in:
// the program name comes before the tabs.
const std::map<std::string, int> kTabStops = {{"presetName", 1}, {"tabControl", 2}};

// Kinds that take the focus themselves.
constexpr const char* kFocusKinds[] = {"button", "primary", "onoff",   "tab",           "segment",
                                       "combo",  "number",  "textbox", "colorselector", "patternview"};

// The widths of the scroll bars: views and grids, and the drop-down lists.
constexpr int kViewBar = 16;
constexpr int kListBar = 12;
// The number field's steppers: 12 x 9, 15 px from the right edge.
constexpr int kStepperWidth = 12;
// NumberSkin places the upper stepper at y 2 and the lower at 2 + 9 = 11, so the pair covers 2 to
// 20 without a gap.
constexpr int kStepperHeight = 9;
// With a width of 12 this leaves 15 - 12 = 3 px clear between the steppers and the right edge.
constexpr int kStepperRight = 15;
// The pad colour palette: 33 squares of 32 px, 5 apart, in rows of 8 below
// a caption, opened above its selector.
constexpr int kPaletteWidth = 307;
// The 33 squares fill four rows of 8 and start a fifth. The last row begins at 28 + 4 * 37 = 176
// and ends at 208, which leaves 10 px below it.
constexpr int kPaletteHeight = 218;
// With a height of 218, a top of -220 puts the palette's lower edge 2 px above the top of its
// selector. A change to the height needs the same change here.
constexpr int kPaletteTop = -220;
constexpr int kSquare = 32;
// The square's 32 px plus the gap of 5. Eight columns end at 8 + 7 * 37 + 32 = 299, so the right
// margin in 307 is 8 px, equal to the left one.
constexpr int kSquarePitch = 37;
constexpr int kSquareLeft = 8;
constexpr int kSquareTop = 28;
constexpr int kPaletteColours = 33;
// Menu rows: the pop-up's inner padding, the check box, the key column.
constexpr int kCheckLeft = 6;
constexpr int kCheckTop = 5;
constexpr int kCheckSize = 14;
constexpr int kPopupInitialHeight = 8;

// The name "type" occurs in two settings, so it can't stand in the table: inside an "axis"
// template it is the joystick's, and otherwise, also without a parent, the pad's. Other names are
// looked up in kEditorSuffixes.
std::string EditorSuffix(const Control& editor) {
    if (editor.name == "type")
        return editor.parent && editor.parent->templateName == "axis" ? "JoystickType" : "PadType";
    const auto found = kEditorSuffixes.find(editor.name);
    // A new editor in the data needs a row in the table. Stopping here names the entry, where a
    // made-up class name would end up in the document.
    if (found == kEditorSuffixes.end())
        throw DesignError("skin-layout.json, entry \"" + editor.id + "\": no editor class for \"" +
                          editor.name + "\"");
    return found->second;
}

// The sizes are compared first because the subtraction is unsigned: with a text shorter than the
// ending it would wrap to a huge position and compare would throw std::out_of_range.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// Gives a fixed position and size in pixels and leaves the other members at their defaults.
// Callers start from this and then override single members, for example the size reference for a
// part that stretches with its parent.
LayoutSpec SkinTree::At(int x, int y, int width, int height) {
    LayoutSpec spec;
    spec.x.absOffset = x;
    spec.y.absOffset = y;
    spec.x.sizeAbsOffset = width;
    spec.y.sizeAbsOffset = height;
    return spec;
}

Json SkinTree::Layout(const LayoutSpec& spec) {
    // Built member by member: every control of both documents has one, and
    // nested initialiser lists of the JSON library would build each member
    // as a list first.
    const auto object = [](std::initializer_list<std::pair<const char*, Json>> members) {
        Json record = Json::object();
        for (const auto& [key, value] : members)
            record[key] = value;
        return record;
    };
    // The shape shared by size, minimum and maximum: a reference, a share of it and a pixel
    // offset. A share of 0 with "self" leaves just the pixel value.
    const auto limit = [&](const std::string& reference, double relOffset, double absOffset) {
        return object({{"reference", reference}, {"relOffset", relOffset}, {"absOffset", absOffset}});
    };
    // The minimum is a plain pixel value. The maximum is one too unless maxToChildren is set; then
    // the full extent of the children is the limit and maxAbsOffset is ignored.
    const auto axis = [&](const Axis& a) {
        return object({{"position", object({{"anchor", a.anchor},
                                            {"docked", a.docked},
                                            {"reference", a.reference},
                                            {"relOffset", a.relOffset},
                                            {"absOffset", a.absOffset}})},
                       {"size", limit(a.sizeReference, a.sizeRelOffset, a.sizeAbsOffset)},
                       {"minSize", limit("self", 0.0, a.minAbsOffset)},
                       {"maxSize",
                        a.maxToChildren ? limit("children", 1.0, 0.0) : limit("self", 0.0, a.maxAbsOffset)}});
    };
    return object({{"clip", spec.clip},
                   {"zOrder", spec.zOrder},
                   {"lOrder", spec.lOrder},
                   {"tabStop", spec.tabStop},
                   {"visible", spec.visible},
                   {"xPlacement", axis(spec.x)},
                   {"yPlacement", axis(spec.y)}});
}

Json SkinTree::Strings(const TextList& entries) {
    return StringTable(entries);
}

// The texts come in by value because the items are appended to them: a combo box with a tooltip
// gets TOOLTIP first and then ITEM.00, ITEM.01 and so on, in the order of the list.
Json SkinTree::Items(const std::vector<std::string>& items, TextList strings) {
    for (size_t i = 0; i < items.size(); ++i) {
        // Room for "ITEM.", the up to 20 digits of a 64-bit index and the terminator. Two digits
        // are the least, not the most: index 100 gives ITEM.100, so ids stay distinct in longer
        // lists.
        char id[32];
        std::snprintf(id, sizeof id, "ITEM.%02zu", i);
        strings.push_back({id, items[i]});
    }
    return StringTable(strings);
}

// Each id becomes a switch that is on; the value is the text "True", not a JSON boolean. An empty
// list gives an empty array, which SubControl leaves out of the record.
Json SkinTree::CreateParams(std::initializer_list<const char*> ids) {
    Json params = Json::array();
    for (const char* id : ids)
        params.push_back({{"id", id}, {"type", "bool"}, {"value", "True"}});
    return params;
}

// The size is in points and the style is 1 for bold, 0 otherwise. A null overflow leaves its key
// out altogether, so the record says nothing about overflow in that direction.
Json SkinTree::FontOf(const std::string& fontName, const char* xOverflow, const char* yOverflow) const {
    const Font& font = m_data.GetFont(fontName, "font " + fontName);
    Json record = {{"size", font.pt}, {"style", font.bold ? 1 : 0}};
    if (xOverflow)
        record["xOverflow"] = xOverflow;
    if (yOverflow)
        record["yOverflow"] = yOverflow;
    return record;
}

// Puts together the record that every control in the tree ends up as. Parameters, texts and font
// are written just when they hold something; callers pass {} for "none", which arrives as a JSON
// null and counts as empty like an empty array does.
Json SkinTree::SubControl(const std::string& name, const std::string& className, const std::string& skin,
                          const Json& createParams, const Json& strings, const Json& layout,
                          const Json& font) {
    Json record = {{"name", name}, {"class", className}, {"skin", skin}};
    if (!createParams.empty())
        record["createParams"] = createParams;
    if (!strings.empty())
        record["stringTable"] = strings;
    // Written without a test, unlike its neighbours: ChildRecords reads the tab stop out of the
    // layout of finished records and relies on the key being there.
    record["layout"] = layout;
    if (!font.empty())
        record["font"] = font;
    return record;
}

// The first rule that matches wins, from the most specific to the most general: a class given in
// the data, the page id, the template, the editor's name, the selector's id, the control's name
// and last its kind. Moving a rule changes the class of controls that match more than one.
std::string SkinTree::ClassOf(const Control& control) const {
    if (!control.dataClass.empty())
        return control.dataClass;
    if (const auto page = kPageClasses.find(control.id); page != kPageClasses.end())
        return page->second;
    // A template without a row in the table is no error; the control goes on to the rules below.
    if (!control.templateName.empty()) {
        const auto found = kClassesByTemplate.find(control.templateName);
        if (found != kClassesByTemplate.end())
            return found->second;
    }
    if (control.kind == "editor")
        return kEditorPrefix + EditorSuffix(control);
    if (EndsWith(control.id, "/selector"))
        return "PresetEditor.MidiNoteSelector";
    // Labels and text boxes skip the table of names, because a caption may share its name with a
    // container. A label named "keyboard" must become a Framework.Label, not a
    // PresetEditor.Keyboard.
    if (control.kind != "label" && control.kind != "textbox") {
        if (const auto found = kClassesByName.find(control.name); found != kClassesByName.end())
            return found->second;
    }
    if (const auto found = kClassesByKind.find(control.kind); found != kClassesByKind.end())
        return found->second;
    throw DesignError("skin-layout.json, entry \"" + control.id + "\": no class for a control of kind \"" +
                      control.kind + "\"");
}

// A control counts as focusable when it has a working part, when its kind is in kFocusKinds, or
// when something below it does. So a plain panel around a single button gets a tab stop of its
// own, while a panel of labels gets none.
bool SkinTree::TakesFocus(const Control& control) const {
    if (control.working ||
        std::find(std::begin(kFocusKinds), std::end(kFocusKinds), control.kind) != std::end(kFocusKinds))
        return true;
    // The recursion ends at controls without children, where any_of over an empty range is false,
    // and it stops at the first focusable child.
    return std::any_of(control.children.begin(), control.children.end(),
                       [this](const std::unique_ptr<Control>& child) { return TakesFocus(*child); });
}

// Appends a record for each child to the records already made and returns the whole array. The
// array comes in by value, so a caller can pass shared parts without having them changed. Child
// order in the data decides both the layout order and, apart from the fixed stops, the tab order.
Json SkinTree::ChildRecords(const Control& control, Json records) {
    // The children count on from the focusable records made before them.
    int tab = static_cast<int>(std::count_if(records.begin(), records.end(), [](const Json& record) {
        // Scroll bars and grid headers carry negative tab stops, so they take up a place in the
        // layout order but no number in the tab order.
        return record["layout"]["tabStop"].get<int>() >= 0;
    }));
    // Example: a step grid hands in five records with the tab stops -1, -2, -3, -4 and 0. The next
    // child gets layout order 5, and the first focusable one tab stop 1.
    int order = static_cast<int>(records.size());
    for (const std::unique_ptr<Control>& child : control.children) {
        // Stays at -1 for a child that neither has a fixed stop nor takes the focus. A fixed stop
        // leaves the running counter as it is, so the siblings are numbered as if that child were
        // not there.
        int tabStop = -1;
        if (const auto fixed = kTabStops.find(child->name); fixed != kTabStops.end())
            tabStop = fixed->second;
        else if (TakesFocus(*child))
            tabStop = tab++;
        records.push_back(Record(*child, tabStop, order++));
    }
    return records;
}

// Alignment 0 means "as the role says"; another value overrides the role for this label. The
// padding and the font come from the role in either case.
Json SkinTree::LabelRecord(const std::string& name, const std::string& role, const Rect& rect,
                           const Json& strings, char align, char valign, bool wrap, bool visible,
                           int lOrder) {
    const TextRole& textRole = m_data.GetRole(role, "label " + name);
    const Json looks = m_kinds.Label(role, align ? align : textRole.align, valign ? valign : textRole.valign,
                                     textRole.padLeft, textRole.padRight, 0, 0);
    const std::string skin =
        m_factory.ControlSkin("Framework.Label", "CO1.Label." + role, looks, Json::array());
    LayoutSpec layout = At(rect.x, rect.y, rect.w, rect.h);
    layout.visible = visible;
    layout.lOrder = lOrder;
    return SubControl(name, "Framework.Label", skin, Json::array(), strings, Layout(layout),
                      FontOf(textRole.font, wrap ? "wrap" : nullptr));
}

// The geometry is written once, for a vertical bar, and turned for a horizontal one. The skins are
// nested: the channel holds the thumb, and the bar holds both arrows and the channel.
std::string SkinTree::ScrollBarSkin(bool vertical, int thickness) {
    const std::string arrows[2] = {vertical ? "u" : "l", vertical ? "d" : "r"};
    const auto along = [&](LayoutSpec spec) {
        // The spec is a copy, so swapping its axes leaves the caller's spec as it was.
        if (!vertical)
            std::swap(spec.x, spec.y);
        return Layout(spec);
    };
    // Across: the bar's thickness; along: dec at the start, the channel
    // between, inc at the end.
    LayoutSpec dec = At(0, 0, thickness, thickness);
    // Starts after the first arrow. Its extent is taken from the parent's end less one thickness,
    // which keeps it clear of the second arrow at whatever length the bar has.
    LayoutSpec channel = At(0, thickness, thickness, 0);
    channel.x.sizeReference = "parent";
    channel.x.sizeRelOffset = 1.0;
    channel.x.sizeAbsOffset = 0;
    channel.y.sizeReference = "parent";
    channel.y.sizeRelOffset = 1.0;
    channel.y.sizeAbsOffset = -thickness;
    LayoutSpec inc = At(0, 0, thickness, thickness);
    // The anchor is the point of the control itself that is placed, and relOffset is the place in
    // the parent. With both at 1.0 the arrow's far edge meets the bar's far edge.
    inc.y.anchor = 1.0;
    inc.y.relOffset = 1.0;
    LayoutSpec thumb = At(0, 0, thickness, 2 * thickness);
    for (LayoutSpec* spec : {&dec, &channel, &inc, &thumb})
        spec->tabStop = -1;
    // The thumb's layout is stored inside the channel's skin and depends on direction and
    // thickness, so both go into the name: V16 for the views' vertical bar, H12 for a list's
    // horizontal one.
    const std::string suffix = (vertical ? "V" : "H") + std::to_string(thickness);
    const std::string thumbSkin = m_factory.ControlSkin("Framework.Button", m_stem + "Thumb" + suffix,
                                                        m_kinds.Thumb(vertical), Json::array());
    const std::string channelSkin = m_factory.ControlSkin(
        "Framework.ScrollChannel", m_stem + "Channel" + suffix, m_kinds.Channel(),
        Json::array({SubControl("thumb", "Framework.Button", thumbSkin, {}, {}, along(thumb), {})}));
    // Named by direction alone, since the size of an arrow stands in its layout and not in its
    // skin. Bars of different thickness can therefore use the same four arrows.
    const auto arrow = [&](const std::string& direction) {
        return m_factory.ControlSkin("Framework.Button", m_stem + "Arrow." + direction,
                                     m_kinds.ScrollArrow(direction[0]), Json::array());
    };
    Json children = Json::array(
        {SubControl("dec", "Framework.Button", arrow(arrows[0]), {}, {}, along(dec), {}),
         SubControl("channel", "Framework.ScrollChannel", channelSkin, {}, {}, along(channel), {}),
         SubControl("inc", "Framework.Button", arrow(arrows[1]), {}, {}, along(inc), {})});
    return m_factory.ControlSkin("Framework.ScrollBar", m_stem + "ScrollBar" + suffix, m_kinds.ScrollBar(),
                                 children);
}

// Returns the corner and the two bars for a scrolling container, made once for each thickness.
// Callers get a copy and append their own children to it. The name "corner" is a fixed point: both
// bars, and the rows in ListBoxSkin, measure themselves against it.
Json SkinTree::ScrollParts(int thickness) {
    if (const auto made = m_scrollParts.find(thickness); made != m_scrollParts.end())
        return made->second;
    // The corner docked at the bottom right; each bar along its edge up to the corner.
    LayoutSpec corner = At(0, 0, thickness, thickness);
    for (Axis* axis : {&corner.x, &corner.y}) {
        axis->anchor = 1.0;
        axis->relOffset = 1.0;
        axis->docked = true;
    }
    corner.tabStop = -1;
    // Along its edge a bar runs from the start of the container to where the corner begins. In a
    // container of 200 x 100 with thickness 16 the corner stands at 184, 84, so the vertical bar
    // covers 0 to 84 in y and the horizontal one 0 to 184 in x.
    Axis alongStart;
    alongStart.docked = true;
    alongStart.sizeReference = "corner";
    // Across its edge a bar starts where the corner starts and reaches to the parent's end: 184 to
    // 200 for the vertical bar in the same example.
    Axis acrossFromCorner;
    acrossFromCorner.reference = "corner";
    acrossFromCorner.docked = true;
    acrossFromCorner.sizeReference = "parent";
    acrossFromCorner.sizeRelOffset = 1.0;
    LayoutSpec vBar;
    // The two bars are mirror images, so they use the same two axes the other way round.
    vBar.x = acrossFromCorner;
    vBar.y = alongStart;
    vBar.tabStop = -2;
    LayoutSpec hBar;
    hBar.x = alongStart;
    hBar.y = acrossFromCorner;
    hBar.tabStop = -3;
    const std::string cornerSkin =
        m_factory.ControlSkin("Framework.Label", m_stem + "Corner", m_kinds.Plain("corner"), Json::array());
    Json parts = Json::array(
        {SubControl("corner", "Framework.Label", cornerSkin, {}, {}, Layout(corner), {}),
         SubControl("vBar", "Framework.ScrollBar", ScrollBarSkin(true, thickness), {}, {}, Layout(vBar), {}),
         SubControl("hBar", "Framework.ScrollBar", ScrollBarSkin(false, thickness), {}, {}, Layout(hBar),
                    {})});
    m_scrollParts[thickness] = parts;
    return parts;
}

// Made once and put into the skin of each combo box. Rows are made from the single "templateItem",
// whose height follows its text through the "expand" overflow.
std::string SkinTree::ListBoxSkin() {
    if (m_listBoxSkin)
        return *m_listBoxSkin;
    const Json& list = m_data.GetLook("listbox", "looks/listbox");
    // Rows are sized from their text (8 high, growing to fit), as wide as the list up to its bar.
    LayoutSpec row = At(0, 0, 0, 8);
    // Measured against the "corner" that ScrollParts adds below, so that rows end before the
    // vertical bar. Without those parts among the children the reference would name nothing.
    row.x.sizeReference = "corner";
    row.tabStop = -1;
    const std::string rowSkin = m_factory.ControlSkin("Framework.ListBoxItem", m_stem + "ListItem",
                                                      m_kinds.ListItem(), Json::array());
    Json children = ScrollParts(kListBar);
    children.push_back(SubControl("templateItem", "Framework.ListBoxItem", rowSkin, {}, {}, Layout(row),
                                  FontOf(list.value("font", std::string("base")), nullptr, "expand")));
    m_listBoxSkin =
        m_factory.ControlSkin("Framework.ListBox", m_stem + "ListBox", m_kinds.Plain("listbox"), children);
    return *m_listBoxSkin;
}

Json SkinTree::ComboRecord(const std::string& name, const Rect& rect, const std::vector<std::string>& items,
                           const std::string& tooltip, int tabStop, int lOrder) {
    // One skin for each height, because the drop-down list is a child inside the skin and is
    // placed at y = rect.h, just below the box. The width needs no skin of its own, as the list
    // takes it from its parent. An empty string marks a height not yet made.
    std::string& skin = m_comboSkins[rect.h];
    if (skin.empty()) {
        const Json& list = m_data.GetLook("listbox", "looks/listbox");
        // The list: as wide as the combo box, hidden and drawn outside it;
        // the code places it below (or above) when it opens.
        LayoutSpec listLayout = At(0, rect.h, 0, list.value("maxH", 244));
        listLayout.x.sizeReference = "parent";
        listLayout.x.sizeRelOffset = 1.0;
        // The look's maxH serves as the starting height and as the limit, so the list can become
        // shorter for a few items but not taller.
        listLayout.y.maxAbsOffset = list.value("maxH", 244);
        listLayout.clip = false;
        listLayout.visible = false;
        // Focusable, so that the open list takes the keys (hidden, it is
        // never a tab stop).
        listLayout.tabStop = 0;
        Json children = Json::array(
            {SubControl("listBox", "Framework.ListBox", ListBoxSkin(), {}, {}, Layout(listLayout), {})});
        skin = m_factory.ControlSkin("Framework.ComboBox", m_stem + "ComboBox", m_kinds.Combo(), children);
    }
    TextList strings;
    if (!tooltip.empty())
        strings.push_back({"TOOLTIP", tooltip});
    LayoutSpec layout = At(rect.x, rect.y, rect.w, rect.h);
    layout.tabStop = tabStop;
    layout.lOrder = lOrder;
    const Json& combo = m_data.GetLook("combo", "looks/combo");
    return SubControl(name, "Framework.ComboBox", skin, {}, Items(items, strings), Layout(layout),
                      FontOf(combo.value("font", std::string("base"))));
}

// A single skin serves number fields of every size: the text box stretches with the field and the
// steppers are placed from its right edge, so nothing in the skin depends on the size.
std::string SkinTree::NumberSkin() {
    if (m_numberSkin)
        return *m_numberSkin;
    const Json& number = m_data.GetLook("number", "looks/number");
    LayoutSpec box = At(0, 0, 0, 0);
    box.x.sizeReference = box.y.sizeReference = "parent";
    box.x.sizeRelOffset = box.y.sizeRelOffset = 1.0;
    box.tabStop = 0;
    // The steppers stand kStepperRight from the right edge, one above the other.
    // Drawn over the box.
    const auto stepper = [](int top, int order) {
        // The x offset is negative because it counts from the right edge, which the relOffset of
        // 1.0 below selects.
        LayoutSpec spec = At(-kStepperRight, top, kStepperWidth, kStepperHeight);
        spec.x.relOffset = 1.0;
        spec.tabStop = -1;
        spec.zOrder = 1;
        spec.lOrder = order;
        return spec;
    };
    const std::string boxSkin = m_factory.ControlSkin("Framework.TextBox", m_stem + "NumberBox",
                                                      m_kinds.TextBox("number"), Json::array());
    const std::string up =
        m_factory.ControlSkin("Framework.Button", m_stem + "StepUp", m_kinds.Stepper(true), Json::array());
    const std::string down =
        m_factory.ControlSkin("Framework.Button", m_stem + "StepDown", m_kinds.Stepper(false), Json::array());
    Json children =
        Json::array({SubControl("textBox", "Framework.TextBox", boxSkin, {}, {}, Layout(box),
                                FontOf(number.value("font", std::string("base")))),
                     SubControl("buttonUp", "Framework.Button", up, {}, {}, Layout(stepper(2, 1)), {}),
                     SubControl("buttonDown", "Framework.Button", down, {}, {},
                                Layout(stepper(2 + kStepperHeight, 2)), {})});
    m_numberSkin = m_factory.ControlSkin("Framework.NumericUpDown", m_stem + "NumericUpDown",
                                         m_kinds.Plain("panel"), children);
    return *m_numberSkin;
}

// Position, order and visibility belong to the record; the parts inside come from the shared skin.
// The record carries no texts and no font, since the font is set on the inner text box.
Json SkinTree::NumberRecord(const std::string& name, const Rect& rect, int tabStop, int lOrder,
                            bool visible) {
    LayoutSpec layout = At(rect.x, rect.y, rect.w, rect.h);
    layout.tabStop = tabStop;
    layout.lOrder = lOrder;
    layout.visible = visible;
    return SubControl(name, "Framework.NumericUpDown", NumberSkin(), {}, {}, Layout(layout), {});
}

Json SkinTree::TextBoxRecord(const std::string& name, const Rect& rect, int tabStop) {
    const Json& box = m_data.GetLook("textbox", "looks/textbox");
    const std::string skin =
        m_factory.ControlSkin("Framework.TextBox", "CO1.TextBox", m_kinds.TextBox("textbox"), Json::array());
    LayoutSpec layout = At(rect.x, rect.y, rect.w, rect.h);
    layout.tabStop = tabStop;
    return SubControl(name, "Framework.TextBox", skin, {}, {}, Layout(layout),
                      FontOf(box.value("font", std::string("base"))));
}

// The kind chooses the look and the stem of the skin's name; a kind without a stem of its own
// falls back to "CO1.Button". The layout holds position and order alone, so Record replaces it
// with its fuller one.
Json SkinTree::ButtonRecord(const std::string& name, const std::string& kind, const Rect& rect,
                            const std::string& text, const Json& createParams, int tabStop, int lOrder,
                            const std::string& tooltip) {
    const Json& look = m_data.GetLook(kind, "looks/" + kind);
    const std::string stem = kind == "onoff"     ? "CO1.Button.OnOff"
                             : kind == "tab"     ? "CO1.Button.Tab"
                             : kind == "segment" ? "CO1.Button.Segment"
                             : kind == "primary" ? "CO1.Button.Primary"
                                                 : "CO1.Button";
    const std::string skin =
        m_factory.ControlSkin("Framework.Button", stem, m_kinds.Button(kind), Json::array());
    // Empty texts are left out, so a button with neither label nor tooltip has no string table at
    // all.
    std::vector<std::pair<std::string, std::string>> entries;
    if (!text.empty())
        entries.push_back({"LABEL", text});
    if (!tooltip.empty())
        entries.push_back({"TOOLTIP", tooltip});
    LayoutSpec layout = At(rect.x, rect.y, rect.w, rect.h);
    layout.tabStop = tabStop;
    layout.lOrder = lOrder;
    return SubControl(name, "Framework.Button", skin, createParams, Strings(entries), Layout(layout),
                      FontOf(look.value("font", std::string("bold"))));
}

// The order is caption, working control, then the children given in the data. ChildRecords numbers
// the last group on from the first two, so a child can't take the working control's tab stop of 0.
Json SkinTree::EditorChildren(const Control& editor) {
    Json children = Json::array();
    int order = 0;
    if (editor.label) {
        const EditorPart& label = *editor.label;
        std::vector<std::pair<std::string, std::string>> texts = {
            {"LABEL", label.codeText ? "MIDI CHANNEL" : label.text}};
        // The two pad colour editors replace the caption from the data with a fixed set of texts.
        if (editor.name == "padOnColor" || editor.name == "padOffColor")
            texts = PadColourLabelTexts();
        children.push_back(
            LabelRecord(label.name, label.role, label.rect, Strings(texts), 0, 0, false, true, order++));
    }
    // The names given here differ by kind: a combo is "comboBox", while a number field or switch
    // is "parameterControl". A kind outside these three stops the run instead of leaving an editor
    // without its control.
    if (editor.working) {
        const EditorPart& working = *editor.working;
        if (working.kind == "combo")
            children.push_back(
                ComboRecord("comboBox", working.rect, working.items, working.tooltip, 0, order++));
        else if (working.kind == "number")
            children.push_back(NumberRecord("parameterControl", working.rect, 0, order++));
        else if (working.kind == "onoff")
            children.push_back(ButtonRecord("parameterControl", "onoff", working.rect, working.text,
                                            CreateParams({"AUTO_VALUE_SET"}), 0, order++));
        else
            throw DesignError("skin-layout.json, entry \"" + editor.id + "\": no working control of kind \"" +
                              working.kind + "\"");
    }
    return ChildRecords(editor, children);
}

// Builds the fixed parts of a step grid: scroll bars, header and one row template with one cell
// template. Note and drum grids share the geometry and differ in class names, part names and the
// look of the row label.
Json SkinTree::PatternChildren(const Control& view) {
    const Json& grid = view.grid;
    if (!grid.is_object())
        throw DesignError("skin-layout.json, entry \"" + view.id + "\": a step grid without \"grid\"");
    const bool keys = grid.value("rowText", std::string()) == "key";
    const int headHeight = grid.value("headH", 24);
    const int labelWidth = grid.value("labelW", 120);
    const int pitch = grid.value("pitch", 25);
    const int rowHeight = grid.value("rowH", 25);
    // The header and the rows must use the same width, or the step numbers would not stand over
    // their cells. With the defaults it is 120 + 25 * 64 = 1720 px.
    const int width = labelWidth + pitch * grid.value("steps", 64);
    const int bar = grid.value("bar", kViewBar);
    Json children = ScrollParts(bar);

    // The header, docked at the top: the column caption and the step-number template.
    const TextRole& head = m_data.GetRole("gridHead", view.id);
    const Json captionLooks =
        m_kinds.Label("gridHead", head.align, head.valign, head.padLeft, head.padRight, 0, 0,
                      m_data.LookColour(m_data.GetLook("patternview", view.id), "headFill", view.id));
    const std::string captionSkin = m_factory.ControlSkin("Framework.Label", "Text.BlackBackground.WhiteText",
                                                          captionLooks, Json::array());
    LayoutSpec caption = At(0, 0, labelWidth, headHeight);
    // The step number starts at labelWidth and is one pitch wide, exactly like the cell template
    // in the rows below. Change one and the other has to follow.
    LayoutSpec stepName = At(labelWidth, 0, pitch, headHeight);
    stepName.lOrder = 1;
    const TextRole& step = m_data.GetRole("stepNum", view.id);
    const std::string stepSkin = m_factory.ControlSkin(
        "Framework.Label", "CO1.Label.stepNum",
        m_kinds.Label("stepNum", step.align, step.valign, step.padLeft, step.padRight, 0, 0), Json::array());
    Json headerChildren =
        Json::array({SubControl(keys ? "labelNote" : "labelPad", "Framework.Label", captionSkin, {},
                                Strings({{"LABEL", grid.value("headText", std::string())}}), Layout(caption),
                                FontOf(head.font)),
                     SubControl("labelStepName", "Framework.Label", stepSkin, {}, {}, Layout(stepName),
                                FontOf(step.font))});
    const std::string headerClass = keys ? "KeySequenceHeader" : "DrumSequenceHeader";
    const std::string headerSkin =
        m_factory.ControlSkin(headerClass, "CO1." + headerClass, m_kinds.GridHeader(grid), headerChildren);
    // As wide as the whole grid, not as the visible part. The layout orders 3 here and 4 for the
    // row continue from the three scroll parts, which come first in the array.
    LayoutSpec header = At(0, 0, width, headHeight);
    header.y.docked = true;
    header.tabStop = -4;
    header.lOrder = 3;
    children.push_back(SubControl(keys ? "keySequenceHeader" : "drumSequenceHeader", headerClass, headerSkin,
                                  {}, {}, Layout(header), {}));

    // The row template: its label and the cell template. Its height is its
    // own ("self"), so the code's relative row size never counts.
    const TextRole& rowRole = m_data.GetRole("rowLabel", view.id);
    const Json rowLabelLooks = keys ? m_kinds.NoteNameLabel()
                                    : m_kinds.Label("rowLabel", rowRole.align, rowRole.valign,
                                                    rowRole.padLeft, rowRole.padRight, 0, 0);
    const std::string rowLabelSkin = m_factory.ControlSkin(
        "Framework.Label", keys ? "NoteNameLabel" : "CO1.Label.rowLabel", rowLabelLooks, Json::array());
    const std::string cellSkin =
        m_factory.ControlSkin("Framework.Button", "Button.StepSequenceButton", m_kinds.Cell(), Json::array());
    LayoutSpec rowLabel = At(0, 0, labelWidth, rowHeight);
    LayoutSpec cell = At(labelWidth, 0, pitch, rowHeight);
    cell.tabStop = 0;
    cell.lOrder = 1;
    // A drum row carries a sample caption in its template; a note row gets no text here.
    Json rowChildren =
        Json::array({SubControl("labelName", "Framework.Label", rowLabelSkin, {},
                                keys ? Json::array() : Strings({{"LABEL", "PAD 1"}}), Layout(rowLabel),
                                FontOf(rowRole.font)),
                     SubControl("stepTemplate", "Framework.Button", cellSkin, {}, {}, Layout(cell), {})});
    const std::string rowClass = keys ? "keySequenceNote" : "DrumSequenceNote";
    const std::string rowSkin =
        m_factory.ControlSkin(rowClass, "CO1." + rowClass, m_kinds.GridRow(grid), rowChildren);
    // Begins directly under the header, at y 24 with the defaults. Its tab stop of 0 makes it
    // count as focusable when ChildRecords numbers the view's own children.
    LayoutSpec row = At(0, headHeight, width, rowHeight);
    row.tabStop = 0;
    row.lOrder = 4;
    children.push_back(SubControl("noteTemplate", rowClass, rowSkin, {}, {}, Layout(row), {}));
    return children;
}

// One skin for both uses, the menus of a menu bar and the context menu. It is built from the
// inside: the key label and the check box go into the row, and the row into the pop-up as its
// template.
std::string SkinTree::PopupMenuSkin() {
    if (m_popupMenuSkin)
        return *m_popupMenuSkin;
    const Json& menu = m_data.GetLook("popupmenu", "looks/popupmenu");
    const int padding = menu.value("padding", 4);
    const int hotWidth = menu.value("hotW", 80);
    // Rows: as wide as the pop-up inside its padding, 8 high and growing to their text.
    LayoutSpec row = At(padding, padding, 0, menu.value("sepH", 8));
    row.x.sizeReference = "parent";
    row.x.sizeRelOffset = 1.0;
    // The extent runs to the parent's end less the padding. With a pop-up 220 wide and a padding
    // of 4, rows reach from 4 to 216.
    row.x.sizeAbsOffset = -padding;
    row.tabStop = -1;
    LayoutSpec hotKey = At(0, 0, hotWidth, 0);
    // Right-aligned in the row, 8 px from its end. In a row of 212 px the key column of 80 then
    // covers 124 to 204.
    hotKey.x.anchor = 1.0;
    hotKey.x.relOffset = 1.0;
    hotKey.x.absOffset = -8;
    hotKey.y.sizeReference = "parent";
    hotKey.y.sizeRelOffset = 1.0;
    LayoutSpec check = At(kCheckLeft, kCheckTop, kCheckSize, kCheckSize);
    check.lOrder = 1;
    const std::string hotSkin =
        m_factory.ControlSkin("Framework.Label", m_stem + "Label.hotKey",
                              m_kinds.Label("inline", 'r', 'm', 0, 0, 0, 0), Json::array());
    const std::string checkSkin =
        m_factory.ControlSkin("Framework.Button", m_stem + "MenuCheck", m_kinds.MenuCheck(), Json::array());
    const std::string rowSkin = m_factory.ControlSkin(
        "Framework.MenuItem", m_stem + "MenuItem", m_kinds.MenuItem(),
        Json::array(
            {SubControl("hotKeyLabel", "Framework.Label", hotSkin, {}, {}, Layout(hotKey), FontOf("small")),
             SubControl("checkBox", "Framework.Button", checkSkin, CreateParams({"AUTO_VALUE_SET"}), {},
                        Layout(check), {})}));
    // The main set of skins, with the stem "CO1.", uses the fixed name "CE.MainMenu"; other stems
    // get a name of their own, so the two can't be mixed up.
    m_popupMenuSkin = m_factory.ControlSkin(
        "Framework.PopupMenu", m_stem == "CO1." ? std::string("CE.MainMenu") : m_stem + "PopupMenu",
        m_kinds.Plain("popupmenu"),
        Json::array(
            {SubControl("templateItem", "Framework.MenuItem", rowSkin, CreateParams({"NOT_FOCUSABLE"}), {},
                        Layout(row), FontOf(menu.value("font", std::string("base")), nullptr, "expand"))}));
    return *m_popupMenuSkin;
}

Json SkinTree::MenuBar(const Control& bar) {
    // The bar's entries are made from one template: the first entry of the data.
    const Control* first = nullptr;
    // The loop keeps the first entry and passes over later ones and children of other kinds.
    // Position and size of the template therefore come from the entry that stands first in the
    // data.
    for (const std::unique_ptr<Control>& child : bar.children)
        if (child->kind == "menuentry" && !first)
            first = child.get();
    if (!first)
        throw DesignError("skin-layout.json, entry \"" + bar.id + "\": a menu bar without entries");
    return MenuBarEntries(first->name, first->rect);
}

// Makes the entry template with its pop-up inside, from a name and a rectangle alone, so it needs
// no Control from the data.
Json SkinTree::MenuBarEntries(const std::string& entryName, const Rect& entryRect) {
    const Json& menu = m_data.GetLook("popupmenu", "looks/popupmenu");
    const Json& entry = m_data.GetLook("menuentry", "looks/menuentry");
    LayoutSpec popup = At(0, 0, menu.value("minW", 220), kPopupInitialHeight);
    // Hangs the pop-up from the entry's lower edge. As that lies outside the entry, clipping has
    // to be off for it to be seen.
    popup.y.relOffset = 1.0;
    popup.clip = false;
    popup.visible = false;
    const std::string entrySkin =
        m_factory.ControlSkin("Framework.ComboMenu", m_stem + "MenuEntry", m_kinds.MenuEntry(),
                              Json::array({SubControl("popupMenu", "Framework.PopupMenu", PopupMenuSkin(), {},
                                                      {}, Layout(popup), {})}));
    LayoutSpec layout = At(entryRect.x, entryRect.y, entryRect.w, entryRect.h);
    layout.tabStop = -1;
    return Json::array({SubControl(entryName, "Framework.ComboMenu", entrySkin, {}, {}, Layout(layout),
                                   FontOf(entry.value("font", std::string("base")), "expand"))});
}

// Builds the pop-up of the colour selector: a caption and one button for each colour, all with the
// same skin. The squares are told apart by their names, color1 to color33.
Json SkinTree::Palette() {
    const std::string swatchSkin =
        m_factory.ControlSkin("Framework.Button", "CO1.Swatch", m_kinds.Swatch(), Json::array());
    Json children = Json::array();
    children.push_back(
        LabelRecord("label", "field", Rect{8, 6, kPaletteWidth - 16, 16}, Strings({{"LABEL", "PAD COLOR"}})));
    // Names count from 1, while columns, rows and tab stops count from 0. Square 10 is in column 1
    // and row 1, at x = 8 + 37 = 45 and y = 28 + 37 = 65.
    for (int k = 1; k <= kPaletteColours; ++k) {
        const int column = (k - 1) % 8;
        const int row = (k - 1) / 8;
        LayoutSpec layout =
            At(kSquareLeft + kSquarePitch * column, kSquareTop + kSquarePitch * row, kSquare, kSquare);
        layout.tabStop = k - 1;
        layout.lOrder = k;
        children.push_back(SubControl("color" + std::to_string(k), "Framework.Button", swatchSkin, {}, {},
                                      Layout(layout), {}));
    }
    const std::string skin = m_factory.ControlSkin("ColorSelectorComboView.View", "CO1.Palette",
                                                   m_kinds.Plain("palette"), children);
    LayoutSpec layout = At(0, kPaletteTop, kPaletteWidth, kPaletteHeight);
    // The palette lies above its parent, at a negative y, and would be cut off there if it were
    // clipped.
    layout.clip = false;
    layout.visible = false;
    layout.tabStop = -1;
    return SubControl("view", "ColorSelectorComboView.View", skin, {}, {}, Layout(layout), {});
}

std::optional<TextList> SkinTree::CodeTexts(const Control& control) {
    return FindCodeTexts(control);
}

// Makes the record of one control with everything below it. Class, layout and texts are settled
// first for all kinds; simple kinds then return early, and what remains is treated as a container
// with a look and children.
Json SkinTree::Record(const Control& control, int tabStop, int lOrder) {
    const std::string className = ClassOf(control);
    const Rect& r = control.rect;
    LayoutSpec layout = At(r.x, r.y, r.w, r.h);
    layout.tabStop = tabStop;
    layout.lOrder = lOrder;
    layout.zOrder = control.z;
    layout.visible = control.visible;
    // Used just when both values are given; otherwise the anchors keep their defaults.
    if (control.anchor.size() == 2) {
        layout.x.anchor = control.anchor[0];
        layout.y.anchor = control.anchor[1];
    }

    // One source supplies the label: texts fixed by the program come before a window's title, and
    // that before the text in the data. A placeholder text is not written out.
    std::vector<std::pair<std::string, std::string>> texts;
    if (const auto code = CodeTexts(control))
        texts = *code;
    else if (control.kind == "window" && !control.title.empty())
        texts.push_back({"LABEL", control.title});
    else if (control.hasText && !control.placeholder && !control.text.empty())
        texts.push_back({"LABEL", control.text});
    // Added whatever the source of the label was, so a control without a label can still have a
    // tooltip.
    if (const std::string tooltip = ToolTipOf(control); !tooltip.empty())
        texts.push_back({"TOOLTIP", tooltip});
    // Items are written for labels alone, after their other texts. A label with the items "A" and
    // "B" gets ITEM.00 and ITEM.01.
    const Json strings =
        !control.items.empty() && control.kind == "label" ? Items(control.items, texts) : Strings(texts);

    const std::string& kind = control.kind;
    if (kind == "button" || kind == "primary" || kind == "tab" || kind == "segment") {
        // Tabs are made as radio buttons, so that one of them is chosen at a time; the other
        // button kinds get no parameters.
        const Json params = kind == "tab" ? CreateParams({"AUTO_VALUE_SET", "IS_RADIO"}) : Json::array();
        Json record =
            ButtonRecord(control.name, kind, r, control.text, params, tabStop, lOrder, ToolTipOf(control));
        // The layout made by ButtonRecord lacks the anchor, the z order and the visibility from
        // the data, so the complete one takes its place.
        record["layout"] = Layout(layout);
        return record;
    }
    if (kind == "number") {
        Json record = NumberRecord(control.name, r, tabStop, lOrder, control.visible);
        return record;
    }
    if (kind == "textbox")
        return TextBoxRecord(control.name, r, tabStop);
    if (kind == "label" || kind == "badge") {
        // A label without a role is drawn as a "value".
        std::string role = control.role.empty() ? "value" : control.role;
        Json looks;
        std::string stem;
        std::string font;
        // A badge takes its look and font from the "badge" entry and ignores the role. With and
        // without the dot are two looks, so they have two names.
        if (kind == "badge") {
            looks = m_kinds.Badge(!control.nodot);
            stem = control.nodot ? "CO1.Badge" : "CO1.Badge.Dot";
            font = m_data.GetLook("badge", control.id).value("font", std::string("smallBold"));
        } else {
            const TextRole& textRole = m_data.GetRole(role, control.id);
            // The control's own alignment wins over that of its role; 0 stands for "not given".
            looks = m_kinds.Label(role, control.align ? control.align : textRole.align,
                                  control.valign ? control.valign : textRole.valign, textRole.padLeft,
                                  textRole.padRight, 0, 0);
            stem = "CO1.Label." + role;
            font = textRole.font;
        }
        const std::string skin = m_factory.ControlSkin("Framework.Label", stem, looks, Json::array());
        return SubControl(control.name, className, skin, {}, strings, Layout(layout),
                          FontOf(font, control.wrap ? "wrap" : nullptr));
    }
    if (kind == "image") {
        // The file is chosen by the control's width: the image "logo" at 64 px wide asks for
        // logo_64.png. The width in the data must therefore be one that DrawSkinImages draws, for
        // the logo 32, 64 or 128.
        const std::string file = control.image + "_" + std::to_string(r.w) + ".png";
        const std::string skin =
            m_factory.ControlSkin("Framework.Label", "CO1.Image." + control.image + std::to_string(r.w),
                                  m_kinds.Image(file, r.w, r.h), Json::array());
        return SubControl(control.name, className, skin, {}, strings, Layout(layout), {});
    }
    if (kind == "colorselector") {
        // Kept by class, since the skin is registered for one class and holds the whole palette. A
        // second selector of the same class uses it again without building the 33 squares anew.
        std::string& skin = m_colourSelectorSkins[className];
        if (skin.empty())
            skin = m_factory.ControlSkin(className, "ColorSelectorComboView:parameterControl",
                                         m_kinds.ColorSelector(), Json::array({Palette()}));
        return SubControl(control.name, className, skin, {}, strings, Layout(layout), {});
    }

    // Containers, views and decorations: their own look and their children.
    Json looks;
    Json children = Json::array();
    std::string stem = "CO1." + control.name;
    if (kind == "editor") {
        looks = m_kinds.Plain("panel");
        children = EditorChildren(control);
    } else if (kind == "patternview") {
        // The fixed parts of the grid come first, and ChildRecords then numbers the children from
        // the data after them.
        looks = m_kinds.Plain("patternview");
        children = ChildRecords(control, PatternChildren(control));
    } else if (kind == "graph") {
        looks = m_kinds.Graph(control.gridX, control.gridY);
        // Anchored at their centres, so a point's dot sits on the corner of
        // the curve it marks (the graph places the anchor there).
        LayoutSpec point = At(0, 0, 10, 10);
        // With the centre as the anchor, the 10 x 10 label reaches 5 px to each side of the point
        // it is placed on.
        point.x.anchor = 0.5;
        point.y.anchor = 0.5;
        const std::string pointSkin =
            m_factory.ControlSkin("Framework.Label", "CO1.GraphPoint",
                                  m_kinds.Label("value", 'c', 'm', 0, 0, 0, 0, "None"), Json::array());
        point.visible = true;
        children = Json::array(
            {SubControl("pointTemplate", "Framework.Label", pointSkin, {}, {}, Layout(point), {})});
    } else if (kind == "menubar") {
        looks = m_kinds.Plain("menubar");
        children = MenuBar(control);
    } else {
        // A window may name its own look; for the other containers, and for a window that names
        // none, the kind is the name of the look.
        looks = m_kinds.Plain(kind == "window" && !control.look.empty() ? control.look : kind);
        // Just the device view scrolls. Its bars come first, so the children begin at layout order
        // 3, but still at tab stop 0, as the three parts have negative stops.
        if (className == "PresetEditor.MainControl.DeviceView")
            children = ScrollParts(kViewBar);
        children = ChildRecords(control, children);
    }
    if (kind == "window") {
        // A window centred on its owner, at its size, which is also its
        // largest; the main window may shrink to its minimum.
        for (Axis* axis : {&layout.x, &layout.y}) {
            // Replaces the position and anchor from the data: half of the window is placed on half
            // of its reference, without an offset.
            axis->anchor = 0.5;
            axis->relOffset = 0.5;
            axis->absOffset = 0;
        }
        layout.x.maxAbsOffset = r.w;
        layout.y.maxAbsOffset = r.h;
        // The main window can shrink to 400 x 60. For the others the minimum equals the maximum,
        // which fixes their size: a dialog of 300 x 200 stays at 300 x 200.
        const bool main = className == "PresetEditor.MainControl";
        layout.x.minAbsOffset = main ? 400 : r.w;
        layout.y.minAbsOffset = main ? 60 : r.h;
        // A window takes part in the focus (its tab stop stays): one that
        // refused it would make every control inside it refuse it too, and
        // with no control focused no key reaches the window (no typing, no
        // Escape, no shortcut).
        stem = "CO1." + control.name;
    }
    // The children must be finished by now, because their records are part of what is registered
    // under this skin.
    const std::string skin = m_factory.ControlSkin(className, stem, looks, children);
    return SubControl(control.name, className, skin, {}, strings, Layout(layout), {});
}

// Entry point for the whole tree: the shared context menu and tooltip first, then the windows,
// each with everything inside it.
Json SkinTree::TopLevelControls() {
    const Json& tooltip = m_data.GetLook("tooltip", "looks/tooltip");
    const std::string tooltipSkin =
        m_factory.ControlSkin("Framework.ToolTip", "CO1.ToolTip", m_kinds.Plain("tooltip"), Json::array());
    LayoutSpec popup =
        At(0, 0, m_data.GetLook("popupmenu", "looks/popupmenu").value("minW", 220), kPopupInitialHeight);
    // A starting size; the "expand" overflow in the font lets the tooltip widen to its text.
    LayoutSpec tip = At(0, 0, 120, 20);
    Json controls = Json::array(
        {SubControl("contextMenu", "Framework.PopupMenu", PopupMenuSkin(), {}, {}, Layout(popup), {}),
         SubControl("toolTip", "Framework.ToolTip", tooltipSkin, {}, {}, Layout(tip),
                    FontOf(tooltip.value("font", std::string("small")), "expand"))});
    // The windows of the data in the order the program lists them.
    for (const char* name : {"dialogAbout", "mainControl", "dialogEditKeyCurve"}) {
        const auto found =
            std::find_if(m_data.GetRoots().begin(), m_data.GetRoots().end(),
                         [&](const std::unique_ptr<Control>& root) { return root->name == name; });
        // Each of the three windows has to exist in the data. A renamed or deleted one stops the
        // run here, before a document without it can be written.
        if (found == m_data.GetRoots().end())
            throw DesignError(std::string("skin-layout.json: no window \"") + name + "\"");
        // Windows are roots and have no siblings to be numbered against, so each starts at tab
        // stop 0 and layout order 0.
        controls.push_back(Record(**found, 0, 0));
    }
    return controls;
}

} // namespace SkinGen
