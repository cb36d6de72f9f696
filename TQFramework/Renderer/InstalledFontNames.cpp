/*
 * Turns the names a font-name enumerator lists into two cached string arrays. Contains and
 * GetNames share one list filled by FillWhileEmpty, while GetFamilies builds its own by sorting
 * and dropping repeats. An empty array counts as not yet read, so a source that lists nothing is
 * asked again at the next call.
 */
#include "TQFramework/Renderer/InstalledFontNames.h"

#include "Platform/Graphics/FontNameEnumerator.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <algorithm>
#include <vector>

namespace TQ {

// Only a reference is kept, so source must outlive this object.
InstalledFontNames::InstalledFontNames(const Platform::FontNameEnumerator& source) : m_source(source) {}

InstalledFontNames& InstalledFontNames::System() {
    static InstalledFontNames names(Platform::FontNameEnumerator::System());
    return names;
}

void InstalledFontNames::FillWhileEmpty() {
    if (m_names.GetCount() != 0)
        return;
    for (const std::string& utf8 : m_source.ListFullNames()) {
        WString name(utf8.c_str());
        // Skins name Montserrat by its family, and its regular face carries
        // the longer full name.
        if (name == L"Montserrat Regular")
            name = L"Montserrat";
        m_names.Add(name);
    }
}

const StringArray& InstalledFontNames::GetNames() {
    FillWhileEmpty();
    return m_names;
}

const StringArray& InstalledFontNames::GetFamilies() {
    if (m_families.GetCount() != 0)
        return m_families;
    std::vector<WString> families;
    for (const std::string& utf8 : m_source.ListFamilyNames())
        families.emplace_back(utf8.c_str());
    // Stable: of the spellings of one family, the system's first stays first.
    std::stable_sort(families.begin(), families.end(),
                     [](const WString& a, const WString& b) { return CompareNoCase(a, b) < 0; });
    for (const WString& family : families) {
        // Sorting put spellings of one family side by side, so comparing with the last kept name
        // is enough: Arial, ARIAL, Calibri leaves Arial and Calibri.
        const uint32_t count = m_families.GetCount();
        if (!family.IsEmpty() && (count == 0 || !IsEqualNoCase(*m_families.GetAt(count - 1), family)))
            m_families.Add(family);
    }
    return m_families;
}

bool InstalledFontNames::Contains(const WString& name) {
    FillWhileEmpty();
    for (const WString& installed : m_names) {
        if (installed.GetString() == name.GetString() || IsEqualNoCase(installed, name))
            return true;
    }
    return false;
}

} // namespace TQ
