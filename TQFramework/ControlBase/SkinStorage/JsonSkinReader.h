// The reader of the JSON skin documents: turns a parsed application
// descriptor, application skin file or control skin file into skin-model
// objects. One reader context serves one read of one document: it keeps the
// document's name maps (records refer to each other by name, only to records
// read before them), the control skins of the document not parsed yet, and
// asks its loader for the other documents it needs. Every error is thrown as
// the JSON library's exception (the reader's own texts as type errors with id
// 1000); the storage catches them and fails the whole document.
// User-interface thread; one context per read.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/IJsonSkinLoader.h"
#include "TQFramework/ControlBase/SkinStorage/SkinNameIndex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string_view>

namespace TQ {

class JsonSkinDocument;

class JsonSkinReader {
public:
    using Json = nlohmann::ordered_json;

    // The reader's own errors; ErrorText gives each one's text.
    enum class Error : uint8_t {
        ArrayExpected,
        ColorizerNotFound,
        PartNotFound,
        TextPartNotFound,
        NonClientListNotFound,
        LookNotFound,
        ControlSkinNotLoaded,
        NeitherColorizerNorImage,
        ImageFileEmpty,
        MaskFileEmpty,
        ImageFileNotFound,
        MaskFileNotFound,
        AppSkinFileNotLoaded,   // followed by the file name
        ControlCharacterInName, // followed by the name in quotes
    };
    static constexpr int kErrorId = 1000;
    static std::string_view ErrorText(Error error);

    // A colorizer record as the document gives it. Every field starts at zero.
    struct ColorizerRecord {
        WString name;
        uint8_t fillType = 0;
        RGBAColor color;
        RGBAColor endColor;
        float startX = 0.0f;
        float startY = 0.0f;
        float endX = 0.0f;
        float endY = 0.0f;
    };

    // A context for a document found at sourcePath ("::" for the program's
    // resources), sharing cache (not owned, may be null) with the readers of
    // the control skin files it asks loader for. loader must outlive it.
    JsonSkinReader(const WString& sourcePath, JsonControlFileCache* cache, IJsonSkinLoader& loader);
    JsonSkinReader(const JsonSkinReader&) = delete;
    JsonSkinReader& operator=(const JsonSkinReader&) = delete;

    // The three documents. Each throws on the first error; what the read made
    // is then held by nothing but this context and goes with it.
    // An application descriptor: its shared collections and skins, and the
    // framework's own skin from its application skin file when the document
    // has none of that name and the file loads. A skin given by its name
    // alone whose application skin file does not load fails the read,
    // naming the file.
    RCPtr<LApplicationDescriptor> ReadApplication(const Json& document);
    // An application skin file of the skin skinName (the file's stem).
    RCPtr<LAppSkin> ReadAppSkinFile(const Json& document, const WString& skinName);
    // A control skin file of className under skinName (the folder and stem
    // it was found under): its look list and its sub-controls, unsorted.
    RCPtr<LSkinDescriptor> ReadControlSkinFile(const Json& document, const WString& className,
                                               const WString& skinName);
    // The same from a document whose records stay text until they are read
    // (see JsonSkinDocument), which is how the storage reads its files; the
    // result is the same. The text of each record read for good is let go;
    // document must outlive this context.
    RCPtr<LApplicationDescriptor> ReadApplicationFrom(JsonSkinDocument& document);
    RCPtr<LAppSkin> ReadAppSkinFileFrom(JsonSkinDocument& document, const WString& skinName);
    RCPtr<LSkinDescriptor> ReadControlSkinFileFrom(JsonSkinDocument& document, const WString& className,
                                                   const WString& skinName);

    // Empties the name maps, then reads the collections of document that it
    // holds, each completely before the next, and indexes their records.
    void ReadSharedItems(const Json& document);
    // A sub-control record under parent (null for a skin's top-level
    // controls): a copy of the control skin it names, with the record's
    // name, tables, font and layout. An external control skin that the
    // loader finds is marked stored separately; one it does not find falls
    // back to the document's own. A control skin that holds itself, however
    // far down, fails as one that cannot be loaded.
    RCPtr<LControlDescriptor> ReadSubControl(const Json& record, const LControlDescriptor* parent);
    // Parses every control skin that no sub-control has used yet, so that
    // a test can see a whole document's control skins are sound.
    void ReadPendingControlSkins();
    // The unnamed colorizer with the record's values.
    static RCPtr<LColorizer> FindOrCreateColorizer(const ColorizerRecord& record);

    // The records of a control's own settings, each a new object.
    // A layout record: every key required.
    static RCPtr<LLayoutDescriptor> ReadLayout(const Json& record);
    // A string table (an array of entries; the first entry of an id and the
    // first text of a language count).
    static RCPtr<LStringTable> ReadStringTable(const Json& list);
    // A create-parameter list; a later id replaces an earlier one, an empty
    // id adds nothing.
    static RCPtr<LCreateParamTable> ReadCreateParams(const Json& list);
    // A sub-control's "font" record: the font, and whether the control takes
    // its font from its parent (true unless the record says otherwise).
    struct ControlFont {
        RCPtr<LFontDescriptor> font;
        bool inheritsFromParent = true;
    };
    static ControlFont ReadControlFont(const Json& record);
    // A skin's "font" record: family, size and style, each optional.
    static RCPtr<LFontDescriptor> ReadSkinFont(const Json& record);
    // A skin's "suffixes": the strings of an array, one string alone, none for null.
    static StringArray ReadSuffixes(const Json& value);

