/*
 * Turns a parsed JSON skin document into the skin items it describes. ReadSharedItems drives the
 * work section by section: a finished item goes into m_index under the name the document gives it,
 * and later sections resolve their references there, so a section has to come after those it
 * refers to. Control skin records are just noted by key and address, so the document must stay in
 * place while those entries are used. The readers for layouts, string tables, create parameters,
 * fonts and suffixes convert one JSON value and leave the index alone.
 */
#include "TQFramework/ControlBase/JsonSkinReader.h"

#include "TQFramework/ControlBase/DockedPart.h"
#include "TQFramework/ControlBase/JsonSkinValues.h"
#include "TQFramework/ControlBase/LookDescriptorBase.h"
#include "TQFramework/ControlBase/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinWords.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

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

// A JSON string.
WString ReadText(const Json& value) {
    WString text;
    JsonRead(value, text);
    return text;
}

// A JSON boolean, required.
bool ReadFlag(const Json& record, std::string_view key) {
    // get<bool> does not convert: a number such as 0 or 1, or a string, raises the JSON library's
    // type error instead of being read as a flag.
    return JsonRequireKey(record, key).template get<bool>();
}

// A whole number stored as a double: a fraction is dropped toward zero.
double ReadWholeOffset(const Json& record) {
    // For example 2.9 becomes 2.0 and -2.9 becomes -2.0.
    return static_cast<double>(JsonGet<int32_t>(record, "absOffset"));
}

// "parent", "client" or the name of the control measured against.
PositionSpec ReadPosition(const Json& record) {
    PositionSpec position;
    position.anchor = JsonGet<float>(record, "anchor");
    position.docked = ReadFlag(record, "docked");
    position.relOffset = JsonGet<float>(record, "relOffset");
    position.absOffset = ReadWholeOffset(record);
    const WString reference = JsonGet<WString>(record, "reference");
    // The two words are tested before the text is taken as a control name, so a control that is
    // itself called "parent" or "client" cannot be the reference. For both words referenceName
    // keeps its default.
    if (reference == WString(L"parent")) {
        position.reference = PositionReference::Parent;
    } else if (reference == WString(L"client")) {
        position.reference = PositionReference::Client;
    } else {
        position.reference = PositionReference::Named;
        position.referenceName = reference;
    }
    return position;
}

// "parent", "client", "self" or the name of the control measured against.
SizeSpec ReadSize(const Json& record) {
    SizeSpec size;
    size.relOffset = JsonGet<float>(record, "relOffset");
    size.absOffset = ReadWholeOffset(record);
    // "self" is a word of its own for sizes; in ReadPosition the same text would be taken as a
    // control's name.
    const WString reference = JsonGet<WString>(record, "reference");
    if (reference == WString(L"parent")) {
        size.reference = SizeReference::Parent;
    } else if (reference == WString(L"client")) {
        size.reference = SizeReference::Client;
    } else if (reference == WString(L"self")) {
        size.reference = SizeReference::Self;
    } else {
        size.reference = SizeReference::Named;
        size.referenceName = reference;
    }
    return size;
}

// "self", "children" (the control named "Children") or a control's name.
SizeLimitSpec ReadSizeLimit(const Json& record) {
    SizeLimitSpec limit;
    limit.relOffset = JsonGet<float>(record, "relOffset");
    limit.absOffset = ReadWholeOffset(record);
    const WString reference = JsonGet<WString>(record, "reference");
    // For "self" both toControl and referenceName keep their defaults. Other texts name a control,
    // and "parent" and "client" have no special meaning here, unlike in ReadSize: they would be
    // looked for as control names.
    if (reference != WString(L"self")) {
        limit.toControl = true;
        limit.referenceName = reference == WString(L"children") ? WString(L"Children") : reference;
    }
    return limit;
}

