/*
 * Builds a map from window pixels to the design regions that own them, then uses it to measure a
 * program screenshot against a reference picture. The constructor walks the control tree through
 * Add, which paints parents before children, so a later Paint or Leave takes pixels over from an
 * earlier one. The resulting m_owner holds indices into m_regions; Compare groups the pixels by
 * that index, tries small shifts for each region and reports the best. ReadPicture and Shrink work
 * apart from the map and yield screenshots with one packed 0xRRGGBB value per pixel.
 */
#include "Panel/Main/tests/gui/DesignRegions.h"

#include "Platform/Graphics/PngDecoder.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace DesignCheck {

namespace {

// The design's control kinds by what they show.
const struct {
    // Matched exactly, case included; KindOf takes the first row that fits.
    const char* designKind;
    RegionKind kind;
} kKinds[] = {
    {"window", RegionKind::Fill},      {"chrome", RegionKind::Fill},   {"pageholder", RegionKind::Fill},
    {"card", RegionKind::Fill},        {"tile", RegionKind::Fill},     {"panel", RegionKind::Fill},
    {"divider", RegionKind::Fill},     {"menubar", RegionKind::Fill},  {"graphframe", RegionKind::Fill},
    {"label", RegionKind::Text},       {"button", RegionKind::Text},   {"primary", RegionKind::Text},
    {"onoff", RegionKind::Text},       {"tab", RegionKind::Text},      {"segment", RegionKind::Text},
    {"combo", RegionKind::Text},       {"number", RegionKind::Text},   {"textbox", RegionKind::Text},
    {"menuentry", RegionKind::Text},   {"badge", RegionKind::Text},    {"editor", RegionKind::Text},
    {"image", RegionKind::Picture},    {"graph", RegionKind::Picture}, {"colorselector", RegionKind::Picture},
    {"patternview", RegionKind::Grid},
};

// Kinds that show a colour of the program's values (the pads' lights): the
// pictures show the range's first colour, the program its program's colour
// (the default program's pads are red), so they are not compared.
const char* const kValueColourKinds[] = {"chip", "frame", "swatch"};

// A control's rectangle is relative to its parent, so x, y is the parent's corner in the window;
// the size stays as it is.
SkinGen::Rect Offset(const SkinGen::Rect& rect, int32_t x, int32_t y) {
    return {rect.x + x, rect.y + y, rect.w, rect.h};
}

} // namespace

const char* KindName(RegionKind kind) {
    switch (kind) {
    case RegionKind::Fill:
        return "fill";
    case RegionKind::Text:
        return "text";
    case RegionKind::Picture:
        return "picture";
    case RegionKind::Grid:
        return "grid";
    }
    // Reached only by a value that has no case above, such as a newly added kind.
    return "?";
}

RegionKind DesignRegions::KindOf(const std::string& designKind) {
    for (const auto& row : kKinds)
        if (designKind == row.designKind)
            return row.kind;
    throw std::invalid_argument("no region kind for the design kind \"" + designKind + "\"");
}

DesignRegions::DesignRegions(const SkinGen::DesignData& design, const std::string& rootId,
                             const std::string& pageId, const std::set<std::string>& leftOut) {
    const SkinGen::Control* root = nullptr;
    for (const auto& candidate : design.GetRoots())
        if (candidate->id == rootId)
            root = candidate.get();
    if (!root)
        throw std::invalid_argument("the design has no window " + rootId);
    m_width = root->rect.w;
    m_height = root->rect.h;
    // Every pixel starts at -1, owned by no region; Compare counts only pixels that hold an index
    // by the end of the walk.
    m_owner.assign(static_cast<size_t>(m_width) * m_height, -1);
    Add(*root, 0, 0, pageId, leftOut);
}

