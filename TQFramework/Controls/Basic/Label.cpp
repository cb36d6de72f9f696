/*
 * Ties a label's text to its look through the string table. SelectLook switches the look first and
 * then applies the texts filed under that index.
 */
#include "TQFramework/Controls/Basic/Label.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/System/StringTable.h"

namespace TQ {

namespace {

constexpr std::wstring_view kLookTextPrefix = L"LABEL.LOOK.";

} // namespace

LLabel::LLabel(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

WString LLabel::ToolTipTextOf(const LControl& control) {
    // Measuring lays the current look's text out in that look's cache, which
    // the question of a const control may do.
    if (const_cast<LControl&>(control).IsTextTruncated())
        return control.GetText();
    // The qualified call bypasses the virtual override: for a label, a virtual call would come
    // straight back here through GetToolTipText and recurse without end.
    return control.LControl::GetToolTipText();
}

HRESULT LLabel::SelectLook(uint32_t index) {
    AssertUIThread();
    const HRESULT selected = LControl::SelectLook(index);
    if (FAILED(selected))
        return selected;
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return selected;
    StringPairArray entries;
    table->GetEntriesWithPrefix(WString(kLookTextPrefix), entries);
    const RCPtr<LControl> keep(this);
    for (const auto& entry : entries) {
        // Reads what follows the 11-character prefix: "LABEL.LOOK.3" gives 3. The sign is tested
        // before the cast, since -1 would otherwise turn into a huge unsigned index.
        const int32_t lookIndex = NumberText::ReadInteger(entry.first.View().substr(kLookTextPrefix.size()));
        if (lookIndex >= 0 && static_cast<uint32_t>(lookIndex) == index)
            SetText(entry.second);
    }
    return selected;
}

HRESULT LLabel::OnCreated() {
    SetNotFocusable(true);
    return S_OK;
}

WString LLabel::GetToolTipText() const {
    return ToolTipTextOf(*this);
}

} // namespace TQ
