/*
 * Turns entries of the design data into lists of look names, where a name's position in the list
 * is the control state it serves. Most methods describe each state as a Face of colour names and
 * let MakeFace draw it into a LookSpec; the rest fill a LookSpec directly. Either way the factory
 * writes the look once and the list may repeat its name for states that look alike. Fourteen-entry
 * lists hold normal, hover, pressed, the three focused forms and disabled, first for off and then
 * for on. m_prefix and m_square let the same kinds be made under other names and without rounded
 * corners.
 */
#include "LookKinds.h"

namespace SkinGen {

namespace {

// Glyph cells of the glyph atlas.
enum Glyph : int {
    // The value is the cell's place in the glyph strip, which GlyphPart multiplies by the 12-px
    // cell width, so these numbers must follow the order of the drawn glyphs.
    kChevronDown = 0,
    kSmallChevronUp = 1,
    kSmallChevronDown = 2,
    kChevronLeft = 3,
    kChevronRight = 4,
    kCheck = 5,
    kDot = 6,
};

// Look counts of the kinds whose lists are not the buttons' fourteen.
constexpr int kComboLooks = 7;
constexpr int kMenuEntryLooks = 4;

// The number is usually the first state that uses the look, so a stem can have gaps: text boxes
// have .0, .1, .3, .6, .9 and .10.
std::string Indexed(const std::string& stem, int index) {
    return stem + "." + std::to_string(index);
}

// Copies of looks 0-6 in 7-13, for controls that never go on.
std::vector<std::string> Twice(const std::vector<std::string>& seven) {
    // The second half is inserted from the argument and not from out itself, whose iterators could
    // become invalid as it grows.
    std::vector<std::string> out = seven;
    out.insert(out.end(), seven.begin(), seven.end());
    return out;
}

} // namespace

int LookKinds::RadiusOf(const Json& look) const {
    // A missing radius means square corners. Any other value has to be the atlas's 4, or AddBox
    // and AddFrame throw.
    return m_square ? 0 : look.value("radius", 0);
}

Json LookKinds::List(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const std::string& name : names)
        list.push_back(name);
    return list;
}

LookSpec LookKinds::TextOf(const Json& look, const std::string& usedBy, int padTop, int padBottom) const {
    // The spec serves only as a carrier for hasText and text; its name and parts stay unset.
    // Without a text colour in the entry hasText stays false, and MakeFace then leaves the look
    // without text.
    LookSpec spec;
    const std::string colour = m_data.LookColour(look, "text", usedBy);
    if (colour.empty())
        return spec;
    const std::string align = look.value("align", std::string("l"));
    int padLeft = 0;
    int padRight = 0;
    // A pad that is missing or is not a pair counts as 0 on both sides.
    if (const auto pad = look.find("pad"); pad != look.end() && pad->is_array() && pad->size() == 2) {
        padLeft = (*pad)[0].get<int>();
        padRight = (*pad)[1].get<int>();
    }
    // Only the first letter of the alignment counts, and an empty one means left. Text from here
    // is centred vertically.
    LookFactory::SetText(spec, colour, align.empty() ? 'l' : align[0], 'm', padLeft, padRight, padTop,
                         padBottom);
    return spec;
}

std::string LookKinds::MakeFace(const std::string& name, const Face& face, int radius, bool clickable,
                                const LookSpec& textFrom, int glyph, int glyphRight, char barEdge,
                                int barInset, int barThickness) {
    LookSpec look;
    look.name = name;
    // An unclickable face gets the "None" client colour, a clickable one "Hit"; the visible fill
    // is a separate part on top.
    look.clientColour = clickable ? "Hit" : "None";
    // A face can ask for a square fill although its frame is rounded; the radius then applies to
    // the border and ring alone.
    if (!face.fill.empty())
        m_factory.AddBox(look, face.fill, face.roundFill ? radius : 0);
    if (!face.border.empty())
        m_factory.AddFrame(look, face.border, radius, 1, Layer::Border);
    // A focus ring would cover a bar along the edge (the selected tab's
    // accent): the bar then stands inside the ring.
    constexpr int kRingWidth = 2;
    if (!face.bar.empty())
        m_factory.AddLine(look, face.bar, barEdge, barThickness, barInset, Layer::Ring,
                          face.ring.empty() ? 0 : kRingWidth);
    if (!face.ring.empty())
        m_factory.AddFrame(look, face.ring, radius, kRingWidth, Layer::Ring);
    if (face.veil)
        m_factory.AddFill(look, m_factory.ColourPart("HoverVeil", Layer::Overlay), 0, 0, 0, 0);
    // Both a cell number and a glyph colour are needed. A caller can thus pass one glyph for a
    // whole row of faces and leave the colour empty where it must not show.
    if (glyph >= 0 && !face.glyphColour.empty())
        m_factory.AddGlyph(look, glyph, face.glyphColour, glyphRight);
    // Placement comes from textFrom and the face may only replace the colour. A text colour in the
    // face has no effect when textFrom has no text.
    if (textFrom.hasText) {
        look.hasText = true;
        look.text = textFrom.text;
        if (!face.text.empty())
            look.text.colour = face.text;
    }
    return m_factory.Write(look);
}

