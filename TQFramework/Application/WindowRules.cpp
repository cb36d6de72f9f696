/*
 * Turns layout limits and stored or requested rectangles into window rectangles by arithmetic
 * alone, keeping no state. Layout and control values are doubles and pass through ToInt32, which
 * limits them to the 32-bit range. Far edges are added up in 64 bits, because a 32-bit x plus
 * width could overflow. FitToDesktop may shrink a window before moving it, while KeepInside only
 * moves it.
 */
#include "TQFramework/Application/WindowRules.h"

#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace TQ {

namespace {

// A reference to a control is not looked at: a limit that names one but has zero offsets still
// counts as nothing.
bool IsNothing(const SizeLimitSpec& limit) {
    return limit.relOffset == 0.0f && limit.absOffset == 0.0;
}

bool SameExtent(const SizeLimitSpec& a, const SizeLimitSpec& b) {
    return a.toControl == b.toControl && a.relOffset == b.relOffset && a.absOffset == b.absOffset;
}

// Converting a double outside the target's range is undefined in C++, so the value is limited
// first: 3e9 becomes 2147483647. NaN needs its own test because it compares false with both limits
// and would reach the cast.
int32_t ToInt32(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < kLowest ? kLowest : value > kHighest ? kHighest : value);
}

} // namespace

bool WindowRules::IsFixedSize(const LLayoutDescriptor& layout) {
    const bool minimumIsNothing = IsNothing(layout.xMinSize) && IsNothing(layout.yMinSize);
    const bool minimumIsMaximum =
        SameExtent(layout.xMinSize, layout.xMaxSize) && SameExtent(layout.yMinSize, layout.yMaxSize);
    const bool allRefer = layout.xMinSize.toControl && layout.yMinSize.toControl &&
                          layout.xMaxSize.toControl && layout.yMaxSize.toControl;
    // A minimum and maximum of 400 by 300 make the size fixed. All offsets zero also make the two
    // equal, but then there is no minimum, and the window stays resizable unless all four limits
    // refer to controls.
    return (!minimumIsNothing && minimumIsMaximum) || allRefer;
}

bool WindowRules::MainWindowCanMaximize(const LLayoutDescriptor& layout) {
    return !IsFixedSize(layout) && layout.xMaxSize.absOffset == 0.0 && layout.yMaxSize.absOffset == 0.0 &&
           !layout.xMaxSize.toControl && !layout.yMaxSize.toControl;
}

RectT<int32_t> WindowRules::LayoutRect(const LLayoutDescriptor& layout) {
    // Cutting goes towards zero, so 99.9 gives 99 and -10.7 gives -10.
    return RectT<int32_t>(
        ToInt32(std::trunc(layout.xPosition.absOffset)), ToInt32(std::trunc(layout.yPosition.absOffset)),
        ToInt32(std::trunc(layout.xSize.absOffset)), ToInt32(std::trunc(layout.ySize.absOffset)));
}

RectT<int32_t> WindowRules::RoundRect(const RectT<double>& rect) {
    // Position and size are rounded separately, so the far edge can move: x 0.5 with width 10.5
    // gives 1 and 11, ending at 12.
    return RectT<int32_t>(ToInt32(std::round(rect.x)), ToInt32(std::round(rect.y)),
                          ToInt32(std::round(rect.width)), ToInt32(std::round(rect.height)));
}

std::optional<RectT<int32_t>> WindowRules::StoredRect(int32_t left, int32_t top, int32_t right,
                                                      int32_t bottom,
                                                      const std::optional<RectT<int32_t>>& screens) {
    // In 64 bits, edges of -2000000000 and 2000000000 give a width of 4000000000, which is refused
    // below instead of wrapping round.
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    if (width <= 0 || height <= 0 || width > kHighest || height > kHighest)
        return std::nullopt;
    if (screens && screens->width > 0 && screens->height > 0) {
        const int64_t screensRight = int64_t{screens->x} + screens->width;
        const int64_t screensBottom = int64_t{screens->y} + screens->height;
        // Touching is not overlapping: on screens spanning 0 to 1920, a left edge of 1920 is
        // refused and 1919 accepted.
        if (right <= screens->x || bottom <= screens->y || left >= screensRight || top >= screensBottom)
            return std::nullopt;
    }
    return RectT<int32_t>(left, top, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

RectT<int32_t> WindowRules::FitToDesktop(RectT<int32_t> window, const RectT<int32_t>& desktop,
                                         const std::function<void(RectT<int32_t>&)>& constrain) {
    // Cut before constrain runs, so that the limits start from a size the desktop can hold.
    if (window.width > desktop.width)
        window.width = desktop.width;
    if (window.height > desktop.height)
        window.height = desktop.height;
    if (constrain)
        constrain(window);
    // The limits may grow it again (a skin's smallest size can exceed any
    // screen): never larger than the desktop, so its title stays on it.
    window.width = std::min(window.width, desktop.width);
    window.height = std::min(window.height, desktop.height);
    if (window.x < desktop.x)
        window.x = desktop.x;
    if (window.y < desktop.y)
        window.y = desktop.y;
    const int64_t right = int64_t{desktop.x} + desktop.width;
    const int64_t bottom = int64_t{desktop.y} + desktop.height;
    // On a desktop from 0 to 1920, a window at 1500 with width 800 would end at 2300 and moves
    // back to 1120. The cuts above keep this move from passing the desktop's left edge.
    if (int64_t{window.x} + window.width > right)
        window.x = desktop.width >= window.width ? static_cast<int32_t>(right - window.width) : desktop.x;
    if (int64_t{window.y} + window.height > bottom)
        window.y = desktop.height >= window.height ? static_cast<int32_t>(bottom - window.height) : desktop.y;
    return window;
}

RectT<int32_t> WindowRules::KeepInside(RectT<int32_t> rect, const RectT<int32_t>& area) {
    const int64_t right = int64_t{area.x} + area.width;
    const int64_t bottom = int64_t{area.y} + area.height;
    // The far edges must come first: a rectangle 1200 wide in an area from 0 to 1000 is moved to
    // -200 here, and the left edge test then brings it to 0. In the other order it would stay at
    // -200.
    if (int64_t{rect.x} + rect.width > right)
        rect.x = static_cast<int32_t>(right - rect.width);
    if (int64_t{rect.y} + rect.height > bottom)
        rect.y = static_cast<int32_t>(bottom - rect.height);
    if (rect.x < area.x)
        rect.x = area.x;
    if (rect.y < area.y)
        rect.y = area.y;
    return rect;
}

} // namespace TQ
