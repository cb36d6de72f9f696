// The full names of the installed fonts, and their families, each read from a
// font-name enumerator the first time it is asked for while that list is
// empty, then kept. The process-wide list answers IsFontInstalled (Font.h);
// tests make their own over a fake enumerator. User-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace Platform {
class FontNameEnumerator;
}

namespace TQ {

class InstalledFontNames {
public:
    explicit InstalledFontNames(const Platform::FontNameEnumerator& source);

    // Whether the list holds name, letter case ignored.
    bool Contains(const WString& name);
    const StringArray& GetNames();
    // The families, each once (letter case ignored, the system's first
    // spelling kept), in ascending order with letter case ignored.
    const StringArray& GetFamilies();

    // The list behind IsFontInstalled, over the system's fonts.
    static InstalledFontNames& System();

private:
    void FillWhileEmpty();

    const Platform::FontNameEnumerator& m_source;
    StringArray m_names;
    StringArray m_families;
};

} // namespace TQ
