// The device view's program transfers: a program got from the controller
// into the editor or sent from the editor to the controller, from the File
// menu or the favourites' buttons, and the box that tells how it went.
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Main/Application.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"

#include <iterator>
#include <string>

using namespace TQ;

namespace {

// A transfer holds the user-interface thread until the controller answered
// (2.5 s at most for each request): the window takes no input meanwhile, and
// its busy pointer says so. The box that tells the outcome comes after.
constexpr const wchar_t* kGettingProgramText = L"Getting Program...";
constexpr const wchar_t* kSendingProgramText = L"Sending Program...";

RCPtr<LMidiManager> ViewMidiManager() {
    const LApplication* app = LApplication::GetCurrent();
    return app ? app->GetMidiManager() : RCPtr<LMidiManager>();
}

// The engine announces the sequencers' values again (ids 191 to 1,732), so
// the grids show what the engine holds after a get, whatever it came to.
void RefreshSequencerValues() {
    LApplication* app = LApplication::GetCurrent();
    const RCPtr<LRootModuleEngine> engine = app ? app->GetEngine() : RCPtr<LRootModuleEngine>();
    if (!engine)
        return;
    const ParamRange range{LDeviceView::kRefreshFirstID, LDeviceView::kRefreshCount};
    ParamRanges ranges;
    ParamDescriptors descriptors;
    if (ranges.SetRanges(&range, 1) < 0 || descriptors.SetFromRanges(ranges) < 0 ||
        engine->RefreshParams(descriptors) < 0)
        DebugLog("Device view: the sequencers' values could not be announced again after a get");
}

} // namespace

int32_t LDeviceView::GetProgramFromDevice(int32_t slot) {
    const RCPtr<LMidiManager> manager = ViewMidiManager();
    int32_t result = LMidiManager::kMidiError;
    if (manager) {
        const CAutoWaitCursor busy{WString(kGettingProgramText)};
        try {
            result = manager->GetPresetFromMidiDevice(slot);
        } catch (const FailedResultException& error) {
            // The manager could not take back its subscription: the request
            // failed, which the user is told like any other MIDI error.
            DebugLog(std::string("Device view: getting program ") + std::to_string(slot) +
                     " failed: " + error.what());
            result = LMidiManager::kMidiError;
        }
    }
    ShowTransferResult(kGetTexts, result);
    return result;
}

int32_t LDeviceView::SendProgramToDevice(int32_t slot) {
    const RCPtr<LMidiManager> manager = ViewMidiManager();
    int32_t result = LMidiManager::kMidiError;
    if (manager) {
        const CAutoWaitCursor busy{WString(kSendingProgramText)};
        result = manager->SendPresetToMidiDevice(slot);
    }
    ShowTransferResult(kSendTexts, result);
    return result;
}

void LDeviceView::ShowTransferResult(const TransferTexts& texts, int32_t result) const {
    // A send answers its byte count: every result of 0 or more is success.
    if (result >= 0) {
        ShowTextBox(texts.successCaptionId, texts.successTextId, kTransferBoxFlags);
        return;
    }
    if (result == LMidiManager::kDeviceNotUsable) {
        ShowTextBox(texts.failedCaptionId, texts.firmwareTextId, kTransferBoxFlags);
        return;
    }
    // Two controllers of one name: connecting again would not help, taking
    // one away does.
    const RCPtr<LMidiManager> manager = ViewMidiManager();
    const bool ambiguous = manager && manager->GetLastOpenResult() == LMidiManager::kAmbiguousPortName;
    ShowTextBox(texts.failedCaptionId, ambiguous ? kAmbiguousPortTextId : texts.midiErrorTextId,
                kTransferBoxFlags);
}

int32_t LDeviceView::SlotOf(const RCPtr<LNotification>& notification, const wchar_t* (*nameOf)(int32_t)) {
    if (!notification)
        return -1;
    for (int32_t slot = 0; slot < kProgramSlotCount; ++slot) {
        if (notification->GetID() == InternNotificationID(nameOf(slot)))
            return slot;
    }
    return -1;
}

int32_t LDeviceView::FavoriteSlot(const WString& name) {
    for (size_t i = 0; i < std::size(kFavoriteNames); ++i) {
        if (name == WString(kFavoriteNames[i]))
            return static_cast<int32_t>(i) + 1;
    }
    return -1;
}

// --- Handlers --------------------------------------------------------------------------------

HRESULT LDeviceView::OnMenuGetProgram(const RCPtr<LNotificationDistributor>&,
                                      const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    const int32_t slot = SlotOf(notification, &GetMenuGetNotification);
    if (slot < 0)
        return S_FALSE;
    // The step editor follows the program got once its notes show again.
    const LKeySequencerEditView::LoadScope loading(GetKeySequencerEditView());
    GetProgramFromDevice(slot);
    RefreshSequencerValues();
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuSendProgram(const RCPtr<LNotificationDistributor>&,
                                       const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    const int32_t slot = SlotOf(notification, &GetMenuSendNotification);
    if (slot >= 0)
        SendProgramToDevice(slot);
    return S_FALSE;
}

HRESULT LDeviceView::OnRecButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    const auto* button = dynamic_cast<const LButton*>(sender.Get());
    const RCPtr<LControl> favorite = button ? button->LControl::GetParent() : RCPtr<LControl>();
    if (const int32_t slot = favorite ? FavoriteSlot(favorite->GetName()) : -1; slot > 0) {
        const LKeySequencerEditView::LoadScope loading(GetKeySequencerEditView());
        GetProgramFromDevice(slot);
    }
    return S_FALSE;
}

HRESULT LDeviceView::OnSendButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    const auto* button = dynamic_cast<const LButton*>(sender.Get());
    if (button == nullptr)
        return S_FALSE;
    if (button->GetName() == WString(kSendToRamButtonName)) {
        SendProgramToDevice(0);
        return S_FALSE;
    }
    const RCPtr<LControl>& favorite = button->LControl::GetParent();
    if (const int32_t slot = favorite ? FavoriteSlot(favorite->GetName()) : -1; slot > 0)
        SendProgramToDevice(slot);
    return S_FALSE;
}
