#include "SkinImages.h"

#include "Platform/Graphics/ImageCanvas.h"

#include <cmath>

namespace SkinGen {

namespace {

using Platform::ImageCanvas;
using Rgba = ImageCanvas::Rgba;

Rgba ToRgba(const Colour& colour) {
    return Rgba{colour.r, colour.g, colour.b, colour.a};
}

std::string Encode(const ImageCanvas& canvas, const std::string& file) {
    std::string bytes = canvas.EncodePng();
    if (bytes.empty())
        throw DesignError("the image " + file + " could not be drawn");
    return bytes;
}

// Three cells of s x s: a disc, a ring of 1/8 s and a ring of 1/4 s, in
// white; their quadrants are the corners of rounded boxes and frames.
std::string Shapes(int scale, const std::string& file) {
    const double s = 8.0 * scale;
    ImageCanvas canvas(static_cast<int>(3 * s), static_cast<int>(s));
    const Rgba white{255, 255, 255, 255};
    canvas.Circle(s / 2, s / 2, s / 2);
    canvas.Fill(white);
    for (int ring = 1; ring <= 2; ++ring) {
        const double width = ring * scale;
        canvas.Circle(ring * s + s / 2, s / 2, s / 2 - width / 2);
        canvas.Stroke(white, width);
    }
    return Encode(canvas, file);
}

// Eight cells of c x c: chevrons down (wide), up, down, left, right, a
// check mark, a dot, and an empty cell; white round-cap strokes.
std::string Glyphs(int scale, const std::string& file) {
    const double c = 12.0 * scale;
    const double stroke = 1.5 * scale;
    ImageCanvas canvas(static_cast<int>(8 * c), static_cast<int>(c));
    const Rgba white{255, 255, 255, 255};
    const auto polyline = [&](int cell, std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (const auto& [x, y] : points) {
            const double px = cell * c + c / 2 + x * scale;
            const double py = c / 2 + y * scale;
            if (first)
                canvas.MoveTo(px, py);
            else
                canvas.LineTo(px, py);
            first = false;
        }
        canvas.Stroke(white, stroke, ImageCanvas::LineCap::Round);
    };
    polyline(0, {{-4, -2.5}, {0, 2.5}, {4, -2.5}});
    polyline(1, {{-3.5, 2}, {0, -2}, {3.5, 2}});
    polyline(2, {{-3.5, -2}, {0, 2}, {3.5, -2}});
    polyline(3, {{2, -3.5}, {-2, 0}, {2, 3.5}});
    polyline(4, {{-2, -3.5}, {2, 0}, {-2, 3.5}});
    polyline(5, {{-4.5, 0}, {-1.5, 3.5}, {4.5, -3.5}});
    canvas.Circle(6 * c + c / 2, c / 2, 5.0 * scale);
    canvas.Fill(white);
    return Encode(canvas, file);
}

// The product mark: a rounded square in the accent colour, four pads in the
// upper half and three piano keys (with two black-key notches) below.
std::string Logo(const DesignData& data, int size, const std::string& file) {
    ImageCanvas canvas(size, size);
    const double s = size;
    const Rgba accent = ToRgba(data.GetColour("Accent", file));
    const Rgba dark = ToRgba(data.GetColour("OnAccent", file));
    canvas.RoundedRectangle(0, 0, s, s, 0.2 * s);
    canvas.Fill(accent);
    const double pad = 0.28 * s;
    const double gap = 0.06 * s;
    const double left = (s - 2 * pad - gap) / 2;
    const double top = 0.14 * s;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            canvas.RoundedRectangle(left + column * (pad + gap), top + row * (0.13 * s + gap), pad, 0.13 * s,
                                    0.05 * s);
    canvas.Fill(dark);
    // Three keys side by side; the notches of the black keys stand between them.
    const double keysTop = 0.55 * s;
    const double keyWidth = (2 * pad + gap - 2 * gap) / 3;
    for (int key = 0; key < 3; ++key)
        canvas.RoundedRectangle(left + key * (keyWidth + gap), keysTop, keyWidth, 0.31 * s, 0.03 * s);
    canvas.Fill(dark);
    for (int notch = 1; notch <= 2; ++notch)
        canvas.Rectangle(left + notch * (keyWidth + gap) - gap - 0.04 * s, keysTop, gap + 0.08 * s, 0.16 * s);
    canvas.Fill(accent);
    return Encode(canvas, file);
}

// The knob icon: a disc with its outline, a 270-degree track open at the
// bottom and a pointer at one o'clock.
std::string Knob(const DesignData& data, int size, const std::string& file) {
    ImageCanvas canvas(size, size);
    const double scale = size / 20.0;
    const double c = size / 2.0;
    const double radius = 8 * scale;
    canvas.Circle(c, c, radius - 0.5 * scale);
    canvas.Fill(ToRgba(data.GetColour("Raised", file)));
    canvas.Circle(c, c, radius - 0.5 * scale);
    canvas.Stroke(ToRgba(data.GetColour("Border", file)), 1 * scale);
    // Angles run clockwise from three o'clock: the track from 135 to 405 degrees.
    canvas.Arc(c, c, radius - 3 * scale, 0.75 * M_PI, 2.25 * M_PI);
    canvas.Stroke(ToRgba(data.GetColour("TextMuted", file)), 1 * scale, ImageCanvas::LineCap::Round);
    const double pointer = -M_PI / 3; // one o'clock
    canvas.MoveTo(c, c);
    canvas.LineTo(c + (radius - 2 * scale) * std::cos(pointer), c + (radius - 2 * scale) * std::sin(pointer));
    canvas.Stroke(ToRgba(data.GetColour("Text", file)), 1.5 * scale, ImageCanvas::LineCap::Round);
    return Encode(canvas, file);
}

// The colour selector: a raised rounded box with a 2 x 2 grid of colours,
// outlined (normal) or with a focus ring (focused).
std::string ColourSelector(const DesignData& data, int scale, bool focused, const std::string& file) {
    const Json& look = data.GetLook("colorselector", file);
    const int size = 22 * scale;
    ImageCanvas canvas(size, size);
    const double r = look.value("radius", 4) * scale;
    canvas.RoundedRectangle(0, 0, size, size, r);
    canvas.Fill(ToRgba(data.GetColour(data.LookColour(look, "fill", file), file)));
    const double ring = (focused ? 2 : 1) * scale;
    canvas.RoundedRectangle(ring / 2, ring / 2, size - ring, size - ring, r - ring / 2);
    canvas.Stroke(ToRgba(data.GetColour(focused ? "Focus" : data.LookColour(look, "border", file), file)),
                  ring);
    const double square = look.value("sq", 4) * scale;
    const double gap = look.value("gap", 2) * scale;
    const double start = (size - 2 * square - gap) / 2;
    size_t index = 0;
    const Json squares = look.value("squares", Json::array());
    for (const Json& value : squares) {
        const auto colour = ParseColour(value.get<std::string>());
        if (!colour || index >= 4)
            throw DesignError("skin-layout.json, entry \"looks/colorselector\": bad square colour " +
                              value.dump());
        canvas.Rectangle(start + (index % 2) * (square + gap), start + (index / 2) * (square + gap), square,
                         square);
        canvas.Fill(ToRgba(*colour));
        ++index;
    }
    return Encode(canvas, file);
}

// A drop cursor: the arrow (hot spot at its tip, the top-left pixel) with a
// small dashed box, and a "+" for a copy.
std::string DropCursor(bool copy, const std::string& file) {
    ImageCanvas canvas(32, 32);
    const Rgba black{0, 0, 0, 255};
    const Rgba white{255, 255, 255, 255};
    const std::pair<double, double> arrow[] = {{0.5, 0.5}, {0.5, 17}, {4.5, 13}, {7.5, 19.5},
                                               {10, 18.5}, {7, 12},   {12.5, 12}};
    canvas.MoveTo(arrow[0].first, arrow[0].second);
    for (const auto& [x, y] : arrow)
        canvas.LineTo(x, y);
    canvas.ClosePath();
    canvas.Fill(white);
    canvas.MoveTo(arrow[0].first, arrow[0].second);
    for (const auto& [x, y] : arrow)
        canvas.LineTo(x, y);
    canvas.ClosePath();
    canvas.Stroke(black, 1);
    const double dashes[] = {2, 2};
    canvas.Rectangle(13.5, 17.5, 12, 9);
    canvas.Fill(Rgba{255, 255, 255, 200});
    canvas.Rectangle(13.5, 17.5, 12, 9);
    canvas.Stroke(black, 1, ImageCanvas::LineCap::Butt, dashes, 2);
    if (copy) {
        canvas.Rectangle(22, 23, 9, 9);
        canvas.Fill(white);
        canvas.Rectangle(22.5, 23.5, 8, 8);
        canvas.Stroke(black, 1);
        canvas.MoveTo(26.5, 25);
        canvas.LineTo(26.5, 30);
        canvas.MoveTo(24, 27.5);
        canvas.LineTo(29, 27.5);
        canvas.Stroke(black, 1);
    }
    return Encode(canvas, file);
}

} // namespace

ImageFiles DrawSkinImages(const DesignData& data) {
    ImageFiles files;
    const auto add = [&](const std::string& file, std::string bytes) {
        files.emplace_back(file, std::move(bytes));
    };
    add("shapes_1x.png", Shapes(1, "shapes_1x.png"));
    add("shapes_2x.png", Shapes(2, "shapes_2x.png"));
    add("glyphs_1x.png", Glyphs(1, "glyphs_1x.png"));
    add("glyphs_2x.png", Glyphs(2, "glyphs_2x.png"));
    for (const int size : {32, 64, 128}) {
        const std::string file = "logo_" + std::to_string(size) + ".png";
        add(file, Logo(data, size, file));
    }
    add("knob_20.png", Knob(data, 20, "knob_20.png"));
    add("knob_40.png", Knob(data, 40, "knob_40.png"));
    add("ColorComboView_Normal.png", ColourSelector(data, 1, false, "ColorComboView_Normal.png"));
    add("ColorComboView_Normal_2x.png", ColourSelector(data, 2, false, "ColorComboView_Normal_2x.png"));
    add("ColorComboView_Focused.png", ColourSelector(data, 1, true, "ColorComboView_Focused.png"));
    add("ColorComboView_Focused_2x.png", ColourSelector(data, 2, true, "ColorComboView_Focused_2x.png"));
    add("cursor_drop_move.png", DropCursor(false, "cursor_drop_move.png"));
    add("cursor_drop_copy.png", DropCursor(true, "cursor_drop_copy.png"));
    return files;
}

} // namespace SkinGen
