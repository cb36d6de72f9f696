// What the files of LControl share and nothing else needs: the names of the
// notifications the control registers for in more than one of them, and the
// pointer's clock the input and the motions read. Private to the control
// base's Control*.cpp files.
#pragma once

#include "TQFramework/Application/FrameworkApp.h"

#include <cstdint>

namespace TQ::ControlInternal {

inline constexpr const wchar_t* kIdleNotification = L"NID_IDLE";
inline constexpr const wchar_t* kSiblingKeyNotification = L"NID_SIBLING_KEY";

// The control whose descriptor's font is being resolved: its SetFont leaves
// the control's own relayout to ApplyDescriptor, which lays the control out
// once its text is set. Null otherwise; user-interface thread only.
inline const LControl* fontLayoutLeftToDescriptor = nullptr;

// A re-apply that failed half way is giving a control back its old
// descriptor: a failure of that is not undone again. User-interface thread.
inline bool restoringAfterFailedReapply = false;

// The pointer's clock: the application's milliseconds (0 without an
// application), as the motions read them. It wraps, so stamps are compared
// by unsigned difference.
inline uint32_t PointerClockMs() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? static_cast<uint32_t>(app->GetElapsedMilliseconds()) : 0u;
}

} // namespace TQ::ControlInternal
