// Fuzz target of the JSON skin reader: a whole application descriptor as it
// comes from a file, read with every control skin it holds, from the whole
// tree and with its records left as text until they are read (as the storage
// reads a file), which must give the same application or the same error. A
// document that does not parse or read fails with the JSON library's
// exception; read or not, once the reader and its result are gone every skin
// registry is as it was.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "testing/FuzzTarget.h"
#include "testing/ui/MemorySkinLoader.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

std::array<uint32_t, 9> RegistrySizes() {
    return {TQ::LColorizer::Registry().GetCount(),          TQ::LVisualPartDescriptor::Registry().GetCount(),
            TQ::LDockedPart::Registry().GetCount(),         TQ::LNonClientList::Registry().GetCount(),
            TQ::LLookDescriptorBase::Registry().GetCount(), TQ::LControlDescriptor::Registry().GetCount(),
            TQ::LSkinDescriptor::Registry().GetCount(),     TQ::LControlIdentifier::Registry().GetCount(),
            TQ::LSkinIdentifier::Registry().GetCount()};
}

// What reading gives: the application written back with every control skin
// of the document read, or the error. read makes the application with the
// reader it is given.
template <class Read>
std::string ReadOutcome(Read read) {
    try {
        TQTest::MemorySkinLoader loader;
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        const TQ::RCPtr<TQ::LApplicationDescriptor> application = read(reader);
        TQ_FUZZ_CHECK(application);
        reader.ReadPendingControlSkins();
        TQ::JsonSkinWriter writer(L"", TQ::JsonSkinWriter::kCollectExternal, nullptr);
        return TQ::JsonSkinWriter::ToText(writer.WriteApplication(application.Get()));
    } catch (const nlohmann::json::exception& error) {
        return std::string("error: ") + error.what();
    } catch (const TQ::JsonSkinWriter::Error& error) {
        return std::string("not written: ") + error.what();
    }
}

} // namespace

TQ_FUZZ_TARGET(JsonSkinReader)(const uint8_t* data, size_t size) {
    using Json = TQ::JsonSkinReader::Json;
    const std::array<uint32_t, 9> before = RegistrySizes();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The whole tree, as the library parses it.
    std::string fromTree;
    try {
        const Json document = Json::parse(text, nullptr, true, false);
        fromTree = ReadOutcome([&](TQ::JsonSkinReader& reader) { return reader.ReadApplication(document); });
    } catch (const nlohmann::json::exception& error) {
        fromTree = std::string("error: ") + error.what();
    }
    TQ_FUZZ_CHECK(RegistrySizes() == before);
    // The records left as text until they are read, as the storage reads a
    // file: the same in every way.
    std::string fromText;
    try {
        TQ::JsonSkinDocument document(text);
        fromText =
            ReadOutcome([&](TQ::JsonSkinReader& reader) { return reader.ReadApplicationFrom(document); });
    } catch (const nlohmann::json::exception& error) {
        fromText = std::string("error: ") + error.what();
    }
    TQ_FUZZ_CHECK(fromText == fromTree);
    TQ_FUZZ_CHECK(RegistrySizes() == before);
    return 0;
}
