/*
 * Keeps a counted reference to one control from construction until ClearControl drops it.
 */
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

LMenuItemUpdater::LMenuItemUpdater(LControl* control) : m_control(control) {}

LMenuItemUpdater::~LMenuItemUpdater() = default;

void LMenuItemUpdater::ClearControl() {
    m_control = nullptr;
}

} // namespace TQ
