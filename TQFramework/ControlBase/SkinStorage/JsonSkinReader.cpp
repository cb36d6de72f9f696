/*
 * Turns the parsed tree of a JSON skin document into application, application skin and control
 * skin descriptors. An entry point such as ReadApplicationFrom sets the document, then the shared
 * items are read into a name index, from the simplest kind up, because parts, lists and looks
 * refer by name to kinds read before them. Control skins are at first noted by key; one is parsed
 * when a sub-control asks for it, kept, and copied for each use. The noted entries point into the
 * document's tree, so the document must stay alive and unmoved while control skins may still be
 * parsed.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinValues.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"
#include "TQFramework/Utilities/Storage/ArrayUtils.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

using Json = JsonSkinReader::Json;
using Error = JsonSkinReader::Error;

// The reader's error texts, in the order of JsonSkinReader::Error.
constexpr std::array<std::pair<Error, std::string_view>, 14> kErrorTexts{{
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
    {Error::ControlCharacterInName, "a name may not hold a control character: "},
}};

// A name under a required key.
WString ReadNameAt(const Json& record, std::string_view key) {
    // The name is returned by value, so it stays usable after WithRecord has dropped the record it
    // came from.
    return JsonSkinReader::ReadName(JsonRequireKey(record, key));
}

// A JSON boolean, required.
bool ReadFlag(const Json& record, std::string_view key) {
    // The JSON library converts nothing to a boolean: a 1 or the string "true" throws its type
    // error.
    return JsonRequireKey(record, key).template get<bool>();
}

// A whole number stored as a double: a fraction is dropped toward zero.
// Limited to what a screen shows.
double ReadWholeOffset(const Json& record) {
    // 12.7 is read as 12.0 and -12.7 as -12.0. The way back to double loses nothing, since a
    // double holds every 32-bit integer exactly.
    return static_cast<double>(JsonGetExtent(record, "absOffset"));
}

// A size or position under a required key, limited to what a screen shows.
int32_t ReadExtent(const Json& record, std::string_view key) {
    return JsonGetExtent(record, key);
}

// The same under an optional key, into target when present.
void TryReadExtent(const Json& record, std::string_view key, int32_t& target) {
    JsonTryGetExtent(record, key, target);
}

// The text of a layout's "reference": the words it may be ("parent",
// "self"...) are known by it before anything is converted, as ReadName would
// read them (they hold no control character). Throws as ReadName does for a
// value that is no string.
const std::string& ReferenceWord(const Json& reference) {
    // The reference points into the JSON value itself, so it must not outlive the record.
    return reference.template get_ref<const std::string&>();
}

// "parent", "client" or the name of the control measured against.
PositionSpec ReadPosition(const Json& record) {
    // The reference word decides whether referenceName is filled: for "parent" and "client" it
    // stays as constructed, so code that uses the spec has to look at reference first.
    PositionSpec position;
    position.anchor = JsonGet<float>(record, "anchor");
    position.docked = ReadFlag(record, "docked");
    position.relOffset = JsonGet<float>(record, "relOffset");
    position.absOffset = ReadWholeOffset(record);
    const Json& reference = JsonRequireKey(record, "reference");
    const std::string& word = ReferenceWord(reference);
    if (word == "parent") {
        position.reference = PositionReference::Parent;
    } else if (word == "client") {
        position.reference = PositionReference::Client;
    } else {
        // Any other word is a control's name. That includes "self", which has a meaning of its own
        // in ReadSize but not here, and "Parent", because the comparison is exact.
        position.reference = PositionReference::Named;
        position.referenceName = JsonSkinReader::ReadName(reference);
    }
    return position;
}

// "parent", "client", "self" or the name of the control measured against.
SizeSpec ReadSize(const Json& record) {
    // Works like ReadPosition with one more word, "self"; referenceName is filled for a named
    // control and otherwise stays as constructed.
    SizeSpec size;
    size.relOffset = JsonGet<float>(record, "relOffset");
    size.absOffset = ReadWholeOffset(record);
    const Json& reference = JsonRequireKey(record, "reference");
    const std::string& word = ReferenceWord(reference);
    if (word == "parent") {
        size.reference = SizeReference::Parent;
    } else if (word == "client") {
        size.reference = SizeReference::Client;
    } else if (word == "self") {
        size.reference = SizeReference::Self;
    } else {
        size.reference = SizeReference::Named;
        size.referenceName = JsonSkinReader::ReadName(reference);
    }
    return size;
}

// "self", "children" (the control named "Children") or a control's name.
SizeLimitSpec ReadSizeLimit(const Json& record) {
    SizeLimitSpec limit;
    limit.relOffset = JsonGet<float>(record, "relOffset");
    limit.absOffset = ReadWholeOffset(record);
    const Json& reference = JsonRequireKey(record, "reference");
    const std::string& word = ReferenceWord(reference);
    // For "self" toControl and referenceName keep their initial values. All other words measure
    // against a control, so "parent" and "client" are plain control names here, unlike in
    // ReadSize; "children" is the one word that is translated, to the name "Children".
    if (word != "self") {
        limit.toControl = true;
        limit.referenceName = word == "children" ? WString(L"Children") : JsonSkinReader::ReadName(reference);
    }
    return limit;
}

// One axis of a layout into its x or y fields.
void ReadAxis(const Json& record, PositionSpec& position, SizeSpec& size, SizeLimitSpec& minSize,
              SizeLimitSpec& maxSize) {
    // All four records are required, and each target is replaced as a whole, so nothing of an
    // earlier value is merged in. The first one missing, in this order, is the one reported.
    position = ReadPosition(JsonRequireKey(record, "position"));
    size = ReadSize(JsonRequireKey(record, "size"));
    minSize = ReadSizeLimit(JsonRequireKey(record, "minSize"));
    maxSize = ReadSizeLimit(JsonRequireKey(record, "maxSize"));
}

// How deep control skins may hold control skins of the same document: far
// beyond any real skin, well within the stack.
constexpr size_t kMaxControlSkinDepth = 256;

// "internal" (the document's own "controls") or "external" (a control skin
// file of its own).
enum class Storage : uint8_t { Internal, External };

// A record without the key counts as internal. A misspelt word, "External" with a capital for one,
// throws instead of falling back, so it can't silently pick the wrong source.
Storage ReadStorage(const Json& record) {
    const Json* value = JsonFindKey(record, "storage");
    if (value == nullptr)
        return Storage::Internal;
    const std::string& word = value->template get_ref<const std::string&>();
    if (word == "internal")
        return Storage::Internal;
    if (word == "external")
        return Storage::External;
    JsonThrowTypeError(JsonSkinReader::kErrorId, "unexpected component storage type: " + word, *value);
}

// The image files of the parts a look entry draws with, into files.
void CollectLookImages(const LLookDescriptor& look, std::set<WString, StringIdLess>& files) {
    // Image and mask are tested apart, since a part may have either, both or neither; a part drawn
    // with a colorizer alone adds no file.
    const auto addPart = [&files](const LVisualPartDescriptor* part) {
        if (part == nullptr)
            return;
        if (!part->GetImage().IsEmpty())
            files.insert(part->GetImage().file);
        if (!part->GetMask().IsEmpty())
            files.insert(part->GetMask().file);
    };
    // A look draws with parts from three places: its client part, its non-client list and its
    // text. Each getter may give null, as may each entry of the list, so each is tested before
    // use. A file shared by several parts enters the set once.
    if (const RCPtr<LDockedPart> client = look.GetEffectiveClientPart())
        addPart(client->GetPart().Get());
    if (const RCPtr<LNonClientList> list = look.GetEffectiveNonClientList())
        for (const auto& docked : list->GetParts())
            if (docked)
                addPart(docked->GetPart().Get());
    if (const RCPtr<LLookTextDescriptor> text = look.GetEffectiveText())
        addPart(text->GetPart().Get());
}

// The image files of descriptor's looks and of its sub-controls', depth
// first; each skin descriptor is walked once.
void CollectControlImages(const LControlDescriptor& descriptor, std::set<const LSkinDescriptor*>& visited,
                          std::set<WString, StringIdLess>& files) {
    // The address of the skin descriptor is what marks it as visited. Controls that share a
    // descriptor cost one walk, and the test also ends the recursion should descriptors lead back
    // to one another.
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    if (skin == nullptr || !visited.insert(skin).second)
        return;
    if (const LSkinDescriptor::LookList* looks = skin->GetLookList().Get())
        for (const RCPtr<LLookDescriptor>& look : *looks)
            if (look)
                CollectLookImages(*look, files);
    // The same two sets are handed down, so what one branch has visited is skipped in all the
    // branches after it.
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
        if (child)
            CollectControlImages(*child, visited, files);
}

// A user name, not an identity name made from an item's values.
bool IsUserName(const WString& name) {
    // "Red" and the empty name pass; "*12" does not. The emptiness test comes first, so the first
    // character is looked at only when there is one.
    return name.IsEmpty() || name.GetString()[0] != L'*';
}

// A user name that the registry refused because an item of other values
// holds it (another document's, most often): the document keeps its own
// item under that name, outside the registry, so that what it saves does not
// depend on what else the process has loaded.
bool IsTakenUserName(const WString& name) {
    // The empty name is left out, though IsUserName accepts it: an item without a name can't be
    // kept under one and falls through to the shared item of equal values.
    return !name.IsEmpty() && IsUserName(name);
}

} // namespace

// The error's number is used directly as the index, and the error stored in each row is not
// compared. A new error therefore needs its row at the same place as in the enum, or the texts
// after it shift. A number past the table gives an empty text.
std::string_view JsonSkinReader::ErrorText(Error error) {
    const auto index = static_cast<size_t>(error);
    return index < kErrorTexts.size() ? kErrorTexts[index].second : std::string_view();
}

// Reads a name and refuses it when it holds a character below 0x20. The readers here take names
// and references to names through this method, so a name that can't be stored can't be looked up
// either.
WString JsonSkinReader::ReadName(const Json& value) {
    WString name;
    JsonRead(value, name);
    const std::string& text = value.template get_ref<const std::string&>();
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
    // negative there and count as below 0x20, so such names would be refused.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return name;
    // The name as the document holds it, each control character escaped.
    std::string shown = "\"";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            // The escape takes six characters and the closing zero one, seven of the eight.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", static_cast<unsigned>(c));
            shown += escaped;
        } else {
            shown += c;
        }
    }
    shown += '"';
    Throw(Error::ControlCharacterInName, value, shown);
}

// Callers count on this not returning. LookUpColorizer, for one, dereferences its pointer right
// after the check, and ReadName has no return after its call. The detail is appended directly, so
// a text that takes one ends in its own separator.
void JsonSkinReader::Throw(Error error, const Json& value, std::string_view detail) {
    std::string text(ErrorText(error));
    text.append(detail);
    JsonThrowTypeError(kErrorId, text, value);
}

// The source path is kept as m_root and handed to each loader call, which finds images and skin
// files by it. The cache is passed on when an external control skin is loaded and is not used here
// otherwise.
JsonSkinReader::JsonSkinReader(const WString& sourcePath, JsonControlFileCache* cache,
                               IJsonSkinLoader& loader)
    : m_root(sourcePath), m_controlFileCache(cache), m_loader(loader) {}

// Gives back its argument, so it can stand directly in a range loop. Without the check a lone
// value would be looped over as a list of one, and an object as a list of its values. An empty
// array passes.
const Json& JsonSkinReader::RequireArray(const Json& value) {
    if (!value.is_array())
        Throw(Error::ArrayExpected, value);
    return value;
}

// Hides from the readers whether an element is a placeholder or a plain value, which is passed on
// as it stands. That is the case without a document, and for the sub-controls inside a control
// skin record, which are parsed together with it. With forGood set a placeholder can be read a
// single time, since TakeRecord throws on the second.
template <class Read>
void JsonSkinReader::WithRecord(const Json& element, bool forGood, Read read) {
    if (m_document == nullptr || !JsonSkinDocument::IsRecord(element)) {
        read(element);
        return;
    }
    // Parsed for this read and dropped after it.
    const Json record = forGood ? m_document->TakeRecord(element) : m_document->ParseRecord(element);
    // The parsed record dies when this method returns, so read must not keep pointers or
    // references into it.
    read(record);
}

// The order is a rule: parts look up colorizers, non-client lists look up parts, and looks look up
// parts and lists, each in the index filled so far. Control skins come last and are merely noted
// here. Their look names are resolved when they are parsed, so the index has to stay filled after
// this returns.
void JsonSkinReader::ReadSharedItems(const Json& document) {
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

// The name plays no part here, only the values do, so records of equal values can end up with one
// colorizer whatever they are called.
RCPtr<LColorizer> JsonSkinReader::FindOrCreateColorizer(const ColorizerRecord& record) {
    return LColorizer::FindOrCreate(record.color, static_cast<LColorizer::FillType>(record.fillType),
                                    record.endColor, record.startX, record.startY, record.endX, record.endY);
}

// Tries three ways in turn. A user name is first registered with its values; if that is refused,
// the document gets an item of that name outside the registry; an identity name such as "*12", or
// an empty name that was refused, gets the shared item of equal values. ReadPart,
// ReadNonClientList and ReadLook follow the same steps.
void JsonSkinReader::ReadColorizer(const Json& element) {
    const WString name = ReadNameAt(element, "name");
    ColorizerRecord record = ReadColorizerValues(element);
    record.name = name;
    RCPtr<LColorizer> colorizer;
    if (IsUserName(record.name))
        colorizer = LColorizer::CreateNamed(
            record.name, record.color, static_cast<LColorizer::FillType>(record.fillType), record.endColor,
            record.startX, record.startY, record.endX, record.endY);
    if (!colorizer && IsTakenUserName(record.name))
        colorizer = LColorizer::CreateUnregisteredNamed(
            record.name, record.color, static_cast<LColorizer::FillType>(record.fillType), record.endColor,
            record.startX, record.startY, record.endX, record.endY);
    if (!colorizer)
        colorizer = FindOrCreateColorizer(record);
    // The index takes the name the document uses, identity names included, because parts refer to
    // the colorizer by exactly that name.
    m_index.AddColorizer(record.name, colorizer);
}

// The name is not set here; ReadColorizer adds it to the result.
JsonSkinReader::ColorizerRecord JsonSkinReader::ReadColorizerValues(const Json& element) {
    ColorizerRecord record;
    record.fillType =
        static_cast<uint8_t>(JsonReadWord(JsonRequireKey(element, "type"), SkinWords::kFillType));
    record.color = JsonReadColor(JsonRequireKey(element, "color"));
    // The gradient keys of a solid fill are not looked at, so even malformed ones cause no error.
    // For other fills each key is optional, and a missing one leaves the record's initial value.
    if (record.fillType != LColorizer::Solid) {
        if (const Json* endColor = JsonFindKey(element, "gradientEndColor"))
            record.endColor = JsonReadColor(*endColor);
        JsonTryGet(element, "gradientStartX", record.startX);
        JsonTryGet(element, "gradientStartY", record.startY);
        JsonTryGet(element, "gradientEndX", record.endX);
        JsonTryGet(element, "gradientEndY", record.endY);
    }
    return record;
}

// Finds what has been read so far, so a name that is defined later or not at all fails, and the
// error carries the JSON value that holds the name.
const RCPtr<LColorizer>& JsonSkinReader::LookUpColorizer(const Json& name) const {
    const RCPtr<LColorizer>* found = m_index.FindColorizer(ReadName(name));
    if (found == nullptr)
        Throw(Error::ColorizerNotFound, name);
    return *found;
}

// The caller picks the error, so that a part missing from a look's text is told apart from one
// missing as a client or docked part.
const RCPtr<LVisualPartDescriptor>& JsonSkinReader::LookUpPart(const Json& name, Error error) const {
    const RCPtr<LVisualPartDescriptor>* found = m_index.FindPart(ReadName(name));
    if (found == nullptr)
        Throw(error, name);
    return *found;
}

// A missing key is no error and gives an empty reference, which ReadPart takes as no image or no
// mask. A key that is there with an empty name throws, because it reads as an image that was meant
// and forgotten.
ImageFileRef JsonSkinReader::ReadImageReference(const Json& record, int32_t width, int32_t height,
                                                bool mask) const {
    const Json* file = JsonFindKey(record, mask ? "maskFile" : "imageFile");
    if (file == nullptr)
        return ImageFileRef();
    const WString name = ReadName(*file);
    if (name.IsEmpty())
        Throw(mask ? Error::MaskFileEmpty : Error::ImageFileEmpty, *file);
    // The file is looked for before its position is read, so a file that can't be found is
    // reported ahead of a missing location key. The reference keeps the path the loader gives, not
    // the name from the document.
    const WString path = m_loader.FindImageFile(m_root, name);
    if (path.IsEmpty())
        Throw(mask ? Error::MaskFileNotFound : Error::ImageFileNotFound, *file);
    // The position is required once a file is named. The size comes from the part, so image and
    // mask cover areas of the same width and height.
    const int32_t x = JsonGet<int32_t>(record, mask ? "maskLocX" : "imageLocX");
    const int32_t y = JsonGet<int32_t>(record, mask ? "maskLocY" : "imageLocY");
    return ImageFileRef(path, x, y, width, height);
}

// Builds a part from an image, a colorizer or both, with an optional mask. The colorizer has to be
// in the index already.
void JsonSkinReader::ReadPart(const Json& element) {
    const WString name = ReadNameAt(element, "name");
    const int32_t width = ReadExtent(element, "width");
    const int32_t height = ReadExtent(element, "height");
    const auto resize =
        static_cast<ResizeType>(JsonReadWord(JsonRequireKey(element, "resize"), SkinWords::kResizeType));
    const ImageFileRef image = ReadImageReference(element, width, height, false);
    RCPtr<LColorizer> colorizer;
    if (const Json* colorizerName = JsonFindKey(element, "colorizer"))
        colorizer = LookUpColorizer(*colorizerName);
    // A mask doesn't count here: it is read further down, and a part with a mask alone has nothing
    // to draw.
    if (!colorizer && image.IsEmpty())
        Throw(Error::NeitherColorizerNorImage, element);
    // Stays 1 when the document gives no value.
    float alphaMod = 1.0f;
    JsonTryGet(element, "colorizerAlphaMod", alphaMod);
    const ImageFileRef mask = ReadImageReference(element, width, height, true);

    RCPtr<LVisualPartDescriptor> part;
    const PointT<int32_t> size(width, height);
    // The calls that make a part from an image take no size, since the image reference already
    // carries width and height. The unregistered call serves both branches, so it takes the size
    // as well, and an empty image reference in the branch without an image.
    if (!image.IsEmpty()) {
        if (IsUserName(name))
            part =
                LVisualPartDescriptor::CreateNamedFromImage(name, image, resize, colorizer, alphaMod, mask);
        if (!part && IsTakenUserName(name))
            part = LVisualPartDescriptor::CreateUnregisteredNamed(name, image, colorizer, size, resize,
                                                                  alphaMod, mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreateFromImage(image, resize, colorizer, alphaMod, mask);
    } else {
        if (IsUserName(name))
            part = LVisualPartDescriptor::CreateNamed(name, colorizer, size, resize, alphaMod, mask);
        if (!part && IsTakenUserName(name))
            part = LVisualPartDescriptor::CreateUnregisteredNamed(name, ImageFileRef(), colorizer, size,
                                                                  resize, alphaMod, mask);
        if (!part)
            part = LVisualPartDescriptor::FindOrCreate(colorizer, size, resize, alphaMod, mask);
    }
    // No null part is expected here: the last step in either branch is the one that needs no free
    // name.
    m_index.AddPart(name, part);
}

// Made anew for each use, while the part inside is the one from the index, shared by all that name
// it.
RCPtr<LDockedPart> JsonSkinReader::ReadDockedPart(const Json& element) const {
    const RCPtr<LVisualPartDescriptor>& part =
        LookUpPart(JsonRequireKey(element, "name"), Error::PartNotFound);
    return LDockedPart::Create(part, ReadDockedGeometry(element));
}

// Presence and value are read apart: an offset of 0 that is written down docks its edge, a missing
// one does not. A record with offsetLeft 0 and width 20 gets EdgeLeft alone, offsetLeft 0 and
// hasWidth true.
LDockedPart::Geometry JsonSkinReader::ReadDockedGeometry(const Json& element) {
    LDockedPart::Geometry geometry;
    // Each offset present docks its edge.
    if (JsonFindKey(element, "offsetLeft") != nullptr)
        geometry.edges |= LDockedPart::EdgeLeft;
    if (JsonFindKey(element, "offsetTop") != nullptr)
        geometry.edges |= LDockedPart::EdgeTop;
    if (JsonFindKey(element, "offsetRight") != nullptr)
        geometry.edges |= LDockedPart::EdgeRight;
    if (JsonFindKey(element, "offsetBottom") != nullptr)
        geometry.edges |= LDockedPart::EdgeBottom;
    // An edge that isn't docked keeps the offset the geometry was made with, as a missing key
    // leaves its target alone.
    TryReadExtent(element, "offsetLeft", geometry.offsetLeft);
    TryReadExtent(element, "offsetTop", geometry.offsetTop);
    TryReadExtent(element, "offsetRight", geometry.offsetRight);
    TryReadExtent(element, "offsetBottom", geometry.offsetBottom);
    // A size counts only when above 0.
    TryReadExtent(element, "width", geometry.width);
    // A width of 0 or below stays in the field, but hasWidth is false, so code that uses the
    // geometry must ask the flag and not the number.
    geometry.hasWidth = geometry.width > 0;
    TryReadExtent(element, "height", geometry.height);
    geometry.hasHeight = geometry.height > 0;
    return geometry;
}

// All six keys are required. Each offset key holds a pair, first for the left or top side and then
// for the right or bottom: an xRelOffset of [0, 1] with an xAbsOffset of [4, -4] gives 0 and 4 for
// the left side, 1 and -4 for the right.
LLookTextDescriptor::Placement JsonSkinReader::ReadTextPlacement(const Json& record) {
    LLookTextDescriptor::Placement placement;
    placement.xAlignment = JsonGet<float>(record, "xAlignment");
    const auto xRelative = JsonGet<std::pair<float, float>>(record, "xRelOffset");
    const auto xAbsolute = JsonGet<std::pair<int32_t, int32_t>>(record, "xAbsOffset");
    placement.yAlignment = JsonGet<float>(record, "yAlignment");
    const auto yRelative = JsonGet<std::pair<float, float>>(record, "yRelOffset");
    const auto yAbsolute = JsonGet<std::pair<int32_t, int32_t>>(record, "yAbsOffset");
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

// The parts are added in the order of the document, and one unknown part name fails the whole
// list. An empty array is allowed and gives a list without parts.
void JsonSkinReader::ReadNonClientList(const Json& element) {
    const WString name = ReadNameAt(element, "name");
    const Json& parts = RequireArray(JsonRequireKey(element, "parts"));
    RCPtrArray<LDockedPart, 1, 0> docked;
    for (const Json& part : parts)
        docked.Add(ReadDockedPart(part));
    RCPtr<LNonClientList> list;
    if (IsUserName(name))
        list = LNonClientList::CreateNamed(name, docked);
    if (!list && IsTakenUserName(name))
        list = LNonClientList::CreateUnregisteredNamed(name, docked);
    if (!list)
        list = LNonClientList::FindOrCreate(docked);
    m_index.AddNonClientList(name, list);
}

// The client part, with its four offsets, is required; the non-client list and the text may be
// missing. The record is read completely before anything is registered, so a look that fails half
// way leaves no name behind.
void JsonSkinReader::ReadLook(const Json& element) {
    const WString name = ReadNameAt(element, "name");
    const Json& client = JsonRequireKey(element, "clientPart");
    const RCPtr<LVisualPartDescriptor>& clientPart =
        LookUpPart(JsonRequireKey(client, "name"), Error::PartNotFound);
    LDockedPart::Geometry geometry;
    // The client part is docked on all four edges whatever the record holds, which is why its
    // offsets are read as required keys and not through ReadDockedGeometry. A width or height
    // written there is not read.
    geometry.edges =
        LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
    geometry.offsetLeft = ReadExtent(client, "offsetLeft");
    geometry.offsetTop = ReadExtent(client, "offsetTop");
    geometry.offsetRight = ReadExtent(client, "offsetRight");
    geometry.offsetBottom = ReadExtent(client, "offsetBottom");
    const RCPtr<LDockedPart> docked = LDockedPart::Create(clientPart, geometry);

    RCPtr<LNonClientList> list;
    if (const Json* listName = JsonFindKey(element, "nonClientList")) {
        const RCPtr<LNonClientList>* found = m_index.FindNonClientList(ReadName(*listName));
        // A look without the key has no list, but a name that isn't in the index is an error and
        // not the same as having none.
        if (found == nullptr)
            Throw(Error::NonClientListNotFound, *listName);
        list = *found;
    }
    RCPtr<LLookTextDescriptor> text;
    if (const Json* textRecord = JsonFindKey(element, "text")) {
        const LLookTextDescriptor::Placement placement = ReadTextPlacement(*textRecord);
        const RCPtr<LVisualPartDescriptor>& part =
            LookUpPart(JsonRequireKey(*textRecord, "part"), Error::TextPartNotFound);
        text = LLookTextDescriptor::Create(placement, part);
    }

    // The registry deals with the base, which holds the values; list and text may be null in it.
    RCPtr<LLookDescriptorBase> base;
    if (IsUserName(name))
        base = LLookDescriptorBase::CreateNamed(name, docked, list, text);
    if (!base && IsTakenUserName(name))
        base = LLookDescriptorBase::CreateUnregisteredNamed(name, docked, list, text);
    if (!base)
        base = LLookDescriptorBase::FindOrCreate(docked, list, text);
    // The index holds a descriptor wrapped around the base, one for each look record, even when
    // two records end up with the same base.
    m_index.AddLook(name, LLookDescriptor::Create(base));
}

// Only the key is read now: the rest waits until a sub-control uses the skin.
void JsonSkinReader::ReadControlSkinRecord(const Json& element) {
    WString key;
    // Nothing is noted for a plain element, nor for a record whose class or skin is missing or no
    // string. Both go the long way below, where reading the keys raises the proper error for a
    // faulty record.
    const auto noted = m_document != nullptr && JsonSkinDocument::IsRecord(element)
                           ? m_document->GetControlKey(element)
                           : std::nullopt;
    if (noted) {
        // Read as from the record, without parsing it.
        key =
            SkinNameIndex::MakeControlKey(ReadName(Json(noted->className)), ReadName(Json(noted->skinName)));
    } else {
        // The record is not taken for good, because FindInternalControlSkin still needs it when
        // the skin is used.
        WithRecord(element, false, [&](const Json& record) {
            key = SkinNameIndex::MakeControlKey(ReadNameAt(record, "class"), ReadNameAt(record, "skin"));
        });
    }
    // What is kept is the address of the element in the tree, placeholder or not, and not that of
    // the record parsed above, which is gone by now.
    m_pendingControls.emplace(key, &element);
}

// m_document has to be set before the tree is read: without it WithRecord would hand a placeholder
// to the readers as if it were the record. It stays set afterwards, so the document must outlive
// later calls such as ReadPendingControlSkins.
RCPtr<LApplicationDescriptor> JsonSkinReader::ReadApplicationFrom(JsonSkinDocument& document) {
    const JsonExtentScope extents("application descriptor \"" + m_root.ToStdString() + "\"");
    m_document = &document;
    return ReadApplication(document.GetTree());
}

// Sets the document first, as ReadApplicationFrom does, and with the same demand on its lifetime.
RCPtr<LAppSkin> JsonSkinReader::ReadAppSkinFileFrom(JsonSkinDocument& document, const WString& skinName) {
    const JsonExtentScope extents("application skin \"" + skinName.ToStdString() + "\"");
    m_document = &document;
    return ReadAppSkinFile(document.GetTree(), skinName);
}

// Class and skin come from the caller and go into the result as given; the document isn't asked
// for them.
RCPtr<LSkinDescriptor> JsonSkinReader::ReadControlSkinFileFrom(JsonSkinDocument& document,
                                                               const WString& className,
                                                               const WString& skinName) {
    const JsonExtentScope extents("control skin \"" + className.ToStdString() + "/" + skinName.ToStdString() +
                                  "\"");
    m_document = &document;
    return ReadControlSkinFile(document.GetTree(), className, skinName);
}

// The shared items come first, since the skins read below find looks and control skins through
// them.
RCPtr<LApplicationDescriptor> JsonSkinReader::ReadApplication(const Json& document) {
    ReadSharedItems(document);
    if (!document.is_object())
        (void)document.value("name", std::string()); // the library's own error for no object
    WString name(L"Application");
    if (const Json* given = JsonFindKey(document, "name"))
        name = ReadName(*given);
    // The locales are not kept (the descriptor has its own), but they must
    // be numbers.
    if (const Json* locales = JsonFindKey(document, "locales"))
        for (const Json& locale : *locales) {
            // There is no array check, so a lone number passes as a list of one; a value that
            // can't be read as a number fails the document.
            int32_t ignored = 0;
            JsonRead(locale, ignored);
        }

    // The skins keep the order of the document, and the framework's skin, when it is added below,
    // comes after them.
    LApplicationDescriptor::SkinList skins;
    if (const Json* list = JsonFindKey(document, "skins"))
        for (const Json& record : RequireArray(*list))
            skins.Add(ReadSkin(record));

    const WString frameworkSkin(kFrameworkSkinName);
    // A skin of that name in the document takes precedence, whether it was written out there or
    // loaded from its own file by ReadSkin.
    bool hasFrameworkSkin = false;
    for (const RCPtr<LAppSkin>& skin : skins)
        hasFrameworkSkin = hasFrameworkSkin || skin->GetSkinName().name == frameworkSkin;
    const WString frameworkFile = frameworkSkin + L"." + WString(kAppSkinExtension);
    if (!hasFrameworkSkin && m_loader.HasAppSkinFile(m_root, frameworkFile)) {
        // The framework's skin is optional: without its file there is none,
        // and nothing to say; a file that is there and fails is reported.
        RCPtr<LAppSkin> skin;
        if (SUCCEEDED(m_loader.LoadAppSkinFile(skin, m_root, frameworkFile)) && skin)
            skins.Add(skin);
    }
    return LApplicationDescriptor::Create(name, skins);
}

// The name is the caller's; from the document come the suffixes that complete it and the body.
RCPtr<LAppSkin> JsonSkinReader::ReadAppSkinFile(const Json& document, const WString& skinName) {
    ReadSharedItems(document);
    SkinBody body = ReadSkinBody(document);
    return LAppSkin::Create(AppSkinName(skinName, body.suffixes), body.font, body.stringTable, body.controls);
}

// The look list is required, the sub-controls are optional. They are read without a parent, as
// there is no control around this skin yet.
RCPtr<LSkinDescriptor> JsonSkinReader::ReadControlSkinFile(const Json& document, const WString& className,
                                                           const WString& skinName) {
    ReadSharedItems(document);
    RCPtr<LSkinDescriptor> skin(new LSkinDescriptor(skinName, className, nullptr));
    skin->SetLookList(ReadLookList(JsonRequireKey(document, "lookList")));
    if (const Json* list = JsonFindKey(document, "subControls")) {
        LSkinDescriptor::ControlDescriptorArray controls = ReadSubControlList(*list, nullptr);
        // Each direct sub-control is tied to its class, skin and name by an identifier; when none
        // is made for it, the control stays as it was read. This is done before the list is handed
        // to the skin.
        for (const RCPtr<LControlDescriptor>& control : controls)
            if (RCPtr<LControlIdentifier> identifier =
                    LControlIdentifier::FindOrCreate(className, skinName, control->GetName()))
                control->SetIdentifier(identifier);
        skin->SetSubControls(controls);
    }
    return skin;
}

// Every name has to be in the index already, so ReadSharedItems must have run for this document.
RCPtr<LSkinDescriptor::LookList> JsonSkinReader::ReadLookList(const Json& value) const {
    const Json& elements = RequireArray(value);
    RCPtr<LSkinDescriptor::LookList> list =
        LSkinDescriptor::LookList::Create(0, static_cast<uint32_t>(elements.size()));
    for (const Json& element : elements) {
        // A null keeps its place as an empty entry: ["a", null, "b"] gives three entries with "b"
        // still at index 2. Dropping it would move the looks after it.
        if (element.is_null()) {
            list->Add(RCPtr<LLookDescriptor>());
            continue;
        }
        const RCPtr<LLookDescriptor>* look = m_index.FindLook(ReadName(element));
        if (look == nullptr)
            Throw(Error::LookNotFound, element);
        list->Add(*look);
    }
    return list;
}

// Records are taken for good, so each is let go once its control is made, and a list of
// placeholders can't be read twice. The controls keep the order of the list.
LSkinDescriptor::ControlDescriptorArray JsonSkinReader::ReadSubControlList(const Json& list,
                                                                           const LControlDescriptor* parent) {
    LSkinDescriptor::ControlDescriptorArray controls;
    for (const Json& element : RequireArray(list))
        WithRecord(element, true, [&](const Json& record) { controls.Add(ReadSubControl(record, parent)); });
    return controls;
}

// Makes a control without name or parent that carries the skin; FindInternalControlSkin keeps it
// as the pattern for its copies. It calls back there for each internal sub-control, so nested
// skins are parsed from the inside out.
RCPtr<LControlDescriptor> JsonSkinReader::ParseControlSkin(const Json& record) {
    const WString className = ReadNameAt(record, "class");
    const WString skinName = ReadNameAt(record, "skin");
    RCPtr<LSkinDescriptor> skin(new LSkinDescriptor(skinName, className, nullptr));
    skin->SetLookList(ReadLookList(JsonRequireKey(record, "lookList")));
    // The control has to exist before the sub-controls are read, as they are given it as their
    // parent.
    RCPtr<LControlDescriptor> control = LControlDescriptor::Create(className, WString(), nullptr);
    control->SetSkinDescriptor(skin);
    if (const Json* list = JsonFindKey(record, "subControls")) {
        const LSkinDescriptor::ControlDescriptorArray children = ReadSubControlList(*list, control.Get());
        LSkinDescriptor& own = *control->GetSkinDescriptor();
        own.SetSubControls(children);
        // The descriptor's own list is sorted in place, so the order follows IsBefore and not the
        // document. ReadControlSkinFile does no such sort.
        LSkinDescriptor::SubControlList& sorted = *own.GetSubControls();
        ArrayUtils::Sort(sorted, sorted.GetCount(),
                         [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b) {
                             return LControlDescriptor::IsBefore(a.Get(), b.Get());
                         });
    }
    return control;
}

// Gives a copy of the control skin under key, parsing it on first use, or null when the document
// has none; ReadSubControl turns that null into an error. The context is the JSON value an error
// is reported with.
RCPtr<LControlDescriptor> JsonSkinReader::FindInternalControlSkin(const WString& key, const Json& context) {
    auto parsed = m_controls.find(key);
    if (parsed == m_controls.end()) {
        const auto pending = m_pendingControls.find(key);
        // Skins already parsed were found above, so this point is reached for a first use or an
        // unknown key.
        if (pending == m_pendingControls.end())
            return nullptr;
        // A control skin that holds itself, directly or further down, would
        // be parsed without end.
        if (m_parsing.count(key) != 0 || m_parsing.size() >= kMaxControlSkinDepth)
            Throw(Error::ControlSkinNotLoaded, context);
        // Holds the keys of the skins being parsed around this one, so its size is the depth. If A
        // holds B and B holds A, the set is {A, B} when A is asked for again, and the check above
        // throws.
        m_parsing.insert(key);
        RCPtr<LControlDescriptor> control;
        try {
            // Parsed once: what it gives is kept below.
            WithRecord(*pending->second, true,
                       [&](const Json& record) { control = ParseControlSkin(record); });
        } catch (...) {
            // Without this a key would remain after a failed read, and the next request for the
            // same skin would be mistaken for one that holds itself.
            m_parsing.erase(key);
            throw;
        }
        m_parsing.erase(key);
        // Parsing may have added nested skins to m_controls, so the iterator is taken anew from
        // this insertion and the one from the first search is not used again.
        parsed = m_controls.emplace(key, control).first;
    }
    // Every use gets its own copy of the settings it may change. The layout
    // is shared: nothing writes into a descriptor's layout in place (a
    // change sets a new one), and ReadSubControl replaces it when the use
    // places the control elsewhere.
    const LControlDescriptor& cached = *parsed->second;
    // The first use gets a copy too, so the kept control remains as it was parsed. The copy has an
    // empty name until ReadSubControl gives it an owner.
    RCPtr<LControlDescriptor> copy = cached.Clone(WString());
    copy->SetCreateParams(cached.GetCreateParams() ? cached.GetCreateParams()->CreateCopy() : nullptr);
    copy->SetStringTable(cached.GetStringTable() ? cached.GetStringTable()->CreateCopy() : nullptr);
    copy->SetFont(cached.GetFont().Get(), cached.InheritsFromParent());
    return copy;
}

// Returns null both when loading fails and when it yields no skin, without an error of its own, so
// that ReadSubControl can go on to the document's own control skins.
RCPtr<LControlDescriptor> JsonSkinReader::FindExternalControlSkin(const WString& className,
                                                                  const WString& skinName,
                                                                  const WString& name,
                                                                  const LControlDescriptor* parent) {
    RCPtr<LSkinDescriptor> skin;
    if (FAILED(m_loader.LoadExternalControlSkin(skin, m_root, className, skinName, m_activeSuffixes,
                                                m_controlFileCache)) ||
        !skin)
        return nullptr;
    // Name and parent are known here, so the control is made with them, unlike the nameless copies
    // of FindInternalControlSkin.
    RCPtr<LControlDescriptor> control = LControlDescriptor::Create(className, name, parent);
    control->SetSkinDescriptor(skin);
    // Saved back to a file of its own, as it came.
    control->GetSkinDescriptor()->SetStoredSeparately(true);
    return control;
}

// Joins two sources: looks and nested controls come from the control skin, while name, strings,
// parameters, font and layout come from this record.
RCPtr<LControlDescriptor> JsonSkinReader::ReadSubControl(const Json& record,
                                                         const LControlDescriptor* parent) {
    const WString name = ReadNameAt(record, "name");
    const WString className = ReadNameAt(record, "class");
    const WString skinName = ReadNameAt(record, "skin");
    const Storage storage = ReadStorage(record);
    const WString key = SkinNameIndex::MakeControlKey(className, skinName);
    RCPtr<LControlDescriptor> control;
    if (storage == Storage::External)
        control = FindExternalControlSkin(className, skinName, name, parent);
    // Reached for internal storage and also when an external skin couldn't be loaded, so a control
    // skin of the same class and name in the document stands in for the missing file.
    if (!control)
        control = FindInternalControlSkin(key, record);
    if (!control)
        Throw(Error::ControlSkinNotLoaded, record);

    // Needed for an internal skin, whose copy came without name and parent.
    control->SetOwner(name, parent);
    const Json* strings = JsonFindKey(record, "stringTable");
    // A missing key sets null and doesn't leave what the copy brought along, so strings and
    // parameters depend on this record alone.
    control->SetStringTable(strings != nullptr ? ReadStringTable(*strings) : nullptr);
    const Json* params = JsonFindKey(record, "createParams");
    control->SetCreateParams(params != nullptr ? ReadCreateParams(*params) : nullptr);
    const Json* fontRecord = JsonFindKey(record, "font");
    // Without a font key an empty object is read, which gives the default font. That object is a
    // temporary that lives until the end of this statement, long enough because the result keeps
    // nothing of the record.
    const ControlFont font = ReadControlFont(fontRecord != nullptr ? *fontRecord : Json::object());
    control->SetFont(font.font.Get(), font.inheritsFromParent);
    // The layout is required and read in full even when it turns out equal and is thrown away.
    RCPtr<LLayoutDescriptor> layout = ReadLayout(JsonRequireKey(record, "layout"));
    // An equal layout keeps the object the copy came with.
    if (!control->GetLayout() || !control->GetLayout()->IsEqual(*layout))
        control->SetLayout(layout);
    return control;
}

// Parses the control skins that no sub-control has asked for, so that errors in them come to light
// and they are in m_controls as well. The document must still be alive.
void JsonSkinReader::ReadPendingControlSkins() {
    // Parsing one may parse others: walk a snapshot of the keys.
    std::vector<std::pair<WString, const Json*>> pending(m_pendingControls.begin(), m_pendingControls.end());
    // Noted entries are not removed when they are parsed, so m_controls tells which are done; the
    // test is made again at each step, since an earlier step may have parsed this one as a nested
    // skin. The copy that is returned is dropped.
    for (const auto& [key, record] : pending)
        if (m_controls.count(key) == 0)
            FindInternalControlSkin(key, *record);
}

// Shared by skins written out in an application document and skins with a file of their own. Every
// key is optional.
JsonSkinReader::SkinBody JsonSkinReader::ReadSkinBody(const Json& record) {
    SkinBody body;
    if (const Json* suffixes = JsonFindKey(record, "suffixes"))
        body.suffixes = ReadSuffixes(*suffixes);
    const Json* font = JsonFindKey(record, "font");
    // A missing font gives a default descriptor and no null, while a missing string table stays
    // null.
    body.font = font != nullptr ? ReadSkinFont(*font) : LFontDescriptor::Create();
    if (const Json* strings = JsonFindKey(record, "stringTable"))
        body.stringTable = ReadStringTable(*strings);
    // The controls at the top of a skin have no parent.
    if (const Json* list = JsonFindKey(record, "subControls"))
        for (const RCPtr<LControlDescriptor>& control : ReadSubControlList(*list, nullptr))
            body.controls.Add(control);
    return body;
}

// Reads either a skin written out in the record or a mere reference to a skin file, told apart by
// the keys present.
RCPtr<LAppSkin> JsonSkinReader::ReadSkin(const Json& record) {
    const WString name = ReadNameAt(record, "name");
    m_activeSuffixes.RemoveAll();
    // Presence counts and not content: a record with just a name is loaded from a file, while one
    // with a name and an empty "subControls" is a skin written out here, without controls.
    const bool complete =
        JsonFindKey(record, "suffixes") != nullptr || JsonFindKey(record, "font") != nullptr ||
        JsonFindKey(record, "stringTable") != nullptr || JsonFindKey(record, "subControls") != nullptr;
    if (!complete) {
        // The record names a skin kept in a file of its own; a skin that
        // cannot be had fails the read, naming the file.
        const WString fileName = name + L"." + WString(kAppSkinExtension);
        RCPtr<LAppSkin> skin;
        // Success without a skin is treated like a failure, so the returned skin is not null on
        // this path.
        if (FAILED(m_loader.LoadAppSkinFile(skin, m_root, fileName)) || !skin)
            Throw(Error::AppSkinFileNotLoaded, record, fileName.ToStdString());
        return skin;
    }
    SkinBody body = ReadSkinBody(record);
    return LAppSkin::Create(AppSkinName(name, body.suffixes), body.font, body.stringTable, body.controls);
}

// Walks the finished descriptors and not the JSON, so images of skins loaded from other files are
// listed too.
StringArray JsonSkinReader::ListImageFiles(const LApplicationDescriptor& descriptor) {
    std::set<WString, StringIdLess> files;
    // One set serves all the skins, so a skin descriptor shared between them is walked once.
    std::set<const LSkinDescriptor*> visited;
    for (const RCPtr<LAppSkin>& skin : descriptor.GetSkins())
        if (skin)
            for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
                if (control)
                    CollectControlImages(*control, visited, files);
    // The set has already dropped duplicates, so the result is in the order of StringIdLess and
    // names that compare equal there appear once.
    StringArray out;
    for (const WString& file : files)
        out.Add(file);
    return out;
}

// Every key is required, both axes included, so a finished layout has no field left at a default
// by a gap in the document. The orders are read as plain integers, without the screen limit put on
// offsets.
RCPtr<LLayoutDescriptor> JsonSkinReader::ReadLayout(const Json& record) {
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
    layout->clip = ReadFlag(record, "clip");
    layout->zOrder = JsonGet<int32_t>(record, "zOrder");
    layout->tabStop = JsonGet<int32_t>(record, "tabStop");
    layout->visible = ReadFlag(record, "visible");
    layout->lOrder = JsonGet<int32_t>(record, "lOrder");
    ReadAxis(JsonRequireKey(record, "xPlacement"), layout->xPosition, layout->xSize, layout->xMinSize,
             layout->xMaxSize);
    ReadAxis(JsonRequireKey(record, "yPlacement"), layout->yPosition, layout->ySize, layout->yMinSize,
             layout->yMaxSize);
    return layout;
}

// Each element needs an id and a "strings" key; the help text is optional. A text that can't be
// read fails the whole table.
RCPtr<LStringTable> JsonSkinReader::ReadStringTable(const Json& list) {
    StringTableEntryMap entries;
    for (const Json& element : RequireArray(list)) {
        const WString id = ReadNameAt(element, "id");
        StringTableEntry entry;
        JsonTryGet(element, "help", entry.help);
        // null stands for no texts; iterating it gives none.
        for (const Json& text : JsonRequireKey(element, "strings")) {
            // Read as a signed number and then reinterpreted, so -1 would become 4294967295;
            // values from 0 up stay the same.
            const auto language = static_cast<uint32_t>(JsonGet<int32_t>(text, "lcid"));
            const WString value = JsonGet<WString>(text, "text");
            entry.texts.emplace(language, value);
        }
        entries.emplace(id, std::move(entry));
    }
    RCPtr<LStringTable> table;
    return LStringTable::Create(table, entries);
}

// All three keys are required in each element. The value is kept as text whatever its type, and
// the type goes along as the number its word stands for in the table.
RCPtr<LCreateParamTable> JsonSkinReader::ReadCreateParams(const Json& list) {
    RCPtr<LCreateParamTable> table = LCreateParamTable::Create();
    for (const Json& element : RequireArray(list)) {
        const WString id = ReadNameAt(element, "id");
        const int32_t type = JsonReadWord(JsonRequireKey(element, "type"), SkinWords::kCreateParamType);
        const WString value = JsonGet<WString>(element, "value");
        table->SetParam(id, value, type); // an empty id adds nothing
    }
    return table;
}

// Starts from a default font and overwrites what the record holds, so an empty object is valid
// input and gives the defaults; ReadSubControl relies on that. Whether the font is inherited is
// kept beside the descriptor, not in it.
JsonSkinReader::ControlFont JsonSkinReader::ReadControlFont(const Json& record) {
    ControlFont result;
    result.font = LFontDescriptor::Create();
    LFontDescriptor& font = *result.font;
    if (const Json* inherits = JsonFindKey(record, "inheritsFromParent"))
        result.inheritsFromParent = inherits->template get<bool>();
    if (const Json* relative = JsonFindKey(record, "sizeIsRelative"))
        font.sizeIsRelative = relative->template get<bool>();
    JsonTryGet(record, "family", font.family);
    // The font descriptor's own maximum is passed as the bound, so that document and descriptor
    // agree on the largest size.
    JsonTryGetFontSize(record, "size", LFontDescriptor::kMaxSize, font.size);
    JsonTryGet(record, "style", font.style);
    if (const Json* overflow = JsonFindKey(record, "xOverflow"))
        font.xOverflow = JsonReadWord(*overflow, SkinWords::kTextOverflowX);
    if (const Json* overflow = JsonFindKey(record, "yOverflow"))
        font.yOverflow = JsonReadWord(*overflow, SkinWords::kTextOverflowY);
    return result;
}

// Reads family, size and style alone. Keys that ReadControlFont knows beyond these, such as
// "sizeIsRelative" or "xOverflow", are ignored for a skin's font.
RCPtr<LFontDescriptor> JsonSkinReader::ReadSkinFont(const Json& record) {
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    JsonTryGet(record, "family", font->family);
    JsonTryGetFontSize(record, "size", LFontDescriptor::kMaxSize, font->size);
    JsonTryGet(record, "style", font->style);
    return font;
}

StringArray JsonSkinReader::ReadSuffixes(const Json& value) {
    // Iterating a JSON value gives an array's elements, a lone value itself
    // and nothing for null.
    StringArray suffixes;
    // "suffixes": "Dark" thus gives the same one entry as "suffixes": ["Dark"]. The order is kept,
    // and an element that is no string throws in ReadName.
    for (const Json& element : value) {
        suffixes.Add(ReadName(element));
    }
    return suffixes;
}

} // namespace TQ