// Depth first, with x, y the parent's window position. The order of the calls is the painting
// order, so whatever is added last owns a shared pixel. A control that is hidden or on another
// page returns before anything is recorded, so FindRect knows neither it nor what lies below it.
void DesignRegions::Add(const SkinGen::Control& control, int32_t x, int32_t y, const std::string& pageId,
                        const std::set<std::string>& leftOut) {
    if (!control.visible)
        return;
    // Tab pages are the panels "page.<name>": one shows at a time.
    if (control.id.rfind("page.", 0) == 0 && control.id != "page." + pageId)
        return;
    const SkinGen::Rect rect = Offset(control.rect, x, y);
    // Recorded before the left-out test, so FindRect still finds a control that is not compared,
    // though not its descendants.
    m_rects[control.id] = rect;
    const bool valueColour = std::any_of(std::begin(kValueColourKinds), std::end(kValueColourKinds),
                                         [&](const char* kind) { return control.kind == kind; });
    // This has to come before KindOf, which would throw for the value colour kinds because kKinds
    // has no row for them. Leave also takes back the pixels an ancestor has painted here;
    // otherwise they would count against that ancestor.
    if (leftOut.count(control.id) || valueColour) {
        Leave(rect);
        return;
    }
    const RegionKind kind = KindOf(control.kind);
    Paint(control.id, kind, rect);
    // Painted over its control but before the children, so the control keeps only the pixels
    // around the label, and a child may cover both.
    if (control.label)
        Paint(control.id + "/" + control.label->name, RegionKind::Text,
              Offset(control.label->rect, rect.x, rect.y));
    // Can be left out under its own "<id>/<kind>" name while the control around it is still
    // compared.
    if (control.working) {
        const std::string id = control.id + "/" + control.working->kind;
        const SkinGen::Rect working = Offset(control.working->rect, rect.x, rect.y);
        m_rects[id] = working;
        if (leftOut.count(id))
            Leave(working);
        else
            Paint(id, RegionKind::Text, working);
    }
    if (kind == RegionKind::Grid && control.grid.is_object()) {
        // A step grid: its step numbers, its row names, its cells and its
        // two scroll bars (the vertical one beside the step numbers too).
        const int32_t headH = control.grid.value("headH", 0);
        const int32_t labelW = control.grid.value("labelW", 0);
        const int32_t bar = control.grid.value("bar", 0);
        // The strips share the edges without overlapping at the bars: in a 200 x 100 grid with
        // headH 20 and bar 10, the head is 190 x 20, the rows are 70 high, vBar starts at x 190
        // and is 90 high, and hBar starts at y 90 over the full width, corner included. What they
        // leave free stays with the grid's own region.
        Paint(control.id + "/head", RegionKind::Text, {rect.x, rect.y, rect.w - bar, headH});
        Paint(control.id + "/rows", RegionKind::Text, {rect.x, rect.y + headH, labelW, rect.h - headH - bar});
        Paint(control.id + "/vBar", RegionKind::Fill, {rect.x + rect.w - bar, rect.y, bar, rect.h - bar});
        Paint(control.id + "/hBar", RegionKind::Fill, {rect.x, rect.y + rect.h - bar, rect.w, bar});
        // The cells the pictures light as an example are left out: the
        // program starts with none.
        const int32_t pitch = control.grid.value("pitch", 1);
        const int32_t rowH = control.grid.value("rowH", 1);
        const int32_t rows = control.grid.value("rows", 0);
        for (const auto& lit : control.grid.value("demoOn", SkinGen::Json::array())) {
            const int32_t row = lit.at(0).get<int32_t>();
            const int32_t step = lit.at(1).get<int32_t>();
            const int32_t length = lit.at(2).get<int32_t>();
            // Rows count from the bottom, steps from the left. With headH 20, labelW 50, pitch 10,
            // rowH 12 and 4 rows, the entry [0, 3, 2] gives x 50 + 30 = 80, y 20 + 36 = 56, width
            // 20 and height 12 within the grid.
            Leave({rect.x + labelW + step * pitch, rect.y + headH + (rows - 1 - row) * rowH, length * pitch,
                   rowH});
        }
    }
    std::vector<const SkinGen::Control*> children;
    for (const auto& child : control.children)
        children.push_back(child.get());
    // The highest z is painted last and so owns the overlap. The sort must be stable: an unstable
    // one could swap siblings of equal z and change which of them owns the shared pixels.
    std::stable_sort(children.begin(), children.end(),
                     [](const SkinGen::Control* a, const SkinGen::Control* b) { return a->z < b->z; });
    for (const SkinGen::Control* child : children)
        Add(*child, rect.x, rect.y, pageId, leftOut);
}

