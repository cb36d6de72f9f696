/*
 * Reads XML skin and string-table documents with expat into the descriptor model. LoadStringTable
 * and LoadSkins read the bytes, choose a mode and call ParseDocument, whose ParseState passes
 * elements and text on to XMLStartElement, XMLEndElement and XMLCharacterData. Member fields carry
 * the context from one element to the next: the current descriptor with its parent stack, the open
 * look and the maps of named items. An item must therefore stand in the document before whatever
 * names it: colorizers before parts, parts before looks, looks before the look lists. A failed
 * load puts this backend's own collections back as they were.
 */
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"
#include "TQFramework/ControlBase/SkinStorage/XmlSkinValues.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/ArrayUtils.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"

#include <algorithm>
#include <expat.h>
#include <string_view>
#include <utility>

namespace TQ {

namespace {

using AttributeMap = XmlSkinStorageBackend::AttributeMap;

constexpr wchar_t kSourceType[] = L"TQXML";
// More looks than conditions could ever index: a look list this long is no
// skin but a broken (or hostile) document.
constexpr int32_t kMaxLookCount = 0x10000;

// The attribute's value read by read when present (out untouched otherwise).
template <class T, class Read>
bool GetAttributeAs(const AttributeMap& attributes, std::wstring_view name, T& out, Read read) {
    // The reader runs only on an attribute that is present, so the value a caller sets beforehand
    // serves as the default for an absent one.
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return false;
    out = read(found->second);
    return true;
}

bool GetAttribute(const AttributeMap& attributes, std::wstring_view name, WString& out) {
    return GetAttributeAs(attributes, name, out, [](const WString& text) { return text; });
}

bool GetBoolAttribute(const AttributeMap& attributes, std::wstring_view name, bool& out) {
    return GetAttributeAs(attributes, name, out, XmlSkinValues::ReadFlag);
}

bool GetFloatAttribute(const AttributeMap& attributes, std::wstring_view name, float& out) {
    return GetAttributeAs(attributes, name, out, XmlSkinValues::ReadNumber);
}

// The integer form ("0x" and up to four hexadecimal digits, else decimal).
bool GetIntAttribute(const AttributeMap& attributes, std::wstring_view name, int32_t& out) {
    return GetAttributeAs(attributes, name, out, XmlSkinValues::ReadInteger);
}

// The decimal-only form.
bool GetDecimalAttribute(const AttributeMap& attributes, std::wstring_view name, int32_t& out) {
    return GetAttributeAs(attributes, name, out, XmlSkinValues::ReadDecimal);
}

// "Parent" and "Screen" are the parent, "Client" and "Active Window" its
// client area; any other text names a sibling.
PositionReference PositionReferenceOf(const WString& text) {
    // The words are compared exactly, letter case included: "Screen" gives Parent, while "screen"
    // counts as the name of a sibling.
    const std::wstring_view word = text.View();
    if (word == L"Parent" || word == L"Screen")
        return PositionReference::Parent;
    if (word == L"Client" || word == L"Active Window")
        return PositionReference::Client;
    return PositionReference::Named;
}

// Has the words of the position form plus "Self", since a size can be measured against the control
// itself. For any other text ReadAxisRows keeps the text as the reference name.
SizeReference SizeReferenceOf(const WString& text) {
    const std::wstring_view word = text.View();
    if (word == L"Parent" || word == L"Screen")
        return SizeReference::Parent;
    if (word == L"Client" || word == L"Active Window")
        return SizeReference::Client;
    if (word == L"Self")
        return SizeReference::Self;
    return SizeReference::Named;
}

// The attributes of one axis of a SubControl's layout.
struct AxisAttributes {
    const wchar_t* anchor;
    const wchar_t* docked;
    const wchar_t* positionTo;
    const wchar_t* positionRel;
    const wchar_t* positionAbs;
    const wchar_t* sizeTo;
    const wchar_t* sizeRel;
    const wchar_t* sizeAbs;
    const wchar_t* minTo;
    const wchar_t* minRel;
    const wchar_t* minAbs;
    const wchar_t* maxTo;
    const wchar_t* maxRel;
    const wchar_t* maxAbs;
};

// The initializers are positional and follow the member order of AxisAttributes: anchor, docked,
// position, size, minimum, maximum. A name moved out of its place would be read into another field
// without any error.
constexpr AxisAttributes kXAxis{
    L"XPlacementAnchor", L"XIsDocked",         L"XPositionToControl", L"XPositionRel",      L"XPositionAbs",
    L"XSizeToControl",   L"XSizeRel",          L"XSizeAbs",           L"XMinSizeToControl", L"XMinSizeRel",
    L"XMinSizeAbs",      L"XMaxSizeToControl", L"XMaxSizeRel",        L"XMaxSizeAbs"};
constexpr AxisAttributes kYAxis{
    L"YPlacementAnchor", L"YIsDocked",         L"YPositionToControl", L"YPositionRel",      L"YPositionAbs",
    L"YSizeToControl",   L"YSizeRel",          L"YSizeAbs",           L"YMinSizeToControl", L"YMinSizeRel",
    L"YMinSizeAbs",      L"YMaxSizeToControl", L"YMaxSizeRel",        L"YMaxSizeAbs"};

// A minimum or maximum size: "Self" measures the control itself, any other
// text the control of that name.
void ReadSizeLimit(const AttributeMap& attributes, const wchar_t* to, const wchar_t* rel, const wchar_t* abs,
                   SizeLimitSpec& limit) {
    WString text;
    if (GetAttribute(attributes, to, text)) {
        // "Self" only clears toControl and leaves referenceName as it was.
        // XMinSizeToControl="Self" with XMinSizeAbs="40" gives a limit of the control itself with
        // an absolute offset of 40.
        limit.toControl = text.View() != L"Self";
        if (limit.toControl)
            limit.referenceName = text;
    }
    GetFloatAttribute(attributes, rel, limit.relOffset);
    // The number is read into a local first, so absOffset changes only when the attribute was
    // there.
    int32_t whole = 0;
    if (GetDecimalAttribute(attributes, abs, whole))
        limit.absOffset = whole;
}

// One axis's rows of the layout table, position and docking first, then the
// size and its limits.
struct AxisFields {
    // References into the layout being filled: a value of this type is meant for the one call of
    // ReadAxisRows and must not outlive that layout.
    PositionSpec& position;
    SizeSpec& size;
    SizeLimitSpec& minSize;
    SizeLimitSpec& maxSize;
};

// Serves both axes: the attribute names come from kXAxis or kYAxis, the targets from the matching
// fields. A row whose attribute is absent leaves its field alone.
void ReadAxisRows(const AttributeMap& attributes, const AxisAttributes& names, AxisFields fields) {
    WString text;
    if (GetAttribute(attributes, names.positionTo, text)) {
        fields.position.reference = PositionReferenceOf(text);
        // The name is stored only for a sibling; for the fixed words the reference kind alone says
        // what is meant.
        if (fields.position.reference == PositionReference::Named)
            fields.position.referenceName = text;
    }
    GetFloatAttribute(attributes, names.positionRel, fields.position.relOffset);
    int32_t whole = 0;
    if (GetDecimalAttribute(attributes, names.positionAbs, whole))
        fields.position.absOffset = whole;
    if (GetAttribute(attributes, names.sizeTo, text)) {
        fields.size.reference = SizeReferenceOf(text);
        if (fields.size.reference == SizeReference::Named)
            fields.size.referenceName = text;
    }
    GetFloatAttribute(attributes, names.sizeRel, fields.size.relOffset);
    if (GetDecimalAttribute(attributes, names.sizeAbs, whole))
        fields.size.absOffset = whole;
    ReadSizeLimit(attributes, names.minTo, names.minRel, names.minAbs, fields.minSize);
    ReadSizeLimit(attributes, names.maxTo, names.maxRel, names.maxAbs, fields.maxSize);
}

// Clears the process-wide pending-look slot when a parse ends, however it ends:
// a look left open by a broken document must not stop every later look entry.
struct PendingLookGuard {
    PendingLookGuard() = default;
    // Not copyable, because the end of a copy would empty the slot while the parse is still
    // running.
    PendingLookGuard(const PendingLookGuard&) = delete;
    PendingLookGuard& operator=(const PendingLookGuard&) = delete;
    ~PendingLookGuard() { LLookDescriptor::PendingLook() = nullptr; }
};

std::string Narrow(const WString& text) {
    return text.ToStdString();
}

// A name the document gave an item itself, not an automatic one. When the
// registry refuses such a name, an item of other values holds it (another
// skin's, most often): the document then keeps its own item under the name,
// outside the registry, as the JSON reader does, so that no look or part of
// it is lost to what else the process has loaded.
bool IsOwnItemName(const WString& name) {
    // "*7" counts as automatic, "Button.Face" as the document's own. The empty test comes first,
    // so the first character is read only where there is one.
    return !name.IsEmpty() && name.GetString()[0] != L'*';
}

} // namespace

// The parser's side of one parse: expat calls the handlers below, which call
// the element rules. Nothing may be thrown through the C library: an error of
// a rule is recorded and stops the parser.
struct XmlSkinStorageBackend::ParseState {
    // Lives on the stack of ParseDocument, which gives expat its address as user data; the
    // handlers get it back as their data argument.
    XmlSkinStorageBackend& backend;
    XML_Parser parser;
    bool failed = false;
    std::string failure;

