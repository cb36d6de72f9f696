/*
 * Routes parameter values both ways between the engine and the panel tree. A state-change
 * notification is unpacked into pairs of descriptor and value, and DispatchParamValue finds the
 * panel for an id through the device view and sets the value there. Edits come back through
 * NotifyParamChanged, which forwards them to the engine. Both directions share m_current, which
 * names the parameter during its dispatch, so that an edit raised by showing it is recognised and
 * dropped. Initialize comes first: it binds the device view, subscribes and gives the tree its
 * first id.
 */
#include "Panel/UI/PresetEditorCommon/MainControl.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "Panel/Engine/PresetEditorCommon/IMidiManagerHost.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <algorithm>

namespace TQ {

namespace {

// These values index kMainControlChildren, so the two must keep the same order: kViewStatus is 1
// and "viewStatus" is the second row.
enum MainControlChild : size_t { kViewDevice, kViewStatus, kDeviceSelector };

constexpr ChildBinding kMainControlChildren[] = {
    BindChild<IDevice>(L"viewDevice", "IDevice", BindingNeed::Required),
    BindChild<LPanel>(L"viewStatus", "TQ::LPanel", BindingNeed::Optional),
    BindChild<LPanel>(L"panelDeviceSelector", "TQ::LPanel", BindingNeed::Optional),
};
constexpr BindingTable kMainControlBindings("TQ::LMainControl", kMainControlChildren);

bool IsPseudoID(int32_t id) {
    return std::find(std::begin(LMainControl::kPseudoIDs), std::end(LMainControl::kPseudoIDs), id) !=
           std::end(LMainControl::kPseudoIDs);
}

// Makes a descriptor the one being shown for a scope, and the control idle
// again afterwards, also when a panel throws.
class ShownScope {
public:
    ShownScope(ParamDescriptor& current, const ParamDescriptor& shown) : m_current(current) {
        m_current = shown;
    }
    ~ShownScope() {
        // Id -1 is the idle state the member also starts with. The sub-address goes too, so
        // nothing of the last parameter is left to match a later edit.
        m_current.id = -1;
        m_current.subAddress.Clear();
    }
    // A copy's destructor would set the control idle while the dispatch is still running.
    ShownScope(const ShownScope&) = delete;
    ShownScope& operator=(const ShownScope&) = delete;

private:
    ParamDescriptor& m_current;
};

} // namespace

const BindingTable& LMainControl::GetBindingTable() {
    return kMainControlBindings;
}

LMainControl::LMainControl(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LMainControl::~LMainControl() = default;

RCPtr<LRootModuleEngine> LMainControl::GetApplicationEngine() {
    // The cast gives null both when no application is running and when it does not host an engine,
    // so callers have one case to test.
    auto* host = dynamic_cast<IMidiManagerHost*>(LFrameworkApp::GetCurrent());
    return host ? host->GetEngine() : RCPtr<LRootModuleEngine>();
}

HRESULT LMainControl::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    m_device = kMainControlBindings.Bind<IDevice>(*this, kViewDevice);
    m_statusPanel = kMainControlBindings.Bind<LPanel>(*this, kViewStatus);
    m_deviceSelectorPanel = kMainControlBindings.Bind<LPanel>(*this, kDeviceSelector);
    // Without a device view nothing could be shown: the control stays
    // unsubscribed, and edits still reach the engine by their ids.
    if (m_device) {
        const HRESULT subscribed =
            RegisterHandler(&LMainControl::OnParamModuleStateChange, GetNotificationCenter().Get(),
                            LRootModuleEngine::kParamModuleStateChange);
        if (FAILED(subscribed))
            TQ_THROW_FAILED_RESULT(subscribed);
    }
    const RCPtr<LRootModuleEngine> engine = GetApplicationEngine();
    // This follows the binding of m_device, because the ids are passed down only to a device view
    // that is already there. Without an engine the tree is bound at id 0.
    SetFirstParamID(nullptr, engine ? engine->GetFirstParamID() : 0, 0);
    // By now the subscription and the panel ids are in place, so a state change that follows finds
    // its panel.
    if (engine)
        engine->SetWatchRemoteDevices(true);
    return result;
}

HRESULT LMainControl::OnRootRectReapplied(const RectT<int32_t>&) {
    if (const RCPtr<LRootModuleEngine> engine = GetApplicationEngine())
        engine->SetWatchRemoteDevices(true);
    return S_OK;
}

int32_t LMainControl::NotifyParamChanged(const ParamDescriptor& descriptor, const Variant& value, int32_t) {
    AssertUIThread();
    // The echo of the value being shown: the parameter, not the value, decides.
    if (descriptor == m_current)
        return 1;
    // Edits of other parameters pass even during a dispatch: if showing parameter 5 makes a panel
    // edit parameter 6, the edit of 6 still reaches the engine.
    const RCPtr<LRootModuleEngine> engine = GetApplicationEngine();
    return engine ? engine->SetParamValue(descriptor, value) : E_FAIL;
}

RCPtr<IDevice> LMainControl::GetDevice() {
    return m_device;
}

void LMainControl::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                   int32_t instanceIndex) {
    LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
    if (m_device)
        m_device->SetFirstParamID(this, firstParamID, 0);
}