    // The records that the shared look, non-client list and part files hold
    // as the descriptor does. A colorizer's values without its name.
    static ColorizerRecord ReadColorizerValues(const Json& record);
    // A look's text placement: the text box and alignment on each axis.
    static LLookTextDescriptor::Placement ReadTextPlacement(const Json& record);
    // The placement of a non-client list entry: each offset present docks its
    // edge, a size counts only when above 0.
    static LDockedPart::Geometry ReadDockedGeometry(const Json& record);

    // The name of the framework's own skin, and the extension of an
    // application skin file.
    static constexpr const wchar_t* kFrameworkSkinName = L"Framework.Skinning";
    static constexpr const wchar_t* kAppSkinExtension = L"appskin";

    // The image files (as the loader resolved them) that the looks of every
    // control of descriptor refer to, their parts' images and masks, each
    // once, sorted by code units.
    static StringArray ListImageFiles(const LApplicationDescriptor& descriptor);

    const SkinNameIndex& GetIndex() const { return m_index; }
    // The control skin records of the read documents that no sub-control has
    // used yet, by control key; they point into the documents.
    const std::map<WString, const Json*, StringIdLess>& GetPendingControls() const {
        return m_pendingControls;
    }
    // The control skins parsed so far, by control key.
    const std::map<WString, RCPtr<LControlDescriptor>, StringIdLess>& GetControlSkins() const {
        return m_controls;
    }
    const WString& GetSourcePath() const { return m_root; }

    // A name (of an item or a reference to one, a class, a control, a skin,
    // a suffix, a string or parameter id, an image file): a string as
    // JsonRead reads it that holds no character below U+0020. A control
    // character, U+0000 above all, would be cut or lost where the name
    // becomes a key, a file name or an identifier, so such a name throws
    // ControlCharacterInName with the name, each control character shown as
    // "\u" and four hexadecimal digits.
    static WString ReadName(const Json& value);
    // Throws the reader's error, with value as its context.
    [[noreturn]] static void Throw(Error error, const Json& value, std::string_view detail = {});

private:
    // A collection value, which must be an array.
    static const Json& RequireArray(const Json& value);
    // Calls read with element, or with the record it stands for in the
    // document being read, parsed for the call; a record read forGood is let
    // go after.
    template <class Read>
    void WithRecord(const Json& element, bool forGood, Read read);
    void ReadColorizer(const Json& record);
    void ReadPart(const Json& record);
    void ReadNonClientList(const Json& record);
    void ReadLook(const Json& record);
    // A docked part record of a non-client list.
    RCPtr<LDockedPart> ReadDockedPart(const Json& record) const;
    // The image reference of a part's "imageFile" or "maskFile" (empty when
    // the key is absent), its rectangle at the record's location keys.
    ImageFileRef ReadImageReference(const Json& record, int32_t width, int32_t height, bool mask) const;
    // The entry of the named colorizer or part; throws error when there is none.
    const RCPtr<LColorizer>& LookUpColorizer(const Json& name) const;
    const RCPtr<LVisualPartDescriptor>& LookUpPart(const Json& name, Error error) const;
    void ReadControlSkinRecord(const Json& record);

    // A look list: one entry per element, null for a null element.
    RCPtr<LSkinDescriptor::LookList> ReadLookList(const Json& value) const;
    // The sub-controls of list under parent, in document order.
    LSkinDescriptor::ControlDescriptorArray ReadSubControlList(const Json& list,
                                                               const LControlDescriptor* parent);
    // A control skin record of the document parsed into a definition.
    RCPtr<LControlDescriptor> ParseControlSkin(const Json& record);
    // A copy of the document's control skin under key (parsed once, when
    // first asked for); null when the document has none.
    RCPtr<LControlDescriptor> FindInternalControlSkin(const WString& key, const Json& context);
    // A descriptor named name under parent over the control skin file of
    // className and skinName; null when the loader finds none.
    RCPtr<LControlDescriptor> FindExternalControlSkin(const WString& className, const WString& skinName,
                                                      const WString& name, const LControlDescriptor* parent);
    // A skin's suffixes, font, string table and top-level controls.
    struct SkinBody {
        StringArray suffixes;
        RCPtr<LFontDescriptor> font;
        RCPtr<LStringTable> stringTable;
        LAppSkin::ControlList controls;
    };
    SkinBody ReadSkinBody(const Json& record);
    // A skin record, complete or naming its application skin file.
    RCPtr<LAppSkin> ReadSkin(const Json& record);

    SkinNameIndex m_index;
    std::map<WString, RCPtr<LControlDescriptor>, StringIdLess> m_controls;
    WString m_root;
    StringArray m_activeSuffixes;
    JsonControlFileCache* m_controlFileCache;
    IJsonSkinLoader& m_loader;
    std::map<WString, const Json*, StringIdLess> m_pendingControls;
    // The control skins being parsed, whose sub-controls cannot use them.
    std::set<WString, StringIdLess> m_parsing;
    // The document whose records stay text; null for a whole tree.
    JsonSkinDocument* m_document = nullptr;
};

} // namespace TQ
