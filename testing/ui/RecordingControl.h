// A control for tests of the control base: counts its destructions in a
// counter the test owns, records the children it was told were removed and
// the notifications its handlers saw, and exposes the creation steps. Made
// and used on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Notification/Notification.h"

#include <string>
#include <vector>

namespace TQTest {

class RecordingControl : public TQ::LControl {
public:
    RecordingControl(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name, int* destroyed = nullptr)
        : LControl(parent, name), m_destroyed(destroyed) {}
    ~RecordingControl() override {
        if (m_destroyed)
            ++*m_destroyed;
    }

    // The creation steps that need no descriptor: Initialize, OnCreated,
    // then notifications pass.
    void Create() {
        Initialize();
        OnCreated();
        SetCreated();
    }
    using LControl::SetCreated;

    // A handler that records the notification's name and answers `answer`.
    HRESULT Record(const TQ::RCPtr<TQ::LNotificationDistributor>&,
                   const TQ::RCPtr<TQ::LNotification>& notification) {
        seen.push_back(TQ::GetNotificationName(notification->GetID()).GetString());
        return answer;
    }

    // Record as a handler of LControl's own level.
    static Handler RecordHandler() { return static_cast<Handler>(&RecordingControl::Record); }

    HRESULT OnChildRemoved(TQ::LControl* child, int32_t index) override {
        removed.push_back({child->GetName().GetString(), index});
        return S_OK;
    }

    struct Removal {
        std::wstring name;
        int32_t index;
        friend bool operator==(const Removal&, const Removal&) = default;
    };

    std::vector<std::wstring> seen;
    std::vector<Removal> removed;
    HRESULT answer = S_OK;

private:
    int* m_destroyed;
};

// Makes a RecordingControl held by the returned pointer.
inline TQ::RCPtr<RecordingControl> MakeRecordingControl(const TQ::RCPtr<TQ::LControl>& parent,
                                                        const wchar_t* name, int* destroyed = nullptr) {
    return TQ::RCPtr<RecordingControl>(new RecordingControl(parent, name, destroyed));
}

} // namespace TQTest
