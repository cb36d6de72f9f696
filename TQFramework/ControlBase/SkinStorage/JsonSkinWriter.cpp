/*
 * Builds the JSON documents of the skin files from descriptor objects and saves them. Write
 * methods turn descriptors into records, while CollectControl gathers the controls met on the way
 * in m_index. Items are referred to by name, so the index must be filled, then completed by
 * CollectReferencedItems, before WriteSharedItems lists the definitions. Content that cannot be
 * stored is raised as WriterError, and the Save methods turn exceptions into a debug line and
 * E_FAIL. Prepare methods append finished texts to a list of pending files, which
 * WritePendingFiles hands to the file system in one call.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinValues.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StoredName.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>

namespace TQ {

namespace {

using Json = JsonSkinWriter::Json;
using WriterError = JsonSkinWriter::Error;

// A wide text as the documents hold it, UTF-8.
std::string Text(const WString& text) {
    return text.ToStdString();
}

// A number of the document. JSON has no infinity or NaN (the library would
// write null, which no reader takes for a number): such a value is refused,
// what naming it.
Json Number(double value, const std::string& what) {
    if (!std::isfinite(value))
        throw WriterError(what + " is not a finite number (" + std::to_string(value) + ")");
    return Json(value);
}

// Floats are widened: the file shows the double the float holds.
Json Float(float value, const std::string& what) {
    // A float of 0.1 appears as 0.10000000149011612, which narrows back to the same float when
    // read.
    return Number(static_cast<double>(value), what);
}

// The word of value in table. A value without a word is refused: the reader
// would refuse the document.
Json Word(const SkinWordTable& table, int32_t value, const std::string& what) {
    if (const std::optional<std::string_view> word = SkinWords::GetJsonWord(table, value))
        return Json(std::string(*word));
    throw WriterError(what + " " + std::to_string(value) + " has no text form in a skin file");
}

// The name of an item for an error text.
std::string Named(const char* kind, const WString& name) {
    return std::string(kind) + " \"" + Text(name) + "\"";
}

// The name of the part a record refers to, which must exist.
std::string PartName(const LVisualPartDescriptor* part, std::string_view owner) {
    // what the caller passes as owner starts the message, so it reads "a docked part without a
    // visual part cannot be written".
    if (part == nullptr)
        throw WriterError(std::string(owner) + " without a visual part cannot be written");
    return Text(part->GetName());
}

// The empty value of the library: null, an object or array without elements.
bool IsEmptyValue(const Json& value) {
    // Strings, numbers and booleans never count as empty, so "", 0 and false are kept by
    // AddIfNotEmpty.
    return value.empty();
}

void AddIfNotEmpty(Json& object, const char* key, Json&& value) {
    if (!IsEmptyValue(value))
        object[key] = std::move(value);
}

// Gives an array of exactly two elements, the form that ReadPair takes apart by the indexes 0 and
// 1.
Json JsonPair(Json first, Json second) {
    Json pair = Json::array();
    pair.push_back(std::move(first));
    pair.push_back(std::move(second));
    return pair;
}

// The look list of a descriptor's skin; null without either.
const LSkinDescriptor::LookList* LookListOf(const LSkinDescriptor* skin) {
    return skin != nullptr ? skin->GetLookList().Get() : nullptr;
}

const LSkinDescriptor::SubControlList* SubControlsOf(const LSkinDescriptor* skin) {
    return skin != nullptr ? skin->GetSubControls().Get() : nullptr;
}

} // namespace

// savedControlSkins is kept as a pointer, so a set passed here must outlive the writer. Null is
// allowed: SaveExternalControlSkins then neither looks up nor notes what was saved.
JsonSkinWriter::JsonSkinWriter(const WString& root, uint32_t flags, ControlKeySet* savedControlSkins)
    : m_root(root), m_flags(flags), m_savedControlSkins(savedControlSkins) {}

// ---- Records ---------------------------------------------------------------

Json JsonSkinWriter::WriteColorizer(const LColorizer& colorizer) {
    // Prefix for the error texts of the gradient values, so a refused number tells which colorizer
    // holds it.
    const std::string item = Named("colorizer", colorizer.GetName()) + ": ";
    Json record = Json::object();
    record["name"] = Text(colorizer.GetName());
    record["color"] = JsonColorText(colorizer.GetColor());
    record["type"] = Word(SkinWords::kFillType, colorizer.GetType(),
                          "the fill type of " + Named("colorizer", colorizer.GetName()));
    // The gradient keys exist for the two gradient types alone; for any other type their values
    // are not even checked for being finite.
    if (colorizer.GetType() == LColorizer::LinearGradient ||
        colorizer.GetType() == LColorizer::RadialGradient) {
        record["gradientEndColor"] = JsonColorText(colorizer.GetGradientEndColor());
        record["gradientStartX"] = Float(colorizer.GetGradientStartX(), item + "the gradient start x");
        record["gradientStartY"] = Float(colorizer.GetGradientStartY(), item + "the gradient start y");
        record["gradientEndX"] = Float(colorizer.GetGradientEndX(), item + "the gradient end x");
        record["gradientEndY"] = Float(colorizer.GetGradientEndY(), item + "the gradient end y");
    }
    return record;
}

// Width and height are always written. The colorizer, image and mask keys come in groups that are
// present or absent as a whole.
Json JsonSkinWriter::WritePart(const LVisualPartDescriptor& part) {
    Json record = Json::object();
    record["name"] = Text(part.GetName());
    record["width"] = part.GetWidth();
    record["height"] = part.GetHeight();
    record["resize"] = Word(SkinWords::kResizeType, static_cast<int32_t>(part.GetResize()),
                            "the resize type of " + Named("part", part.GetName()));
    // Names the colorizer only; its definition belongs to the document's "colorizers" list. The
    // alpha factor has no meaning without one and is left out with it.
    if (const RCPtr<LColorizer>& colorizer = part.GetColorizer()) {
        record["colorizer"] = Text(colorizer->GetName());
        record["colorizerAlphaMod"] =
            Float(part.GetColorizerAlphaMod(), Named("part", part.GetName()) + ": the colorizer alpha");
    }
    // The file name decides for all three keys: without one the location is dropped, even when it
    // is not 0.
    if (const ImageFileRef& image = part.GetImage(); !image.file.IsEmpty()) {
        record["imageFile"] = Text(ImageFileReference(image.file));
        record["imageLocX"] = image.x;
        record["imageLocY"] = image.y;
    }
    if (const ImageFileRef& mask = part.GetMask(); !mask.file.IsEmpty()) {
        record["maskFile"] = Text(ImageFileReference(mask.file));
        record["maskLocX"] = mask.x;
        record["maskLocY"] = mask.y;
    }
    return record;
}

Json JsonSkinWriter::WriteNonClientList(const LNonClientList& list) {
    Json record = Json::object();
    record["name"] = Text(list.GetName());
    Json parts = Json::array();
    for (const auto& docked : list.GetParts()) {
        // Empty entries are skipped, and the rest keep their order.
        if (docked)
            parts.push_back(WriteDockedPart(*docked));
    }
    record["parts"] = std::move(parts);
    return record;
}

// A key is present only when its edge bit or its width or height flag is set. A docked edge with
// offset 0 still writes the 0, so in the file an absent offset means an edge that is not docked.
Json JsonSkinWriter::WriteDockedPart(const LDockedPart& docked) {
    const LDockedPart::Geometry& geometry = docked.GetGeometry();
    Json record = Json::object();
    record["name"] = PartName(docked.GetPart().Get(), "a docked part");
    if (geometry.edges & LDockedPart::EdgeLeft)
        record["offsetLeft"] = geometry.offsetLeft;
    if (geometry.edges & LDockedPart::EdgeTop)
        record["offsetTop"] = geometry.offsetTop;
    if (geometry.edges & LDockedPart::EdgeRight)
        record["offsetRight"] = geometry.offsetRight;
    if (geometry.edges & LDockedPart::EdgeBottom)
        record["offsetBottom"] = geometry.offsetBottom;
    if (geometry.hasWidth)
        record["width"] = geometry.width;
    if (geometry.hasHeight)
        record["height"] = geometry.height;
    return record;
}

// A look entry only refers to its definition, the base, and everything written comes from there.
// The base and its client part are required; the non-client list and the text are optional.
Json JsonSkinWriter::WriteLook(const LLookDescriptor& look) {
    const LLookDescriptorBase* base = look.GetBase().Get();
    if (base == nullptr)
        throw WriterError("a look entry without a definition cannot be written");
    const std::string name = Text(base->GetName());
    Json record = Json::object();
    record["name"] = name;
    // A client part is docked to all four edges: every offset is written.
    const LDockedPart* client = base->GetClientPart().Get();
    if (client == nullptr)
        throw WriterError("look \"" + name + "\" has no client part");
    const LDockedPart::Geometry& geometry = client->GetGeometry();
    Json clientPart = Json::object();
    // PartName throws if the client part has no visual part. Its message already names the look,
    // unlike those of WriteTextPlacement below.
    clientPart["name"] = PartName(client->GetPart().Get(), "the client part of look \"" + name + "\"");
    clientPart["offsetLeft"] = geometry.offsetLeft;
    clientPart["offsetTop"] = geometry.offsetTop;
    clientPart["offsetRight"] = geometry.offsetRight;
    clientPart["offsetBottom"] = geometry.offsetBottom;
    record["clientPart"] = std::move(clientPart);
    if (const RCPtr<LNonClientList>& list = base->GetNonClientList())
        record["nonClientList"] = Text(list->GetName());
    // The definition's text: a control's text override lives in the running
    // program only, and the look's name serves other controls too.
    if (const RCPtr<LLookTextDescriptor>& text = base->GetText()) {
        // WriteTextPlacement does not know which look it works for, so its errors get the name
        // here, as in: look "Button": the text's x alignment is not a finite number.
        try {
            record["text"] = WriteTextPlacement(*text);
        } catch (const WriterError& error) {
            throw WriterError("look \"" + name + "\": " + error.what());
        }
    }
    return record;
}

Json JsonSkinWriter::WriteTextPlacement(const LLookTextDescriptor& text) {
    const LLookTextDescriptor::Placement& placement = text.GetPlacement();
    Json record = Json::object();
    // In every offset pair element 0 is the left or top value and element 1 the right or bottom
    // one; swapping them would mirror the text's margins.
    record["xAlignment"] = Float(placement.xAlignment, "the text's x alignment");
    record["xRelOffset"] = JsonPair(Float(placement.leftRelative, "the text's left relative offset"),
                                    Float(placement.rightRelative, "the text's right relative offset"));
    record["xAbsOffset"] = JsonPair(placement.leftAbsolute, placement.rightAbsolute);
    record["yAlignment"] = Float(placement.yAlignment, "the text's y alignment");
    record["yRelOffset"] = JsonPair(Float(placement.topRelative, "the text's top relative offset"),
                                    Float(placement.bottomRelative, "the text's bottom relative offset"));
    record["yAbsOffset"] = JsonPair(placement.topAbsolute, placement.bottomAbsolute);
    record["part"] = PartName(text.GetPart().Get(), "a look's text");
    return record;
}

// A missing list gives an empty array, not null, so the callers can store the result without a
// test.
Json JsonSkinWriter::WriteLookList(const LSkinDescriptor::LookList* lookList) {
    Json list = Json::array();
    if (lookList == nullptr)
        return list;
    for (const RCPtr<LLookDescriptor>& look : *lookList) {
        if (look && look->GetBase())
            list.push_back(Text(look->GetBase()->GetName()));
        else
            list.push_back(nullptr);
    }
    return list;
}

// Writes the definition of a control for the "controls" list. It uses WriteSubControlEntry for the
// children, not WriteSubControl, because WriteSharedItems is walking the index at this point and
// nothing may be added to it.
Json JsonSkinWriter::WriteControl(const LControlDescriptor& descriptor) {
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    Json record = Json::object();
    record["class"] = Text(descriptor.GetClassName());
    record["skin"] = Text(descriptor.GetSkinName());
    record["lookList"] = WriteLookList(LookListOf(skin));
    // Sub-controls were gathered when the sub-control entry was written.
    if (const LSkinDescriptor::SubControlList* list = SubControlsOf(skin); list && list->GetCount() > 0) {
        // A list whose children are all null passes the count test and gives an empty array under
        // the key.
        Json subControls = Json::array();
        for (const RCPtr<LControlDescriptor>& child : *list) {
            if (child)
                subControls.push_back(WriteSubControlEntry(*child));
        }
        record["subControls"] = std::move(subControls);
    }
    return record;
}

// Writes the entry and gathers the control, so that its definition can follow in the shared items.
// The entry comes first: a control that cannot be written throws before it reaches the index.
Json JsonSkinWriter::WriteSubControl(const RCPtr<LControlDescriptor>& descriptor) {
    Json record = WriteSubControlEntry(*descriptor);
    CollectControl(descriptor);
    return record;
}

// Wraps WriteSubControlRecord to add the control's name and class to an error, as in: control "ok"
// of class "Button": the position's anchor is not a finite number.
Json JsonSkinWriter::WriteSubControlEntry(const LControlDescriptor& descriptor) {
    try {
        return WriteSubControlRecord(descriptor);
    } catch (const WriterError& error) {
        // Names the control whose layout, font or parameters failed.
        throw WriterError(Named("control", descriptor.GetName()) + " of class \"" +
                          Text(descriptor.GetClassName()) + "\": " + error.what());
    }
}

// Writes what belongs to this use of a control: its name, layout, font, parameters and strings.
// The look list and the nested controls are not included; class and skin name the definition that
// holds them.
Json JsonSkinWriter::WriteSubControlRecord(const LControlDescriptor& descriptor) {
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    Json record = Json::object();
    record["name"] = Text(descriptor.GetName());
    record["class"] = Text(descriptor.GetClassName());
    record["skin"] = Text(descriptor.GetSkinName());
    // The key appears for separately stored skins alone. kControlStorage must keep a word for code
    // 0, as the optional is dereferenced directly.
    if (skin != nullptr && skin->IsStoredSeparately())
        record["storage"] = std::string(*SkinWords::GetJsonWord(SkinWords::kControlStorage, 0));
    if (const LCreateParamTable* params = descriptor.GetCreateParams().Get();
        params != nullptr && !params->GetParams().empty())
        AddIfNotEmpty(record, "createParams", WriteCreateParams(params));
    if (const LStringTable* table = descriptor.GetStringTable().Get();
        table != nullptr && !table->GetEntries().empty())
        AddIfNotEmpty(record, "stringTable", WriteStringTable(table));
    record["layout"] = WriteLayout(descriptor.GetLayout().Get());
    // Needs a descriptor that has a font object. If that font sets nothing and the control
    // inherits from its parent, the record is empty and the key is left out.
    AddIfNotEmpty(record, "font", WriteControlFont(*descriptor.GetFont(), descriptor.InheritsFromParent()));
    return record;
}

Json JsonSkinWriter::WriteLayout(const LLayoutDescriptor* layout) {
    // Stands in for a missing layout, so the full set of keys is written either way. It must be
    // declared before l, which may refer to it.
    const LLayoutDescriptor defaults;
    const LLayoutDescriptor& l = layout != nullptr ? *layout : defaults;
    // Serves both axes, so that xPlacement and yPlacement cannot differ in their keys.
    const auto axis = [](const PositionSpec& position, const SizeSpec& size, const SizeLimitSpec& minSize,
                         const SizeLimitSpec& maxSize) {
        Json placement = Json::object();
        placement["position"] = WritePosition(position);
        placement["size"] = WriteSize(size);
        placement["minSize"] = WriteSizeLimit(minSize);
        placement["maxSize"] = WriteSizeLimit(maxSize);
        return placement;
    };
    Json record = Json::object();
    record["clip"] = l.clip;
    record["zOrder"] = l.zOrder;
    record["lOrder"] = l.lOrder;
    record["tabStop"] = l.tabStop;
    record["visible"] = l.visible;
    record["xPlacement"] = axis(l.xPosition, l.xSize, l.xMinSize, l.xMaxSize);
    record["yPlacement"] = axis(l.yPosition, l.ySize, l.yMinSize, l.yMaxSize);
    return record;
}

// The fixed references have words of their own; a named one writes the name it refers to under the
// same key.
Json JsonSkinWriter::WritePosition(const PositionSpec& position) {
    Json record = Json::object();
    record["anchor"] = Float(position.anchor, "the position's anchor");
    record["docked"] = position.docked;
    switch (position.reference) {
    case PositionReference::Parent:
        record["reference"] = "parent";
        break;
    case PositionReference::Client:
        record["reference"] = "client";
        break;
    case PositionReference::Named:
        record["reference"] = Text(position.referenceName);
        break;
    // Catches an enumeration value outside the three kinds. Without it the record would lack its
    // "reference" key.
    default:
        throw WriterError("the position reference kind " +
                          std::to_string(static_cast<int32_t>(position.reference)) +
                          " has no text form in a skin file");
    }
    record["relOffset"] = Float(position.relOffset, "the position's relative offset");
    record["absOffset"] = Number(position.absOffset, "the position's offset");
    return record;
}

// Built like WritePosition, with "self" as a third fixed reference and without an anchor or
// docking.
Json JsonSkinWriter::WriteSize(const SizeSpec& size) {
    Json record = Json::object();
    switch (size.reference) {
    case SizeReference::Parent:
        record["reference"] = "parent";
        break;
    case SizeReference::Client:
        record["reference"] = "client";
        break;
    case SizeReference::Self:
        record["reference"] = "self";
        break;
    case SizeReference::Named:
        record["reference"] = Text(size.referenceName);
        break;
    default:
        throw WriterError("the size reference kind " + std::to_string(static_cast<int32_t>(size.reference)) +
                          " has no text form in a skin file");
    }
    record["relOffset"] = Float(size.relOffset, "the size's relative offset");
    record["absOffset"] = Number(size.absOffset, "the size's offset");
    return record;
}

// toControl is tested first: when it is false, the limit is "self" and referenceName is ignored.
// The name "Children" becomes the lower-case word "children"; any other name is written as it is.
Json JsonSkinWriter::WriteSizeLimit(const SizeLimitSpec& limit) {
    Json record = Json::object();
    if (!limit.toControl)
        record["reference"] = "self";
    else if (limit.referenceName == WString(L"Children"))
        record["reference"] = "children";
    else
        record["reference"] = Text(limit.referenceName);
    record["relOffset"] = Float(limit.relOffset, "the size limit's relative offset");
    record["absOffset"] = Number(limit.absOffset, "the size limit's offset");
    return record;
}

// Writes only what the font sets: an empty family, a size of 0 and a style of kNotSet are left
// out. A missing font gives null and one that sets nothing gives an empty object; AddIfNotEmpty in
// WriteSkinKeys drops both.
Json JsonSkinWriter::WriteSkinFont(const LFontDescriptor* font) {
    if (font == nullptr)
        return nullptr;
    Json record = Json::object();
    if (!font->family.IsEmpty())
        record["family"] = Text(font->family);
    if (font->size != 0.0f)
        record["size"] = Float(font->size, "the font size");
    if (font->style != LFontDescriptor::kNotSet)
        record["style"] = font->style;
    return record;
}

// Starts from the usual case and writes the differences: inheritsFromParent appears only as false,
// sizeIsRelative only as true. The other keys follow the rules of WriteSkinFont, so an untouched
// font gives an empty object.
Json JsonSkinWriter::WriteControlFont(const LFontDescriptor& font, bool inheritsFromParent) {
    Json record = Json::object();
    if (!inheritsFromParent)
        record["inheritsFromParent"] = false;
    if (font.sizeIsRelative)
        record["sizeIsRelative"] = true;
    if (!font.family.IsEmpty())
        record["family"] = Text(font.family);
    if (font.size != 0.0f)
        record["size"] = Float(font.size, "the font size");
    if (font.style != LFontDescriptor::kNotSet)
        record["style"] = font.style;
    // The two directions have separate word tables, so a value of one must not be looked up in the
    // other.
    if (font.xOverflow != LFontDescriptor::kNotSet)
        record["xOverflow"] = Word(SkinWords::kTextOverflowX, font.xOverflow, "the x text overflow");
    if (font.yOverflow != LFontDescriptor::kNotSet)
        record["yOverflow"] = Word(SkinWords::kTextOverflowY, font.yOverflow, "the y text overflow");
    return record;
}

Json JsonSkinWriter::WriteCreateParams(const LCreateParamTable* table) {
    Json list = Json::array();
    if (table == nullptr)
        return list;
    for (const auto& [id, param] : table->GetParams()) {
        int32_t code = -1;
        // The stored type name is first parsed to a code, which Word then turns into the word of
        // the file. A negative result means the name is unknown, and the whole document is refused
        // rather than the parameter dropped.
        if (LCreateParamTable::ParseTypeName(param.typeName, code) < 0)
            throw WriterError("create parameter \"" + Text(id) + "\" has the type \"" + Text(param.typeName) +
                              "\", which has no text form in a skin file");
        Json record = Json::object();
        record["id"] = Text(id);
        record["type"] = Word(SkinWords::kCreateParamType, code, "the type of create parameter " + Text(id));
        // The value stays text whatever its type; only "type" tells how it is meant.
        record["value"] = Text(param.value);
        list.push_back(std::move(record));
    }
    return list;
}

// Gives one record per identifier, with the help text and a list of texts by language. An entry
// without any texts is still written, with an empty "strings" array.
Json JsonSkinWriter::WriteStringTable(const LStringTable* table) {
    Json list = Json::array();
    if (table == nullptr)
        return list;
    for (const auto& [id, entry] : table->GetEntries()) {
        Json record = Json::object();
        record["id"] = Text(id);
        record["help"] = Text(entry.help);
        Json strings = Json::array();
        for (const auto& [language, text] : entry.texts) {
            Json item = Json::object();
            item["lcid"] = language;
            item["text"] = Text(text);
            strings.push_back(std::move(item));
        }
        record["strings"] = std::move(strings);
        list.push_back(std::move(record));
    }
    return list;
}

// ---- Gathering and documents -----------------------------------------------

void JsonSkinWriter::CollectControl(const RCPtr<LControlDescriptor>& descriptor) {
    // Makes the test for null here serve the recursion below as well, which passes children on
    // unchecked.
    if (!descriptor)
        return;
    const LSkinDescriptor* skin = descriptor->GetSkinDescriptor().Get();
    // Without kCollectExternal the walk stops at a separately stored skin, so the controls below
    // it are not gathered through it either.
    if (skin != nullptr && skin->IsStoredSeparately() && (m_flags & kCollectExternal) == 0)
        return;
    // A key met before stops here, which also ends a definition that holds itself.
    if (!m_index.AddControl(descriptor))
        return;
    // The descent must come after AddControl: with the key not yet in the index, a definition that
    // contains itself would recurse without end.
    if (const LSkinDescriptor::SubControlList* list = SubControlsOf(skin)) {
        for (const RCPtr<LControlDescriptor>& child : *list)
            CollectControl(child);
    }
}

// For the list of a skin descriptor, which may be missing. Every child that is not null is both
// written and gathered, so a call also fills m_index.
Json JsonSkinWriter::WriteSubControls(const LSkinDescriptor::SubControlList* list) {
    Json entries = Json::array();
    if (list == nullptr)
        return entries;
    for (const RCPtr<LControlDescriptor>& child : *list) {
        if (child)
            entries.push_back(WriteSubControl(child));
    }
    return entries;
}

// The same for an application skin, whose list is there in any case and is taken by reference.
Json JsonSkinWriter::WriteSubControls(const LAppSkin::ControlList& list) {
    Json entries = Json::array();
    for (const RCPtr<LControlDescriptor>& child : list) {
        if (child)
            entries.push_back(WriteSubControl(child));
    }
    return entries;
}

// The keys that a skin's record inside the application and its own document have in common.
// subControls is moved into object, so the caller must not use it afterwards.
void JsonSkinWriter::WriteSkinKeys(const LAppSkin& skin, Json& subControls, Json& object) {
    const StringArray& suffixes = skin.GetSkinName().suffixes;
    if (suffixes.GetCount() > 0) {
        Json list = Json::array();
        for (const WString& suffix : suffixes)
            list.push_back(Text(suffix));
        object["suffixes"] = std::move(list);
    }
    try {
        // WriteSkinFont's errors do not say whose font failed, so the skin's name is added here.
        AddIfNotEmpty(object, "font", WriteSkinFont(skin.GetFont().Get()));
    } catch (const WriterError& error) {
        throw WriterError(Named("application skin", skin.GetSkinName().name) + ": " + error.what());
    }
    AddIfNotEmpty(object, "stringTable", WriteStringTable(skin.GetStringTable().Get()));
    AddIfNotEmpty(object, "subControls", std::move(subControls));
}

// Writes a skin as a record of the application document. The controls it gathers are listed in
// that document's shared items, not in this record.
Json JsonSkinWriter::WriteSkin(const LAppSkin* skin) {
    if (skin == nullptr)
        throw WriterError("application skin is nullptr");
    Json subControls = WriteSubControls(skin->GetControls());
    Json object = Json::object();
    object["name"] = Text(skin->GetSkinName().name);
    WriteSkinKeys(*skin, subControls, object);
    // A record holding its name alone names a skin kept in a file of its
    // own: an empty skin says it is complete with its empty list of controls.
    if (object.size() == 1)
        object["subControls"] = Json::array();
    return object;
}

// Expects a writer that has gathered nothing yet, as PrepareSkinFile provides, since the index is
// not cleared here. The document has no "name" key; PrepareSkinFile puts the skin's name into the
// file name.
Json JsonSkinWriter::WriteSkinDocument(const LAppSkin* skin) {
    if (skin == nullptr)
        throw WriterError("application skin is nullptr");
    // Runs before the shared items although its result is stored after them: writing the controls
    // is what fills the index.
    Json subControls = WriteSubControls(skin->GetControls());
    m_index.CollectReferencedItems();
    Json document = Json::object();
    document["version"] = 1;
    WriteSharedItems(document);
    WriteSkinKeys(*skin, subControls, document);
    return document;
}

Json JsonSkinWriter::WriteControlSkinDocument(const LSkinDescriptor* skinDescriptor) {
    if (skinDescriptor == nullptr)
        throw WriterError("skin descriptor is nullptr");
    // Drops what an earlier document gathered, which would otherwise be listed in this one too.
    m_index.Clear();
    Json subControls = WriteSubControls(skinDescriptor->GetSubControls().Get());
    // The descriptor's own looks belong to no gathered control, so they are added by hand. This
    // must precede CollectReferencedItems, which works from what the index already holds.
    m_index.AddLooks(skinDescriptor->GetLookList().Get());
    m_index.CollectReferencedItems();
    Json document = Json::object();
    document["version"] = 1;
    WriteSharedItems(document);
    // lookList and subControls are written even when empty, unlike the shared items above.
    document["lookList"] = WriteLookList(skinDescriptor->GetLookList().Get());
    document["subControls"] = std::move(subControls);
    return document;
}

// The calls go from the items referred to toward those referring: parts name colorizers,
// non-client lists name parts, looks name both, and controls name looks. Null items are skipped,
// and a kind without items gets no key.
void JsonSkinWriter::WriteSharedItems(Json& document) const {
    const auto writeAll = [&document](const char* key, const auto& map, const auto& write) {
        Json list = Json::array();
        for (const auto& [name, item] : map) {
            if (item)
                list.push_back(write(*item));
        }
        AddIfNotEmpty(document, key, std::move(list));
    };
    writeAll("colorizers", m_index.GetColorizers(), WriteColorizer);
    writeAll("parts", m_index.GetParts(), WritePart);
    writeAll("nonClientLists", m_index.GetNonClientLists(), WriteNonClientList);
    writeAll("looks", m_index.GetLooks(), WriteLook);
    writeAll("controls", m_index.GetControls(), WriteControl);
}

// Returns the records of all skins but the editor's, which is saved apart. A null skin ends the
// whole save instead of being skipped.
Json JsonSkinWriter::WriteSkins(const LApplicationDescriptor::SkinList& skins) {
    Json list = Json::array();
    for (const RCPtr<LAppSkin>& skin : skins) {
        if (!skin)
            throw WriterError("application skin is nullptr");
        if (skin->GetSkinName().name == WString(SkinUtils::kEditorSkinName)) {
            // The editor's own skin goes to a file of its own, with a saved
            // set of its own.
            ControlKeySet ownSet;
            // Used when no batch is running. With m_pending set, the file joins the batch, local
            // stays empty, and the write below has no file to store.
            PendingFiles local;
            try {
                // kCollectExternal makes this document hold the definitions of separately stored
                // control skins as well, whatever flags the outer writer has.
                PrepareSkinFile(skin.Get(), m_root, SkinFolder::SharedSkins, kCollectExternal, &ownSet,
                                m_pending != nullptr ? *m_pending : local);
                WritePendingFiles(local, {});
            } catch (const std::exception& error) {
                throw WriterError(std::string("Failed to save application skin: ") + error.what());
            }
            // Leaves the editor's skin out of the application's list altogether, without a record
            // that names it.
            continue;
        }
        list.push_back(WriteSkin(skin.Get()));
    }
    return list;
}

// The steps depend on each other: WriteSkins fills the index, SaveExternalControlSkins walks the
// controls in it, CollectReferencedItems adds what they refer to, and WriteSharedItems lists the
// result. The skins are therefore built first and stored last.
Json JsonSkinWriter::WriteApplication(const LApplicationDescriptor* application) {
    if (application == nullptr)
        throw WriterError("application descritor is nullptr");
    m_index.Clear();
    Json skins = WriteSkins(application->GetSkins());
    // Finds work only if kCollectExternal is among the flags, since CollectControl otherwise keeps
    // separately stored skins out of the index.
    SaveExternalControlSkins();
    m_index.CollectReferencedItems();
    Json document = Json::object();
    document["version"] = 1;
    document["name"] = Text(application->GetName());
    Json locales = Json::array();
    for (const uint32_t locale : application->GetLocales())
        locales.push_back(locale);
    document["locales"] = std::move(locales);
    WriteSharedItems(document);
    document["skins"] = std::move(skins);
    return document;
}

// ---- Texts -----------------------------------------------------------------

WString JsonSkinWriter::ImageFileReference(const WString& name) {
    const std::wstring_view text = name.View();
    // Only the two colons are cut and the rest is kept whole, folders included: "::a/b.png" gives
    // "a/b.png".
    if (text.starts_with(L"::"))
        return WString(std::wstring(text.substr(2)));
    // Where the search for the last part of the name may begin: 0, or 2 after a drive, as in
    // "C:logo.png".
    size_t start = 0;
    // A drive ("C:") is no part of the name.
    if (text.size() >= 2 && text[1] == L':' &&
        ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z')))
        start = 2;
    // Image names come from stored skin data.
    return WString(std::wstring(text.substr(StoredName::LastPartStart(text, start))));
}

// Indents by one tab per level and leaves non-ASCII characters as UTF-8. The strict handler throws
// on invalid UTF-8, which the Save methods report as a failed save instead of storing altered
// text.
std::string JsonSkinWriter::ToText(const Json& document) {
    return document.dump(1, '\t', false, Json::error_handler_t::strict);
}

// Changes the nine characters that Windows forbids in file names: "A/B" becomes "A#B", so a name
// cannot add a folder level to a path.
WString JsonSkinWriter::MakeSafeFileName(const WString& name) {
    WString safe(name);
    safe.ReplaceChars(L"<>:\"/\\|?*", L'#');
    return safe;
}

// ---- Saving ----------------------------------------------------------------

WString JsonSkinWriter::SafePathComponent(const WString& name, const char* what, bool mustBeUnchanged) {
    // With mustBeUnchanged, a name that needed a replacement is refused too. The skin name
    // "My:Skin" is stored as "My#Skin", while the same text as a class name or descriptor file
    // name throws. An empty name, "." and ".." are refused in either case.
    const WString safe = MakeSafeFileName(name);
    if (safe.IsEmpty() || safe == WString(L".") || safe == WString(L"..") ||
        (mustBeUnchanged && !(safe == name)))
        throw WriterError(std::string("the ") + what + " \"" + Text(name) +
                          "\" cannot name a file or folder");
    return safe;
}

void JsonSkinWriter::RequireRoot(const WString& root) {
    // Without a root the folders would be made below the file system's
    // root; "::" names the program's resources, which are no folder.
    if (root.IsEmpty() || root == WString(SkinUtils::kResourceSource))
        throw WriterError("no skin workspace root to save into");
}

void JsonSkinWriter::CreateFolders(const WString& folder) {
    // A negative result is a failure code.
    if (CreateFolderPath(folder) < 0)
        throw WriterError("create_directories: cannot create the folder \"" + Text(folder) + "\"");
}

// All folders are made before the first file is written. The texts are copied as raw bytes, so
// pending is unchanged and no line end is converted.
void JsonSkinWriter::WritePendingFiles(const PendingFiles& pending, Platform::WriteFault fault) {
    std::vector<Platform::FileSystem::FileContent> files;
    for (const PendingFile& file : pending) {
        CreateFolders(file.folder);
        files.push_back({ToSystemPath(file.path), std::vector<uint8_t>(file.text.begin(), file.text.end())});
    }
    std::string reason;
    if (!Platform::FileSystem::WriteFilesAtomic(files, &reason, fault))
        throw WriterError("failed to write: " + reason);
}

// Returns E_FAIL so that a catch block can report and return in one statement.
HRESULT JsonSkinWriter::FailSave(const std::string& what, const char* reason) {
    DebugLog("Skin files: " + what + " not saved: " + reason);
    return E_FAIL;
}

// Builds the text of a skin file without touching the disk. The file is appended as the last step,
// so an error on the way leaves pending as it was.
void JsonSkinWriter::PrepareSkinFile(const LAppSkin* skin, const WString& root, SkinFolder kind,
                                     uint32_t flags, ControlKeySet* savedControlSkins,
                                     PendingFiles& pending) {
    RequireRoot(root);
    if (skin == nullptr)
        throw WriterError("application skin is nullptr");
    const SkinWorkspace workspace(root);
    PendingFile file;
    // Any kind other than SharedSkins leads to the application's skin folder.
    file.folder =
        kind == SkinFolder::SharedSkins ? workspace.GetSharedSkinsFolder() : workspace.GetAppSkinsFolder();
    file.path = file.folder + WString(L"/") +
                SafePathComponent(skin->GetSkinName().name, "skin name", false) +
                WString(SkinUtils::kAppSkinExtensionDotted);
    // A writer of its own gives the document an empty index, apart from that of a writer that may
    // be calling.
    JsonSkinWriter writer(root, flags, savedControlSkins);
    file.text = ToText(writer.WriteSkinDocument(skin));
    pending.push_back(std::move(file));
}

// Puts the file in a folder named after the class, so skins of one name can exist for several
// classes. Like PrepareSkinFile, it appends to pending last and writes nothing itself.
void JsonSkinWriter::PrepareControlSkinFile(const LSkinDescriptor* skinDescriptor, const WString& className,
                                            const WString& root, ControlKeySet* savedControlSkins,
                                            PendingFiles& pending) {
    RequireRoot(root);
    if (skinDescriptor == nullptr)
        throw WriterError("skin descriptor is nullptr");
    PendingFile file;
    file.folder = SkinWorkspace(root).GetAppSkinsFolder() + WString(L"/") +
                  SafePathComponent(className, "class name", true);
    file.path = file.folder + WString(L"/") +
                SafePathComponent(skinDescriptor->GetSkinName(), "skin name", false) +
                WString(SkinUtils::kSkinExtensionDotted);
    // Control skins stored on their own that this one reaches have files of
    // their own: they are not gathered into this document.
    JsonSkinWriter writer(root, 0, savedControlSkins);
    file.text = ToText(writer.WriteControlSkinDocument(skinDescriptor));
    pending.push_back(std::move(file));
}

// Gives each gathered control whose skin is stored separately a file of its own, skipping keys
// already in the saved set. Inside a batch the files are only added to m_pending; otherwise each
// is written at once.
void JsonSkinWriter::SaveExternalControlSkins() {
    PendingFiles local;
    for (const auto& [key, descriptor] : m_index.GetControls()) {
        const LSkinDescriptor* skin = descriptor ? descriptor->GetSkinDescriptor().Get() : nullptr;
        if (skin == nullptr || !skin->IsStoredSeparately())
            continue;
        // The set belongs to the caller, so a skin shared by several documents is saved once for
        // all writers given the same set.
        if (m_savedControlSkins != nullptr && m_savedControlSkins->count(key) != 0)
            continue;
        try {
            PrepareControlSkinFile(skin, descriptor->GetClassName(), m_root, m_savedControlSkins,
                                   m_pending != nullptr ? *m_pending : local);
            WritePendingFiles(local, {});
            // Empties the list for the next round, which would otherwise write this file again.
            local.clear();
        } catch (const std::exception& error) {
            throw WriterError(std::string("Failed to save control descriptor to separate file: ") +
                              error.what());
        }
        // Noted only after the step above succeeded, so a skin that failed is not taken for saved.
        if (m_savedControlSkins != nullptr)
            m_savedControlSkins->insert(key);
    }
}

// Saves the descriptor, the files it depends on and those in alsoWrite as one batch. Everything is
// converted before the first write, so content that cannot be stored fails the save while the
// files on disk are still untouched.
HRESULT JsonSkinWriter::SaveApplicationFiles(const RCPtr<LApplicationDescriptor>& application,
                                             const WString& root, const WString& fileName, uint32_t flags,
                                             Platform::WriteFault fault, const PendingFiles& alsoWrite,
                                             uint32_t* written) {
    try {
        RequireRoot(root);
        ControlKeySet saved;
        PendingFiles pending;
        JsonSkinWriter writer(root, flags, &saved);
        // Switches WriteSkins and SaveExternalControlSkins from writing at once to adding to this
        // list. It must be set before WriteApplication runs.
        writer.m_pending = &pending;
        PendingFile file;
        file.folder = SkinWorkspace(root).GetAppSkinsFolder();
        // Checks the name before the conversion starts; a descriptor file name is never altered,
        // only accepted or refused.
        file.path = file.folder + WString(L"/") + SafePathComponent(fileName, "descriptor file name", true);
        // Adds the editor's skin and the control skins to pending while it runs, so they precede
        // the descriptor in the list.
        file.text = ToText(writer.WriteApplication(application.Get()));
        pending.push_back(std::move(file));
        pending.insert(pending.end(), alsoWrite.begin(), alsoWrite.end());
        WritePendingFiles(pending, fault);
        // Counts the whole batch: a descriptor with two control skins and one file in alsoWrite
        // gives 4. On failure the caller's value is not touched.
        if (written != nullptr)
            *written = static_cast<uint32_t>(pending.size());
        return S_OK;
    } catch (const std::exception& error) {
        return FailSave("the application descriptor", error.what());
    } catch (...) {
        return FailSave("the application descriptor", "unknown error");
    }
}

// Saves one skin apart from its application. Preparation and writing share the try block, so a
// refused value and a failed write both end as E_FAIL.
HRESULT JsonSkinWriter::SaveSkinFile(const RCPtr<LAppSkin>& skin, const WString& root, SkinFolder kind,
                                     uint32_t flags, ControlKeySet* savedControlSkins,
                                     Platform::WriteFault fault) {
    try {
        PendingFiles pending;
        PrepareSkinFile(skin.Get(), root, kind, flags, savedControlSkins, pending);
        WritePendingFiles(pending, fault);
        return S_OK;
    } catch (const std::exception& error) {
        return FailSave("an application skin file", error.what());
    } catch (...) {
        return FailSave("an application skin file", "unknown error");
    }
}

// Saves one control skin. No flags are taken, because PrepareControlSkinFile always leaves other
// separately stored skins out of the document.
HRESULT JsonSkinWriter::SaveControlSkinFile(const RCPtr<LSkinDescriptor>& skinDescriptor,
                                            const WString& className, const WString& root,
                                            ControlKeySet* savedControlSkins, Platform::WriteFault fault) {
    try {
        PendingFiles pending;
        PrepareControlSkinFile(skinDescriptor.Get(), className, root, savedControlSkins, pending);
        WritePendingFiles(pending, fault);
        return S_OK;
    } catch (const std::exception& error) {
        return FailSave("a control skin file", error.what());
    } catch (...) {
        return FailSave("a control skin file", "unknown error");
    }
}

} // namespace TQ
