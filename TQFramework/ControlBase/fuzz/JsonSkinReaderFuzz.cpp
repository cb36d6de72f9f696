// Fuzz target of the JSON skin reader: a whole skin document as it comes from
// a file. A document that does not parse or read fails with the JSON
// library's exception and leaves every skin-item registry as it was.
#include "TQFramework/ControlBase/Colorizer.h"
#include "TQFramework/ControlBase/DockedPart.h"
#include "TQFramework/ControlBase/JsonSkinReader.h"
#include "TQFramework/ControlBase/NonClientList.h"
#include "TQFramework/ControlBase/VisualPartDescriptor.h"
#include "testing/FuzzTarget.h"
#include "testing/ui/MemorySkinLoader.h"

#include <nlohmann/json.hpp>

TQ_FUZZ_TARGET(JsonSkinReader)(const uint8_t* data, size_t size) {
    using Json = TQ::JsonSkinReader::Json;
    const uint32_t colorizers = TQ::LColorizer::Registry().GetCount();
    const uint32_t parts = TQ::LVisualPartDescriptor::Registry().GetCount();
    const uint32_t docked = TQ::LDockedPart::Registry().GetCount();
    const uint32_t lists = TQ::LNonClientList::Registry().GetCount();
    try {
        const Json document = Json::parse(data, data + size, nullptr, true, false);
        TQTest::MemorySkinLoader loader;
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        reader.ReadSharedItems(document);
    } catch (const nlohmann::json::exception&) {
    }
    TQ_FUZZ_CHECK(TQ::LColorizer::Registry().GetCount() == colorizers);
    TQ_FUZZ_CHECK(TQ::LVisualPartDescriptor::Registry().GetCount() == parts);
    TQ_FUZZ_CHECK(TQ::LDockedPart::Registry().GetCount() == docked);
    TQ_FUZZ_CHECK(TQ::LNonClientList::Registry().GetCount() == lists);
    return 0;
}
