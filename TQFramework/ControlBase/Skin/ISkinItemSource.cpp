/*
 * Reaches the skin storage through the running application, which is looked up on each call.
 */
#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"

#include "TQFramework/Application/FrameworkApp.h"

namespace TQ {

ISkinItemSource* ISkinItemSource::GetCurrent() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetSkinItemSource() : nullptr;
}

} // namespace TQ
