// The loaded form of a whole skinned application: its name, its locales with
// the current one, and its skins. The control factory creates the user
// interface from it; the skin editor changes it. Shared through RCPtr;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LApplicationDescriptor : public virtual LRefCountedObject {
public:
    using SkinList = RCPtrArray<LAppSkin, 1, 0>;

    ~LApplicationDescriptor() override;

    // A new descriptor named name holding the skins (shared) in order, with
    // the one locale 9 (English), current.
    static RCPtr<LApplicationDescriptor> Create(const WString& name, const SkinList& skins);

    // The last skin whose name equals skinName: the same number of suffixes,
    // base name and suffixes equal ignoring letter case. Else the shared null
    // pointer.
    const RCPtr<LAppSkin>& FindSkin(const AppSkinName& skinName) const;
    // E_FAIL, nothing changed, when current is not one of locales. Else the
    // locales are replaced, current becomes the current locale and every
    // skin's string table, root descriptor and its direct sub-controls take
    // it as their language; S_OK.
    HRESULT SetLocales(const Array<uint32_t>& locales, uint32_t current);

    // The string tables of every skin and of every control under its root
    // descriptors (depth first, in list order); the first table under a key
    // stays.
    StringTableMap GetStringTables() const;
    // Every string id of those tables, sorted by code units, each once.
    StringArray GetStringIds() const;
    // The same name; the same locales in any order; skin by skin the same
    // name and suffixes ignoring letter case, equal fonts and string tables,
    // and the same root descriptor objects in the same order.
    bool IsEqual(const LApplicationDescriptor& other) const;

    // The descriptor the user interface is made from: the control factory
    // makes its descriptor current when it loads or replaces it. The skin
    // model finds owners and paths in it. Null at first.
    static const RCPtr<LApplicationDescriptor>& GetCurrent();
    static void SetCurrent(const RCPtr<LApplicationDescriptor>& descriptor);

    const WString& GetName() const { return m_name; }
    void SetName(const WString& name) { m_name = name; }
    SkinList& GetSkins() { return m_skins; }
    const SkinList& GetSkins() const { return m_skins; }
    const Array<uint32_t>& GetLocales() const { return m_locales; }
    uint32_t GetLocale() const { return m_locale; }

    // The application name of a new descriptor that its storage does not name.
    static constexpr const wchar_t* kDefaultName = L"PresetEditor";

private:
    explicit LApplicationDescriptor(const WString& name);

    WString m_name;
    SkinList m_skins;
    Array<uint32_t> m_locales;
    uint32_t m_locale;
};

} // namespace TQ
