/*
 * Holds the skins and locales of one application and gives access to the descriptor that is
 * current for the process. Lookups and comparisons run over the skin list in order and tolerate
 * null entries. A change of locale is passed on to the string tables of the skins and their
 * controls, and the string id list is derived from the collected tables on each call, so nothing
 * is cached that could go stale.
 */
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>

namespace TQ {

// The list starts with the current locale in it, the rule that SetLocales keeps from then on.
LApplicationDescriptor::LApplicationDescriptor(const WString& name)
    : m_name(name), m_locale(kLanguageEnglish) {
    m_locales.Add(kLanguageEnglish);
}

LApplicationDescriptor::~LApplicationDescriptor() = default;

RCPtr<LApplicationDescriptor> LApplicationDescriptor::Create(const WString& name, const SkinList& skins) {
    RCPtr<LApplicationDescriptor> descriptor(new LApplicationDescriptor(name));
    for (const RCPtr<LAppSkin>& skin : skins)
        descriptor->m_skins.Add(skin);
    return descriptor;
}

const RCPtr<LAppSkin>& LApplicationDescriptor::FindSkin(const AppSkinName& skinName) const {
    // The search runs from the end so that the last match wins. The result refers to the entry in
    // m_skins and is good only until that list changes.
    for (uint32_t i = m_skins.GetCount(); i-- > 0;) {
        const RCPtr<LAppSkin>& skin = *m_skins.GetAt(i);
        if (skin && skin->GetSkinName().IsEqualNoCase(skinName))
            return skin;
    }
    return RCPtr<LAppSkin>::Null();
}

HRESULT LApplicationDescriptor::SetLocales(const Array<uint32_t>& locales, uint32_t current) {
    // The current locale is always one of the locales: a list without it
    // changes nothing.
    bool listed = false;
    for (uint32_t locale : locales)
        listed = listed || locale == current;
    // An empty list ends here too, since no entry can match.
    if (!listed)
        return E_FAIL;
    m_locales = locales;
    m_locale = current;
    for (const RCPtr<LAppSkin>& skin : m_skins) {
        if (!skin)
            continue;
        for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
            if (control)
                control->SetStringTableLanguage(current);
        if (skin->GetStringTable())
            skin->GetStringTable()->SetLanguage(current);
    }
    return S_OK;
}

StringTableMap LApplicationDescriptor::GetStringTables() const {
    StringTableMap tables;
    for (const RCPtr<LAppSkin>& skin : m_skins) {
        if (!skin)
            continue;
        // The key uses the base name without suffixes. If "CO1" and "CO1--HighDPI" both have a
        // table, emplace keeps the one of the skin listed first.
        if (skin->GetStringTable())
            tables.emplace(OwnerNameKey(WString(), skin->GetSkinName().name), skin->GetStringTable());
        for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
            if (control)
                control->CollectStringTables(tables);
    }
    return tables;
}

StringArray LApplicationDescriptor::GetStringIds() const {
    StringArray ids;
    // The map is a temporary, but the range-for keeps it alive until the loop ends.
    for (const auto& [key, table] : GetStringTables())
        for (const auto& [id, entry] : table->GetEntries())
            ids.Add(id);
    std::vector<WString> sorted(ids.Items());
    std::sort(sorted.begin(), sorted.end());
    // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
    // a, b, b and then a, b.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    StringArray result;
    for (const WString& id : sorted)
        result.Add(id);
    return result;
}

namespace {

// Both missing, or both set and equal; a missing side against a set one is unequal.
bool SameFont(const LFontDescriptor* a, const LFontDescriptor* b) {
    return a == nullptr ? b == nullptr : a->IsEqual(b);
}

bool SameStringTable(const LStringTable* a, const LStringTable* b) {
    return a == nullptr ? b == nullptr : HasEqualContent(*a, b);
}

bool SameSkin(const LAppSkin* a, const LAppSkin* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (!a->GetSkinName().IsEqualNoCase(b->GetSkinName()))
        return false;
    if (!SameFont(a->GetFont().Get(), b->GetFont().Get()) ||
        !SameStringTable(a->GetStringTable().Get(), b->GetStringTable().Get()))
        return false;
    const LAppSkin::ControlList& controls = a->GetControls();
    if (controls.GetCount() != b->GetControls().GetCount())
        return false;
    // Roots are compared as objects and not by content, so a skin with at least one non-null root
    // is unequal to its clone.
    for (uint32_t i = 0; i < controls.GetCount(); ++i)
        if (controls.GetAt(i)->Get() != b->GetControls().GetAt(i)->Get())
            return false;
    return true;
}

} // namespace

bool LApplicationDescriptor::IsEqual(const LApplicationDescriptor& other) const {
    // The application name must match exactly, while SameSkin ignores letter case in skin names.
    if (!(m_name == other.m_name))
        return false;
    if (m_locales.GetCount() != other.m_locales.GetCount())
        return false;
    for (uint32_t locale : m_locales)
        if (std::find(other.m_locales.Items().begin(), other.m_locales.Items().end(), locale) ==
            other.m_locales.Items().end())
            return false;
    if (m_skins.GetCount() != other.m_skins.GetCount())
        return false;
    for (uint32_t i = 0; i < m_skins.GetCount(); ++i)
        if (!SameSkin(m_skins.GetAt(i)->Get(), other.m_skins.GetAt(i)->Get()))
            return false;
    return true;
}

namespace {

RCPtr<LApplicationDescriptor>& Current() {
    // Created on first use, so it does not depend on the order in which static objects of other
    // source files are initialised.
    static RCPtr<LApplicationDescriptor> current;
    return current;
}

} // namespace

const RCPtr<LApplicationDescriptor>& LApplicationDescriptor::GetCurrent() {
    return Current();
}

void LApplicationDescriptor::SetCurrent(const RCPtr<LApplicationDescriptor>& descriptor) {
    // This releases the reference to the former descriptor, which is destroyed here if nothing
    // else holds it.
    Current() = descriptor;
}

} // namespace TQ