// One axis of a layout into its x or y fields.
void ReadAxis(const Json& record, PositionSpec& position, SizeSpec& size, SizeLimitSpec& minSize,
              SizeLimitSpec& maxSize) {
    // The two limits are required just like position and size, so an axis without a real limit
    // still has to write out its minSize and maxSize records.
    position = ReadPosition(JsonRequireKey(record, "position"));
    size = ReadSize(JsonRequireKey(record, "size"));
    minSize = ReadSizeLimit(JsonRequireKey(record, "minSize"));
    maxSize = ReadSizeLimit(JsonRequireKey(record, "maxSize"));
}

// A text placement: the text box and alignment on each axis.
LLookTextDescriptor::Placement ReadPlacement(const Json& record) {
    LLookTextDescriptor::Placement placement;
    placement.xAlignment = JsonGet<float>(record, "xAlignment");
    const auto xRelative = JsonGet<std::pair<float, float>>(record, "xRelOffset");
    const auto xAbsolute = JsonGet<std::pair<int32_t, int32_t>>(record, "xAbsOffset");
    placement.yAlignment = JsonGet<float>(record, "yAlignment");
    const auto yRelative = JsonGet<std::pair<float, float>>(record, "yRelOffset");
    const auto yAbsolute = JsonGet<std::pair<int32_t, int32_t>>(record, "yAbsOffset");
    // The first number of a pair belongs to the left or top edge, the second to the right or
    // bottom edge. An xAbsOffset of [4, -6] gives leftAbsolute 4 and rightAbsolute -6.
    placement.leftRelative = xRelative.first;
    placement.rightRelative = xRelative.second;
    placement.leftAbsolute = xAbsolute.first;
    placement.rightAbsolute = xAbsolute.second;
    placement.topRelative = yRelative.first;
    placement.bottomRelative = yRelative.second;
    placement.topAbsolute = yAbsolute.first;
    placement.bottomAbsolute = yAbsolute.second;
    return placement;
}

// A user name, not an identity name made from an item's values.
bool IsUserName(const WString& name) {
    // An empty name passes as a user name. The callers then try CreateNamed with it and fall back
    // to a lookup by values when that gives null.
    return name.IsEmpty() || name.GetString()[0] != L'*';
}

} // namespace

// Uses the enumerator's number as the index and does not compare the Error stored in the entry, so
// a new enumerator needs its text at the same position in the table. With 13 entries, numbers 0 to
// 12 have a text and 13 or more gives an empty one.
std::string_view JsonSkinReader::ErrorText(Error error) {
    const auto index = static_cast<size_t>(error);
    return index < kErrorTexts.size() ? kErrorTexts[index].second : std::string_view();
}

// Must not return: the lookups dereference their null result right after calling it. The detail is
// appended without a separator, which is why the application skin file text ends in a colon and a
// space.
void JsonSkinReader::Throw(Error error, const Json& value, std::string_view detail) {
    std::string text(ErrorText(error));
    text.append(detail);
    JsonThrowTypeError(kErrorId, text, value);
}

// Reads nothing yet. The source path is kept as m_root and goes to the loader with each image or
// mask name, so that the loader can find the file for this skin.
JsonSkinReader::JsonSkinReader(const WString& sourcePath, JsonControlFileCache* cache,
                               IJsonSkinLoader& loader)
    : m_root(sourcePath), m_controlFileCache(cache), m_loader(loader) {}

// Hands back the very value it was given, not a copy, so loops over the result run over the
// document itself. ReadControlSkinRecord depends on this, because it keeps the addresses of the
// elements. A JSON null is not an array and throws.
const Json& JsonSkinReader::RequireArray(const Json& value) {
    if (!value.is_array())
        Throw(Error::ArrayExpected, value);
    return value;
}