// Builds the fourteen looks of a button kind. Positions 0 to 6 are the off states; 7 to 13 are the
// on states when the data has a "kind:on" entry, and otherwise the off names again.
Json LookKinds::Button(const std::string& kind) {
    const Json& base = m_data.GetLook(kind, "looks/" + kind);
    const int r = RadiusOf(base);
    const LookSpec text = TextOf(base, "looks/" + kind);
    // A kind that is not listed gets the stem "Button". Two such kinds would ask for the same look
    // names, of which Write keeps the first.
    const std::string stem = m_prefix + std::string(kind == "onoff"     ? "OnOff"
                                                    : kind == "tab"     ? "Tab"
                                                    : kind == "segment" ? "Segment"
                                                    : kind == "primary" ? "Primary"
                                                                        : "Button");
    const std::string fill = m_data.LookColour(base, "fill", kind);
    const std::string border = m_data.LookColour(base, "border", kind);
    const std::string textColour = m_data.LookColour(base, "text", kind);
    // The on state of switches, tabs and segments comes from the data's "kind:on".
    const Json* onLook = m_data.FindLook(kind + ":on");
    Face on;
    int barInset = 0;
    int barHeight = 2;
    if (onLook) {
        on.fill = m_data.LookColour(*onLook, "fill", kind + ":on");
        // The on state inherits the border only when its entry does not mention one, whereas the
        // fill is also inherited when the entry's own fill comes out empty.
        on.border = onLook->contains("border") ? m_data.LookColour(*onLook, "border", kind + ":on") : border;
        on.text = m_data.LookColour(*onLook, "text", kind + ":on");
        on.bar = m_data.LookColour(*onLook, "bar", kind + ":on");
        barInset = onLook->value("barInset", 0);
        barHeight = onLook->value("barH", 2);
        if (on.fill.empty())
            on.fill = fill;
    }
    const bool accentFill = kind == "primary";
    const std::string ringColour = accentFill ? "OnAccent" : "Focus";
    // Face values go by position: fill, border, ring, text, glyph colour. An empty string leaves
    // that element out, or for the text keeps the colour of the base entry.
    Face normal{fill, border, "", textColour};
    Face hover = normal;
    Face pressed = normal;
    // A kind without a border does not gain one when it is disabled.
    Face disabled{"DisabledFill", border.empty() ? "" : "BorderDisabled", "", "TextDisabled"};
    if (accentFill) {
        hover.fill = "AccentHover";
        // Only the primary button stays on accent colours while hovered and pressed; a tab has no
        // border in these states and no fill when disabled, and the others go to the raised
        // colours.
        pressed.fill = "AccentPressed";
    } else if (kind == "tab") {
        hover = {"RaisedHover", "", "", "Text"};
        pressed = {"RaisedPressed", "", "", "Text"};
        disabled = {"", "", "", "TextDisabled"};
    } else {
        hover.fill = "RaisedHover";
        pressed.fill = "RaisedPressed";
        if (kind == "button")
            hover.border = "BorderHover";
        if (kind == "segment")
            hover.text = pressed.text = "Text";
    }
    // The ring lies along the same edge as the border and replaces it, except on the three accent
    // fills, which keep their border under the ring.
    const auto focused = [&](Face face, const std::string& ring) {
        face.ring = ring;
        if (face.fill != "Accent" && face.fill != "AccentHover" && face.fill != "AccentPressed")
            face.border.clear();
        return face;
    };
    std::vector<std::string> names;
    const auto add = [&](const Face& face) {
        // The look's number is taken from the length of the list, so it equals the state's
        // position as long as the faces are added in state order.
        const int index = static_cast<int>(names.size());
        names.push_back(
            MakeFace(Indexed(stem, index), face, r, true, text, -1, -1, 'b', barInset, barHeight));
    };
    // Order matters here: 0 to 2 are normal, hover and pressed, 3 to 5 the same with a focus ring,
    // 6 disabled.
    for (const Face& face : {normal, hover, pressed, focused(normal, ringColour), focused(hover, ringColour),
                             focused(pressed, ringColour), disabled})
        add(face);
    if (!onLook) {
        names = Twice(names);
        return List(names);
    }
    // On: switches turn accent (with a dark ring when focused); tabs and
    // segments keep their fill and show the accent bar.
    Face onHover = on;
    Face onPressed = on;
    // The test is on the colour's name, not on its value: an on fill called anything else is
    // treated as a raised surface and takes the raised hover and pressed colours.
    if (on.fill == "Accent") {
        onHover.fill = "AccentHover";
        onPressed.fill = "AccentPressed";
    } else {
        onHover.fill = "RaisedHover";
        onPressed.fill = "RaisedPressed";
    }
    const std::string onRing = on.fill == "Accent" ? "OnAccent" : "Focus";
    // Starting from the on face keeps its bar, so a disabled tab or segment that is on can still
    // be told from one that is off.
    Face onDisabled = on;
    onDisabled.fill = "DisabledFill";
    onDisabled.text = "TextDisabled";
    onDisabled.border.clear();
    for (const Face& face : {on, onHover, onPressed, focused(on, onRing), focused(onHover, onRing),
                             focused(onPressed, onRing), onDisabled})
        add(face);
    return List(names);
}

