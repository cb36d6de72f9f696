// The documents of a skin workspace's shared look, non-client list and part
// files (one item per file, named after the file) read into plain records;
// the JSON skin storage backend builds the items from them. Errors are thrown
// as the JSON library's exceptions, the reader's own texts as type errors
// with id 1000. Stateless; any thread.
#pragma once

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/ImageFileRef.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace TQ {

class JsonSharedItemReader {
public:
    using Json = JsonSkinReader::Json;

    // A look file: the client part reference, an optional non-client list
    // and an optional text placement with the part behind the text.
    struct LookFileRecord {
        WString name;
        WString clientPart;
        int32_t offsetLeft = 0;
        int32_t offsetTop = 0;
        int32_t offsetRight = 0;
        int32_t offsetBottom = 0;
        std::optional<WString> nonClientList;
        struct Text {
            LLookTextDescriptor::Placement placement;
            WString part;
        };
        std::optional<Text> text;
    };

    // A non-client list file: its entries in file order.
    struct NonClientListFileRecord {
        struct Entry {
            WString part;
            LDockedPart::Geometry geometry;
        };
        WString name;
        std::vector<Entry> entries;
    };

    // A part file. The image and the mask are file names in the source's
    // "Images" folder with the part's rectangle there; empty when absent.
    struct PartFileRecord {
        WString name;
        int32_t width = 0;
        int32_t height = 0;
        ResizeType resize = ResizeType::Stretch;
        ImageFileRef image;
        std::optional<JsonSkinReader::ColorizerRecord> colorizer;
        std::optional<float> alphaMod;
        ImageFileRef mask;
    };

    // The part file's text for a part with neither an image nor a colorizer.
    static constexpr std::string_view kNeitherColorizerNorImage =
        "neither colorizer nor imageFile is defined";

    // The record of a document; its name is name (the file's stem), never
    // read from the document.
    static LookFileRecord ReadLook(const Json& document, const WString& name);
    static NonClientListFileRecord ReadNonClientList(const Json& document, const WString& name);
    static PartFileRecord ReadPart(const Json& document, const WString& name);
};

} // namespace TQ
