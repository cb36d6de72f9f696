/*
 * Collects the skin document's shared items in JSON arrays and answers each request with a name,
 * which other items then refer to. Callers fill a LookSpec through the Add methods and SetText,
 * which append docked parts in memory and create the parts they need on the way; Write then turns
 * the spec into a look and its non-client list, and ControlSkin groups look names into a skin. One
 * set of names covers colorizers, parts, lists and looks, kept apart by prefixes such as "C." and
 * "F.", while control skins have a set of their own. WriteCollections comes last, since it copies
 * the arrays as they stand.
 */
#include "LookFactory.h"

namespace SkinGen {

namespace {

// The atlases of the standard skin (the high-density skin names their _2x files).
constexpr const char* kShapesFile = "shapes_1x.png";
constexpr const char* kGlyphsFile = "glyphs_1x.png";
// Half a shapes cell is 4 px, the same as the corner radius, so one quadrant of a cell is exactly
// one corner.
constexpr int kShapeCell = 8;
constexpr int kGlyphCell = 12;
// The corner radius the shapes atlas is drawn for.
constexpr int kAtlasRadius = 4;

// An edge is docked by the presence of its offset, so an offset of 0 is still written for a docked
// edge and left out for a free one. Docked(part, "ltr", 4, 0, -4, 0, 0, 1) gives offsetLeft 4,
// offsetTop 0, offsetRight -4 and height 1, with no offsetBottom and no width.
Json DockRecord(const Dock& dock) {
    Json record = Json::object();
    record["name"] = dock.part;
    if (dock.dockLeft)
        record["offsetLeft"] = dock.left;
    if (dock.dockTop)
        record["offsetTop"] = dock.top;
    if (dock.dockRight)
        record["offsetRight"] = dock.right;
    if (dock.dockBottom)
        record["offsetBottom"] = dock.bottom;
    if (dock.width > 0)
        record["width"] = dock.width;
    if (dock.height > 0)
        record["height"] = dock.height;
    return record;
}

// A dock against the given edges ("ltrb" letters) with those offsets.
Dock Docked(const std::string& part, const std::string& edges, int l, int t, int r, int b, int width = 0,
            int height = 0) {
    Dock dock;
    dock.part = part;
    dock.dockLeft = edges.find('l') != std::string::npos;
    dock.dockTop = edges.find('t') != std::string::npos;
    dock.dockRight = edges.find('r') != std::string::npos;
    dock.dockBottom = edges.find('b') != std::string::npos;
    // Offsets are copied for free edges too; DockRecord passes over them. Right and bottom offsets
    // count from their own edge, so an inset there is negative.
    dock.left = l;
    dock.top = t;
    dock.right = r;
    dock.bottom = b;
    dock.width = width;
    dock.height = height;
    return dock;
}

} // namespace

// The insert both tests and takes the name, so parts of the same colour share one colorizer
// whatever their size or image.
std::string LookFactory::Colorizer(const std::string& colour) {
    const std::string name = "C." + colour;
    if (m_names.insert(name).second)
        m_colorizers.push_back({{"name", name},
                                {"color", m_data.GetColour(colour, "colorizer " + name).Text()},
                                {"type", "solid"}});
    return name;
}

std::string LookFactory::ColourPart(const std::string& colour, Layer layer) {
    // The layer is the part's size and also the end of its name: one colour used as fill and as
    // border gives two parts, "F.Text.1" and "F.Text.2", which sort differently when drawn. The
    // tiny size does not limit the result, because the part is stretched to its dock.
    const int size = static_cast<int>(layer);
    const std::string name = "F." + colour + "." + std::to_string(size);
    if (!m_names.count(name)) {
        const std::string colorizer = Colorizer(colour);
        m_names.insert(name);
        m_parts.push_back({{"name", name},
                           {"width", size},
                           {"height", size},
                           {"resize", "stretch"},
                           {"colorizer", colorizer},
                           {"colorizerAlphaMod", 1.0}});
    }
    return name;
}

std::string LookFactory::CornerPart(int cell, int quadrant, const std::string& colour) {
    const std::string name = "S." + std::to_string(cell) + std::to_string(quadrant) + "." + colour;
    if (!m_names.count(name)) {
        const std::string colorizer = Colorizer(colour);
        m_names.insert(name);
        // Bit 0 of the quadrant picks the right half and bit 1 the lower half. Cell 2, quadrant 3
        // starts at x = 2 * 8 + 4 = 20 and y = 4. The parts are 4 px square and named "S.23." plus
        // the colour.
        const int half = kShapeCell / 2;
        m_parts.push_back({{"name", name},
                           {"width", half},
                           {"height", half},
                           {"resize", "stretch"},
                           {"colorizer", colorizer},
                           {"colorizerAlphaMod", 1.0},
                           {"imageFile", kShapesFile},
                           {"imageLocX", cell * kShapeCell + (quadrant & 1) * half},
                           {"imageLocY", (quadrant >> 1) * half}});
    }
    return name;
}

// The glyphs stand in a single row, so only x depends on the glyph: number 5 starts at 5 * 12 =
// 60.
std::string LookFactory::GlyphPart(int glyph, const std::string& colour) {
    const std::string name = "G." + std::to_string(glyph) + "." + colour;
    if (!m_names.count(name)) {
        const std::string colorizer = Colorizer(colour);
        m_names.insert(name);
        m_parts.push_back({{"name", name},
                           {"width", kGlyphCell},
                           {"height", kGlyphCell},
                           {"resize", "stretch"},
                           {"colorizer", colorizer},
                           {"colorizerAlphaMod", 1.0},
                           {"imageFile", kGlyphsFile},
                           {"imageLocX", glyph * kGlyphCell},
                           {"imageLocY", 0}});
    }
    return name;
}

std::string LookFactory::ImagePart(const std::string& file, int width, int height,
                                   const std::string& fadeColour, double alphaMod) {
    // The name carries the file and the fade colour but neither the size nor alphaMod. The first
    // request fixes those two, so callers must use the same values for the same file and colour.
    const std::string name = "I." + file + (fadeColour.empty() ? "" : "." + fadeColour);
    if (!m_names.count(name)) {
        Json part = {{"name", name}, {"width", width}, {"height", height}, {"resize", "stretch"}};
        if (!fadeColour.empty()) {
            part["colorizer"] = Colorizer(fadeColour);
            part["colorizerAlphaMod"] = alphaMod;
        }
        part["imageFile"] = file;
        part["imageLocX"] = 0;
        part["imageLocY"] = 0;
        m_names.insert(name);
        m_parts.push_back(part);
    }
    return name;
}

void LookFactory::AddBox(LookSpec& look, const std::string& colour, int radius, Layer layer) {
    const std::string fill = ColourPart(colour, layer);
    // A square box needs no corner images, so one stretched part covers it.
    if (radius <= 0) {
        look.parts.push_back(Docked(fill, "ltrb", 0, 0, 0, 0));
        return;
    }
    if (radius != kAtlasRadius)
        throw DesignError("look " + look.name + ": the corner radius " + std::to_string(radius) +
                          " is not the atlas's " + std::to_string(kAtlasRadius));
    // A rounded box is seven pieces that do not overlap, so a translucent colour is nowhere laid
    // on twice. For a 100 by 24 box and radius 4 they are a middle band of 100 by 16, strips of 92
    // by 4 above and below it, and four 4-px corners.
    const int r = radius;
    look.parts.push_back(Docked(fill, "ltrb", 0, r, 0, -r));
    look.parts.push_back(Docked(fill, "ltr", r, 0, -r, 0, 0, r));
    look.parts.push_back(Docked(fill, "lrb", r, 0, -r, 0, 0, r));
    look.parts.push_back(Docked(CornerPart(0, 0, colour), "lt", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(0, 1, colour), "tr", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(0, 2, colour), "lb", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(0, 3, colour), "rb", 0, 0, 0, 0, r, r));
}

void LookFactory::AddFrame(LookSpec& look, const std::string& colour, int radius, int width, Layer layer,
                           int inset) {
    const std::string strip = ColourPart(colour, layer);
    const int r = radius > 0 ? radius : 0;
    // Only a square frame can be inset; with a radius the inset is not used. With inset 2 and
    // width 1 in a 20 by 20 box, the top strip runs from x 2 to 18 at y 2, and the right and
    // bottom insets are passed as negative numbers.
    if (r == 0 && inset > 0) {
        const int i = inset;
        look.parts.push_back(Docked(strip, "ltr", i, i, -i, 0, 0, width));
        look.parts.push_back(Docked(strip, "lrb", i, 0, -i, -i, 0, width));
        look.parts.push_back(Docked(strip, "ltb", i, i, 0, -i, width, 0));
        look.parts.push_back(Docked(strip, "trb", 0, i, -i, -i, width, 0));
        return;
    }
    if (r > 0 && r != kAtlasRadius)
        throw DesignError("look " + look.name + ": the corner radius " + std::to_string(r) +
                          " is not the atlas's " + std::to_string(kAtlasRadius));
    // The strips stop r short of each end and leave that room to the corner parts. With r at 0
    // they run the whole edge and already close the frame.
    look.parts.push_back(Docked(strip, "ltr", r, 0, -r, 0, 0, width));
    look.parts.push_back(Docked(strip, "lrb", r, 0, -r, 0, 0, width));
    look.parts.push_back(Docked(strip, "ltb", 0, r, 0, -r, width, 0));
    look.parts.push_back(Docked(strip, "trb", 0, r, 0, -r, width, 0));
    if (r == 0)
        return;
    // The atlas has rings of two widths; anything from 2 up takes the 2-px one, so the corners
    // match straight strips of width 1 or 2.
    const int cell = width >= 2 ? 2 : 1;
    look.parts.push_back(Docked(CornerPart(cell, 0, colour), "lt", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(cell, 1, colour), "tr", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(cell, 2, colour), "lb", 0, 0, 0, 0, r, r));
    look.parts.push_back(Docked(CornerPart(cell, 3, colour), "rb", 0, 0, 0, 0, r, r));
}

void LookFactory::AddLine(LookSpec& look, const std::string& colour, char edge, int thickness, int inset,
                          Layer layer, int offset) {
    // Inset shortens the line at both ends and offset moves it inward. In a 100 by 24 box, edge
    // 'b' with thickness 2, inset 8 and offset 2 covers x 8 to 92 and y 20 to 22. A letter other
    // than 't', 'b' or 'l' means the right edge.
    const std::string part = ColourPart(colour, layer);
    switch (edge) {
    case 't':
        look.parts.push_back(Docked(part, "ltr", inset, offset, -inset, 0, 0, thickness));
        break;
    case 'b':
        look.parts.push_back(Docked(part, "lrb", inset, 0, -inset, -offset, 0, thickness));
        break;
    case 'l':
        look.parts.push_back(Docked(part, "ltb", offset, inset, 0, -inset, thickness, 0));
        break;
    default:
        look.parts.push_back(Docked(part, "trb", 0, inset, -offset, -inset, thickness, 0));
        break;
    }
}

void LookFactory::AddGlyph(LookSpec& look, int glyph, const std::string& colour, int rightOffset) {
    const std::string part = GlyphPart(glyph, colour);
    // With no edge docked, the record holds only the glyph's size, which centres it both ways. An
    // offset of 0 is a real value, flush with the right edge, so only negative numbers ask for
    // centring.
    if (rightOffset < 0)
        look.parts.push_back(Docked(part, "", 0, 0, 0, 0, kGlyphCell, kGlyphCell));
    else
        look.parts.push_back(Docked(part, "r", 0, 0, -rightOffset, 0, kGlyphCell, kGlyphCell));
}

void LookFactory::AddAt(LookSpec& look, const std::string& part, int left, int top, int width, int height) {
    look.parts.push_back(Docked(part, "lt", left, top, 0, 0, width, height));
}

// The offsets go in unchanged, so insets at the right and bottom must be passed as negative
// numbers, unlike the pads of SetText, which are positive and negated there.
void LookFactory::AddFill(LookSpec& look, const std::string& part, int l, int t, int r, int b) {
    look.parts.push_back(Docked(part, "ltrb", l, t, r, b));
}

void LookFactory::SetText(LookSpec& look, const std::string& colour, char align, char valign, int padLeft,
                          int padRight, int padTop, int padBottom) {
    look.hasText = true;
    look.text.colour = colour;
    // Letters that are not matched fall to the far side, so 'r' and 'b' give 1.0. The relative
    // offsets stay at their defaults 0 and 1: pads of 26 and 96 come out as absolute offsets 26
    // and -96 from the two sides.
    look.text.xAlign = align == 'l' ? 0.0 : align == 'c' ? 0.5 : 1.0;
    look.text.yAlign = valign == 't' ? 0.0 : valign == 'm' ? 0.5 : 1.0;
    look.text.xAbs0 = padLeft;
    look.text.xAbs1 = -padRight;
    look.text.yAbs0 = padTop;
    look.text.yAbs1 = -padBottom;
}

std::string LookFactory::Write(const LookSpec& look) {
    // The first look under a name wins and a later spec is not compared with it. Whoever builds
    // looks must therefore change the name whenever the content changes.
    if (m_names.count(look.name))
        return look.name;
    const std::string client = ColourPart(look.clientColour, Layer::Fill);
    std::string textPart;
    if (look.hasText)
        textPart = ColourPart(look.text.colour, Layer::Fill);
    Json record = Json::object();
    record["name"] = look.name;
    record["clientPart"] = {{"name", client},
                            {"offsetLeft", look.clientOffsets[0]},
                            {"offsetTop", look.clientOffsets[1]},
                            {"offsetRight", look.clientOffsets[2]},
                            {"offsetBottom", look.clientOffsets[3]}};
    // A look without visible shapes gets neither a list nor a reference to one.
    if (!look.parts.empty()) {
        const std::string listName = "N." + look.name;
        Json parts = Json::array();
        for (const Dock& dock : look.parts)
            parts.push_back(DockRecord(dock));
        m_lists.push_back({{"name", listName}, {"parts", parts}});
        m_names.insert(listName);
        record["nonClientList"] = listName;
    }
    if (look.hasText) {
        const TextPlacement& t = look.text;
        record["text"] = {
            {"xAlignment", t.xAlign}, {"xRelOffset", {t.xRel0, t.xRel1}}, {"xAbsOffset", {t.xAbs0, t.xAbs1}},
            {"yAlignment", t.yAlign}, {"yRelOffset", {0.0, 1.0}},         {"yAbsOffset", {t.yAbs0, t.yAbs1}},
            {"part", textPart}};
    }
    m_looks.push_back(record);
    m_names.insert(look.name);
    return look.name;
}

std::string LookFactory::ControlSkin(const std::string& className, const std::string& stem,
                                     const Json& lookList, const Json& subControls) {
    // The dumps have no line breaks of their own, since JSON escapes those inside strings, so the
    // newline cleanly separates the three pieces of the key.
    const std::string content = className + "\n" + lookList.dump() + "\n" + subControls.dump();
    if (const auto found = m_skinByContent.find(content); found != m_skinByContent.end())
        return found->second;
    std::string name = stem;
    // The second skin with a stem is numbered 2: "Button", "Button.2", "Button.3".
    for (int n = 2; m_skinNames.count(name); ++n)
        name = stem + "." + std::to_string(n);
    m_skinNames.insert(name);
    m_skinByContent[content] = name;
    Json record = {{"class", className}, {"skin", name}, {"lookList", lookList}};
    if (!subControls.empty())
        record["subControls"] = subControls;
    m_controls.push_back(record);
    return name;
}

void LookFactory::WriteCollections(Json& document) const {
    document["colorizers"] = m_colorizers;
    document["parts"] = m_parts;
    document["nonClientLists"] = m_lists;
    document["looks"] = m_looks;
    document["controls"] = m_controls;
}

} // namespace SkinGen
