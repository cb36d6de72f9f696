// What every model class TQ::L<Module> adds to its interface, driven by the
// class's row of ModuleMap: the first-id check after numbering, reads, writes
// and defaults of its own parameters, parent routes that hold a reference to
// the parent for the call, and the factory's last step. Owned by its parent;
// threads as LParameterizedModule.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

namespace TQ {

template <class Interface, ModuleKind Kind>
class LTableModule : public Interface {
public:
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override {
        Interface::SetFirstParamID(parent, firstParamID, instanceIndex);
        ModuleRules::CheckFirstParamID(*this, Kind);
    }
    int32_t SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                               bool localOnly) override {
        if (this->GetParamCount() == 0)
            return Interface::SetParamValueLocal(descriptor, value, localOnly);
        return ModuleRules::SetParamValueLocal(*this, Kind, descriptor, value, localOnly);
    }
    Variant GetParamValueLocal(const ParamDescriptor& descriptor) const override {
        if (this->GetParamCount() == 0)
            return Interface::GetParamValueLocal(descriptor);
        return ModuleRules::GetParamValueLocal(*this, Kind, descriptor);
    }
    Variant GetParamValueDefault(int32_t id) const override {
        if (this->GetParamCount() == 0)
            return Interface::GetParamValueDefault(id);
        return ModuleRules::GetParamValueDefault(*this, Kind, id);
    }
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool localOnly) override {
        const RCPtr<LParameterizedModule> parent(this->GetParent());
        return parent ? parent->SetParamValue(descriptor, value, localOnly) : -1;
    }
    Variant GetParamValue(const ParamDescriptor& descriptor) const override {
        const RCPtr<LParameterizedModule> parent(this->GetParent());
        return parent ? parent->GetParamValue(descriptor) : Variant();
    }

    // The factory's last step: containers create their children here.
    virtual void CreateChildModules() {}

protected:
    LTableModule() : Interface(GetOwnParamCount(Kind)) {}
};

// Resizes an array of children to count entries and fills each with a new
// child made by its factory, subtree included.
template <class M>
void FillChildren(RCPtrArray<M, 1, 0>& children, uint32_t count) {
    TQ_CHECK_RESULT(children.SetCount(count));
    for (uint32_t i = 0; i < count; ++i)
        *children.GetAt(i) = M::Create();
}

// A step container of the model: one array of children, created by their factory.
template <class Interface, ModuleKind Kind, class Step>
class LStepContainer : public LTableModule<Interface, Kind> {
public:
    using Interface::GetStep;
    RCPtr<typename Interface::StepInterface> GetStep(int32_t index) override {
        ModuleRules::CheckChildIndex(Kind, "GetStep", index, m_steps.GetCount());
        return *m_steps.GetAt(static_cast<uint32_t>(index));
    }
    void CreateChildModules() override {
        FillChildren(m_steps, static_cast<uint32_t>(GetModuleClass(Kind).children[0].count));
    }

private:
    RCPtrArray<Step, 1, 0> m_steps;
};

// Allocates a model class, takes the first reference, creates its subtree.
template <class M>
RCPtr<M> CreateModule() {
    RCPtr<M> module(new M());
    module->CreateChildModules();
    return module;
}

} // namespace TQ
