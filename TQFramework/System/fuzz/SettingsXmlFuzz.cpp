// Fuzz target of the settings XML reader: a whole settings file as it comes
// from disk. A document it refuses gives no tree; one it takes is a tree no
// deeper than the reader keeps.
#include "TQFramework/System/XNode.h"
#include "testing/FuzzTarget.h"

#include <string_view>

TQ_FUZZ_TARGET(SettingsXml)(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TQ::XNode errorNode;
    const std::unique_ptr<TQ::XNode> root = TQ::XNode::Parse(text, "fuzz", &errorNode, false);
    if (!root)
        return 0;
    root->GetType();
    return 0;
}