// The rectangle is clipped to the window: x -5 with width 20 covers columns 0 to 14. The region is
// appended even when nothing of it remains, and Compare then skips it.
void DesignRegions::Paint(const std::string& id, RegionKind kind, const SkinGen::Rect& rect) {
    const auto index = static_cast<int32_t>(m_regions.size());
    m_regions.push_back({id, kind});
    for (int32_t y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, m_height); ++y)
        for (int32_t x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, m_width); ++x)
            m_owner[static_cast<size_t>(y) * m_width + x] = index;
}

// Clipped like Paint. A control painted later can still claim these pixels.
void DesignRegions::Leave(const SkinGen::Rect& rect) {
    for (int32_t y = std::max(rect.y, 0); y < std::min(rect.y + rect.h, m_height); ++y)
        for (int32_t x = std::max(rect.x, 0); x < std::min(rect.x + rect.w, m_width); ++x)
            m_owner[static_cast<size_t>(y) * m_width + x] = -1;
}

bool DesignRegions::FindRect(const std::string& id, SkinGen::Rect& out) const {
    const auto found = m_rects.find(id);
    if (found == m_rects.end())
        return false;
    out = found->second;
    return true;
}

std::vector<RegionResult> DesignRegions::Compare(const TQTest::Screenshot& shot,
                                                 const TQTest::Screenshot& picture, const Limits& limits,
                                                 TQTest::Screenshot& difference) const {
    difference.width = m_width;
    difference.height = m_height;
    difference.pixels.assign(static_cast<size_t>(m_width) * m_height, 0);
    // Pixels are read only when both images have the window's size. Otherwise nothing matches, so
    // every region that owns pixels gets a share of 1 and the background turns black.
    const bool sameSize = shot.width == m_width && shot.height == m_height && picture.width == m_width &&
                          picture.height == m_height;
    // Gathered in one pass, because each region's pixels are gone through again for every shift
    // tried.
    std::vector<std::vector<size_t>> members(m_regions.size());
    for (size_t p = 0; p < m_owner.size(); ++p) {
        const uint32_t expected = sameSize ? picture.pixels[p] : 0;
        // A third of the mean of the three channels: white gives 765 / 9 = 85, so the background
        // stays dark behind the red marks.
        const uint32_t grey = (((expected >> 16) & 0xFF) + ((expected >> 8) & 0xFF) + (expected & 0xFF)) / 9;
        difference.pixels[p] = (grey << 16) | (grey << 8) | grey;
        if (m_owner[p] >= 0)
            members[static_cast<size_t>(m_owner[p])].push_back(p);
    }
    // Whether the program's pixel dx, dy from picture pixel p matches it.
    const auto matches = [&](size_t p, int32_t dx, int32_t dy, int32_t tolerance) {
        // Splits the index into column and row: at width 100, p 250 is x 50, y 2. A moved point
        // outside the window counts as differing, so a region at the edge pays for a shift
        // outwards.
        const int32_t x = static_cast<int32_t>(p % static_cast<size_t>(m_width)) + dx;
        const int32_t y = static_cast<int32_t>(p / static_cast<size_t>(m_width)) + dy;
        if (!sameSize || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return false;
        return TQTest::IsCloseColor(shot.At(x, y), picture.pixels[p], tolerance);
    };
    std::vector<RegionResult> results;
    for (size_t i = 0; i < m_regions.size(); ++i) {
        // The same holds for regions clipped away or taken back by Leave. Skipping them also keeps
        // the share below from dividing by zero.
        if (members[i].empty())
            continue; // wholly covered by its children
        // Throws when limits has no entry for the kind of a region that owns pixels.
        const RegionLimit& limit = limits.at(m_regions[i].kind);
        RegionResult result;
        result.id = m_regions[i].id;
        result.kind = m_regions[i].kind;
        result.pixels = static_cast<int64_t>(members[i].size());
        // One more than can differ, so the first placement tried is always taken.
        result.differing = result.pixels + 1;
        // A shift of 1 tries nine placements. If 0, 0 and 1, 0 both leave 12 pixels differing, 0,
        // 0 wins; at equal distance the one tried first stays.
        for (int32_t dy = -limit.shift; dy <= limit.shift; ++dy)
            for (int32_t dx = -limit.shift; dx <= limit.shift; ++dx) {
                int64_t differing = 0;
                for (const size_t p : members[i])
                    differing += matches(p, dx, dy, limit.tolerance) ? 0 : 1;
                // The least differing placement, the nearest of equals.
                if (differing < result.differing ||
                    (differing == result.differing &&
                     std::abs(dx) + std::abs(dy) < std::abs(result.dx) + std::abs(result.dy))) {
                    result.differing = differing;
                    result.dx = dx;
                    result.dy = dy;
                }
            }
        for (const size_t p : members[i])
            if (!matches(p, result.dx, result.dy, limit.tolerance))
                difference.pixels[p] = 0xFF2020;
        result.share = static_cast<double>(result.differing) / static_cast<double>(result.pixels);
        // The limit itself still passes: 20 of 1000 pixels against a share of 0.02.
        result.passed = result.share <= limit.share;
        results.push_back(result);
    }
    return results;
}

bool ReadPicture(const std::string& path, TQTest::Screenshot& out) {
    const std::string bytes = TQ::Testing::ReadText(path);
    const std::optional<Platform::StraightImage> image =
        Platform::PngDecoder::Decode(bytes.data(), bytes.size());
    // On failure out is left as it was.
    if (!image)
        return false;
    out.width = image->width;
    out.height = image->height;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        // Four bytes per pixel, blue first; the fourth is dropped, not blended. The bytes 10 20 30
        // FF (hex) become 0x302010.
        const uint8_t* bgra = &image->pixels[i * 4];
        out.pixels[i] = (uint32_t{bgra[2]} << 16) | (uint32_t{bgra[1]} << 8) | bgra[0];
    }
    return true;
}

