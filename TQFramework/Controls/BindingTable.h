// What a control class binds from its descriptor, declared once as data: the
// children it finds by name (where, as what class, required or optional) and
// the string-table ids it reads (from which table, with which printf
// conversions). The class's code finds its children and texts through its
// table, and the descriptor lint checks the descriptor against the same
// table, so the two cannot drift apart.
//
//   enum Row : size_t { kComboBox, kTextBox };
//   constexpr TQ::ChildBinding kChildren[] = {
//       TQ::BindChild<TQ::LComboBox>(L"comboBox", "TQ::LComboBox", TQ::BindingNeed::Optional),
//       TQ::BindChild<TQ::LTextBox>(L"textBox", "TQ::LTextBox", TQ::BindingNeed::Required, L"field"),
//   };
//   constexpr TQ::TextBinding kTexts[] = {{L"LABEL_X_AXIS", TQ::TextTable::Control, L"label", ""}};
//   constexpr TQ::BindingTable kBindings("LMyPanel", kChildren, kTexts);
//   ... m_combo = kBindings.Bind<TQ::LComboBox>(*this, kComboBox);
//
// By convention each class offers its table as a static GetBindingTable().
// Tables are constant data; the lookups run on the user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace TQ {

// Whether the descriptor must hold a bound child.
enum class BindingNeed : uint8_t {
    Required, // missing (or of another class): the class logs it and works without
    Optional, // may be absent; when present it must be of the class
};

// The string table a text id is read from.
enum class TextTable : uint8_t {
    Control,     // the control's own (the owner's, or the one at the row's control path)
    Application, // the current skin's, through the application
    Framework,   // the framework's built-in table
};

// Whether control is of class T (T may be an interface the control implements).
// Every control is one of its own bases: for those the cast would be a plain
// conversion of a pointer that cannot be null, and GCC warns of comparing it.
template <class T>
bool IsControlOf(const LControl& control) {
    if constexpr (std::is_base_of_v<T, LControl>)
        return true;
    else
        return dynamic_cast<const T*>(&control) != nullptr;
}

// One child a class finds by name.
struct ChildBinding {
    const wchar_t* name;
    // The names from the owner down to the child's parent, joined by '/':
    // "" the owner itself, "parameterControl" its child of that name, ".."
    // the owner's parent (a sibling of the owner).
    const wchar_t* under;
    // The class the code uses the child as, for reports ("TQ::LComboBox").
    const char* className;
    bool (*isExpectedClass)(const LControl& control);
    // That class itself, to tell it from another: two functions may share
    // one address (the linker folds identical code), two types never do.
    const std::type_info* expectedType;
    BindingNeed need;
};

template <class T>
constexpr ChildBinding BindChild(const wchar_t* name, const char* className, BindingNeed need,
                                 const wchar_t* under = L"") {
    return ChildBinding{name, under, className, &IsControlOf<T>, &typeid(T), need};
}

// One string-table id a class reads.
struct TextBinding {
    const wchar_t* id;
    TextTable table;
    // For TextTable::Control: the path of the control whose table is read
    // ("" the owner; names joined by '/', ".." the owner's parent).
    const wchar_t* control;
    // The printf conversions the code passes, in order ("%d", "%s%d"); ""
    // for a text shown as it is.
    const char* conversions;
};

class BindingTable {
public:
    constexpr BindingTable(const char* ownerClass, std::span<const ChildBinding> children,
                           std::span<const TextBinding> texts = {})
        : m_ownerClass(ownerClass), m_children(children), m_texts(texts) {}

    const char* GetOwnerClass() const { return m_ownerClass; }
    std::span<const ChildBinding> GetChildren() const { return m_children; }
    std::span<const TextBinding> GetTexts() const { return m_texts; }

    // The control at child row's place below owner, whatever its class; null
    // when a name on the way is missing (or the row does not exist). With
    // makeWaiting, children that wait to be made are made on the way.
    RCPtr<LControl> Locate(const LControl& owner, size_t row, bool makeWaiting = false) const;
    // Locate as a T: null when missing or of another class. A required row
    // that finds no T writes one debug-output line naming the owner, the
    // child's path and the class expected.
    template <class T>
    RCPtr<T> Bind(const LControl& owner, size_t row) const {
        const RCPtr<LControl> found = Locate(owner, row);
        T* bound = found ? dynamic_cast<T*>(found.Get()) : nullptr;
        if (bound == nullptr && row < m_children.size() && m_children[row].need == BindingNeed::Required)
            ReportUnbound(owner, row, static_cast<bool>(found));
        return RCPtr<T>(bound);
    }
    // The text of text row's id in its table; empty when the table, its
    // control or the id is missing.
    WString GetText(const LControl& owner, size_t row) const;
    // GetText when the text takes exactly the row's conversions, so it can
    // go to a formatter with the code's arguments; otherwise fallback (one
    // debug-output line when a text was there but took others).
    WString GetFormat(const LControl& owner, size_t row, const wchar_t* fallback) const;

    // What the descriptor lint reports about owner's tree, one line each: a
    // required child missing, a child of another class, a text id missing
    // from its table, a text whose conversions differ from the row's.
    std::vector<std::string> Check(const LControl& owner) const;
    // The printf conversions of text in order, each as '%', its length
    // modifier and its letter ("%02d of %s" gives "%d%s"); "%%" is none.
    static std::string ConversionsOf(const WString& text);
    // "viewDevice", "parameterControl/textBox", "../padAftertouchType".
    static std::wstring PathOf(const ChildBinding& child);

private:
    void ReportUnbound(const LControl& owner, size_t row, bool foundOtherClass) const;

    const char* m_ownerClass;
    std::span<const ChildBinding> m_children;
    std::span<const TextBinding> m_texts;
};

// The control at path below from ("" from itself; names joined by '/', ".."
// the parent); null when a step is missing. With makeWaiting a step that
// names a child waiting to be made makes it (GetOrCreateChild).
RCPtr<LControl> FindControlAtPath(const LControl& from, std::wstring_view path, bool makeWaiting = false);

} // namespace TQ
