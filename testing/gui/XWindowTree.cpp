/*
 * Asks the X server about a window's neighbours with one XQueryTree call per question and keeps
 * nothing between calls. ChildrenOf looks one level down, while ScreenLevelOf climbs through
 * ParentOf until the next parent up is the root.
 */
#include "testing/gui/XWindowTree.h"

#include <X11/Xlib.h>

namespace TQTest {

namespace {

// Deeper than any window tree a test meets: a loop of a broken tree ends.
constexpr int kMaxDepth = 64;

} // namespace

std::vector<unsigned long> XWindowTree::ChildrenOf(_XDisplay* display, unsigned long window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    std::vector<unsigned long> found(children, children + count);
    if (children)
        XFree(children);
    return found;
}

bool XWindowTree::ParentOf(_XDisplay* display, unsigned long window, unsigned long& parent, bool& isRoot) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &up, &children, &count))
        return false;
    if (children)
        XFree(children);
    parent = up;
    // The root has no parent (0) and counts as arrived too, so ScreenLevelOf asked about the root
    // gives the root back instead of climbing on to 0.
    isRoot = up == 0 || up == root;
    return true;
}

unsigned long XWindowTree::ScreenLevelOf(_XDisplay* display, unsigned long window) {
    for (int depth = 0; window != 0 && depth < kMaxDepth; ++depth) {
        unsigned long parent = 0;
        bool isRoot = false;
        if (!ParentOf(display, window, parent, isRoot))
            return 0;
        if (isRoot)
            return window;
        window = parent;
    }
    return 0;
}

} // namespace TQTest
