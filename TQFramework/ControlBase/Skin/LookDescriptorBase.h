// The definition of a look, what a control shows in one of its conditions: a
// client part filling the control's area, optionally a non-client list of
// parts docked around the edges and optionally the placement of the label
// text. Definitions are interned like colorizers: one shared object per set
// of parts in a process-wide registry, under a user name from the skin
// ("CE.ListItem.Hover") or the automatic name "*" + identity text. The parts
// never change; only the name does. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LDockedPart;
class LLookTextDescriptor;
class LNonClientList;

class LLookDescriptorBase : public LInterned<LLookDescriptorBase> {
public:
    static constexpr bool kAutomaticNames = true;

    // The definition registered under name with these parts: registered now
    // when the name is new, or an automatically named one with these parts
    // takes the name. Null, nothing changed, for an empty name, a name
    // beginning with "*", a null client part, or a name registered with other
    // parts.
    static RCPtr<LLookDescriptorBase> CreateNamed(const WString& name, const RCPtr<LDockedPart>& clientPart,
                                                  const RCPtr<LNonClientList>& nonClientList,
                                                  const RCPtr<LLookTextDescriptor>& text);
    // The registered definition with these parts (a user-named one too), else
    // a new one named "*" + identity text. Null for a null client part.
    static RCPtr<LLookDescriptorBase> FindOrCreate(const RCPtr<LDockedPart>& clientPart,
                                                   const RCPtr<LNonClientList>& nonClientList,
                                                   const RCPtr<LLookTextDescriptor>& text);
    // The same values under name in an object that no registry holds: the
    // item of a skin document whose name another item, of other values,
    // already has in this process keeps its name that way, so the document
    // is saved as it was read. Null for an empty name, one beginning with
    // "*", or a null client part.
    static RCPtr<LLookDescriptorBase> CreateUnregisteredNamed(const WString& name,
                                                              const RCPtr<LDockedPart>& clientPart,
                                                              const RCPtr<LNonClientList>& nonClientList,
                                                              const RCPtr<LLookTextDescriptor>& text);
    // The registered definition named exactly name (letter case counts);
    // else, with load, the one the application's skin-item source reads (null
    // when it has none).
    static RCPtr<LLookDescriptorBase> Find(const WString& name, bool load);
    // Empties names and fills it with every registered name (without the
    // automatic ones unless asked) and every name the skin-item source lists,
    // each once, sorted by code units (upper case before lower case).
    static uint32_t GetAllNames(StringArray& names, bool includeAutomatic);
    // Gives the definition named oldName the name newName and moves it to its
    // place in the registry order. E_INVALIDARG for an empty new name, one
    // beginning with "*" or one already in use (its own name included);
    // E_FAIL when oldName is not registered.
    static HRESULT Rename(const WString& oldName, const WString& newName);
    // Sorted by IsLess; one held reference per entry.
    static InternRegistry<LLookDescriptorBase>& Registry();

    ~LLookDescriptorBase() override;

    // The client part's identity text, then ":" and the non-client list's
    // name when there is one, then ":" and the text's identity text when there
    // is one.
    WString ToString() const override;
    // Client parts and non-client lists both null or identical, texts both
    // null or equal; names are ignored. False for null.
    bool HasSameParts(const LLookDescriptorBase* other) const;
    bool HasEqualValues(const LLookDescriptorBase* other) const { return HasSameParts(other); }
    // The registry order: client part, non-client list and text (none first,
    // each by its own order), then the name by code units. A strict weak
    // order; false for null.
    bool IsLess(const LLookDescriptorBase* other) const;
    // Same parts and the same name (code units), or less.
    bool IsLessOrIdentical(const LLookDescriptorBase* other) const;

    const WString& GetName() const { return m_name; }
    const RCPtr<LDockedPart>& GetClientPart() const { return m_clientPart; }
    const RCPtr<LNonClientList>& GetNonClientList() const { return m_nonClientList; }
    const RCPtr<LLookTextDescriptor>& GetText() const { return m_text; }

private:
    friend class InternRegistry<LLookDescriptorBase>;
    // The XML skin storage builds a definition in place: made outside the
    // registry with a name and no parts, filled while its look element is
    // open, then registered. Nothing else can reach it in between.
    friend class XmlSkinStorageBackend;
    static RCPtr<LLookDescriptorBase> CreateUnregistered(const WString& name);
    void SetClientPart(const RCPtr<LDockedPart>& clientPart);
    void SetNonClientList(const RCPtr<LNonClientList>& nonClientList);
    void SetText(const RCPtr<LLookTextDescriptor>& text);

    LLookDescriptorBase(const WString& name, const RCPtr<LDockedPart>& clientPart,
                        const RCPtr<LNonClientList>& nonClientList, const RCPtr<LLookTextDescriptor>& text);
    // Only the registry renames.
    void SetName(const WString& name) { m_name = name; }

    WString m_name;
    RCPtr<LDockedPart> m_clientPart;
    RCPtr<LNonClientList> m_nonClientList;
    RCPtr<LLookTextDescriptor> m_text;
};

} // namespace TQ
