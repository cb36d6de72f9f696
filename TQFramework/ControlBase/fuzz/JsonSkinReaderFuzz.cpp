// Fuzz target of the JSON skin reader: a whole skin document as it comes from
// a file. A document that does not parse or read fails with the JSON
// library's exception and leaves every skin-item registry as it was.
#include "TQFramework/ControlBase/Colorizer.h"
#include "TQFramework/ControlBase/DockedPart.h"
#include "TQFramework/ControlBase/JsonSkinReader.h"
#include "TQFramework/ControlBase/LookDescriptorBase.h"
#include "TQFramework/ControlBase/NonClientList.h"
#include "TQFramework/ControlBase/VisualPartDescriptor.h"
#include "testing/FuzzTarget.h"
#include "testing/ui/MemorySkinLoader.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

std::array<uint32_t, 5> RegistrySizes() {
    return {TQ::LColorizer::Registry().GetCount(), TQ::LVisualPartDescriptor::Registry().GetCount(),
            TQ::LDockedPart::Registry().GetCount(), TQ::LNonClientList::Registry().GetCount(),
            TQ::LLookDescriptorBase::Registry().GetCount()};
}

} // namespace

TQ_FUZZ_TARGET(JsonSkinReader)(const uint8_t* data, size_t size) {
    using Json = TQ::JsonSkinReader::Json;
    const std::array<uint32_t, 5> before = RegistrySizes();
    try {
        const Json document = Json::parse(data, data + size, nullptr, true, false);
        TQTest::MemorySkinLoader loader;
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        reader.ReadSharedItems(document);
    } catch (const nlohmann::json::exception&) {
    }
    TQ_FUZZ_CHECK(RegistrySizes() == before);
    return 0;
}