// The order of the sections is the order of their references: parts name colorizers, non-client
// lists name parts, and looks name parts and non-client lists. Moving a section ahead of one it
// refers to would make its lookups throw. Within a section the records do not refer to one
// another, so their order does not matter for lookups. A missing section is skipped, while one
// that is not an array throws.
void JsonSkinReader::ReadSharedItems(const Json& document) {
    // Names of a document read earlier must not resolve in this one.
    m_index.Clear();
    if (const Json* colorizers = JsonFindKey(document, "colorizers"))
        for (const Json& record : RequireArray(*colorizers))
            ReadColorizer(record);
    if (const Json* parts = JsonFindKey(document, "parts"))
        for (const Json& record : RequireArray(*parts))
            ReadPart(record);
    if (const Json* lists = JsonFindKey(document, "nonClientLists"))
        for (const Json& record : RequireArray(*lists))
            ReadNonClientList(record);
    if (const Json* looks = JsonFindKey(document, "looks"))
        for (const Json& record : RequireArray(*looks))
            ReadLook(record);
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
    // The number found for the word is later cast to LColorizer::FillType without a check, so the
    // numbers in kFillType have to match that enumeration.
    record.fillType =
        static_cast<uint8_t>(JsonReadWord(JsonRequireKey(element, "type"), SkinWords::kFillType));
    record.color = JsonReadColor(JsonRequireKey(element, "color"));
    // A solid record keeps the default gradient values even if the document lists others. Two
    // solid records of one color therefore ask for the same values and can share a colorizer.
    if (record.fillType != LColorizer::Solid) {
        if (const Json* endColor = JsonFindKey(element, "gradientEndColor"))
            record.endColor = JsonReadColor(*endColor);
        JsonTryGet(element, "gradientStartX", record.startX);
        JsonTryGet(element, "gradientStartY", record.startY);
        JsonTryGet(element, "gradientEndX", record.endX);
        JsonTryGet(element, "gradientEndY", record.endY);
    }
    RCPtr<LColorizer> colorizer;
    // CreateNamed may give null, for instance when it refuses the name. The record still needs a
    // colorizer, so the lookup by values steps in; names beginning with "*" go straight to that
    // lookup.
    if (IsUserName(record.name))
        colorizer = LColorizer::CreateNamed(
            record.name, record.color, static_cast<LColorizer::FillType>(record.fillType), record.endColor,
            record.startX, record.startY, record.endX, record.endY);
    if (!colorizer)
        colorizer = FindOrCreateColorizer(record);
    // Filed under the document's name, even when the colorizer was found by its values and may
    // carry another name. The parts of this document refer to it by the name written here.
    m_index.AddColorizer(record.name, colorizer);
}

// Returns a reference to the pointer held by the index, not a new holder. Copy it before the index
// is cleared or changed, as ReadPart does. An unknown name throws with the JSON value that holds
// it.
const RCPtr<LColorizer>& JsonSkinReader::LookUpColorizer(const Json& name) const {
    const RCPtr<LColorizer>* found = m_index.FindColorizer(ReadText(name));
    if (found == nullptr)
        Throw(Error::ColorizerNotFound, name);
    return *found;
}

// The caller picks the error, so that a look's missing text part is reported differently from a
// missing client or docked part.
const RCPtr<LVisualPartDescriptor>& JsonSkinReader::LookUpPart(const Json& name, Error error) const {
    const RCPtr<LVisualPartDescriptor>* found = m_index.FindPart(ReadText(name));
    if (found == nullptr)
        Throw(error, name);
    return *found;
}

// Serves the image and the mask of a part, which differ in their keys and errors but share the
// part's width and height. Without a file key the result is an empty reference, meaning no image;
// a key that is present but empty, or names a file the loader cannot find, throws. The location
// keys are read after the file is found, so a part without an image need not have them.
ImageFileRef JsonSkinReader::ReadImageReference(const Json& record, int32_t width, int32_t height,
                                                bool mask) const {
    const Json* file = JsonFindKey(record, mask ? "maskFile" : "imageFile");
    if (file == nullptr)
        return ImageFileRef();
    const WString name = ReadText(*file);
    if (name.IsEmpty())
        Throw(mask ? Error::MaskFileEmpty : Error::ImageFileEmpty, *file);
    const WString path = m_loader.FindImageFile(m_root, name);
    if (path.IsEmpty())
        Throw(mask ? Error::MaskFileNotFound : Error::ImageFileNotFound, *file);
    const int32_t x = JsonGet<int32_t>(record, mask ? "maskLocX" : "imageLocX");
    const int32_t y = JsonGet<int32_t>(record, mask ? "maskLocY" : "imageLocY");
    return ImageFileRef(path, x, y, width, height);
}

