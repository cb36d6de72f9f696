/*
 * Holds the process's single hook table, built on first use, and searches its creators in order,
 * the first equal name winning.
 */
#include "TQFramework/Application/SkinEditorHooks.h"

namespace TQ {

ControlCreateFunction SkinEditorHooks::FindCreator(const WString& className) const {
    for (const Creator& creator : creators)
        if (creator.className == className)
            return creator.create;
    return nullptr;
}

SkinEditorHooks& GetSkinEditorHooks() {
    static SkinEditorHooks hooks;
    return hooks;
}

} // namespace TQ
