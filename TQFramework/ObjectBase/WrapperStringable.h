// A reference-counted, taggable holder of one value whose text (ToString) is
// the function given as template argument applied to the value. The wide-string
// form is the framework's text object: clipboard text, list item data, status
// texts. Not synchronised: one owner thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <utility>

namespace TQ {

// The text of a string is the string.
inline StringT<wchar_t, char> StringToString(const StringT<wchar_t, char>& text) {
    return text;
}

template <class T, StringT<wchar_t, char> (*ToStringFn)(const T&) = &StringToString,
          class Base = LTaggableObject>
class LWrapperStringable : public Base {
public:
    LWrapperStringable() = default;
    explicit LWrapperStringable(const T& value) : m_value(value) {}
    explicit LWrapperStringable(T&& value) : m_value(std::move(value)) {}

    // A new holder with a copy of value, into out; returns out.
    static RCPtr<LWrapperStringable>& Create(const T& value, RCPtr<LWrapperStringable>& out) {
        out = RCPtr<LWrapperStringable>(new LWrapperStringable(value));
        return out;
    }
    static RCPtr<LWrapperStringable> Create(const T& value) {
        return RCPtr<LWrapperStringable>(new LWrapperStringable(value));
    }
    // The same, as the data object of a list item.
    static RCPtr<LWrapperStringable> CreateItemData(const T& value) { return Create(value); }

    StringT<wchar_t, char> ToString() const override { return ToStringFn(m_value); }

    const T& GetValue() const { return m_value; }
    T& GetValue() { return m_value; }
    void SetValue(const T& value) { m_value = value; }

private:
    T m_value{};
};

} // namespace TQ
