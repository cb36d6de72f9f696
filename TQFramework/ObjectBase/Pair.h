// A reference-counted, taggable pair of values (first, second) that travels as
// a notification parameter or as list data. Its text comes from the function
// given as template argument, applied to first. Not synchronised: one owner
// thread at a time; the count may be shared across threads.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <type_traits>
#include <utility>

namespace TQ {

// ToStringFn null: the text is first itself when first is a wide string, else
// the base text naming the class.
template <class A, class B, StringT<wchar_t, char> (*ToStringFn)(const A&) = nullptr,
          class Base = LTaggableObject>
class LPair : public Base {
public:
    LPair() = default;
    LPair(const A& a, const B& b) : first(a), second(b) {}
    LPair(A&& a, B&& b) : first(std::move(a)), second(std::move(b)) {}

    static RCPtr<LPair> Create(const A& a, const B& b) { return RCPtr<LPair>(new LPair(a, b)); }

    StringT<wchar_t, char> ToString() const override {
        // Compared as template arguments: with the null sanitizers on, GCC
        // does not take "function != nullptr" as a constant expression.
        if constexpr (!std::is_same_v<std::integral_constant<decltype(ToStringFn), ToStringFn>,
                                      std::integral_constant<decltype(ToStringFn), nullptr>>)
            return ToStringFn(first);
        else if constexpr (std::is_same_v<A, StringT<wchar_t, char>>)
            return first;
        else
            return Base::ToString();
    }

    const A& GetFirst() const { return first; }
    const B& GetSecond() const { return second; }

    A first{};
    B second{};
};

} // namespace TQ

namespace TQ {

// A plain pair of values, copied by value: the (key, text) pairs that string
// tables hand out and menus are built from.
template <class A, class B>
struct Pair {
    A first{};
    B second{};

    friend bool operator==(const Pair& a, const Pair& b) {
        return a.first == b.first && a.second == b.second;
    }
};

} // namespace TQ
