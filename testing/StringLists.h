// Test support: framework string arrays written as brace lists, and read back
// as standard wide strings for comparisons. Header-only; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/StringArray.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace TQ::Testing {

// A narrow text (a path, say) as a framework wide string.
inline WString Wide(const std::string& text) {
    return WString(text.c_str());
}

inline StringArray Strings(std::initializer_list<const wchar_t*> texts) {
    StringArray strings;
    for (const wchar_t* text : texts)
        strings.Add(text);
    return strings;
}

inline std::vector<std::wstring> Texts(const StringArray& strings) {
    std::vector<std::wstring> texts;
    for (const WString& text : strings)
        texts.push_back(text.ToStdWString());
    return texts;
}

} // namespace TQ::Testing
