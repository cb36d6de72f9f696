// The base of every module edit panel: a panel that is also one module of
// the parameter model (its module interface, or a model class such as
// TQ::LControlVoltage), so the device's binding gives it its first id and
// the main control hands it every value of its ids. What it drives is its
// member table (Derived::GetMemberTable(), see ModuleMemberTable.h):
// Initialize configures the editors, SetFirstParamID binds each editor to
// first id + its offset, SetParamValueLocal hands a value to the editor of
// its offset. Edits do not pass through the panel: each editor sends its own.
// The module kind, and with it the parameter count, comes from Interface
// (ModuleKindOf). Notifications dispatch through the panel's handler map
// (WithHandlerMap). The control is a TQ::LPanel unless Container names
// another (the sequencer page is a scroll view). Owned by its parent
// control; user-interface thread only.
//
//   class LKeybedEditPanel : public LModuleEditPanel<LKeybedEditPanel, IKeybed> {
//   public:
//       static const ModuleMemberTable& GetMemberTable();
//       ...
//   };
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "Panel/UI/PresetEditorCommon/ModuleMemberTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <concepts>
#include <cstdint>

template <class Derived, class Interface, class Module = Interface, class Container = TQ::LPanel>
class LModuleEditPanel : public TQ::WithHandlerMap<Derived, Container>, public Module {
    using PanelBase = TQ::WithHandlerMap<Derived, Container>;

public:
    static constexpr TQ::ModuleKind kModuleKind = TQ::ModuleKindOfV<Interface>;

    // The children the panel drives and the texts it reads, from its member
    // table: what the descriptor lint checks.
    static const TQ::BindingTable& GetBindingTable() { return Derived::GetMemberTable().GetBindings(); }

    // Over a module interface: the module's parameter count.
    LModuleEditPanel(const TQ::RCPtr<TQ::LControl>& parent,
                     const TQ::WString& name) requires std::same_as<Module, Interface>
        : PanelBase(parent, name), Module(TQ::GetOwnParamCount(kModuleKind)) {}
    // Over a model class, which sets its count itself.
    LModuleEditPanel(const TQ::RCPtr<TQ::LControl>& parent,
                     const TQ::WString& name) requires(!std::same_as<Module, Interface>)
        : PanelBase(parent, name), Module() {}

    // --- LControl ------------------------------------------------------------------
    // The panel's (a failure is returned at once), then the handler map
    // (unless the table says none), TakeMembers, and every member's
    // configuration. The panel's result.
    HRESULT Initialize() override;

    // --- Module --------------------------------------------------------------------
    // Stores the three fields (a model class checks its first id here), then
    // binds every editor of the table.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    // The editor at the id's offset from the first id shows the value; an id
    // outside the editors' changes nothing. Always 0; the flag is not used.
    int32_t SetParamValueLocal(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                               bool localOnly) override;

    // Ambiguous between the bases: the control's parent is the tree's.
    using TQ::LControl::GetParent;

protected:
    // The panel's own Initialize (Container's).
    virtual HRESULT InitializePanel() { return PanelBase::Initialize(); }
    // Runs after the handler map is made, before the members are configured.
    virtual void TakeMembers() {}
    // The control of member row, null when missing or of another class.
    virtual TQ::RCPtr<TQ::LControl> FindMember(size_t row) const {
        return Derived::GetMemberTable().Find(*this, row);
    }
    // FindMember as a T.
    template <class T>
    TQ::RCPtr<T> Member(size_t row) const {
        const TQ::RCPtr<TQ::LControl> control = FindMember(row);
        return TQ::RCPtr<T>(control ? dynamic_cast<T*>(control.Get()) : nullptr);
    }
    // FindMember as a T; null, reported once (one debug line), when missing.
    template <class T>
    TQ::RCPtr<T> RequireMember(size_t row) {
        const TQ::RCPtr<TQ::LControl> control =
            Derived::GetMemberTable().Require(*this, &FindThrough, row, m_missing);
        return TQ::RCPtr<T>(control ? dynamic_cast<T*>(control.Get()) : nullptr);
    }

private:
    static TQ::RCPtr<TQ::LControl> FindThrough(const TQ::LControl& panel, size_t row) {
        return static_cast<const LModuleEditPanel&>(panel).FindMember(row);
    }

    ModuleMemberTable::MissingLog m_missing;
};

// -----------------------------------------------------------------------------------

template <class Derived, class Interface, class Module, class Container>
HRESULT LModuleEditPanel<Derived, Interface, Module, Container>::Initialize() {
    const HRESULT result = InitializePanel();
    if (FAILED(result))
        return result;
    const ModuleMemberTable& table = Derived::GetMemberTable();
    if (table.MakesHandlerMap())
        this->MakeHandlerMap();
    TakeMembers();
    table.Configure(*this, &FindThrough, m_missing);
    return result;
}

template <class Derived, class Interface, class Module, class Container>
void LModuleEditPanel<Derived, Interface, Module, Container>::SetFirstParamID(LParameterizedModule* parent,
                                                                              int32_t firstParamID,
                                                                              int32_t instanceIndex) {
    Module::SetFirstParamID(parent, firstParamID, instanceIndex);
    Derived::GetMemberTable().Bind(*this, &FindThrough, firstParamID, m_missing);
}

template <class Derived, class Interface, class Module, class Container>
int32_t LModuleEditPanel<Derived, Interface, Module, Container>::SetParamValueLocal(
    const TQ::ParamDescriptor& descriptor, const TQ::Variant& value, bool) {
    // Unsigned, so an id below the first id is far outside as well.
    const uint32_t offset =
        static_cast<uint32_t>(descriptor.id) - static_cast<uint32_t>(this->GetFirstParamID());
    const TQ::RCPtr<TQ::LControl> keep(this);
    Derived::GetMemberTable().Show(*this, &FindThrough, offset, value, m_missing);
    return 0;
}