Json LookKinds::Combo() {
    const Json& base = m_data.GetLook("combo", "looks/combo");
    const int r = RadiusOf(base);
    const LookSpec text = TextOf(base, "looks/combo");
    const std::string chevron = m_data.LookColour(base, "chevron", "combo");
    // The open state is optional in the data; without the entry its fill is "RaisedPressed" and
    // its chevron "Accent".
    const Json* open = m_data.FindLook("combo:open");
    const std::string openFill = open ? m_data.LookColour(*open, "fill", "combo:open") : "RaisedPressed";
    const std::string openChevron = open ? m_data.LookColour(*open, "chevron", "combo:open") : "Accent";
    const std::string fill = m_data.LookColour(base, "fill", "combo");
    const std::string border = m_data.LookColour(base, "border", "combo");
    // The seven states are closed, closed focused, hover, hover focused, open, open hover and
    // disabled, the same order as the look names in ColorSelector. Where there is a focus ring the
    // border is left empty, and the chevron takes the last colour of each face.
    const Face faces[kComboLooks] = {
        {fill, border, "", "", chevron},
        {fill, "", "Focus", "", chevron},
        {"RaisedHover", "BorderHover", "", "", "Text"},
        {"RaisedHover", "", "Focus", "", "Text"},
        {openFill, "", "Focus", "", openChevron},
        {"RaisedHover", "", "Focus", "", openChevron},
        {"DisabledFill", "BorderDisabled", "", "TextDisabled", "TextDisabled"},
    };
    std::vector<std::string> names;
    for (int i = 0; i < kComboLooks; ++i)
        names.push_back(MakeFace(Indexed(m_prefix + "Combo", i), faces[i], r, true, text, kChevronDown, 5));
    return List(names);
}

Json LookKinds::ListItem() {
    const Json& list = m_data.GetLook("listbox", "looks/listbox");
    // Rows measure rowH: a 14-px line with the rest shared above and below.
    const int rowHeight = list.value("rowH", 22);
    // The default row of 22 px gives (22 - 14) / 2 = 4 above and below. An odd height rounds down,
    // so 23 also gives 4 and one pixel is left over.
    const int padY = (rowHeight - 14) / 2;
    LookSpec text = TextOf(list, "looks/listbox", padY, padY);
    const std::string sel = m_data.LookColour(list, "sel", "listbox");
    const std::string bar = m_data.LookColour(list, "selBar", "listbox");
    const int barWidth = list.value("selBarW", 3);
    // The index names the look and is not always its position. Calls with the same index must pass
    // the same colours, because Write returns the look already stored under that name and ignores
    // the new spec.
    const auto row = [&](int index, const std::string& fill, const std::string& textColour, bool selected) {
        LookSpec look;
        look.name = Indexed(m_prefix + "ListItem", index);
        look.clientColour = "Hit";
        if (!fill.empty())
            m_factory.AddBox(look, fill, 0);
        if (selected)
            m_factory.AddLine(look, bar, 'l', barWidth, 0, Layer::Ring);
        look.hasText = true;
        look.text = text.text;
        look.text.colour = textColour;
        return m_factory.Write(look);
    };
    const std::string value = text.text.colour;
    // Focus has no look of its own: positions 3 to 5 repeat 0 to 2, and 10 to 12 repeat 7 to 9. A
    // disabled row that is selected (13) looks like one that is not (6), without selection fill or
    // bar.
    std::vector<std::string> names = {row(0, "", value, false),
                                      row(1, "RaisedHover", value, false),
                                      row(2, "RaisedPressed", value, false),
                                      row(0, "", value, false),
                                      row(1, "RaisedHover", value, false),
                                      row(2, "RaisedPressed", value, false),
                                      row(6, "", "TextDisabled", false),
                                      row(7, sel, value, true),
                                      row(8, "SelectionHover", value, true),
                                      row(9, sel, value, true),
                                      row(7, sel, value, true),
                                      row(8, "SelectionHover", value, true),
                                      row(9, sel, value, true),
                                      row(13, "", "TextDisabled", false)};
    return List(names);
}

Json LookKinds::TextBox(const std::string& kind) {
    const Json& base = m_data.GetLook(kind, "looks/" + kind);
    const int r = RadiusOf(base);
    const LookSpec text = TextOf(base, "looks/" + kind);
    // The number box has its own stem because its looks come from another entry; other kinds share
    // "TextBox".
    const std::string stem = kind == "number" ? m_prefix + "NumberBox" : m_prefix + "TextBox";
    const std::string fill = m_data.LookColour(base, "fill", kind);
    const std::string border = m_data.LookColour(base, "border", kind);
    const std::string normal = MakeFace(Indexed(stem, 0), {fill, border}, r, true, text);
    const std::string hover = MakeFace(Indexed(stem, 1), {fill, "BorderHover"}, r, true, text);
    const std::string focused = MakeFace(Indexed(stem, 3), {fill, "", "Focus"}, r, true, text);
    const std::string disabled =
        MakeFace(Indexed(stem, 6), {"DisabledFill", "BorderDisabled", "", "TextDisabled"}, r, true, text);
    // The cue text alone, and the selection highlight (the code clips it to the selection).
    const std::string cue = MakeFace(Indexed(stem, 9), {"", "", "", "TextMuted"}, r, true, text);
    Face selection{"Selection", "", "", "Value"};
    // The highlight covers a stretch of text and not the box, so its fill stays square even where
    // the box is rounded.
    selection.roundFill = false;
    const std::string selected = MakeFace(Indexed(stem, 10), selection, r, true, text);
    // Position 1 is hover, 3 and 4 are focused, 6 is disabled, 9 is the cue text, 10 and 11 are
    // the selection; the remaining positions fall back to the normal look.
    return List({normal, hover, normal, focused, focused, normal, disabled, normal, normal, cue, selected,
                 selected, normal, normal});
}

