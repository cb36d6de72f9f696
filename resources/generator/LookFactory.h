// The shared items of the generated skin document (colorizers, parts,
// non-client lists, looks, control skins) and the building blocks every look
// is made of: colour parts of a nominal size, corner quadrants of the shapes
// atlas, glyphs, images, rounded boxes, frames, lines and bars. Each item is
// written once, under its name, in the order it is first asked for; names
// tell the item's content, so asking twice gives the same name.
//
// How a look is built: a client part over the whole box (near-transparent on
// clickable controls so they are hit, transparent elsewhere) and the visible
// shapes in the non-client list, which draws colour parts before image parts,
// colour parts by their nominal size (1 fill, 2 border, 3 focus ring or
// indicator, 4 overlay) and image parts by their place in the atlas (discs,
// then 1-px rings, then 2-px rings); the text comes last.
// Build tool; one thread.
#pragma once

#include "DesignData.h"

#include <set>
#include <string>
#include <vector>

namespace SkinGen {

// Nominal sizes of colour parts, which order their drawing.
enum class Layer : int { Fill = 1, Border = 2, Ring = 3, Overlay = 4 };

// One docked part of a non-client list: the edges it is docked to (-1: not
// docked) and its fixed size (0: none).
struct Dock {
    std::string part;
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool dockLeft = false;
    bool dockTop = false;
    bool dockRight = false;
    bool dockBottom = false;
    int width = 0;
    int height = 0;
};

// Where a look's text sits and in which colour.
struct TextPlacement {
    std::string colour;
    double xAlign = 0;
    double yAlign = 0.5;
    double xRel0 = 0;
    double xRel1 = 1;
    int xAbs0 = 0;
    int xAbs1 = 0;
    int yAbs0 = 0;
    int yAbs1 = 0;
};

// A look under construction.
struct LookSpec {
    std::string name;
    std::string clientColour = "None";
    int clientOffsets[4] = {0, 0, 0, 0};
    std::vector<Dock> parts;
    bool hasText = false;
    TextPlacement text;
};

class LookFactory {
public:
    explicit LookFactory(const DesignData& data) : m_data(data) {}

    // ---- Parts -----------------------------------------------------------
    // The colour part of a palette colour at a layer.
    std::string ColourPart(const std::string& colour, Layer layer);
    // A quadrant (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of
    // a shapes-atlas cell (0 disc, 1 ring 1 px, 2 ring 2 px) tinted colour.
    std::string CornerPart(int cell, int quadrant, const std::string& colour);
    // A glyph cell of the glyph atlas tinted colour.
    std::string GlyphPart(int glyph, const std::string& colour);
    // An untinted image file at its size (or faded toward a colour).
    std::string ImagePart(const std::string& file, int width, int height, const std::string& fadeColour = {},
                          double alphaMod = 1.0);

    // ---- Shapes added to a look ------------------------------------------
    // A rounded box of radius (0: square) filled with colour.
    void AddBox(LookSpec& look, const std::string& colour, int radius, Layer layer = Layer::Fill);
    // A frame of width 1 (border) or 2 (focus ring) px inside the box; a
    // square one (radius 0) may stand inset from the box's edges.
    void AddFrame(LookSpec& look, const std::string& colour, int radius, int width, Layer layer,
                  int inset = 0);
    // A line of thickness along one edge ('t', 'b', 'l', 'r'), inset from the
    // ends and standing off from the edge by offset.
    void AddLine(LookSpec& look, const std::string& colour, char edge, int thickness, int inset, Layer layer,
                 int offset = 0);
    // A glyph cell centred vertically against the right edge (offset from it), or centred.
    void AddGlyph(LookSpec& look, int glyph, const std::string& colour, int rightOffset = -1);
    // A part at an exact place (left, top) with its own size.
    void AddAt(LookSpec& look, const std::string& part, int left, int top, int width, int height);
    // A part filling the box, inset by the four offsets.
    void AddFill(LookSpec& look, const std::string& part, int l, int t, int r, int b);
    // The text in colour with the role's placement: alignments, inset.
    static void SetText(LookSpec& look, const std::string& colour, char align, char valign, int padLeft,
                        int padRight, int padTop = 0, int padBottom = 0);

    // Writes the look (once) and answers its name.
    std::string Write(const LookSpec& look);

    // ---- Control skins -------------------------------------------------------
    // A control skin record named stem (a number added when another skin
    // has that name), shared with an earlier one of the same content;
    // answers the skin's name.
    std::string ControlSkin(const std::string& className, const std::string& stem, const Json& lookList,
                            const Json& subControls);

    // The document's shared collections, in the order the reader wants them.
    void WriteCollections(Json& document) const;
    const DesignData& GetData() const { return m_data; }

private:
    std::string Colorizer(const std::string& colour);

    const DesignData& m_data;
    Json m_colorizers = Json::array();
    Json m_parts = Json::array();
    Json m_lists = Json::array();
    Json m_looks = Json::array();
    Json m_controls = Json::array();
    std::set<std::string> m_names;
    // Control skin content (class, looks, children) to its name.
    std::map<std::string, std::string> m_skinByContent;
    std::set<std::string> m_skinNames;
};

} // namespace SkinGen