RCPtr<LParameterizedModule> LMainControl::GetParamModule(int32_t id) {
    // The unsigned difference lets one comparison reject ids on both sides of the range: with
    // first id 0, id -2 becomes 4294967294, far beyond the count.
    const uint32_t offset = static_cast<uint32_t>(id) - static_cast<uint32_t>(GetFirstParamID());
    if (!m_device || offset >= static_cast<uint32_t>(LRootModuleEngine::kParamCount))
        return RCPtr<LParameterizedModule>();
    return m_device->GetParamModule(id);
}

void LMainControl::DispatchParamValue(const ParamDescriptor& descriptor, const Variant& value) {
    AssertUIThread();
    // Opened before the checks, so the early return below leaves the control idle as well.
    const ShownScope shown(m_current, descriptor);
    if (IsPseudoID(descriptor.id) || value.IsEmpty())
        return;
    // m_current stays set until this call returns, so an edit the panel sends back from inside it
    // is answered with 1 and goes no further.
    if (const RCPtr<LParameterizedModule> module = GetParamModule(descriptor.id))
        module->SetParamValueLocal(m_current, value, true);
}

void LMainControl::DispatchParamValues(const ParamValues& values) {
    if (values.GetTag() != Variant::TagArray)
        return;
    ParamDescriptor descriptor;
    Variant value;
    for (const PackedRecord& record : values.GetRecords()) {
        // A record that is not whole ends the walk, whereas a whole one that ReadEntry refuses is
        // passed over and the next is tried.
        if (!record.IsWhole())
            break;
        if (ParamValues::ReadEntry(record, value, descriptor.id, descriptor.subAddress) == 0)
            DispatchParamValue(descriptor, value);
    }
}

HRESULT LMainControl::OnParamModuleStateChange(const RCPtr<LNotificationDistributor>&,
                                               const RCPtr<LNotification>& notification) {
    // Holds a reference for the whole call, so the control outlives the dispatch even if a panel's
    // reaction releases the last other one.
    const RCPtr<LControl> keep(this);
    // A missing notification gives a null param; both casts then fail and nothing is dispatched.
    LRefCountedObject* param = notification ? notification->GetParam().Get() : nullptr;
    if (const auto* change = dynamic_cast<const LRootModuleEngine::ParamChange*>(param))
        DispatchParamValue(change->GetFirst(), change->GetSecond());
    else if (const auto* list = dynamic_cast<const LRootModuleEngine::ParamChangeList*>(param))
        DispatchParamValues(list->GetValue());
    return S_FALSE;
}

} // namespace TQ
