// Fuzz target of the JSON skin reader: a whole application descriptor as it
// comes from a file, read with every control skin it holds. A document that
// does not parse or read fails with the JSON library's exception; read or
// not, once the reader and its result are gone every skin registry is as it
// was.
#include "TQFramework/ControlBase/Colorizer.h"
#include "TQFramework/ControlBase/ControlDescriptor.h"
#include "TQFramework/ControlBase/DockedPart.h"
#include "TQFramework/ControlBase/JsonSkinReader.h"
#include "TQFramework/ControlBase/LookDescriptorBase.h"
#include "TQFramework/ControlBase/NonClientList.h"
#include "TQFramework/ControlBase/SkinDescriptor.h"
#include "TQFramework/ControlBase/VisualPartDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "testing/FuzzTarget.h"
#include "testing/ui/MemorySkinLoader.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

std::array<uint32_t, 9> RegistrySizes() {
    return {TQ::LColorizer::Registry().GetCount(),          TQ::LVisualPartDescriptor::Registry().GetCount(),
            TQ::LDockedPart::Registry().GetCount(),         TQ::LNonClientList::Registry().GetCount(),
            TQ::LLookDescriptorBase::Registry().GetCount(), TQ::LControlDescriptor::Registry().GetCount(),
            TQ::LSkinDescriptor::Registry().GetCount(),     TQ::LControlIdentifier::Registry().GetCount(),
            TQ::LSkinIdentifier::Registry().GetCount()};
}

} // namespace

TQ_FUZZ_TARGET(JsonSkinReader)(const uint8_t* data, size_t size) {
    using Json = TQ::JsonSkinReader::Json;
    const std::array<uint32_t, 9> before = RegistrySizes();
    try {
        const Json document = Json::parse(data, data + size, nullptr, true, false);
        TQTest::MemorySkinLoader loader;
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        const TQ::RCPtr<TQ::LApplicationDescriptor> application = reader.ReadApplication(document);
        TQ_FUZZ_CHECK(application);
        reader.ReadPendingControlSkins();
    } catch (const nlohmann::json::exception&) {
    }
    TQ_FUZZ_CHECK(RegistrySizes() == before);
    return 0;
}
