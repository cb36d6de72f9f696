// The look lists of every kind of control, one function per look kind: which
// look each index of a class's look list shows (normal, hover, pressed,
// focused, disabled, on, selected ...) and how it is drawn, from the design
// data's look entries and the state rules of the design. Each answers the
// JSON look list of the control skin. Build tool; one thread.
#pragma once

#include "LookFactory.h"

#include <string>
#include <utility>
#include <vector>

namespace SkinGen {

class LookKinds {
public:
    explicit LookKinds(LookFactory& factory) : m_factory(factory), m_data(factory.GetData()) {}

    // The 14 looks of a button of kind "button", "primary", "onoff", "tab" or "segment".
    Json Button(const std::string& kind);
    // The 7 looks of a combo box, and the 14 of its list's rows.
    Json Combo();
    Json ListItem();
    // The 14 looks of a text box of kind "textbox" or "number" (the number
    // field's own box), and of its up and down steppers.
    Json TextBox(const std::string& kind);
    Json Stepper(bool up);
    // The menu bar's entries (4), the pop-up's rows (14) and their check box (14).
    Json MenuEntry();
    Json MenuItem();
    Json MenuCheck();
    // A scroll bar's arrow ('u', 'd', 'l', 'r'), its thumb, the bar and its channel.
    Json ScrollArrow(char direction);
    Json Thumb(bool vertical);
    Json ScrollBar();
    Json Channel();
    // The step grids' cells, the palette's colour buttons, the colour selector.
    Json Cell();
    Json Swatch();
    Json ColorSelector();
    // A label of a text role, with the entry's own alignment and inset where given.
    Json Label(const std::string& role, char align, char valign, int padLeft, int padRight, int padTop,
               int padBottom, const std::string& background = "None", int clientBottom = 0);
    // The row labels of the key grid: white key (transparent) and black key.
    Json NoteNameLabel();
    // An image label, the image centred.
    Json Image(const std::string& file, int width, int height);
    // A point or field badge of the key-curve graph.
    Json Badge(bool dot);
    // The key-curve graph with its grid lines.
    Json Graph(const std::vector<int>& gridX, const std::vector<int>& gridY);
    // A step grid's header band and its row panel.
    Json GridHeader(const Json& grid);
    Json GridRow(const Json& grid);
    // The one look of a container or decoration kind (card, tile, panel,
    // chrome, window, pageholder, menubar, divider, graphframe, frame, chip,
    // swatch, listbox, popupmenu, tooltip, palette, patternview, corner).
    Json Plain(const std::string& kind);

private:
    // A small glyph-only button's 14 looks, its glyph in rest at rest and in
    // pressedGlyph while pressed.
    Json GlyphButton(const std::string& stem, int glyph, const std::string& rest,
                     const std::string& pressedGlyph);
    // One drawn state of a box-shaped control.
    struct Face {
        Face(std::string fillColour = {}, std::string borderColour = {}, std::string ringColour = {},
             std::string textColour = {}, std::string glyph = {})
            : fill(std::move(fillColour)), border(std::move(borderColour)), ring(std::move(ringColour)),
              text(std::move(textColour)), glyphColour(std::move(glyph)) {}
        std::string fill;
        std::string border;
        std::string ring;
        std::string text;
        std::string glyphColour;
        std::string bar;
        bool roundFill = true;
        bool veil = false;
    };
    std::string MakeFace(const std::string& name, const Face& face, int radius, bool clickable,
                         const LookSpec& textFrom, int glyph = -1, int glyphRight = -1, char barEdge = 'b',
                         int barInset = 0, int barThickness = 2);
    // A look spec carrying only the text placement of a look entry.
    LookSpec TextOf(const Json& look, const std::string& usedBy, int padTop = 0, int padBottom = 0) const;
    static Json List(const std::vector<std::string>& names);

    LookFactory& m_factory;
    const DesignData& m_data;
};

} // namespace SkinGen
