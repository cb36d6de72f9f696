// A dropper carrying a text, a file's path ("Framework.FileDropper"): a
// left press makes it follow the pointer at once, and when that drag ends it
// leaves its parent. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

class LFileDropper : public LControl {
public:
    LFileDropper(const RCPtr<LControl>& parent, const WString& name);
    ~LFileDropper() override;

    HRESULT OnCreated() override;
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    HRESULT EndDrag() override;

    // The text carried (empty at first).
    const WString& GetPayload() const { return m_payload; }
    void SetPayload(const WString& payload) { m_payload = payload; }

private:
    WString m_payload;
};

} // namespace TQ
