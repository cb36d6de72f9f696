// The name maps that the JSON skin reader and writer keep while they work on
// one document: the document's colorizers, visual parts, non-client lists and
// looks by their record names, the control skins the writer reaches by the
// key under which a control skin is known, class + " @ " + skin name, and how
// the writer gathers the shared items those control skins reach. The first
// entry under a name stays. Keys compare by code units. Owned by one reader
// or writer context; user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <map>

namespace TQ {

class SkinNameIndex {
public:
    template <class T>
    using NameMap = std::map<WString, RCPtr<T>, StringIdLess>;

    // "Framework.PopupMenu" and "CE.MainMenu" give "Framework.PopupMenu @ CE.MainMenu".
    static WString MakeControlKey(const WString& className, const WString& skinName);

    // Empties the four name maps of the shared items; the control skins stay.
    void Clear();

    // Adds item under name unless the name is there already; true when added.
    // The entry may be null.
    bool AddColorizer(const WString& name, const RCPtr<LColorizer>& item) {
        return Add(m_colorizers, name, item);
    }
    // The entry under name (which may hold null), or nullptr when there is none.
    const RCPtr<LColorizer>* FindColorizer(const WString& name) const { return Find(m_colorizers, name); }
    const NameMap<LColorizer>& GetColorizers() const { return m_colorizers; }

    bool AddPart(const WString& name, const RCPtr<LVisualPartDescriptor>& item) {
        return Add(m_parts, name, item);
    }
    const RCPtr<LVisualPartDescriptor>* FindPart(const WString& name) const { return Find(m_parts, name); }
    const NameMap<LVisualPartDescriptor>& GetParts() const { return m_parts; }

    bool AddNonClientList(const WString& name, const RCPtr<LNonClientList>& item) {
        return Add(m_nonClientLists, name, item);
    }
    const RCPtr<LNonClientList>* FindNonClientList(const WString& name) const {
        return Find(m_nonClientLists, name);
    }
    const NameMap<LNonClientList>& GetNonClientLists() const { return m_nonClientLists; }

    bool AddLook(const WString& name, const RCPtr<LLookDescriptor>& item) { return Add(m_looks, name, item); }
    const RCPtr<LLookDescriptor>* FindLook(const WString& name) const { return Find(m_looks, name); }
    const NameMap<LLookDescriptor>& GetLooks() const { return m_looks; }

    // Adds descriptor under its control key (its class and its skin's name;
    // an empty skin name without a skin descriptor) unless the key is there
    // already; only then the looks of its look list join the look map. True
    // when added.
    bool AddControl(const RCPtr<LControlDescriptor>& descriptor);
    const NameMap<LControlDescriptor>& GetControls() const { return m_controls; }
    // Adds every look of lookList (may be null; empty slots are skipped)
    // under its definition's name.
    void AddLooks(const LSkinDescriptor::LookList* lookList);
    // Gathers what the indexed looks reach, in this order: for each look its
    // definition's client part, non-client list and text part; then the
    // parts docked in each indexed non-client list; then the colorizer of
    // each indexed part. Each under its own name, the first item of a name
    // staying. A look is written as its definition: one control's overrides
    // are no part of a look that other controls name.
    void CollectReferencedItems();

private:
    template <class T>
    static bool Add(NameMap<T>& map, const WString& name, const RCPtr<T>& item) {
        return map.emplace(name, item).second;
    }
    template <class T>
    static const RCPtr<T>* Find(const NameMap<T>& map, const WString& name) {
        const auto found = map.find(name);
        return found == map.end() ? nullptr : &found->second;
    }

    NameMap<LColorizer> m_colorizers;
    NameMap<LVisualPartDescriptor> m_parts;
    NameMap<LNonClientList> m_nonClientLists;
    NameMap<LLookDescriptor> m_looks;
    NameMap<LControlDescriptor> m_controls;
};

} // namespace TQ
