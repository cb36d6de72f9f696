// The editor's windows compared with the design pictures region by region.
// Every pixel of a window belongs to the deepest shown control of the design
// data covering it (siblings by zOrder, then data order), so a card's region
// is its own fill and border and each text, field and picture is a region of
// its own; a region kind decides how far the program may differ there
// (text is hinted differently by the pictures' renderer and the program's).
// Test thread.
#pragma once

#include "resources/generator/DesignData.h"
#include "testing/gui/GuiTest.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace DesignCheck {

// What a region shows, which decides how far it may differ from the picture.
enum class RegionKind { Fill, Text, Picture, Grid };
const char* KindName(RegionKind kind);

// A pixel differs when one of red, green and blue differs by more than
// tolerance; a region passes when at most share (0..1) of its pixels differ
// with the region's picture moved by up to shift pixels each way (the
// placement that differs least: the program's renderer pads text by a
// sixth of its em, as the platform's text drawing it stands in for did,
// which the pictures' renderer does not).
struct RegionLimit {
    int32_t tolerance = 0;
    double share = 0;
    int32_t shift = 0;
};
using Limits = std::map<RegionKind, RegionLimit>;

struct RegionResult {
    std::string id;
    RegionKind kind = RegionKind::Fill;
    int64_t pixels = 0;
    int64_t differing = 0;
    double share = 0;
    // Where the program's drawing lies against the picture's.
    int32_t dx = 0;
    int32_t dy = 0;
    bool passed = true;
};

// The regions of one picture of the design: the window of the control
// rootId, with only the page pageId of its tab pages shown (empty: no
// pages). The controls of leftOut (data ids) show a state of the pictures
// only: they and what lies below them are not compared, and neither are the
// grids' example cells.
class DesignRegions {
public:
    DesignRegions(const SkinGen::DesignData& design, const std::string& rootId, const std::string& pageId,
                  const std::set<std::string>& leftOut = {});

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // The kind of a design kind ("card", "combo"); throws for a kind the
    // table does not name, so every new kind gets its limit.
    static RegionKind KindOf(const std::string& designKind);
    // The window rectangle of a control by its data id (x, y, w, h), a
    // parameter editor's working control's by "<id>/<kind>"; false when unknown.
    bool FindRect(const std::string& id, SkinGen::Rect& out) const;

    // Compares shot with picture (both Width() x Height()): every region's
    // figures, in the order of the data, and in difference each differing
    // pixel (at the region's best placement) red over the picture darkened
    // to grey.
    std::vector<RegionResult> Compare(const TQTest::Screenshot& shot, const TQTest::Screenshot& picture,
                                      const Limits& limits, TQTest::Screenshot& difference) const;

private:
    struct Region {
        std::string id;
        RegionKind kind;
    };
    void Add(const SkinGen::Control& control, int32_t x, int32_t y, const std::string& pageId,
             const std::set<std::string>& leftOut);
    void Paint(const std::string& id, RegionKind kind, const SkinGen::Rect& rect);
    void Leave(const SkinGen::Rect& rect);

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<Region> m_regions;
    // The region each pixel belongs to (-1: compared with no limit).
    std::vector<int32_t> m_owner;
    std::map<std::string, SkinGen::Rect> m_rects;
};

// The picture of a PNG file as a screenshot; false when it does not decode.
bool ReadPicture(const std::string& path, TQTest::Screenshot& out);
// A screenshot shrunk by factor, each pixel the mean of factor x factor.
TQTest::Screenshot Shrink(const TQTest::Screenshot& shot, int32_t factor);

} // namespace DesignCheck
