// What the device communication delivers received parameter values to: the
// root module of the parameter model implements it. The communication keeps
// a plain pointer; the receiver detaches itself before it goes. Called on the
// communication's drain thread and on the threads that write id -4.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

class DeviceCommunicationReceiver {
public:
    virtual ~DeviceCommunicationReceiver() = default;

    // A batch of values received from the device (or handed back for id -4).
    virtual void ReceiveDeviceValues(const TQ::ParamValues& values) = 0;
    // Further data of a kind the communication does not deliver today.
    virtual HRESULT ReceiveDeviceExtra(int32_t kind, const TQ::Variant& data, int32_t flags) = 0;
};
