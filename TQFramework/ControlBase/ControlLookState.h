// What a control keeps of its looks: one look per condition index, each
// made only when first asked for, the weight each is drawn with, the
// control's opacity, and whether the label texts follow the scroll offset;
// with the list's own rules. A base of LControl, which alone writes it and
// makes the looks; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LControl;
class LSkinDescriptor;

class LControlLookState {
public:
    // What GetActiveLookIndex answers when no look is shown.
    static constexpr uint32_t kNoLook = 0xFFFFFFFFu;

    uint32_t GetLookCount() const { return m_looks.GetCount(); }
    // 0 for an index without a weight.
    float GetLookWeight(uint32_t index) const;
    // The first index with a look and a weight above 0; kNoLook for none.
    uint32_t GetActiveLookIndex() const;
    // Empties the clip lists of every look, or of the look at index (looks
    // not made yet have none).
    void ClearLookClipRects();
    void ClearLookClipRectsAt(uint32_t index);
    float GetOpacity() const { return m_opacity; }
    // The looks' label texts are drawn moved back by the scroll offset, as
    // the content is (a text box's text follows its caret).
    void SetLabelScrollsWithContent(bool scrolls) { m_labelScrollsWithContent = scrolls; }
    bool LabelScrollsWithContent() const { return m_labelScrollsWithContent; }

private:
    friend class LControl;

    // Whether index holds a look, made or still to be made.
    bool HasLookAt(uint32_t index) const;
    // The index GetLook answers for: index when in range, else the current
    // look (the first with a weight above 0, else the first present), else
    // kNoLook.
    uint32_t ResolveLookIndex(int32_t index) const;
    // A weight outside 0..1 (NaN too) is not stored; exclusive sets every
    // other weight to 0. changed tells whether any weight changed.
    // E_INVALIDARG for an index without a weight.
    HRESULT StoreLookWeight(uint32_t index, float weight, bool exclusive, bool& changed);
    // Appends look and, when the weights are fewer than the looks, a weight
    // 0. The list's answer.
    int32_t AppendLook(const RCPtr<LLook>& look);
    // One slot per entry of skin's look list (none without one), each
    // waiting for its descriptor, every weight 0.
    void ResetLooks(const LSkinDescriptor* skin);

    // One look per condition index (entries may be null), and the weight
    // each is drawn with; a look shows only while its weight is above 0.
    // A look the descriptor names is made only when it is first asked for
    // or drawn (until then its descriptor waits in m_unmadeLooks): a grid
    // cell has fourteen looks and most cells only ever show one.
    mutable RCPtrArray<LLook> m_looks;
    mutable std::vector<RCPtr<LLookDescriptor>> m_unmadeLooks;
    std::vector<float> m_lookWeights;
    float m_opacity = 1.0f;
    bool m_labelScrollsWithContent = false;
};

} // namespace TQ
