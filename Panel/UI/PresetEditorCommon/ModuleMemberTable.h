// What a module edit panel is made of, as data: one row per child it drives
// (an editor of one of its module's parameters at a fixed offset, a label
// it writes, a list it follows), with the configuration Initialize gives the
// editor over its defaults and the name of the panel's getter. One
// mechanism reads the rows to configure, bind and show; the rows also make
// the panel's binding table, so the descriptor lint checks the descriptor
// against exactly what the panel drives. A child that is missing, or of
// another class, is skipped with one debug line per panel and child.
// Tables are constant data; the operations run on the user-interface thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/ComboBox.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// What a member is, which also says its class.
enum class MemberKind : uint8_t {
    List,     // a parameter editor working through its "comboBox"
    Number,   // a parameter editor whose "parameterControl" is a number field
    Switch,   // a parameter editor whose "parameterControl" is an on/off button
    Name,     // a name editor (LNameEditPanel)
    Label,    // a plain label the panel writes (TQ::LLabel)
    ComboBox, // a combo box the panel follows (TQ::LComboBox)
};

// One child of a module edit panel.
struct ModuleMember {
    static constexpr int32_t kNoOffset = -1;
    static constexpr const wchar_t* kOn = L"ON";
    static constexpr const wchar_t* kOff = L"OFF";

    const wchar_t* name = L"";
    // The path from the panel to the child's parent: "" the panel itself,
    // ".." its parent (a sibling of the panel), or a child's name.
    const wchar_t* under = L"";
    // The parameter's offset from the module's first id; kNoOffset: the
    // child is never bound and never shown.
    int32_t offset = kNoOffset;
    MemberKind kind = MemberKind::List;
    // The parameter control's range, set when maximum > minimum (a switch: 0 to 1).
    double minimum = 0.0;
    double maximum = 0.0;
    // The number field's text length; 0 keeps the editor's.
    int32_t textLength = 0;
    // Device value = shown value + valueOffset.
    double valueOffset = 0.0;
    // The value travels as two 7-bit bytes.
    bool twoBytes = false;
    // An on/off button whose text follows the model's value: "ON" when its
    // first byte is not 0, else "OFF".
    bool onOff = false;
    // A label's text, set by Initialize (null: the panel leaves it).
    const wchar_t* text = nullptr;
    // The panel's getter of the child ("GetArpOnOffRCPtr"); null for none.
    const char* getter = nullptr;
    TQ::BindingNeed need = TQ::BindingNeed::Required;

    constexpr bool IsEditor() const {
        return kind == MemberKind::List || kind == MemberKind::Number || kind == MemberKind::Switch ||
               kind == MemberKind::Name;
    }
    constexpr bool IsBound() const { return IsEditor() && offset != kNoOffset; }
    constexpr bool HasRange() const { return maximum > minimum; }
    // The row of the panel's binding table.
    constexpr TQ::ChildBinding Binding() const {
        switch (kind) {
        case MemberKind::Name:
            return TQ::BindChild<LNameEditPanel>(name, "LNameEditPanel", need, under);
        case MemberKind::Label:
            return TQ::BindChild<TQ::LLabel>(name, "TQ::LLabel", need, under);
        case MemberKind::ComboBox:
            return TQ::BindChild<TQ::LComboBox>(name, "TQ::LComboBox", need, under);
        case MemberKind::List:
        case MemberKind::Number:
        case MemberKind::Switch:
            break;
        }
        return TQ::BindChild<LVariantBufferSetterParameterPanel>(name, "LVariantBufferSetterParameterPanel",
                                                                 need, under);
    }
};

class ModuleMemberTable {
public:
    // The rows, each once, a panel reported missing (or of another class).
    class MissingLog {
    public:
        // True the first time row is asked for.
        bool FirstTime(size_t row);

    private:
        uint64_t m_reported = 0;
    };
    // Finds the control of a row below the panel (a panel may keep its own).
    using Finder = TQ::RCPtr<TQ::LControl> (*)(const TQ::LControl& panel, size_t row);

    // The binding rows of members, in their order.
    template <size_t N>
    static constexpr std::array<TQ::ChildBinding, N> ChildrenOf(const ModuleMember (&members)[N]) {
        std::array<TQ::ChildBinding, N> children{};
        for (size_t row = 0; row < N; ++row)
            children[row] = members[row].Binding();
        return children;
    }
    // The row of the member named name below under ("" the panel itself); a
    // member that is not there does not compile.
    template <size_t N>
    static consteval size_t RowOf(const ModuleMember (&members)[N], std::wstring_view name,
                                  std::wstring_view under = L"") {
        for (size_t row = 0; row < N; ++row) {
            if (name == members[row].name && under == members[row].under)
                return row;
        }
        throw "no member of that name";
    }

    // panelClass names the panel in reports; children are ChildrenOf(members);
    // texts the string ids the panel reads; handlerMap whether Initialize
    // makes the panel's handler map.
    constexpr ModuleMemberTable(const char* panelClass, std::span<const ModuleMember> members,
                                std::span<const TQ::ChildBinding> children,
                                std::span<const TQ::TextBinding> texts = {}, bool handlerMap = true)
        : m_members(members), m_bindings(panelClass, children, texts), m_handlerMap(handlerMap) {}

    std::span<const ModuleMember> GetMembers() const { return m_members; }
    const TQ::BindingTable& GetBindings() const { return m_bindings; }
    bool MakesHandlerMap() const { return m_handlerMap; }

    // The control of row below panel when it is of the row's class; null
    // otherwise. Reports nothing.
    TQ::RCPtr<TQ::LControl> Find(const TQ::LControl& panel, size_t row) const;
    // The control of row through find; null, reported once per panel and
    // row (one debug line), when it is missing or of another class.
    TQ::RCPtr<TQ::LControl> Require(const TQ::LControl& panel, Finder find, size_t row,
                                    MissingLog& missing) const;
    // The row of the editor of the parameter at offset; -1 for none.
    int32_t FindBoundRow(uint32_t offset) const;

    // Initialize's part: every editor row its configuration, every label row
    // with a text that text.
    void Configure(const TQ::LControl& panel, Finder find, MissingLog& missing) const;
    // Every bound editor its id, firstParamID + its offset.
    void Bind(const TQ::LControl& panel, Finder find, int32_t firstParamID, MissingLog& missing) const;
    // The editor of offset shows value (an on/off button's text follows
    // what was shown); nothing for an offset no editor has.
    void Show(const TQ::LControl& panel, Finder find, uint32_t offset, const TQ::Variant& value,
              MissingLog& missing) const;

private:
    std::span<const ModuleMember> m_members;
    TQ::BindingTable m_bindings;
    bool m_handlerMap;
};