// Both arrows read the same "stepper" colour from the number entry and differ only in name and
// glyph.
Json LookKinds::Stepper(bool up) {
    const Json& base = m_data.GetLook("number", "looks/number");
    const std::string rest = m_data.LookColour(base, "stepper", "number");
    return GlyphButton(up ? m_prefix + "StepUp" : m_prefix + "StepDown",
                       up ? kSmallChevronUp : kSmallChevronDown, rest, "Accent");
}

// The fourteen looks of a small button that shows only a glyph: the glyph
// in rest at rest, on a hover or pressed fill otherwise.
Json LookKinds::GlyphButton(const std::string& stem, int glyph, const std::string& rest,
                            const std::string& pressedGlyph) {
    // An empty spec has hasText false, so these looks carry no text.
    const LookSpec none;
    Face normal{"", "", "", "", rest};
    Face hover{"RaisedHover", "", "", "", "Text"};
    Face pressed{"RaisedPressed", "", "", "", pressedGlyph};
    Face disabled{"", "", "", "", "TextDisabled"};
    for (Face* face : {&hover, &pressed})
        face->roundFill = false;
    std::vector<std::string> names;
    int index = 0;
    // Faces 0 to 2 are used again for the focused states, so focus is not shown. They are still
    // written under numbers 3 to 5, which gives seven looks; Twice then reuses their names for
    // positions 7 to 13.
    for (const Face& face : {normal, hover, pressed, normal, hover, pressed, disabled})
        names.push_back(MakeFace(Indexed(stem, index++), face, 0, true, none, glyph));
    return List(Twice(names));
}

Json LookKinds::MenuEntry() {
    const Json& base = m_data.GetLook("menuentry", "looks/menuentry");
    const LookSpec text = TextOf(base, "looks/menuentry");
    const Json* open = m_data.FindLook("menuentry:open");
    // At rest an entry has no fill, so the corner radius is read from the open entry, and without
    // that entry the fills are square.
    const int r = open ? RadiusOf(*open) : 0;
    const std::string openFill = open ? m_data.LookColour(*open, "fill", "menuentry:open") : "RaisedHover";
    // The four looks are at rest, hovered, open and disabled. The empty face draws no shapes and
    // shows only its text over the clickable client part.
    std::vector<std::string> names = {
        MakeFace(m_prefix + "MenuEntry.0", {}, r, true, text),
        MakeFace(m_prefix + "MenuEntry.1", {"Raised"}, r, true, text),
        MakeFace(m_prefix + "MenuEntry.2", {openFill}, r, true, text),
        MakeFace(m_prefix + "MenuEntry.3", {"", "", "", "TextDisabled"}, r, true, text)};
    static_assert(kMenuEntryLooks == 4);
    return List(names);
}

Json LookKinds::MenuItem() {
    const Json& menu = m_data.GetLook("popupmenu", "looks/popupmenu");
    const int itemHeight = menu.value("itemH", 24);
    // An item of the default height 24 gets (24 - 14) / 2 = 5 px of padding above and below its
    // line.
    const int padY = (itemHeight - 14) / 2;
    LookSpec text;
    int padLeft = 26;
    int padRight = 96;
    if (const auto pad = menu.find("textPad"); pad != menu.end() && pad->is_array() && pad->size() == 2) {
        padLeft = (*pad)[0].get<int>();
        padRight = (*pad)[1].get<int>();
    }
    LookFactory::SetText(text, m_data.LookColour(menu, "text", "popupmenu"), 'l', 'm', padLeft, padRight,
                         padY, padY);
    const std::string hover = m_data.LookColour(menu, "hover", "popupmenu");
    Face normal{};
    Face hovered{hover};
    Face pressed{"RaisedPressed"};
    for (Face* face : {&hovered, &pressed})
        face->roundFill = false;
    // The submenu faces are the plain ones plus a glyph colour. That colour alone makes MakeFace
    // draw the chevron, which is passed for all six.
    Face sub = normal;
    sub.glyphColour = "TextMuted";
    Face subHover = hovered;
    subHover.glyphColour = "Text";
    Face subPressed = pressed;
    subPressed.glyphColour = "Text";
    // Despite its name this holds look names, "MenuItem.0" to "MenuItem.5", in the order of the
    // enum below.
    std::vector<std::string> faces;
    int index = 0;
    for (const Face& face : {normal, hovered, pressed, sub, subHover, subPressed})
        faces.push_back(
            MakeFace(Indexed(m_prefix + "MenuItem", index++), face, 0, true, text, kChevronRight, 8));
    // The highlight marks the menu's current entry, the one Enter chooses:
    // the pointer makes the entry it rests on current and the arrow keys
    // move it on, so a selected row shows it, hovered or not, and a row
    // under the pointer that the keys moved away from does not. A pressed
    // row is the one a release chooses.
    enum : size_t { kNormal, kHovered, kPressed, kSub, kSubHover, kSubPressed };
    std::vector<std::string> names;
    // Positions and look numbers part ways here. Positions 0 to 5 are unselected rows, where hover
    // looks like normal; 6 is disabled; 7 to 12 are selected rows with the highlight. Position 7
    // therefore holds "MenuItem.1", and 3 to 5 and 10 to 12 are the rows with a submenu.
    for (const size_t face : {kNormal, kNormal, kPressed, kSub, kSub, kSubPressed})
        names.push_back(faces[face]);
    names.push_back(MakeFace(m_prefix + "MenuItem.6", {"", "", "", "TextDisabled"}, 0, true, text));
    for (const size_t face : {kHovered, kHovered, kPressed, kSubHover, kSubHover, kSubPressed})
        names.push_back(faces[face]);
    // The separator: a hairline across the middle.
    LookSpec separator;
    separator.name = m_prefix + "MenuItem.13";
    separator.clientColour = "Hit";
    // The values go by position: left 8, top 0, right -8, bottom 0, then the docked flags for
    // left, top, right and bottom, then the size. Only left and right are docked, so the 1-px
    // height is centred and the line stops 8 px before each side.
    separator.parts.push_back(
        Dock{m_factory.ColourPart("Divider", Layer::Border), 8, 0, -8, 0, true, false, true, false, 0, 1});
    names.push_back(m_factory.Write(separator));
    return List(names);
}

