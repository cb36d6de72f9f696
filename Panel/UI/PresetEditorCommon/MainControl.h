// The main window's root control ("PresetEditor.MainControl"), the hinge
// between the parameter model and the screen. It is the root of the panel
// module tree: its child "viewDevice" is the screen's device module
// (IDevice), and below it every module panel implements its module's
// interface, so an id finds its panel as it finds its model module.
//
// Model to screen: the engine's "NID_PARAM_MODULE_STATE_CHANGE" arrives in
// two forms, one (descriptor, value) pair per notification for one or two
// changes, one packed list for three or more (a program opened or fetched);
// each pair goes, in order, to the panel owning the id
// (SetParamValueLocal with flag 1). Device-level pseudo ids (-2, -4, -8),
// empty values and ids no panel owns change nothing.
//
// Screen to model: every editor hands its edits to NotifyParamChanged,
// which passes them to the engine, except the echo: while the control hands
// a parameter to its panel, every edit of that same parameter is dropped,
// whatever its value, so showing a value never writes it back (a value an
// editor clamps when showing it stays in the model as it is).
//
// The engine is the running application's (the application object, which
// hosts it as IMidiManagerHost). Owned by its root window; user-interface
// thread only.
//
// The folder holds the program's editor panels and dialogs (sources of
// PresetEditorApp, whose control types the application registers): this
// main control; the device view that holds the whole program with its
// commands (program files through the file dialogs, transfers to and from
// the controller, the user guide, About, the key-curve dialog, Exit:
// DeviceView.h); the parameter and name editors; the module edit panels;
// the pads with their colour editors and note selector; the sequencer page
// with the key sequencer's piano roll and the drum grid; the About box and
// the key-curve dialog.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/IRootModule.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <cstdint>

namespace TQ {

class LPanel;

class LMainControl : public WithHandlerMap<LMainControl, LControl>, public IRootModule {
public:
    // The children it binds: the device view (required; without it nothing
    // reaches the screen, edits still reach the engine) and two panels it
    // keeps without using (optional).
    static const BindingTable& GetBindingTable();
    // The pseudo ids of device-level values, which no view shows.
    static constexpr int32_t kPseudoIDs[] = {-2, -4, -8};

    LMainControl(const RCPtr<LControl>& parent, const WString& name);
    ~LMainControl() override;

    // --- LControl --------------------------------------------------------------------
    // Binds "viewDevice" (a missing one writes one debug line and leaves the
    // control unsubscribed and without panels), subscribes to the state
    // changes at the application centre (a refused subscription throws the
    // failed result), binds the panel tree at the engine's first id and
    // asks the engine to watch for devices. The control base's result.
    HRESULT Initialize() override;
    // The descriptor applied again: the engine watches for devices again. 0.
    HRESULT OnRootRectReapplied(const RectT<int32_t>& rect) override;

    // --- IRootModule ---------------------------------------------------------------
    // An edit: 1 (dropped) when it is the parameter being shown right now,
    // else the engine's SetParamValue (E_FAIL without an engine). The flag is
    // not used.
    int32_t NotifyParamChanged(const ParamDescriptor& descriptor, const Variant& value,
                               int32_t flag) override;
    RCPtr<IDevice> GetDevice() override;
    using IRootModule::GetConstDevice;
    // Stores the three fields, then binds the device view with this control
    // as its parent, the same first id and index 0.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    // The device view's owner of an id of the program (first id to first id
    // + 1,732); null for every other id and without a device view.
    RCPtr<LParameterizedModule> GetParamModule(int32_t id) override;

    // --- Main control --------------------------------------------------------------
    // Hands one model value to the panel that owns the id, as the state
    // change does; the parameter counts as being shown during the call.
    void DispatchParamValue(const ParamDescriptor& descriptor, const Variant& value);
    // Hands every whole entry of a packed list, in order: the walk stops
    // before a record shorter than an entry's header and after one that
    // reaches past the data; an entry that does not read is skipped.
    void DispatchParamValues(const ParamValues& values);
    // The parameter being shown now: id -1 and an empty sub-address between
    // dispatches.
    const ParamDescriptor& GetCurrentDescriptor() const { return m_current; }
    const RCPtr<LPanel>& GetStatusPanel() const { return m_statusPanel; }
    const RCPtr<LPanel>& GetDeviceSelectorPanel() const { return m_deviceSelectorPanel; }
    // The running application's engine; null when there is none.
    static RCPtr<LRootModuleEngine> GetApplicationEngine();

    // Ambiguous between the bases: the control's parent is the tree's.
    using LControl::GetParent;

protected:
    // "NID_PARAM_MODULE_STATE_CHANGE" in either form; anything else changes
    // nothing. 1.
    HRESULT OnParamModuleStateChange(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification);

private:
    ParamDescriptor m_current{-1};
    RCPtr<IDevice> m_device;
    RCPtr<LPanel> m_statusPanel;
    RCPtr<LPanel> m_deviceSelectorPanel;
};

} // namespace TQ