    void Fail(std::string why) {
        // The first failure is kept. A later one would usually be a consequence of it and would
        // hide the cause.
        if (failed)
            return;
        failed = true;
        failure = std::move(why);
        // XML_FALSE makes the stop final: the parser cannot be resumed, and XML_Parse returns with
        // an error.
        XML_StopParser(parser, XML_FALSE);
    }

    template <class F>
    static void Guarded(void* data, F&& handle) {
        auto* state = static_cast<ParseState*>(data);
        // expat may still deliver a callback after it was stopped, such as the end of an empty
        // element. It must not reach rules whose state is half changed.
        if (state->failed)
            return;
        try {
            // A rule reports a broken document by throwing, as StartSubControl does for a missing
            // Class. The handlers around this call turn that into a recorded failure before it
            // reaches expat's C frames.
            handle(*state);
        } catch (const std::exception& e) {
            state->Fail(e.what());
        } catch (...) {
            state->Fail("unknown error");
        }
    }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        Guarded(data, [&](ParseState& state) {
            XmlSkinStorageBackend& backend = state.backend;
            // Counted here rather than in the element rules, so that ignored elements count too.
            // An element at depth kMaxDepth is still read, the next level down stops the parse.
            if (++backend.m_depth > kMaxDepth) {
                state.Fail("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
                return;
            }
            AttributeMap map;
            // expat passes names and values in turn, ended by a null name: {"Name", "Ok",
            // "Z_Order", "3", null} makes two entries.
            for (const XML_Char** attribute = attributes; attribute && attribute[0]; attribute += 2)
                map.emplace(WString(attribute[0]), WString(attribute[1] ? attribute[1] : ""));
            backend.XMLStartElement(WString(name), map);
        });
    }

    static void XMLCALL OnEnd(void* data, const XML_Char* name) {
        Guarded(data, [&](ParseState& state) {
            // Matches the increment in OnStart, which is made for ignored elements as well.
            --state.backend.m_depth;
            state.backend.XMLEndElement(WString(name));
        });
    }