Json LookKinds::MenuCheck() {
    const LookSpec none;
    // The unchecked look has no shapes at all and serves positions 0 to 6, disabled included.
    const std::string empty = MakeFace(m_prefix + "MenuCheck.0", {}, 0, true, none);
    const std::string checked =
        MakeFace(m_prefix + "MenuCheck.7", {"", "", "", "", "Accent"}, 0, true, none, kCheck);
    const std::string checkedHover =
        MakeFace(m_prefix + "MenuCheck.8", {"", "", "", "", "AccentHover"}, 0, true, none, kCheck);
    const std::string disabled =
        MakeFace(m_prefix + "MenuCheck.13", {"", "", "", "", "TextDisabled"}, 0, true, none, kCheck);
    // Of the checked states, 8 and 11 are the hovered ones and have the lighter accent name;
    // pressed and focused ones show the plain check mark, and only 13 is greyed.
    return List({empty, empty, empty, empty, empty, empty, empty, checked, checkedHover, checked, checked,
                 checkedHover, checked, disabled});
}

Json LookKinds::ScrollArrow(char direction) {
    // Up and down use the small chevrons and the horizontal arrows the full ones. A letter other
    // than 'u', 'd' or 'l' gets the right chevron.
    const int glyph = direction == 'u'   ? kSmallChevronUp
                      : direction == 'd' ? kSmallChevronDown
                      : direction == 'l' ? kChevronLeft
                                         : kChevronRight;
    // The letter itself ends the stem, giving names such as "Arrow.u.0", so the four directions do
    // not share looks.
    return GlyphButton(std::string(m_prefix + "Arrow.") + direction, glyph, "TextMuted", "Text");
}

Json LookKinds::Thumb(bool vertical) {
    const Json& grid = m_data.GetLook("patternview", "looks/patternview");
    const int thin = grid.value("thumbW", 6);
    const std::string rest = m_data.LookColour(grid, "thumb", "patternview");
    const std::string stem = vertical ? m_prefix + "ThumbV" : m_prefix + "ThumbH";
    // The visible pill is thinner than the thumb: it is docked only along the scrolling axis, with
    // 2 px free at each end, and is centred across it by having a size but no dock there. The
    // client part still covers the whole box, so the thumb can be caught beside the pill.
    const auto pill = [&](int index, const std::string& colour, int width) {
        LookSpec look;
        look.name = Indexed(stem, index);
        look.clientColour = "Hit";
        if (!colour.empty()) {
            Dock dock;
            dock.part = m_factory.ColourPart(colour, Layer::Fill);
            if (vertical) {
                dock.dockTop = dock.dockBottom = true;
                dock.top = 2;
                dock.bottom = -2;
                dock.width = width;
            } else {
                dock.dockLeft = dock.dockRight = true;
                dock.left = 2;
                dock.right = -2;
                dock.height = width;
            }
            look.parts.push_back(dock);
        }
        return m_factory.Write(look);
    };
    const std::string normal = pill(0, rest, thin);
    // With the default thickness of 6, the pill grows to 8 px while it is hovered or dragged.
    const std::string hover = pill(1, "BorderHover", thin + 2);
    const std::string dragged = pill(2, "Text", thin + 2);
    // An empty colour leaves out the pill, so a disabled thumb cannot be seen; the width given
    // here is not used.
    const std::string hidden = pill(6, "", 0);
    return List(Twice({normal, hover, dragged, normal, hover, dragged, hidden}));
}

// The bar is filled with the track's colour under its arrows: a scroll view
// draws its content under its docked bars, so an arrow over nothing of its
// own would show whatever rows are scrolled beneath it.
Json LookKinds::ScrollBar() {
    const Json& grid = m_data.GetLook("patternview", "looks/patternview");
    LookSpec look;
    look.name = m_prefix + "ScrollBar";
    // The track is the client colour itself, so it covers the whole bar without a part in a
    // non-client list.
    look.clientColour = m_data.LookColour(grid, "barTrack", "patternview");
    return List({m_factory.Write(look)});
}

Json LookKinds::Channel() {
    const Json& grid = m_data.GetLook("patternview", "looks/patternview");
    const std::string track = m_data.LookColour(grid, "barTrack", "patternview");
    LookSpec normal;
    normal.name = m_prefix + "Channel.0";
    normal.clientColour = track;
    // The second look is the channel while it pages, told from the first by its colour alone.
    LookSpec paged;
    paged.name = m_prefix + "Channel.1";
    paged.clientColour = "RaisedPressed";
    return List({m_factory.Write(normal), m_factory.Write(paged)});
}

