/*
 * Turns stored names, in which "\" may stand for "/", into system paths, and finds or checks the
 * single parts they are made of.
 */
#include "TQFramework/Utilities/Storage/StoredName.h"

#include "TQFramework/Utilities/Storage/PathHelpers.h"

namespace TQ {

std::string StoredName::ToSystemPath(const WString& name) {
    std::string text = TQ::ToSystemPath(name);
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}

size_t StoredName::LastPartStart(std::wstring_view name, size_t from) {
    // Going backwards meets the last separator first: "a/b\c" gives 4, where "c" starts.
    for (size_t i = name.size(); i > from; --i) {
        if (IsSeparator(name[i - 1]))
            return i;
    }
    return from;
}

bool StoredName::IsSinglePart(const WString& name) {
    const std::wstring_view text = name.View();
    if (text == L"." || text == L"..")
        return false;
    for (const wchar_t c : text) {
        if (c == L'\0' || IsSeparator(c))
            return false;
    }
    return true;
}

} // namespace TQ
