#include "TQFramework/ControlBase/JsonSkinReader.h"

#include "TQFramework/ControlBase/JsonSkinValues.h"
#include "TQFramework/ControlBase/SkinWords.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace TQ {

namespace {

using Json = JsonSkinReader::Json;
using Error = JsonSkinReader::Error;

// The reader's error texts, in the order of JsonSkinReader::Error.
constexpr std::array<std::pair<Error, std::string_view>, 13> kErrorTexts{{
    {Error::ArrayExpected, "array expected"},
    {Error::ColorizerNotFound, "colorizer not found"},
    {Error::PartNotFound, "part not found"},
    {Error::TextPartNotFound, "text foreground client part not found"},
    {Error::NonClientListNotFound, "non-client list not found"},
    {Error::LookNotFound, "look not found"},
    {Error::ControlSkinNotLoaded, "failed to load control skin"},
    {Error::NeitherColorizerNorImage, "neither 'colorizer' nor 'imageFile' is defined"},
    {Error::ImageFileEmpty, "'imageFile' is defined but empty"},
    {Error::MaskFileEmpty, "'maskFile' is defined but empty"},
    {Error::ImageFileNotFound, "image file could not be found"},
    {Error::MaskFileNotFound, "mask file could not be found"},
    {Error::AppSkinFileNotLoaded, "application skin file could not be loaded: "},
}};

// A user name, not an identity name made from an item's values.
bool IsUserName(const WString& name) {
    return name.IsEmpty() || name.GetString()[0] != L'*';
}

} // namespace

std::string_view JsonSkinReader::ErrorText(Error error) {
    const auto index = static_cast<size_t>(error);
    return index < kErrorTexts.size() ? kErrorTexts[index].second : std::string_view();
}

void JsonSkinReader::Throw(Error error, const Json& value, std::string_view detail) {
    std::string text(ErrorText(error));
    text.append(detail);
    JsonThrowTypeError(kErrorId, text, value);
}

JsonSkinReader::JsonSkinReader(const WString& sourcePath, JsonControlFileCache* cache,
                               IJsonSkinLoader& loader)
    : m_root(sourcePath), m_controlFileCache(cache), m_loader(loader) {}

const Json& JsonSkinReader::RequireArray(const Json& value) {
    if (!value.is_array())
        Throw(Error::ArrayExpected, value);
    return value;
}

void JsonSkinReader::ReadSharedItems(const Json& document) {
    m_index.Clear();
    if (const Json* colorizers = JsonFindKey(document, "colorizers"))
        for (const Json& record : RequireArray(*colorizers))
            ReadColorizer(record);
    if (const Json* controls = JsonFindKey(document, "controls"))
        for (const Json& record : RequireArray(*controls))
            ReadControlSkinRecord(record);
}

RCPtr<LColorizer> JsonSkinReader::FindOrCreateColorizer(const ColorizerRecord& record) {
    return LColorizer::FindOrCreate(record.color, static_cast<LColorizer::FillType>(record.fillType),
                                    record.endColor, record.startX, record.startY, record.endX, record.endY);
}

void JsonSkinReader::ReadColorizer(const Json& element) {
    ColorizerRecord record;
    record.name = JsonGet<WString>(element, "name");
    record.fillType =
        static_cast<uint8_t>(JsonReadWord(JsonRequireKey(element, "type"), SkinWords::kFillType));
    record.color = JsonReadColor(JsonRequireKey(element, "color"));
    if (record.fillType != LColorizer::Solid) {
        if (const Json* endColor = JsonFindKey(element, "gradientEndColor"))
            record.endColor = JsonReadColor(*endColor);
        JsonTryGet(element, "gradientStartX", record.startX);
        JsonTryGet(element, "gradientStartY", record.startY);
        JsonTryGet(element, "gradientEndX", record.endX);
        JsonTryGet(element, "gradientEndY", record.endY);
    }
    RCPtr<LColorizer> colorizer;
    if (IsUserName(record.name))
        colorizer = LColorizer::CreateNamed(
            record.name, record.color, static_cast<LColorizer::FillType>(record.fillType), record.endColor,
            record.startX, record.startY, record.endX, record.endY);
    if (!colorizer)
        colorizer = FindOrCreateColorizer(record);
    m_index.AddColorizer(record.name, colorizer);
}

// Only the key is read now: the rest waits until a sub-control uses the skin.
void JsonSkinReader::ReadControlSkinRecord(const Json& element) {
    const WString key =
        SkinNameIndex::MakeControlKey(JsonGet<WString>(element, "class"), JsonGet<WString>(element, "skin"));
    m_pendingControls.emplace(key, &element);
}

} // namespace TQ