Json LookKinds::Cell() {
    const Json& grid = m_data.GetLook("patternview", "looks/patternview");
    const std::string off = m_data.LookColour(grid, "cell", "patternview");
    const std::string on = m_data.LookColour(grid, "on", "patternview");
    const std::string cap = m_data.LookColour(grid, "cap", "patternview");
    const int capWidth = grid.value("capW", 3);
    const auto cell = [&](int index, const std::string& fill, bool focus, bool onState) {
        LookSpec look;
        // The name has no m_prefix, so cells asked for through different prefixes share the looks
        // written first.
        look.name = Indexed("Button.StepSequenceButton", index);
        // A square fill that leaves the 1-px grid line at the right and bottom.
        look.clientColour = fill;
        // The -1 offsets pull the fill in, so a 25-px cell paints 24 px and the row behind shows
        // through as the grid line.
        look.clientOffsets[2] = -1;
        look.clientOffsets[3] = -1;
        // The cap marks the left edge of a cell that is on, and its bottom offset of -1 ends it
        // level with the fill.
        if (onState && !cap.empty())
            look.parts.push_back(Dock{m_factory.ColourPart(cap, Layer::Border), 0, 0, 0, -1, true, true,
                                      false, true, capWidth, 0});
        if (focus && !onState)
            m_factory.AddFrame(look, "Focus", 0, 2, Layer::Ring);
        // On an accent fill one colour would not stand out reliably, so the focus ring is two 1-px
        // frames: white at the edge and a dark one just inside it. The second is on the Overlay
        // layer.
        if (focus && onState) {
            m_factory.AddFrame(look, "White", 0, 1, Layer::Ring);
            m_factory.AddFrame(look, "OnAccent", 0, 1, Layer::Overlay, 1);
        }
        return m_factory.Write(look);
    };
    // Position 6, disabled and off, repeats look 0. Position 13, disabled and on, keeps the on
    // fill but passes false for onState, so it has no cap.
    std::vector<std::string> names = {cell(0, off, false, false),
                                      cell(1, "CellOffHover", false, false),
                                      cell(2, "CellOffPressed", false, false),
                                      cell(3, off, true, false),
                                      cell(4, "CellOffHover", true, false),
                                      cell(5, "CellOffPressed", true, false),
                                      cell(0, off, false, false),
                                      cell(7, on, false, true),
                                      cell(8, "AccentHover", false, true),
                                      cell(9, "AccentPressed", false, true),
                                      cell(10, on, true, true),
                                      cell(11, "AccentHover", true, true),
                                      cell(12, "AccentPressed", true, true),
                                      cell(13, on, false, false)};
    return List(names);
}

Json LookKinds::Swatch() {
    const Json& palette = m_data.GetLook("palette", "looks/palette");
    const std::string frame = m_data.LookColour(palette, "swatchFrame", "palette");
    // Each frame is a colour, a width and an inset. The layer goes up by one per frame, starting
    // at Border, so later frames are drawn over earlier ones; with Overlay as the last layer there
    // is room for three.
    const auto swatch = [&](int index, const std::vector<std::tuple<std::string, int, int>>& frames) {
        LookSpec look;
        look.name = Indexed(m_prefix + "Swatch", index);
        look.clientColour = "Hit";
        int layer = static_cast<int>(Layer::Border);
        for (const auto& [colour, width, inset] : frames)
            m_factory.AddFrame(look, colour, 0, width, static_cast<Layer>(layer++), inset);
        return m_factory.Write(look);
    };
    const std::string normal = swatch(0, {{frame, 1, 0}});
    const std::string hover = swatch(1, {{"Text", 1, 0}});
    const std::string pressed = swatch(2, {{"Text", 2, 0}});
    const std::string focused = swatch(3, {{"Focus", 2, 0}});
    // The frames lie side by side: white covers pixels 0 and 1 from the edge, and the dark one
    // starts at inset 2.
    const std::string selected = swatch(7, {{"White", 2, 0}, {"OnAccent", 1, 2}});
    const std::string selectedFocused = swatch(10, {{"Focus", 2, 0}, {"OnAccent", 1, 2}});
    // Once focused or selected, a swatch looks the same whether it is hovered, pressed or neither.
    // Position 6 repeats the normal look, and 13 the selected one.
    return List({normal, hover, pressed, focused, focused, focused, normal, selected, selected, selected,
                 selectedFocused, selectedFocused, selectedFocused, selected});
}

Json LookKinds::ColorSelector() {
    const Json& base = m_data.GetLook("colorselector", "looks/colorselector");
    (void)base;
    // These look names are fixed and have no m_prefix. The images are 22 px square and placed at
    // the top left corner in their own size.
    const auto image = [&](const std::string& name, const std::string& file, bool veil, bool faded) {
        LookSpec look;
        look.name = name;
        look.clientColour = "Hit";
        // The fade colour becomes part of the image part's name, so the faded and the plain part
        // of the same file exist side by side.
        const std::string part = faded ? m_factory.ImagePart(file, 22, 22, "DisabledFill", 0.4)
                                       : m_factory.ImagePart(file, 22, 22);
        m_factory.AddAt(look, part, 0, 0, 22, 22);
        if (veil)
            m_factory.AddFill(look, m_factory.ColourPart("HoverVeil", Layer::Overlay), 0, 0, 0, 0);
        return m_factory.Write(look);
    };
    const std::string normal = "ColorComboView_Normal.png";
    const std::string focused = "ColorComboView_Focused.png";
    // The seven states follow the order of Combo's faces. Hover is the same image with the veil
    // over it, and disabled is the normal image faded by 0.4.
    return List({image("COMBO_VIEW_CLOSED", normal, false, false),
                 image("COMBO_VIEW_CLOSED_FOCUSED", focused, false, false),
                 image("COMBO_VIEW_CLOSED_HOVER", normal, true, false),
                 image("COMBO_VIEW_CLOSED_HOVER_FOCUSED", focused, true, false),
                 image("COMBO_VIEW_OPEN_FOCUSED", focused, false, false),
                 image("COMBO_VIEW_OPEN_HOVER_FOCUSED", focused, true, false),
                 image("COMBO_VIEW_DISABLED", normal, false, true)});
}

