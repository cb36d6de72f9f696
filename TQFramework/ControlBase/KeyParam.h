// The record of one key event: the key code, a flag byte and the controls the
// key passed through on its way up (each appends itself before handing the
// record to its parent). Made by the host window for each key, by the hot-key
// managers for the notifications they post, and by Tab navigation. Counted;
// user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LKeyParam : public virtual LRefCountedObject {
public:
    // flag 1: records of real keys (Tab navigation wraps inside a container);
    // 0: the Tab made from Ctrl+Tab to move on past a container's end.
    static RCPtr<LKeyParam>& Create(RCPtr<LKeyParam>& out, const KeyCode& key, uint8_t flag);

    // The key's machine form ("Ctrl+VKEY_C").
    WString ToString() const override;

    const KeyCode& GetKey() const { return m_key; }
    uint8_t GetFlag() const { return m_flag; }

    // The controls the key passed through, in order, each held.
    const RCPtrArray<LControl>& GetTargets() const { return m_targets; }
    void AppendTarget(const RCPtr<LControl>& control);

private:
    LKeyParam(const KeyCode& key, uint8_t flag);
    ~LKeyParam() override;

    KeyCode m_key;
    uint8_t m_flag;
    RCPtrArray<LControl> m_targets;
};

} // namespace TQ