    static void XMLCALL OnText(void* data, const XML_Char* piece, int length) {
        Guarded(data, [&](ParseState& state) {
            WString text;
            // The piece has no terminating zero, so its length must go with it.
            if (length > 0)
                text.Assign(piece, length);
            state.backend.XMLCharacterData(text);
        });
    }
};

bool XmlSkinStorageBackend::ImageNameLess::operator()(const WString& a, const WString& b) const {
    // Names are ordered without regard to letter case first. Only when that ties does the exact
    // order decide, so "A.png" and "a.png" remain two entries of the set and stand next to each
    // other.
    const int32_t folded = CompareNoCase(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

XmlSkinStorageBackend::XmlSkinStorageBackend(const WString& name, const SkinWorkspace& workspace)
    : m_workspace(workspace), m_applicationName(name) {}

XmlSkinStorageBackend::~XmlSkinStorageBackend() = default;

void XmlSkinStorageBackend::SetSourcePath(const WString& path) {
    m_sourcePath = path;
    // The tests look at the path as given. "Skins" becomes "Skins/", while "Skins/", "::" and the
    // empty path stay as they are, so that FindImageFile can append a bare name.
    const std::wstring_view text = path.View();
    if (text.empty() || text == SkinUtils::kResourceSource || text.back() == L'/')
        return;
    m_sourcePath += WString(L"/");
}

HRESULT XmlSkinStorageBackend::LoadStringTables(const WString& appSource, const WString& frameworkSource,
                                                int32_t /*lcid*/) {
    // The application's tables come first. If they fail, the framework's are not tried; if only
    // the framework's fail, the application's stay loaded.
    const HRESULT result = LoadStringTable(appSource);
    if (FAILED(result))
        return result;
    return LoadStringTable(frameworkSource);
}

HRESULT XmlSkinStorageBackend::ReadSource(const WString& source, std::vector<uint8_t>& bytes) {
    const HRESULT result = LoadFileOrResource(source, WString(kSourceType), bytes);
    // Sets the error text for an unreadable source, so the callers can hand the result on as it
    // is.
    if (FAILED(result))
        m_lastError = Narrow(source) + ": could not be read";
    return result;
}

// Parses into m_stagedTables and moves the result into m_stringTables only after the whole
// document was read. A document that breaks off halfway thus changes none of the stored tables.
HRESULT XmlSkinStorageBackend::LoadStringTable(const WString& source) {
    m_lastError.clear();
    std::vector<uint8_t> bytes;
    const HRESULT read = ReadSource(source, bytes);
    if (FAILED(read))
        return read;

    // Both are overwritten while parsing, by Application and Locale elements, and are put back on
    // failure.
    const WString applicationName = m_applicationName;
    const int32_t lcid = m_currentLcid;
    // Sends the elements to StringTableStart instead of SkinStart; LoadSkins sets it back.
    m_stringTableMode = true;
    m_inCreateParam = false;
    m_inLocale = false;
    // No locale yet. After a successful load the id of the last Locale element stays here, and
    // StartFontTranslation compares the font locale of a skin document with it.
    m_currentLcid = -1;
    m_stagedTables.clear();
    m_currentEntries = nullptr;
    m_currentText = nullptr;

    const HRESULT result = ParseDocument(source, bytes.data(), bytes.size());
    // Both point into m_stagedTables, so they must be cleared before those tables are.
    m_currentEntries = nullptr;
    m_currentText = nullptr;
    m_inLocale = false;
    if (FAILED(result)) {
        m_stagedTables.clear();
        m_applicationName = applicationName;
        m_currentLcid = lcid;
        return result;
    }
    // The document parsed: its tables replace those they extend.
    for (auto& [key, entries] : m_stagedTables) {
        // The stored table is replaced, not edited. Its language is carried over by hand, as the
        // new table is made from the entries alone.
        RCPtr<LStringTable> table;
        LStringTable::Create(table, entries);
        RCPtr<LStringTable>& stored = m_stringTables[key];
        if (stored)
            table->SetLanguage(stored->GetLanguage());
        stored = table;
    }
    m_stagedTables.clear();
    return result;
}

// Adds the roots and named items of one skin document to those already loaded. The parse works
// directly on the members, so the earlier state is kept aside and put back when it fails.
HRESULT XmlSkinStorageBackend::LoadSkins(const WString& source) {
    m_lastError.clear();
    std::set<WString, ImageNameLess> imageNames;
    // The set starts empty for each document, so after a success it holds only the names this
    // document uses. Both failure paths swap the earlier names back.
    imageNames.swap(m_imageNames);
    std::vector<uint8_t> bytes;
    const HRESULT read = ReadSource(source, bytes);
    if (FAILED(read)) {
        m_imageNames.swap(imageNames);
        return read;
    }

    // What the document may add to, kept to put back should it fail.
    const uint32_t rootCount = m_skinRoots.GetCount();
    // Whole copies of the maps: a document adds entries under names not known beforehand, and
    // EndLook may also exchange one.
    const ColorizerMap colorizers = m_colorizers;
    const PartMap parts = m_parts;
    const LookMap looks = m_looks;
    const LookListMap lookLists = m_lookLists;
    const WString applicationName = m_applicationName;

    m_stringTableMode = false;
    m_inCreateParam = false;
    m_inLooks = false;
    m_currentDescriptor = nullptr;
    const HRESULT result = ParseDocument(source, bytes.data(), bytes.size());
    m_currentSkinIndex = 0;
    if (FAILED(result)) {
        // Roots are only appended, so cutting the array back to its earlier length removes exactly
        // those of the failed document.
        m_skinRoots.RemoveRange(rootCount, m_skinRoots.GetCount() - rootCount);
        m_colorizers = colorizers;
        m_parts = parts;
        m_looks = looks;
        m_lookLists = lookLists;
        m_applicationName = applicationName;
        m_imageNames.swap(imageNames);
        ResetParseState();
    }
    return result;
}

// After a failure elements can still be open, with parents on the stack and a look or list
// current. The next document must not begin inside them.
void XmlSkinStorageBackend::ResetParseState() {
    m_parentStack.RemoveAll();
    m_currentDescriptor = nullptr;
    m_currentLook = nullptr;
    m_currentClientPart = nullptr;
    m_nonClientParts.RemoveAll();
    m_currentLookList = nullptr;
    m_currentCreateParams = nullptr;
    m_fontTranslations.clear();
    m_inCreateParam = false;
    m_inLooks = false;
}

HRESULT XmlSkinStorageBackend::ParseDocument(const WString& source, const uint8_t* bytes, size_t length) {
    // Declared first so that the slot is cleared on each way out of the function, including the
    // early return below.
    const PendingLookGuard pendingLook;
    // The document's root element is passed over whatever its name, so the first start element has
    // no effect beyond clearing this flag.
    m_skipRoot = true;
    m_depth = 0;
    m_ignoreDepth = 0;
    // Without a given encoding expat goes by the document's own declaration.
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        m_lastError = Narrow(source) + ": out of memory";
        return E_FAIL;
    }
    ParseState state{*this, parser, false, {}};
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, &ParseState::OnStart, &ParseState::OnEnd);
    XML_SetCharacterDataHandler(parser, &ParseState::OnText);

    // expat takes int lengths: a very large document goes in in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    const char* text = reinterpret_cast<const char*>(bytes);
    bool ok = true;
    size_t offset = 0;
    // Runs at least once: an empty document still makes one call with length 0 and the final flag,
    // and expat reports that it has no element.
    do {
        // A document of 2.5 GiB goes in as 1, 1 and 0.5 GiB, the final flag set on the third call.
        // One of exactly 1 GiB goes in as a single, final piece.
        const size_t piece = std::min(kPiece, length - offset);
        const bool last = offset + piece == length;
        ok = XML_Parse(parser, text + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) ==
             XML_STATUS_OK;
        offset += piece;
    } while (ok && offset < length);
    ok = ok && !state.failed;
    if (!ok) {
        // When a rule stopped the parser, expat itself knows only that it was aborted, so the
        // recorded reason takes precedence.
        const std::string why = state.failed ? state.failure : XML_ErrorString(XML_GetErrorCode(parser));
        // The position has to be asked for before the parser is freed. The message reads
        // source:line: reason.
        const auto line = static_cast<unsigned long long>(XML_GetCurrentLineNumber(parser));
        m_lastError = Narrow(source) + ":" + std::to_string(line) + ": " + why;
    }
    XML_ParserFree(parser);
    return ok ? S_OK : E_FAIL;
}

// ---- Element rules -----------------------------------------------------------

void XmlSkinStorageBackend::XMLStartElement(const WString& name, const AttributeMap& attributes) {
    // Inside a refused SubControl only the nesting is counted. The SubControl sets 1, a Skin
    // within it makes 2, the Skin's end 1 and the SubControl's own end 0, where reading resumes.
    if (m_ignoreDepth > 0) {
        ++m_ignoreDepth;
        return;
    }
    if (m_skipRoot) {
        m_skipRoot = false;
        return;
    }
    if (name.View() == L"Application") {
        // Read in both modes. An Application element without a Name clears the name instead of
        // keeping the earlier one.
        WString applicationName;
        GetAttribute(attributes, L"Name", applicationName);
        m_applicationName = applicationName;
        return;
    }
    if (m_stringTableMode)
        StringTableStart(name, attributes);
    else
        SkinStart(name, attributes);
}

void XmlSkinStorageBackend::XMLEndElement(const WString& name) {
    // The end that brings the count to 0 is that of the refused SubControl. It returns here too,
    // because EndSubControl would otherwise take a parent off the stack that was never put there.
    if (m_ignoreDepth > 0) {
        --m_ignoreDepth;
        return;
    }
    // The end of whichever element closes the locale, so the white space between elements is not
    // added to a text.
    if (m_stringTableMode)
        m_inLocale = false;
    else
        SkinEnd(name);
}

void XmlSkinStorageBackend::XMLCharacterData(const WString& text) {
    if (m_stringTableMode && m_inLocale) {
        // Appended because expat may split one text into several runs, at a line end or an entity
        // for example.
        if (m_currentText != nullptr)
            *m_currentText += text;
    } else if (m_inCreateParam && m_currentCreateParams) {
        // Each run replaces what an earlier run of the element set.
        int32_t typeCode = -1;
        // An unknown type name goes on as whatever typeCode holds after the call; it starts at -1.
        LCreateParamTable::ParseTypeName(m_currentParamType, typeCode);
        m_currentCreateParams->SetParam(m_currentId, text, typeCode);
    }
}

// Collects texts by table, string id and locale. StringTable selects the entries, String the id,
// and Locale opens the text that XMLCharacterData then fills.
void XmlSkinStorageBackend::StringTableStart(const WString& name, const AttributeMap& attributes) {
    const std::wstring_view element = name.View();
    if (element == L"StringTable") {
        WString id;
        GetAttribute(attributes, L"ID", id);
        const StringArray fields = id.Split(L"|");
        // The id is "owner|name": "Dialog|Buttons" gives the key (Dialog, Buttons), and "Dialog"
        // alone the key (Dialog, empty).
        OwnerNameKey key(fields.GetCount() > 0 ? *fields.GetAt(0) : WString(),
                         fields.GetCount() > 1 ? *fields.GetAt(1) : WString());
        // A table that appears twice in one document continues with its staged entries; the stored
        // ones are copied only the first time.
        auto staged = m_stagedTables.find(key);
        if (staged == m_stagedTables.end()) {
            // A table read before is extended: start from its entries.
            StringTableEntryMap entries;
            const auto stored = m_stringTables.find(key);
            if (stored != m_stringTables.end() && stored->second)
                entries = stored->second->GetEntries();
            staged = m_stagedTables.emplace(std::move(key), std::move(entries)).first;
        }
        m_currentEntries = &staged->second;
    } else if (element == L"String") {
        GetAttribute(attributes, L"ID", m_currentId);
    } else if (element == L"Locale") {
        // A Locale before any StringTable has nowhere to put its text. m_inLocale stays false, so
        // the text is passed over.
        if (m_currentEntries == nullptr)
            return;
        WString lcidText;
        GetAttribute(attributes, L"LCID", lcidText);
        m_currentLcid = XmlSkinValues::ReadLocaleId(lcidText);
        m_inLocale = true;
        // The index operators create the entry and its text when they are new, so an empty Locale
        // still leaves an empty text.
        StringTableEntry& entry = (*m_currentEntries)[m_currentId];
        m_currentText = &entry.texts[static_cast<uint32_t>(m_currentLcid)];
    }
}

// Dispatches by element name. What an element means can depend on its surroundings: a Look defines
// a look inside Looks and fills a list slot elsewhere, and a Skin is a root or a control's skin
// depending on m_currentDescriptor.
void XmlSkinStorageBackend::SkinStart(const WString& name, const AttributeMap& attributes) {
    const std::wstring_view element = name.View();
    if (element == L"Skin") {
        StartSkin(attributes);
    } else if (element == L"FontLocale") {
        GetIntAttribute(attributes, L"LCID", m_fontLocaleLcid);
    } else if (element == L"FontXLat") {
        StartFontTranslation(attributes);
    } else if (element == L"SubControl") {
        StartSubControl(attributes);
    } else if (element == L"CreateParamList") {
        // Only held for now. The CreateParam elements fill it, and the end of the list gives it to
        // the current descriptor.
        m_currentCreateParams = LCreateParamTable::Create();
    } else if (element == L"CreateParam") {
        StartCreateParam(attributes);
    } else if (element == L"LookList") {
        StartLookList(attributes);
    } else if (element == L"LookLists") {
        // Without a current descriptor the lists that follow are stored by name only; with one
        // left over, StartLookList would attach them to its skin.
        m_currentDescriptor = nullptr;
    } else if (element == L"Looks") {
        m_inLooks = true;
    } else if (element == L"Look") {
        StartLook(attributes);
    } else if (element == L"ClientPart") {
        StartClientPart(attributes);
    } else if (element == L"TextProperties") {
        StartTextProperties(attributes);
    } else if (element == L"NonClientParts") {
        GetAttribute(attributes, L"Name", m_nonClientListName);
        m_nonClientParts.RemoveAll();
    } else if (element == L"NonClientPart") {
        StartNonClientPart(attributes);
    } else if (element == L"Part") {
        StartPart(attributes);
    } else if (element == L"Colorizer") {
        StartColorizer(attributes);
    }
    // Skins, Parts, Colorizers and unknown elements: nothing.
}

void XmlSkinStorageBackend::SkinEnd(const WString& name) {
    const std::wstring_view element = name.View();
    if (element == L"SubControl") {
        EndSubControl();
    } else if (element == L"Skin") {
        // Only a skin root's own end closes it; a nested skin's end does not.
        if (m_currentDescriptor && m_currentSkinIndex >= 0 &&
            static_cast<uint32_t>(m_currentSkinIndex) < m_skinRoots.GetCount() &&
            m_skinRoots.GetAt(static_cast<uint32_t>(m_currentSkinIndex))->Get() == m_currentDescriptor.Get())
            m_currentDescriptor = nullptr;
    } else if (element == L"CreateParamList") {
        // Without a current descriptor the table has no owner and is not attached.
        if (m_currentDescriptor)
            m_currentDescriptor->SetCreateParams(m_currentCreateParams);
    } else if (element == L"CreateParam") {
        m_inCreateParam = false;
    } else if (element == L"Looks") {
        m_inLooks = false;
    } else if (element == L"Look") {
        EndLook();
    } else if (element == L"NonClientParts") {
        EndNonClientParts();
    }
}

void XmlSkinStorageBackend::StartSkin(const AttributeMap& attributes) {
    WString skinName;
    GetAttribute(attributes, L"Name", skinName);
    // The class name of the control whose skin this is, empty for a root.
    const WString owner = m_currentDescriptor ? m_currentDescriptor->GetClassName() : WString();
    const RCPtr<LSkinDescriptor> skin =
        LSkinDescriptor::Create(skinName, owner, WString(), WString(), WString());

    if (!m_currentDescriptor) {
        // A skin at the top level: a new root with the skin's font.
        RCPtr<LControlDescriptor> root = LControlDescriptor::Create(WString(), WString(), nullptr);
        // The font is changed on a copy and handed back through SetFont, as wherever this reader
        // alters a font. Attributes the root does not give keep the values of the descriptor's
        // initial font.
        RCPtr<LFontDescriptor> font = root->GetFont()->Copy();
        GetAttribute(attributes, L"FontName", font->family);
        GetFloatAttribute(attributes, L"FontSize", font->size);
        GetIntAttribute(attributes, L"FontStyle", font->style);
        root->SetFont(font.Get(), root->InheritsFromParent());
        if (m_skinRoots.Add(root) < 0)
            TQ_THROW_BAD_ALLOC();
        // Remembered so that SkinEnd can tell the root's own end from that of a nested skin.
        m_currentSkinIndex = static_cast<int32_t>(m_skinRoots.GetCount() - 1);
        m_currentDescriptor = root;
        // Translations belong to one root: the FontXLat elements below it apply to the controls
        // that follow in the same skin.
        m_fontTranslations.clear();
    } else {
        // A control's skin: the font given on its SubControl, the look list named.
        RCPtr<LFontDescriptor> font = m_currentDescriptor->GetFont()->Copy();
        // The family named on the SubControl is exchanged for its translation if there is one.
        // With Arial translated to Tahoma, a control asking for Arial gets Tahoma; a family not
        // listed keeps its own name.
        const auto translated = m_fontTranslations.find(m_pendingFontName);
        font->family = translated != m_fontTranslations.end() ? translated->second : m_pendingFontName;
        font->size = m_pendingFontSize;
        font->style = m_pendingFontStyle;
        font->sizeIsRelative = m_pendingFontSizeIsRelative;
        m_currentDescriptor->SetFont(font.Get(), m_pendingFontInherits);
        WString lookListName;
        if (GetAttribute(attributes, L"LookList", lookListName)) {
            // A name not known yet leaves the skin without a list; a LookList element inside the
            // skin can still supply it.
            const auto found = m_lookLists.find(lookListName);
            if (found != m_lookLists.end())
                skin->SetLookList(found->second);
        }
    }
    // From here on StartSubControl accepts children of this descriptor, as it asks for a skin
    // descriptor first.
    m_currentDescriptor->SetSkinDescriptor(skin);
}

void XmlSkinStorageBackend::StartFontTranslation(const AttributeMap& attributes) {
    // Only the translations of the locale held in m_currentLcid count, so the string tables have
    // to be loaded before the skins for them to apply.
    if (m_fontLocaleLcid != m_currentLcid)
        return;
    WString family;
    WString translation;
    GetAttribute(attributes, L"Name", family);
    GetAttribute(attributes, L"XLat", translation);
    // emplace keeps the first translation of a family; a later one for the same family does not
    // replace it in the map.
    m_fontTranslations.emplace(family, translation);
    // The root took its font from the Skin element before any translation was read, so it is
    // renamed here. Controls come later and look their family up in StartSkin.
    if (m_currentDescriptor && m_currentDescriptor->GetFont()->family == family) {
        RCPtr<LFontDescriptor> font = m_currentDescriptor->GetFont()->Copy();
        font->family = translation;
        m_currentDescriptor->SetFont(font.Get(), m_currentDescriptor->InheritsFromParent());
    }
}

// Opens a control: makes its descriptor, adds it to the enclosing one and becomes the current
// descriptor until EndSubControl. Layout is complete at once, while part of the font waits for the
// control's Skin element.
void XmlSkinStorageBackend::StartSubControl(const AttributeMap& attributes) {
    WString className;
    WString name;
    // Both attributes are required, even where the element would be ignored. Their absence fails
    // the whole document, unlike most other elements, which are just passed over.
    if (!GetAttribute(attributes, L"Class", className) || !GetAttribute(attributes, L"Name", name))
        TQ_THROW_AT(std::runtime_error, "Bad Subcontrol Element",
                    "TQ::XmlSkinStorageBackend::XMLStartElement");
    // A control needs a parent whose Skin came first: without one the element
    // and everything in it has nowhere to go.
    if (!m_currentDescriptor || !m_currentDescriptor->GetSkinDescriptor()) {
        m_ignoreDepth = 1;
        return;
    }
    // Owned by the enclosing definition: the descriptor's name lives in its
    // identifier, which a descriptor without an owner does not have.
    RCPtr<LControlDescriptor> descriptor =
        LControlDescriptor::Create(className, name, m_currentDescriptor.Get());
    if (m_currentDescriptor->AddSubControl(descriptor) < 0)
        TQ_THROW_BAD_ALLOC();
    // Every push here is matched by the one pop in EndSubControl. An ignored SubControl returns
    // above and pushes nothing.
    if (m_parentStack.Add(m_currentDescriptor) < 0)
        TQ_THROW_BAD_ALLOC();
    // Must come before ApplyLayoutAttributes, which asks the current descriptor for its name.
    m_currentDescriptor = descriptor;
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
    ApplyLayoutAttributes(attributes, *layout);
    descriptor->SetLayout(layout);
    ApplyFontAttributes(attributes, *descriptor);
}

void XmlSkinStorageBackend::ApplyLayoutAttributes(const AttributeMap& attributes, LLayoutDescriptor& layout) {
    // The name of the descriptor being read decides on the tab stop and visibility.
    const bool named = !m_currentDescriptor->GetName().IsEmpty();
    // Absent attributes leave the defaults of the new layout. The number forms differ on purpose
    // of the format: Z_Order and TabStop are decimal only, LayoutOrder may also be hexadecimal.
    GetBoolAttribute(attributes, L"ClipToParent", layout.clip);
    GetDecimalAttribute(attributes, L"Z_Order", layout.zOrder);
    // For a control with an empty name TabStop and IsVisible are passed over even when the
    // document gives them.
    if (named)
        GetDecimalAttribute(attributes, L"TabStop", layout.tabStop);
    GetIntAttribute(attributes, L"LayoutOrder", layout.lOrder);
    if (named)
        GetBoolAttribute(attributes, L"IsVisible", layout.visible);
    GetFloatAttribute(attributes, kXAxis.anchor, layout.xPosition.anchor);
    GetFloatAttribute(attributes, kYAxis.anchor, layout.yPosition.anchor);
    GetBoolAttribute(attributes, kXAxis.docked, layout.xPosition.docked);
    GetBoolAttribute(attributes, kYAxis.docked, layout.yPosition.docked);
    ReadAxisRows(attributes, kXAxis, {layout.xPosition, layout.xSize, layout.xMinSize, layout.xMaxSize});
    ReadAxisRows(attributes, kYAxis, {layout.yPosition, layout.ySize, layout.yMinSize, layout.yMaxSize});
}

void XmlSkinStorageBackend::ApplyFontAttributes(const AttributeMap& attributes,
                                                LControlDescriptor& descriptor) {
    // Decoration and overflow go into the descriptor now. StartSkin later copies this same font
    // and adds family, size and style, so these values are carried along.
    RCPtr<LFontDescriptor> font = descriptor.GetFont()->Copy();
    GetAttribute(attributes, L"TextDecoration", font->decoration);
    WString word;
    if (GetAttribute(attributes, L"TextOverflowXType", word))
        font->xOverflow = SkinWords::ReadXmlWord(SkinWords::kTextOverflowX, word.View(), font->xOverflow);
    if (GetAttribute(attributes, L"TextOverflowYType", word))
        font->yOverflow = SkinWords::ReadXmlWord(SkinWords::kTextOverflowY, word.View(), font->yOverflow);
    descriptor.SetFont(font.Get(), descriptor.InheritsFromParent());

    // The rest waits for the control's Skin element; in this order, so an
    // absent FontSize clears the relative flag.
    m_pendingFontInherits = false;
    // Each pending value is reset before it is read, so that nothing of the preceding control's
    // font carries over to this one.
    GetBoolAttribute(attributes, L"FontInheritsFromParent", m_pendingFontInherits);
    m_pendingFontSizeIsRelative = false;
    GetBoolAttribute(attributes, L"FontSizeIsRelative", m_pendingFontSizeIsRelative);
    m_pendingFontName = WString();
    GetAttribute(attributes, L"FontName", m_pendingFontName);
    // A relative flag without a size has nothing to scale: FontSizeIsRelative set but no FontSize
    // gives size 0 and not relative.
    if (!GetFloatAttribute(attributes, L"FontSize", m_pendingFontSize)) {
        m_pendingFontSize = 0.0f;
        m_pendingFontSizeIsRelative = false;
    }
    // -1 stands for a style that was not given, and StartSkin passes it on unchanged.
    m_pendingFontStyle = -1;
    GetIntAttribute(attributes, L"FontStyle", m_pendingFontStyle);
}

void XmlSkinStorageBackend::StartCreateParam(const AttributeMap& attributes) {
    WString id;
    // Without an ID the parameter is not opened, so its text is not stored.
    if (!GetAttribute(attributes, L"ID", id))
        return;
    m_currentId = id;
    // Cleared first, so a parameter without a Type does not take over the type of the one before
    // it.
    m_currentParamType = WString();
    GetAttribute(attributes, L"Type", m_currentParamType);
    m_inCreateParam = true;
}

// Creates a named list or attaches one that exists already. The Look elements that follow fill the
// slots of the list made here, one per Index.
void XmlSkinStorageBackend::StartLookList(const AttributeMap& attributes) {
    WString name;
    int32_t count = 0;
    if (!GetAttribute(attributes, L"Name", name) || !GetIntAttribute(attributes, L"NumLooks", count))
        return;
    // Null below LookLists or before a skin is there; the list is then only stored by name, for a
    // Skin's LookList attribute to find.
    LSkinDescriptor* skin = m_currentDescriptor ? m_currentDescriptor->GetSkinDescriptor().Get() : nullptr;
    const auto found = m_lookLists.find(name);
    if (found != m_lookLists.end()) {
        if (skin != nullptr)
            skin->SetLookList(found->second);
        // The first list of a name stands. With no current list the Look entries of this
        // repetition are passed over and cannot overwrite slots that other skins share.
        m_currentLookList = nullptr;
        return;
    }
    // A count of 65536 still passes, 65537 fails the document before the memory for it is asked
    // for. A negative count makes a list without slots.
    if (count > kMaxLookCount)
        TQ_THROW_AT(std::runtime_error, "Bad LookList Element", "TQ::XmlSkinStorageBackend::XMLStartElement");
    RCPtr<LookList> list = LookList::Create(static_cast<uint32_t>(std::max(count, 0)));
    m_currentLookList = list;
    m_lookLists.emplace(name, list);
    if (skin != nullptr)
        skin->SetLookList(list);
}

RCPtr<LLookDescriptor> XmlSkinStorageBackend::CreateLook(const WString& name) {
    if (name.IsEmpty())
        return nullptr;
    // Left out of the registry while its parts are still to be read; EndLook decides whether it
    // joins once the definition is complete.
    const RCPtr<LLookDescriptorBase> definition = LLookDescriptorBase::CreateUnregistered(name);
    RCPtr<LLookDescriptor> look = LLookDescriptor::Create(definition);
    // Marks the look as open. OpenLookDefinition and EndLook go by this process-wide slot.
    LLookDescriptor::PendingLook() = look;
    return look;
}

LLookDescriptorBase* XmlSkinStorageBackend::OpenLookDefinition() const {
    // A definition may change only while its look is still pending. Once EndLook has emptied the
    // slot this gives null, so a stray ClientPart or TextProperties cannot alter a look that is
    // registered or shared.
    if (!m_currentLook || m_currentLook.Get() != LLookDescriptor::PendingLook().Get())
        return nullptr;
    return m_currentLook->GetBase().Get();
}

void XmlSkinStorageBackend::StartLook(const AttributeMap& attributes) {
    WString name;
    if (!GetAttribute(attributes, L"Name", name))
        return;
    // Inside Looks the element defines a look. Anywhere else it only places a look defined earlier
    // into a slot of the current list.
    if (m_inLooks) {
        m_currentLook = CreateLook(name);
        // The first look of a name stays in the map. A second one is still read to its end, but
        // its name continues to mean the first. An empty name stores a null look.
        m_looks.emplace(name, m_currentLook);
        return;
    }
    int32_t index = 0;
    if (!m_currentLookList || !GetDecimalAttribute(attributes, L"Index", index))
        return;
    // The look must be defined already and the index within the list: with NumLooks 4 the indices
    // 0 to 3 are taken, while 4 or -1 leaves the list as it is.
    const auto found = m_looks.find(name);
    if (found != m_looks.end() && index >= 0 && static_cast<uint32_t>(index) < m_currentLookList->GetCount())
        *m_currentLookList->GetAt(static_cast<uint32_t>(index)) = found->second;
}

void XmlSkinStorageBackend::EndLook() {
    // Runs at the end of list entries too. Those open no look, so the slot is empty and there is
    // nothing to do.
    RCPtr<LLookDescriptor>& pending = LLookDescriptor::PendingLook();
    if (!pending)
        return;
    // pending refers to the slot itself, so the look needs a reference of its own before the slot
    // is cleared.
    const RCPtr<LLookDescriptor> look = pending;
    pending = nullptr;
    const RCPtr<LLookDescriptorBase>& definition = look->GetBase();
    const RCPtr<LLookDescriptorBase> holder = LLookDescriptorBase::Find(definition->GetName(), false);
    if (!holder) {
        // Complete now: the definition joins the registry at its place.
        LLookDescriptorBase::Registry().InsertInOrder(definition);
        return;
    }
    // The name is taken. A definition of the same parts is that look: the
    // document's entries share it. One of other parts stays the document's
    // own, outside the registry, under its name.
    if (!holder->HasSameParts(definition.Get()))
        return;
    // Exchanged only if the map holds this very look. When the document defines the name twice,
    // the entry belongs to the first and must not be replaced by the second. List slots take what
    // the map holds at that moment, so the exchange has to come before the lists.
    const auto stored = m_looks.find(definition->GetName());
    if (stored != m_looks.end() && stored->second == look)
        stored->second = LLookDescriptor::Create(holder);
}

void XmlSkinStorageBackend::StartClientPart(const AttributeMap& attributes) {
    WString name;
    LDockedPart::Geometry geometry;
    // The attributes are read in order up to the first that is missing. All four offsets are
    // needed, otherwise the look gets no client part.
    if (!GetAttribute(attributes, L"Name", name) ||
        !GetIntAttribute(attributes, L"OffsetLeft", geometry.offsetLeft) ||
        !GetIntAttribute(attributes, L"OffsetTop", geometry.offsetTop) ||
        !GetIntAttribute(attributes, L"OffsetRight", geometry.offsetRight) ||
        !GetIntAttribute(attributes, L"OffsetBottom", geometry.offsetBottom))
        return;
    // The map can hold a null part, stored by StartPart when none could be made, so finding the
    // name is not enough.
    const auto part = m_parts.find(name);
    if (part == m_parts.end() || !part->second)
        return;
    // The client area is docked on all four sides, as the element requires all four offsets. A
    // NonClientPart instead docks only the edges it names.
    geometry.edges =
        LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
    m_currentClientPart = LDockedPart::Create(part->second, geometry);
    if (LLookDescriptorBase* definition = OpenLookDefinition())
        definition->SetClientPart(m_currentClientPart);
}

void XmlSkinStorageBackend::StartTextProperties(const AttributeMap& attributes) {
    // All ten placement values and the foreground part are required; with one absent the look
    // keeps the text it has.
    LLookTextDescriptor::Placement placement;
    WString partName;
    if (!GetFloatAttribute(attributes, L"TextLeftRel", placement.leftRelative) ||
        !GetIntAttribute(attributes, L"TextLeftAbs", placement.leftAbsolute) ||
        !GetFloatAttribute(attributes, L"TextRightRel", placement.rightRelative) ||
        !GetIntAttribute(attributes, L"TextRightAbs", placement.rightAbsolute) ||
        !GetFloatAttribute(attributes, L"TextHAlign", placement.xAlignment) ||
        !GetFloatAttribute(attributes, L"TextTopRel", placement.topRelative) ||
        !GetIntAttribute(attributes, L"TextTopAbs", placement.topAbsolute) ||
        !GetFloatAttribute(attributes, L"TextBottomRel", placement.bottomRelative) ||
        !GetIntAttribute(attributes, L"TextBottomAbs", placement.bottomAbsolute) ||
        !GetFloatAttribute(attributes, L"TextVAlign", placement.yAlignment) ||
        !GetAttribute(attributes, L"TextForegroundPart", partName))
        return;
    const auto part = m_parts.find(partName);
    if (part == m_parts.end() || !part->second)
        return;
    // The descriptor is made only if a look is open to take it.
    if (LLookDescriptorBase* definition = OpenLookDefinition())
        definition->SetText(LLookTextDescriptor::Create(placement, part->second));
}

// Adds one part to m_nonClientParts, which the opening NonClientParts element emptied and
// EndNonClientParts turns into the look's list.
void XmlSkinStorageBackend::StartNonClientPart(const AttributeMap& attributes) {
    WString name;
    if (!GetAttribute(attributes, L"Name", name))
        return;
    const auto part = m_parts.find(name);
    if (part == m_parts.end() || !part->second)
        return;
    LDockedPart::Geometry geometry;
    // Each offset present docks its edge; a size counts only above 0.
    if (GetIntAttribute(attributes, L"OffsetLeft", geometry.offsetLeft))
        geometry.edges |= LDockedPart::EdgeLeft;
    if (GetIntAttribute(attributes, L"OffsetTop", geometry.offsetTop))
        geometry.edges |= LDockedPart::EdgeTop;
    if (GetIntAttribute(attributes, L"OffsetRight", geometry.offsetRight))
        geometry.edges |= LDockedPart::EdgeRight;
    if (GetIntAttribute(attributes, L"OffsetBottom", geometry.offsetBottom))
        geometry.edges |= LDockedPart::EdgeBottom;
    // OffsetLeft="0", OffsetTop="0" and Width="20" give a part docked left and top with a fixed
    // width and no height. An offset of 0 still docks, a Width of 0 sets no width.
    if (GetIntAttribute(attributes, L"Width", geometry.width))
        geometry.hasWidth = geometry.width > 0;
    if (GetIntAttribute(attributes, L"Height", geometry.height))
        geometry.hasHeight = geometry.height > 0;
    if (m_nonClientParts.Add(LDockedPart::Create(part->second, geometry)) < 0)
        TQ_THROW_BAD_ALLOC();
}

void XmlSkinStorageBackend::EndNonClientParts() {
    // Outside an open look the collected parts have no owner, so no list is made of them.
    LLookDescriptorBase* definition = OpenLookDefinition();
    if (definition == nullptr)
        return;
    // Tried in three steps: the registered list of that name, then the document's own list under
    // the refused name, and last, for an empty or automatic name, a list found or made by its
    // parts alone.
    RCPtr<LNonClientList> list = LNonClientList::CreateNamed(m_nonClientListName, m_nonClientParts);
    if (!list && IsOwnItemName(m_nonClientListName))
        list = LNonClientList::CreateUnregisteredNamed(m_nonClientListName, m_nonClientParts);
    if (!list)
        list = LNonClientList::FindOrCreate(m_nonClientParts);
    definition->SetNonClientList(list);
}

WString XmlSkinStorageBackend::ResolveImageFile(const WString& name) {
    // Noted before the search, so ListImageNames also gives images that the document uses but that
    // cannot be found.
    if (!name.IsEmpty() && SkinUtils::IsSafeItemName(name))
        m_imageNames.insert(name);
    return FindImageFile(name);
}

// Makes a part from an image, a colorizer or both, with an optional mask, and stores it by name
// for the looks. The colorizer has to stand earlier in the document.
void XmlSkinStorageBackend::StartPart(const AttributeMap& attributes) {
    WString name;
    int32_t width = 0;
    int32_t height = 0;
    WString resizeWord;
    if (!GetAttribute(attributes, L"Name", name) || !GetIntAttribute(attributes, L"Width", width) ||
        !GetIntAttribute(attributes, L"Height", height) ||
        !GetAttribute(attributes, L"ResizeType", resizeWord))
        return;
    const auto resize =
        static_cast<ResizeType>(SkinWords::ReadXmlWord(SkinWords::kResizeType, resizeWord.View(), 0));

    ImageFileRef image;
    bool hasImage = false;
    WString file;
    int32_t x = 0;
    int32_t y = 0;
    // The three attributes count together: a file without both of its coordinates is no image. The
    // part's own width and height give the size of the area in the image.
    if (GetAttribute(attributes, L"ImageFile", file) && !file.IsEmpty() &&
        GetIntAttribute(attributes, L"ImageLocX", x) && GetIntAttribute(attributes, L"ImageLocY", y)) {
        // An image that cannot be found gives no part (the model refuses an
        // empty file), as in the JSON documents.
        image = ImageFileRef(ResolveImageFile(file), x, y, width, height);
        hasImage = true;
    }
    RCPtr<LColorizer> colorizer;
    WString colorizerName;
    // An unknown name leaves the colorizer null. With an image the part is still made, without one
    // it is not.
    if (GetAttribute(attributes, L"ColorizerName", colorizerName)) {
        const auto found = m_colorizers.find(colorizerName);
        if (found != m_colorizers.end())
            colorizer = found->second;
    }
    if (!hasImage && !colorizer)
        return;
    float alphaMod = 1.0f;
    GetFloatAttribute(attributes, L"ColorizerAlphaMod", alphaMod);
    ImageFileRef mask;
    // file, x and y are used a second time. That is harmless, as the image above already holds its
    // values and the mask is made only when all three were read anew.
    if (GetAttribute(attributes, L"ColorizerMaskFile", file) && !file.IsEmpty() &&
        GetIntAttribute(attributes, L"MaskLocX", x) && GetIntAttribute(attributes, L"MaskLocY", y))
        mask = ImageFileRef(ResolveImageFile(file), x, y, width, height);

    // A part without an image has no picture area to take its size from, so the size is handed
    // over separately.
    const PointT<int32_t> size(width, height);
    RCPtr<LVisualPartDescriptor> part =
        hasImage ? LVisualPartDescriptor::CreateNamedFromImage(name, image, resize, colorizer, alphaMod, mask)
                 : LVisualPartDescriptor::CreateNamed(name, colorizer, size, resize, alphaMod, mask);
    // An image that was not found still gives no part.
    const bool complete = hasImage ? !image.IsEmpty() : static_cast<bool>(colorizer);
    if (!part && complete && IsOwnItemName(name))
        part = LVisualPartDescriptor::CreateUnregisteredNamed(name, image, colorizer, size, resize, alphaMod,
                                                              mask);
    if (!part && complete)
        part = hasImage
                   ? LVisualPartDescriptor::FindOrCreateFromImage(image, resize, colorizer, alphaMod, mask)
                   : LVisualPartDescriptor::FindOrCreate(colorizer, size, resize, alphaMod, mask);
    // Stored even when it is null, which is why the readers of m_parts test the part as well as
    // the name. The first entry of a name stays.
    m_parts.emplace(name, part);
}

void XmlSkinStorageBackend::StartColorizer(const AttributeMap& attributes) {
    WString name;
    WString typeWord;
    WString colorText;
    if (!GetAttribute(attributes, L"Name", name) || !GetAttribute(attributes, L"ColorType", typeWord) ||
        !GetAttribute(attributes, L"Color", colorText))
        return;
    const RGBAColor color = XmlSkinValues::ReadColor(colorText);
    int32_t type = SkinWords::ReadXmlWord(SkinWords::kFillType, typeWord.View(), LColorizer::Solid);
    RGBAColor endColor(0.0f, 0.0f, 0.0f, 0.0f);
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    // One missing attribute turns a gradient into a solid fill of the Color value: with
    // GradientEndColor, both start values and GradientEndX but no GradientEndY, the type falls
    // back to Solid and endColor stays transparent black.
    if (type != LColorizer::Solid) {
        // Read in order up to the first that is absent; all five or a solid fill.
        WString endText;
        const bool complete = GetAttribute(attributes, L"GradientEndColor", endText) &&
                              GetFloatAttribute(attributes, L"GradientStartX", startX) &&
                              GetFloatAttribute(attributes, L"GradientStartY", startY) &&
                              GetFloatAttribute(attributes, L"GradientEndX", endX) &&
                              GetFloatAttribute(attributes, L"GradientEndY", endY);
        if (complete)
            endColor = XmlSkinValues::ReadColor(endText);
        else
            type = LColorizer::Solid;
    }
    const auto fill = static_cast<LColorizer::FillType>(type);
    // The same three steps as for non-client lists: registered under the name, else unregistered
    // under the document's own name, else found or made by its values.
    RCPtr<LColorizer> colorizer =
        LColorizer::CreateNamed(name, color, fill, endColor, startX, startY, endX, endY);
    if (!colorizer && IsOwnItemName(name))
        colorizer =
            LColorizer::CreateUnregisteredNamed(name, color, fill, endColor, startX, startY, endX, endY);
    if (!colorizer)
        colorizer = LColorizer::FindOrCreate(color, fill, endColor, startX, startY, endX, endY);
    // The first colorizer of a name stands; parts look it up here by ColorizerName.
    m_colorizers.emplace(name, colorizer);
}

void XmlSkinStorageBackend::EndSubControl() {
    // The children are sorted when their parent closes, because only then have all of them been
    // added. A control without a Skin has no list to sort.
    if (m_currentDescriptor && m_currentDescriptor->GetSkinDescriptor()) {
        LSkinDescriptor::SubControlList& list = *m_currentDescriptor->GetSkinDescriptor()->GetSubControls();
        if (list.GetCount() >= 2)
            ArrayUtils::Sort(list, list.GetCount(),
                             [](const RCPtr<LControlDescriptor>& a, const RCPtr<LControlDescriptor>& b) {
                                 return LControlDescriptor::IsBefore(a.Get(), b.Get());
                             });
    }
    // Returns to the enclosing control. With an empty stack parent stays null, and a following
    // Skin would then start a new root.
    RCPtr<LControlDescriptor> parent;
    if (m_parentStack.GetCount() > 0)
        m_parentStack.RemoveLast(parent);
    m_currentDescriptor = parent;
}

// Gives the names in the order of ImageNameLess, so those that differ only in letter case stand
// together.
StringArray XmlSkinStorageBackend::ListImageNames() const {
    StringArray names;
    for (const WString& name : m_imageNames)
        names.Add(name);
    return names;
}

WString XmlSkinStorageBackend::FindImageFile(const WString& name) const {
    if (name.IsEmpty())
        return WString();
    // With a workspace the answer is final: an image not found there gives the empty string, and
    // the source path is not tried.
    if (m_workspace.HasRoot())
        return m_workspace.FindImageFile(name);
    // In resources the name is appended directly: the source "::" and "ok.png" give "::ok.png".
    if (m_sourcePath.StartsWith(WString(SkinUtils::kResourceSource)))
        return m_sourcePath + name;
    // Only a name that is a single part may be joined to a folder; others count as not found, and
    // StartPart then makes no part of such an image.
    if (!SkinUtils::IsSafeItemName(name))
        return WString();
    const std::wstring_view source = m_sourcePath.View();
    // SetSourcePath has normally added the slash already, so "Skins/" and "ok.png" give
    // "Skins/ok.png". Whether the file exists is not tested here.
    if (source.empty() || source.back() == L'/')
        return m_sourcePath + name;
    return m_sourcePath + WString(L"/") + name;
}

} // namespace TQ
