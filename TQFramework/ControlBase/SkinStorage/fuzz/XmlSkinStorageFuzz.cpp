// Fuzz target of the XML skin storage: one document as it comes from a file,
// read as a skins document and as a string-table document. Every read
// finishes or fails cleanly; once the storage is gone every skin-item
// registry is as it was and no look definition is left open.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"
#include "testing/FuzzTarget.h"
#include "testing/TempFolder.h"

#include <array>
#include <fstream>

namespace {

std::array<uint32_t, 6> XmlRegistrySizes() {
    return {TQ::LColorizer::Registry().GetCount(),          TQ::LVisualPartDescriptor::Registry().GetCount(),
            TQ::LDockedPart::Registry().GetCount(),         TQ::LNonClientList::Registry().GetCount(),
            TQ::LLookDescriptorBase::Registry().GetCount(), TQ::LControlDescriptor::Registry().GetCount()};
}

} // namespace

TQ_FUZZ_TARGET(XmlSkinStorage)(const uint8_t* data, size_t size) {
    static const TQ::Testing::TempFolder folder("tq-xml-fuzz");
    const std::string path = folder / "Skins.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::array<uint32_t, 6> before = XmlRegistrySizes();
    {
        const TQ::SkinWorkspace none{TQ::WString()};
        TQ::XmlSkinStorageBackend storage(L"Fuzz", none);
        storage.LoadStringTable(TQ::WString(path.c_str()));
        storage.LoadSkins(TQ::WString(path.c_str()));
        // A second read finds the first's names.
        storage.LoadSkins(TQ::WString(path.c_str()));
        TQ_FUZZ_CHECK(!TQ::LLookDescriptor::PendingLook());
    }
    TQ_FUZZ_CHECK(XmlRegistrySizes() == before);
    return 0;
}
