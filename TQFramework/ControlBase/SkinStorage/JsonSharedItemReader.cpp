/*
 * Turns the parsed JSON of a shared look, non-client list or part file into a plain record,
 * without resolving the names in it. Names, text placements, docked geometry and colorizers go
 * through JsonSkinReader, so its value rules hold here too. A faulty value ends the read with an
 * exception, so the caller never receives a half-filled record.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSharedItemReader.h"

#include "TQFramework/ControlBase/SkinStorage/JsonSkinValues.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"

#include <nlohmann/json.hpp>
#include <string>

namespace TQ {

namespace {

using Json = JsonSharedItemReader::Json;
using Error = JsonSkinReader::Error;

// The image or mask reference of a part file: absent, or a plain file name
// (never a path) and its location keys, with the part's size.
ImageFileRef ReadImageReference(const Json& document, int32_t width, int32_t height, bool mask) {
    // The mask flag picks the keys and the errors together, so that a failure names the reference
    // that caused it.
    const Json* file = JsonFindKey(document, mask ? "maskFile" : "imageFile");
    if (file == nullptr)
        return ImageFileRef();
    const WString name = JsonSkinReader::ReadName(*file);
    if (name.IsEmpty())
        JsonSkinReader::Throw(mask ? Error::MaskFileEmpty : Error::ImageFileEmpty, *file);
    // Only a file of the Images folder itself can be named.
    if (!SkinUtils::IsSafeItemName(name))
        JsonSkinReader::Throw(mask ? Error::MaskFileNotFound : Error::ImageFileNotFound, *file);
    // Read only once a file is named: location keys without a file are ignored.
    const int32_t x = JsonGet<int32_t>(document, mask ? "maskLocX" : "imageLocX");
    const int32_t y = JsonGet<int32_t>(document, mask ? "maskLocY" : "imageLocY");
    return ImageFileRef(name, x, y, width, height);
}

} // namespace

JsonSharedItemReader::LookFileRecord JsonSharedItemReader::ReadLook(const Json& document,
                                                                    const WString& name) {
    LookFileRecord record;
    record.name = name;
    const Json& client = JsonRequireKey(document, "clientPart");
    record.clientPart = JsonSkinReader::ReadName(JsonRequireKey(client, "name"));
    record.offsetLeft = JsonGet<int32_t>(client, "offsetLeft");
    record.offsetTop = JsonGet<int32_t>(client, "offsetTop");
    record.offsetRight = JsonGet<int32_t>(client, "offsetRight");
    record.offsetBottom = JsonGet<int32_t>(client, "offsetBottom");
    // An absent key leaves the optional unset, so the caller can tell "no list" from a name that
    // was given.
    if (const Json* list = JsonFindKey(document, "nonClientList"))
        record.nonClientList = JsonSkinReader::ReadName(*list);
    if (const Json* text = JsonFindKey(document, "text")) {
        LookFileRecord::Text placement;
        placement.placement = JsonSkinReader::ReadTextPlacement(*text);
        placement.part = JsonSkinReader::ReadName(JsonRequireKey(*text, "part"));
        record.text = placement;
    }
    return record;
}

JsonSharedItemReader::NonClientListFileRecord JsonSharedItemReader::ReadNonClientList(const Json& document,
                                                                                      const WString& name) {
    NonClientListFileRecord record;
    record.name = name;
    const Json& parts = JsonRequireKey(document, "parts");
    // Must come before the loop, because the library also iterates objects, visiting their values:
    // {"a": {...}} would otherwise pass as a list of one entry.
    if (!parts.is_array())
        JsonThrowTypeError(302, std::string("type must be array, but is ") + parts.type_name(), parts);
    // Entries keep the order of the file, and a part named twice is entered twice.
    for (const Json& element : parts)
        record.entries.push_back({JsonSkinReader::ReadName(JsonRequireKey(element, "name")),
                                  JsonSkinReader::ReadDockedGeometry(element)});
    return record;
}

JsonSharedItemReader::PartFileRecord JsonSharedItemReader::ReadPart(const Json& document,
                                                                    const WString& name) {
    PartFileRecord record;
    record.name = name;
    // The size is read first because both the image and the mask reference below take it as the
    // extent of their rectangle.
    record.width = JsonGetExtent(document, "width");
    record.height = JsonGetExtent(document, "height");
    record.resize =
        static_cast<ResizeType>(JsonReadWord(JsonRequireKey(document, "resize"), SkinWords::kResizeType));
    record.image = ReadImageReference(document, record.width, record.height, false);
    if (const Json* colorizer = JsonFindKey(document, "colorizer"))
        record.colorizer = JsonSkinReader::ReadColorizerValues(*colorizer);
    // Either one is enough, and both may be present. A mask does not count: a document with only
    // "maskFile" is refused here, before its mask is read.
    if (record.image.IsEmpty() && !record.colorizer)
        JsonThrowTypeError(JsonSkinReader::kErrorId, std::string(kNeitherColorizerNorImage), document);
    // Stays unset when the key is absent, rather than being filled with a default here.
    record.alphaMod = JsonGetOptional<float>(document, "colorizerAlphaMod");
    record.mask = ReadImageReference(document, record.width, record.height, true);
    return record;
}

} // namespace TQ