void JsonSkinReader::ReadPart(const Json& element) {
    const WString name = JsonGet<WString>(element, "name");
    const int32_t width = JsonGet<int32_t>(element, "width");
    const int32_t height = JsonGet<int32_t>(element, "height");
    const auto resize =
        static_cast<ResizeType>(JsonReadWord(JsonRequireKey(element, "resize"), SkinWords::kResizeType));
    const ImageFileRef image = ReadImageReference(element, width, height, false);
    RCPtr<LColorizer> colorizer;
    if (const Json* colorizerName = JsonFindKey(element, "colorizer"))
        colorizer = LookUpColorizer(*colorizerName);
    // A mask alone does not make a part. This test comes before the mask is read, so a record with
    // neither colorizer nor image gets this error even if its mask is faulty too.
    if (!colorizer && image.IsEmpty())
        Throw(Error::NeitherColorizerNorImage, element);
    // Stays at 1 when the record has no colorizerAlphaMod.
    float alphaMod = 1.0f;
    JsonTryGet(element, "colorizerAlphaMod", alphaMod);
    const ImageFileRef mask = ReadImageReference(element, width, height, true);

    RCPtr<LVisualPartDescriptor> part;
    // With an image, the size travels inside the image reference and the colorizer may be null.
    // Without one, the test above guarantees a colorizer, and the size is passed on its own.
    if (!image.IsEmpty()) {
        if (IsUserName(name))
            part =
                LVisualPartDescriptor::CreateNamedFromImage(name, image, resize, colorizer, alphaMod, mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreateFromImage(image, resize, colorizer, alphaMod, mask);
    } else {
        const PointT<int32_t> size(width, height);
        if (IsUserName(name))
            part = LVisualPartDescriptor::CreateNamed(name, colorizer, size, resize, alphaMod, mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreate(colorizer, size, resize, alphaMod, mask);
    }
    m_index.AddPart(name, part);
}

// An offset docks its edge by being present, whatever its value: offsetTop 0 with offsetRight 4
// sets EdgeTop and EdgeRight, and the 0 still counts. A record with no offsets leaves the edges at
// their default.
RCPtr<LDockedPart> JsonSkinReader::ReadDockedPart(const Json& element) const {
    const RCPtr<LVisualPartDescriptor>& part =
        LookUpPart(JsonRequireKey(element, "name"), Error::PartNotFound);
    LDockedPart::Geometry geometry;
    // Each offset present docks its edge.
    if (JsonTryGet(element, "offsetLeft", geometry.offsetLeft))
        geometry.edges |= LDockedPart::EdgeLeft;
    if (JsonTryGet(element, "offsetTop", geometry.offsetTop))
        geometry.edges |= LDockedPart::EdgeTop;
    if (JsonTryGet(element, "offsetRight", geometry.offsetRight))
        geometry.edges |= LDockedPart::EdgeRight;
    if (JsonTryGet(element, "offsetBottom", geometry.offsetBottom))
        geometry.edges |= LDockedPart::EdgeBottom;
    // A size counts only when above 0.
    JsonTryGet(element, "width", geometry.width);
    geometry.hasWidth = geometry.width > 0;
    JsonTryGet(element, "height", geometry.height);
    geometry.hasHeight = geometry.height > 0;
    return LDockedPart::Create(part, geometry);
}

void JsonSkinReader::ReadNonClientList(const Json& element) {
    const WString name = JsonGet<WString>(element, "name");
    const Json& parts = RequireArray(JsonRequireKey(element, "parts"));
    RCPtrArray<LDockedPart, 1, 0> docked;
    // The parts are collected in document order before a list is asked for. If one of them names
    // an unknown part, the exception leaves before a list is created or indexed.
    for (const Json& part : parts)
        docked.Add(ReadDockedPart(part));
    RCPtr<LNonClientList> list;
    if (IsUserName(name))
        list = LNonClientList::CreateNamed(name, docked);
    if (!list)
        list = LNonClientList::FindOrCreate(docked);
    m_index.AddNonClientList(name, list);
}

// The client part is mandatory, while the non-client list and the text may be missing and are then
// passed on as null. A list or text part that is named but unknown throws instead of being
// dropped.
void JsonSkinReader::ReadLook(const Json& element) {
    const WString name = JsonGet<WString>(element, "name");
    const Json& client = JsonRequireKey(element, "clientPart");
    const RCPtr<LVisualPartDescriptor>& clientPart =
        LookUpPart(JsonRequireKey(client, "name"), Error::PartNotFound);
    LDockedPart::Geometry geometry;
    // Unlike in ReadDockedPart, the edges do not depend on which offsets are present: the client
    // part is docked on four sides, and width or height keys in its record are not looked at.
    geometry.edges =
        LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
    geometry.offsetLeft = JsonGet<int32_t>(client, "offsetLeft");
    geometry.offsetTop = JsonGet<int32_t>(client, "offsetTop");
    geometry.offsetRight = JsonGet<int32_t>(client, "offsetRight");
    geometry.offsetBottom = JsonGet<int32_t>(client, "offsetBottom");
    const RCPtr<LDockedPart> docked = LDockedPart::Create(clientPart, geometry);

    RCPtr<LNonClientList> list;
    if (const Json* listName = JsonFindKey(element, "nonClientList")) {
        const RCPtr<LNonClientList>* found = m_index.FindNonClientList(ReadText(*listName));
        if (found == nullptr)
            Throw(Error::NonClientListNotFound, *listName);
        list = *found;
    }
    RCPtr<LLookTextDescriptor> text;
    if (const Json* textRecord = JsonFindKey(element, "text")) {
        const LLookTextDescriptor::Placement placement = ReadPlacement(*textRecord);
        const RCPtr<LVisualPartDescriptor>& part =
            LookUpPart(JsonRequireKey(*textRecord, "part"), Error::TextPartNotFound);
        text = LLookTextDescriptor::Create(placement, part);
    }

    RCPtr<LLookDescriptorBase> base;
    if (IsUserName(name))
        base = LLookDescriptorBase::CreateNamed(name, docked, list, text);
    if (!base)
        base = LLookDescriptorBase::FindOrCreate(docked, list, text);
    // The base is what gets shared by name or by values; the index receives the LLookDescriptor
    // created on top of it.
    m_index.AddLook(name, LLookDescriptor::Create(base));
}

// Only the key is read now: the rest waits until a sub-control uses the skin.
void JsonSkinReader::ReadControlSkinRecord(const Json& element) {
    // Class and skin together form the key, so one skin name can serve several control classes.
    const WString key =
        SkinNameIndex::MakeControlKey(JsonGet<WString>(element, "class"), JsonGet<WString>(element, "skin"));
    // Stores a pointer into the document. Destroying the document, or adding to or removing from
    // its "controls" array, while the entry is pending would leave the pointer dangling.
    m_pendingControls.emplace(key, &element);
}

RCPtr<LLayoutDescriptor> JsonSkinReader::ReadLayout(const Json& record) {
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
    layout->clip = ReadFlag(record, "clip");
    layout->zOrder = JsonGet<int32_t>(record, "zOrder");
    layout->tabStop = JsonGet<int32_t>(record, "tabStop");
    layout->visible = ReadFlag(record, "visible");
    layout->lOrder = JsonGet<int32_t>(record, "lOrder");
    // Both axes have the same record shape, so one function fills the x fields here and the y
    // fields below. Take care with the argument order: the minimum and maximum have the same type,
    // and swapping them would still compile.
    ReadAxis(JsonRequireKey(record, "xPlacement"), layout->xPosition, layout->xSize, layout->xMinSize,
             layout->xMaxSize);
    ReadAxis(JsonRequireKey(record, "yPlacement"), layout->yPosition, layout->ySize, layout->yMinSize,
             layout->yMaxSize);
    return layout;
}

// Builds the whole map first and creates the table from it at the end, so a faulty entry throws
// before a table exists. The help text is optional, but the "strings" key has to be there even
// when it is null.
RCPtr<LStringTable> JsonSkinReader::ReadStringTable(const Json& list) {
    StringTableEntryMap entries;
    for (const Json& element : RequireArray(list)) {
        const WString id = JsonGet<WString>(element, "id");
        StringTableEntry entry;
        JsonTryGet(element, "help", entry.help);
        // null stands for no texts; iterating it gives none.
        for (const Json& text : JsonRequireKey(element, "strings")) {
            // Read as signed and then converted, so a negative number wraps around: -1 becomes
            // 4294967295.
            const auto language = static_cast<uint32_t>(JsonGet<int32_t>(text, "lcid"));
            const WString value = JsonGet<WString>(text, "text");
            entry.texts.emplace(language, value);
        }
        // The entry is moved, texts included, and must not be used after this line.
        entries.emplace(id, std::move(entry));
    }
    RCPtr<LStringTable> table;
    return LStringTable::Create(table, entries);
}

RCPtr<LCreateParamTable> JsonSkinReader::ReadCreateParams(const Json& list) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    for (const Json& element : RequireArray(list)) {
        const WString id = JsonGet<WString>(element, "id");
        const int32_t type = JsonReadWord(JsonRequireKey(element, "type"), SkinWords::kCreateParamType);
        // The value is read as text whatever the type word says, and SetParam receives both.
        const WString value = JsonGet<WString>(element, "value");
        table->SetParam(id, value, type); // an empty id adds nothing
    }
    return table;
}

// Keys that are missing leave the defaults of a new font descriptor in place, so a record needs to
// state just what differs. Whether the font inherits is returned beside the descriptor, not in it.
JsonSkinReader::ControlFont JsonSkinReader::ReadControlFont(const Json& record) {
    ControlFont result;
    result.font = LFontDescriptor::Create();
    // Refers to the object that result.font owns, so result.font must not be replaced while the
    // fields are being filled.
    LFontDescriptor& font = *result.font;
    if (const Json* inherits = JsonFindKey(record, "inheritsFromParent"))
        result.inheritsFromParent = inherits->template get<bool>();
    if (const Json* relative = JsonFindKey(record, "sizeIsRelative"))
        font.sizeIsRelative = relative->template get<bool>();
    JsonTryGet(record, "family", font.family);
    JsonTryGet(record, "size", font.size);
    JsonTryGet(record, "style", font.style);
    // The overflow words differ between the axes, so each key is matched against its own table.
    if (const Json* overflow = JsonFindKey(record, "xOverflow"))
        font.xOverflow = JsonReadWord(*overflow, SkinWords::kTextOverflowX);
    if (const Json* overflow = JsonFindKey(record, "yOverflow"))
        font.yOverflow = JsonReadWord(*overflow, SkinWords::kTextOverflowY);
    return result;
}

// Takes just family, size and style. The inheritance, relative size and overflow keys that
// ReadControlFont understands are ignored here and keep their defaults.
RCPtr<LFontDescriptor> JsonSkinReader::ReadSkinFont(const Json& record) {
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    JsonTryGet(record, "family", font->family);
    JsonTryGet(record, "size", font->size);
    JsonTryGet(record, "style", font->style);
    return font;
}

// Accepts three shapes: ["Left", "Right"] gives two suffixes in that order, "Left" alone gives
// one, and null gives an empty array. RequireArray would refuse the last two, which is why it is
// not used here.
StringArray JsonSkinReader::ReadSuffixes(const Json& value) {
    // Iterating a JSON value gives an array's elements, a lone value itself
    // and nothing for null.
    StringArray suffixes;
    for (const Json& element : value) {
        WString suffix;
        JsonRead(element, suffix);
        suffixes.Add(suffix);
    }
    return suffixes;
}

} // namespace TQ
