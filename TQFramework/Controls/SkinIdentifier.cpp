#include "TQFramework/Controls/SkinIdentifier.h"

#include <algorithm>
#include <cwchar>

namespace TQ {

LSkinIdentifier::LSkinIdentifier(const WString& first, const WString& second)
    : m_first(first), m_second(second), m_text(first + WString(L":") + second) {}

InternRegistry<LSkinIdentifier>& LSkinIdentifier::Registry() {
    static InternRegistry<LSkinIdentifier> registry;
    return registry;
}

RCPtr<LSkinIdentifier> LSkinIdentifier::FindOrCreate(const WString& first, const WString& second) {
    return Registry().FindOrCreate(Key{first, second}, [&first, &second] {
        return RCPtr<LSkinIdentifier>(new LSkinIdentifier(first, second));
    });
}

bool LSkinIdentifier::LessOrEqual(const RCPtr<LSkinIdentifier>* entry, const RCPtr<LSkinIdentifier>* other) {
    return !(*other)->IsLess(entry->Get());
}

bool LSkinIdentifier::IsLess(const LSkinIdentifier* other) const {
    if (other == nullptr)
        return false;
    if (m_text < other->m_text)
        return true;
    if (!(m_text == other->m_text))
        return false;
    return m_first < other->m_first;
}

int LSkinIdentifier::CompareWithKey(const Key& key) const {
    if (const int byText = CompareWithJoined(m_text, {key.first.View(), L":", key.second.View()}))
        return byText;
    return CompareWithJoined(m_first, {key.first.View()});
}

int LSkinIdentifier::CompareWithJoined(const WString& text, std::initializer_list<std::wstring_view> pieces) {
    const std::wstring_view whole = text.View();
    size_t at = 0;
    for (const std::wstring_view piece : pieces) {
        const size_t common = std::min(piece.size(), whole.size() - at);
        // Equal runs are skipped at the library's pace; the units that differ
        // are then compared as unsigned numbers, as strings compare.
        if (std::wmemcmp(whole.data() + at, piece.data(), common) != 0) {
            for (size_t i = 0;; ++i) {
                const auto a = static_cast<uint32_t>(whole[at + i]);
                const auto b = static_cast<uint32_t>(piece[i]);
                if (a != b)
                    return a < b ? -1 : 1;
            }
        }
        if (common < piece.size())
            return -1; // the text ends inside the pieces
        at += common;
    }
    return at < whole.size() ? 1 : 0;
}

bool LSkinIdentifier::HasEqualValues(const LSkinIdentifier* other) const {
    return other != nullptr && m_first == other->m_first && m_second == other->m_second;
}

} // namespace TQ
