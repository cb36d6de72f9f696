// The X window tree as the server holds it now, for the harness's questions
// about windows that may go at any moment (its own, the program's, a window
// manager's): a window that is gone has no children and no parent. Callers
// trap the errors (XErrorTrap.h). Test thread.
#pragma once

#include <vector>

struct _XDisplay;

namespace TQTest {

class XWindowTree {
public:
    // The children of window, the bottom-most first; none when it is gone.
    static std::vector<unsigned long> ChildrenOf(_XDisplay* display, unsigned long window);
    // The child of the root window that holds window (itself without a
    // window manager, its frame with one); 0 when it is gone.
    static unsigned long ScreenLevelOf(_XDisplay* display, unsigned long window);

private:
    // The parent of window and whether that is the root window; false when
    // window is gone.
    static bool ParentOf(_XDisplay* display, unsigned long window, unsigned long& parent, bool& isRoot);
};

} // namespace TQTest