Json LookKinds::Label(const std::string& role, char align, char valign, int padLeft, int padRight, int padTop,
                      int padBottom, const std::string& background, int clientBottom) {
    const TextRole& textRole = m_data.GetRole(role, "label role " + role);
    LookSpec look;
    // The name spells out role, alignment and pads, for example "Label.hint.lm.8.8.0.0", so that
    // labels placed differently do not fall together in Write. A background is added only when it
    // is not "None".
    look.name = m_prefix + "Label." + role + "." + align + valign + "." + std::to_string(padLeft) + "." +
                std::to_string(padRight) + "." + std::to_string(padTop) + "." + std::to_string(padBottom) +
                (background == "None" ? "" : "." + background);
    look.clientColour = background;
    look.clientOffsets[3] = clientBottom;
    LookFactory::SetText(look, textRole.colour, align, valign, padLeft, padRight, padTop, padBottom);
    return List({m_factory.Write(look)});
}

Json LookKinds::NoteNameLabel() {
    const Json& grid = m_data.GetLook("patternview", "looks/patternview");
    const TextRole& role = m_data.GetRole("rowLabel", "looks/patternview");
    LookSpec white;
    white.name = "NoteNameLabel.0";
    LookFactory::SetText(white, role.colour, role.align, role.valign, role.padLeft, role.padRight);
    // The black-key look starts as a copy, so its text sits exactly where the white one's does.
    // Only the name, the client colour and the 1 px left free at the bottom differ.
    LookSpec black = white;
    black.name = "NoteNameLabel.1";
    black.clientColour = m_data.LookColour(grid, "blackKey", "patternview");
    black.clientOffsets[3] = -1;
    return List({m_factory.Write(white), m_factory.Write(black)});
}

Json LookKinds::Image(const std::string& file, int width, int height) {
    LookSpec look;
    look.name = m_prefix + "Image." + file;
    // With a size but no docked edge, the image is centred in the control and not stretched to it.
    Dock dock;
    dock.part = m_factory.ImagePart(file, width, height);
    dock.width = width;
    dock.height = height;
    look.parts.push_back(dock);
    return List({m_factory.Write(look)});
}

Json LookKinds::Badge(bool dot) {
    const Json& badge = m_data.GetLook("badge", "looks/badge");
    const std::string text = m_data.LookColour(badge, "text", "badge");
    LookSpec look;
    look.name = dot ? m_prefix + "Badge.Dot" : m_prefix + "Badge";
    if (dot) {
        // The dot's 10-px disc sits 1 px inside its 12-px glyph cell.
        int dotLeft = 16;
        int dotTop = 1;
        if (const auto rect = badge.find("dotRect");
            rect != badge.end() && rect->is_array() && rect->size() == 4) {
            dotLeft = (*rect)[0].get<int>();
            dotTop = (*rect)[1].get<int>();
        }
        // The rectangle in the data is that of the disc, while the part is the whole glyph cell,
        // so both coordinates go back by 1: a disc at (16, 1) puts the cell at (15, 0).
        m_factory.AddAt(look, m_factory.GlyphPart(kDot, m_data.LookColour(badge, "dot", "badge")),
                        dotLeft - 1, dotTop - 1, 12, 12);
        LookFactory::SetText(look, text, 'r', 'm', 0, 0);
        // Setting the relative end to 0 makes the text area end at a fixed 14 px from the left
        // instead of at the right edge. Right-aligned digits then end just before the dot, which
        // starts at 16. This must follow SetText, which sets xAbs1 itself.
        look.text.xRel1 = 0;
        look.text.xAbs1 = badge.value("digitW", 14);
    } else {
        LookFactory::SetText(look, text, 'c', 'm', 0, 0);
    }
    return List({m_factory.Write(look)});
}

Json LookKinds::Graph(const std::vector<int>& gridX, const std::vector<int>& gridY) {
    const Json& graph = m_data.GetLook("graph", "looks/graph");
    LookSpec look;
    look.name = m_prefix + "Graph";
    m_factory.AddBox(look, m_data.LookColour(graph, "fill", "graph"), 0);
    const std::string line = m_factory.ColourPart(m_data.LookColour(graph, "grid", "graph"), Layer::Border);
    // Each position is an offset from the left edge, or from the top in the second loop. The lines
    // are 1 px thick, run the full height or width, and draw over the fill because they are on the
    // Border layer.
    for (const int x : gridX)
        look.parts.push_back(Dock{line, x, 0, 0, 0, true, true, false, true, 1, 0});
    for (const int y : gridY)
        look.parts.push_back(Dock{line, 0, y, 0, 0, true, true, true, false, 0, 1});
    return List({m_factory.Write(look)});
}

