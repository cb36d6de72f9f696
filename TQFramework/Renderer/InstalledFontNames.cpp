#include "TQFramework/Renderer/InstalledFontNames.h"

#include "Platform/Graphics/FontNameEnumerator.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {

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

bool InstalledFontNames::Contains(const WString& name) {
    FillWhileEmpty();
    for (const WString& installed : m_names) {
        if (installed.GetString() == name.GetString() || IsEqualNoCase(installed, name))
            return true;
    }
    return false;
}

} // namespace TQ