// The factor must be at least 1. Columns and rows that do not fill a whole block are dropped:
// width 101 at factor 2 gives 50.
TQTest::Screenshot Shrink(const TQTest::Screenshot& shot, int32_t factor) {
    TQTest::Screenshot small;
    small.width = shot.width / factor;
    small.height = shot.height / factor;
    small.pixels.assign(static_cast<size_t>(small.width) * small.height, 0);
    const uint32_t count = static_cast<uint32_t>(factor * factor);
    for (int32_t y = 0; y < small.height; ++y)
        for (int32_t x = 0; x < small.width; ++x) {
            uint32_t sums[3] = {0, 0, 0};
            for (int32_t dy = 0; dy < factor; ++dy)
                for (int32_t dx = 0; dx < factor; ++dx) {
                    const uint32_t pixel = shot.At(x * factor + dx, y * factor + dy);
                    sums[0] += (pixel >> 16) & 0xFF;
                    sums[1] += (pixel >> 8) & 0xFF;
                    sums[2] += pixel & 0xFF;
                }
            // Adding half the count rounds to the nearest value instead of down: at factor 2 a sum
            // of 10 gives (10 + 2) / 4 = 3. The division binds tighter than the shift, so each
            // mean is complete before it moves to its place.
            small.pixels[static_cast<size_t>(y) * small.width + x] = ((sums[0] + count / 2) / count << 16) |
                                                                     ((sums[1] + count / 2) / count << 8) |
                                                                     (sums[2] + count / 2) / count;
        }
    return small;
}

} // namespace DesignCheck