namespace {

// A step grid's fixed numbers: the row-label column, the step pitch, the steps.
struct GridNumbers {
    int labelWidth;
    // The distance from the left edge of one step to that of the next, so it includes the 1-px gap
    // the cell leaves.
    int pitch;
    int steps;
};

GridNumbers GridNumbersOf(const Json& grid) {
    return {grid.value("labelW", 120), grid.value("pitch", 25), grid.value("steps", 64)};
}

} // namespace

Json LookKinds::GridHeader(const Json& grid) {
    const Json& view = m_data.GetLook("patternview", "looks/patternview");
    const auto [labelWidth, pitch, steps] = GridNumbersOf(grid);
    LookSpec look;
    look.name = m_prefix + "GridHeader";
    m_factory.AddBox(look, m_data.LookColour(view, "headFill", "patternview"), 0);
    // Every other group of four steps on a band, above the bottom line.
    const std::string band =
        m_factory.ColourPart(m_data.LookColour(view, "band", "patternview"), Layer::Border);
    // A band covers four steps and the next starts eight steps on. With a label column of 120, a
    // pitch of 25 and 64 steps there are eight bands, each 100 px wide, at x 120, 320, 520 and so
    // on up to 1520.
    for (int k = 0; k * 8 < steps; ++k)
        look.parts.push_back(
            Dock{band, labelWidth + 8 * pitch * k, 0, 0, -1, true, true, false, true, 4 * pitch, 0});
    // The bands stop 1 px above the bottom, which leaves this line a free strip.
    m_factory.AddLine(look, m_data.LookColour(view, "headLine", "patternview"), 'b', 1, 0, Layer::Ring);
    return List({m_factory.Write(look)});
}

Json LookKinds::GridRow(const Json& grid) {
    const Json& view = m_data.GetLook("patternview", "looks/patternview");
    const auto [labelWidth, pitch, steps] = GridNumbersOf(grid);
    LookSpec look;
    look.name = m_prefix + "GridRow";
    m_factory.AddBox(look, m_data.LookColour(view, "fill", "patternview"), 0);
    // The label column also ends 1 px above the bottom, so the row's own fill stays visible there
    // as a dividing line.
    look.parts.push_back(
        Dock{m_factory.ColourPart(m_data.LookColour(view, "labelCol", "patternview"), Layer::Border), 0, 0, 0,
             -1, true, true, false, true, labelWidth, 0});
    // A beat line every four steps, in the gap the cells leave.
    const std::string beat =
        m_factory.ColourPart(m_data.LookColour(view, "beat", "patternview"), Layer::Ring);
    // The line takes the last pixel of each group of four. With 120, 25 and 64 the first is at 120
    // + 100 - 1 = 219 and the sixteenth at 1719; the <= includes that one, which closes the grid
    // after the last step.
    for (int k = 1; 4 * k <= steps; ++k)
        look.parts.push_back(
            Dock{beat, labelWidth + 4 * pitch * k - 1, 0, 0, 0, true, true, false, true, 1, 0});
    return List({m_factory.Write(look)});
}

Json LookKinds::Plain(const std::string& kind) {
    LookSpec look;
    // The kind is both the look's name and the key of its entry in the design data.
    look.name = m_prefix + kind;
    // The corner is a plain client colour and needs no entry in the data, so it returns before the
    // lookup.
    if (kind == "corner") {
        look.clientColour = "Bg";
        return List({m_factory.Write(look)});
    }
    const Json& data = m_data.GetLook(kind, "looks/" + kind);
    const int r = RadiusOf(data);
    const std::string fill = m_data.LookColour(data, "fill", kind);
    const std::string border = m_data.LookColour(data, "border", kind);
    if (kind == "swatch") {
        // The code fills the swatch inside its frame.
        const int inset = data.value("inset", 1);
        // The client part is moved in on all four sides while the frame stays on the outer edge;
        // the default of 1 equals the width of that frame.
        look.clientOffsets[0] = inset;
        look.clientOffsets[1] = inset;
        look.clientOffsets[2] = -inset;
        look.clientOffsets[3] = -inset;
    }
    // Each shape is optional, so one entry may give a filled box, a frame, single lines or any mix
    // of them. A radius other than 0 applies to the fill and the frame, not to the lines.
    if (!fill.empty())
        m_factory.AddBox(look, fill, r);
    if (!border.empty())
        m_factory.AddFrame(look, border, r, 1, Layer::Border);
    if (const std::string top = m_data.LookColour(data, "lineTop", kind); !top.empty())
        m_factory.AddLine(look, top, 't', 1, 0, Layer::Border);
    if (const std::string bottom = m_data.LookColour(data, "lineBottom", kind); !bottom.empty())
        m_factory.AddLine(look, bottom, 'b', 1, 0, Layer::Border);
    if (kind == "tooltip") {
        const TextRole& role = m_data.GetRole("hint", "looks/tooltip");
        (void)role;
        const int padX = data.value("padX", 8);
        const int padY = data.value("padY", 4);
        // The same padding is used on opposite sides: with the defaults, 8 px left and right and 4
        // px above and below.
        LookFactory::SetText(look, m_data.LookColour(data, "text", kind), 'l', 'm', padX, padX, padY, padY);
    }
    return List({m_factory.Write(look)});
}

} // namespace SkinGen
