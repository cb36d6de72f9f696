// The rules of a control's look list that need nothing of the control: which
// look is current, how weights are stored, what adding and resetting do.
#include "TQFramework/ControlBase/ControlLookState.h"

#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"

namespace TQ {

float LControlLookState::GetLookWeight(uint32_t index) const {
    return index < m_lookWeights.size() ? m_lookWeights[index] : 0.0f;
}

uint32_t LControlLookState::GetActiveLookIndex() const {
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        if (GetLookWeight(i) > 0.0f && HasLookAt(i))
            return i;
    }
    return kNoLook;
}

void LControlLookState::ClearLookClipRects() {
    for (uint32_t i = m_looks.GetCount(); i-- > 0;)
        ClearLookClipRectsAt(i);
}

void LControlLookState::ClearLookClipRectsAt(uint32_t index) {
    if (index < m_looks.GetCount()) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(index))
            look->SetClipRects(RectListT<long>());
    }
}

bool LControlLookState::HasLookAt(uint32_t index) const {
    return index < m_looks.GetCount() && (*m_looks.GetAt(index) || m_unmadeLooks[index]);
}

uint32_t LControlLookState::ResolveLookIndex(int32_t index) const {
    const uint32_t count = m_looks.GetCount();
    if (index >= 0 && static_cast<uint32_t>(index) < count)
        return static_cast<uint32_t>(index);
    const uint32_t active = GetActiveLookIndex();
    if (active != kNoLook)
        return active;
    for (uint32_t i = 0; i < count; ++i) {
        if (HasLookAt(i))
            return i;
    }
    return kNoLook;
}

HRESULT LControlLookState::StoreLookWeight(uint32_t index, float weight, bool exclusive, bool& changed) {
    changed = false;
    if (index >= m_lookWeights.size())
        return E_INVALIDARG;
    // A weight outside 0..1 (NaN too) is not stored; the others still clear.
    if (weight >= 0.0f && weight <= 1.0f && m_lookWeights[index] != weight) {
        m_lookWeights[index] = weight;
        changed = true;
    }
    if (exclusive) {
        for (size_t i = 0; i < m_lookWeights.size(); ++i) {
            if (i != index && m_lookWeights[i] != 0.0f) {
                m_lookWeights[i] = 0.0f;
                changed = true;
            }
        }
    }
    return S_OK;
}

int32_t LControlLookState::AppendLook(const RCPtr<LLook>& look) {
    const int32_t answer = m_looks.Add(look);
    if (answer >= 0)
        m_unmadeLooks.push_back(RCPtr<LLookDescriptor>());
    if (m_lookWeights.size() < m_looks.GetCount())
        m_lookWeights.push_back(0.0f);
    return answer;
}

void LControlLookState::ResetLooks(const LSkinDescriptor* skin) {
    m_looks.RemoveAll();
    m_unmadeLooks.clear();
    m_lookWeights.clear();
    const LSkinDescriptor::LookList* list = skin ? skin->GetLookList().Get() : nullptr;
    const uint32_t count = list ? list->GetCount() : 0;
    // One null slot per entry, made in one step (an empty entry keeps its
    // condition index); each look is made when first asked for.
    if (count > 0 && m_looks.SetCount(count) >= 0) {
        m_unmadeLooks.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            m_unmadeLooks.push_back(*list->GetAt(i));
    }
    m_lookWeights.resize(m_looks.GetCount(), 0.0f);
}

} // namespace TQ
