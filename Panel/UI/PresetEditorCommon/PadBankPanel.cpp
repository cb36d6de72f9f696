/*
 * Builds a pad bank from its binding table and passes the page selector's choice on to the pads.
 * Initialize binds the label, the selector and the pads by row, ending with an exception if one is
 * missing, and only then subscribes to the selector. From then on each selection change reaches
 * OnPageSelectionChange, which turns the selected index into one page and shows it on each pad in
 * m_pads.
 */
#include "Panel/UI/PresetEditorCommon/PadBankPanel.h"

#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <iterator>
#include <stdexcept>

namespace TQ {

namespace {

// These values index kBankChildren, so both must keep the same order. The pads stand last and in a
// row: "pad3" is row kBankFirstPad + 2, which is 4.
enum BankChild : size_t { kBankLabel, kBankPages, kBankFirstPad };

constexpr ChildBinding kBankChildren[] = {
    BindChild<LLabel>(L"label", "TQ::LLabel", BindingNeed::Required),
    BindChild<LRadioButtonPanel>(L"radioButtonPanel", "TQ::LRadioButtonPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad1", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad2", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad3", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad4", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad5", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad6", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad7", "LPadEditPanel", BindingNeed::Required),
    BindChild<LPadEditPanel>(L"pad8", "LPadEditPanel", BindingNeed::Required),
};
// Ten rows must equal 2 + 8. This catches a pad added or dropped on one side only, but not two
// rows that changed places.
static_assert(std::size(kBankChildren) == kBankFirstPad + LPadBankPanel::kPadCount);
constexpr BindingTable kBankBindings("TQ::LPadBankPanel", kBankChildren);

// Binds row as a T; a missing child (named by the binding's debug line)
// ends the bank's creation.
template <class T>
RCPtr<T> BindBankChild(const LPadBankPanel& bank, size_t row) {
    // Bind comes before the test because it writes the debug line naming the child, while the
    // exception text is the same for every row.
    RCPtr<T> child = kBankBindings.Bind<T>(bank, row);
    if (!child)
        TQ_THROW_AT(std::runtime_error, "Null Pointer : Child Control Not Found",
                    "TQ::LPadBankPanel::Initialize");
    return child;
}

} // namespace

const BindingTable& LPadBankPanel::GetBindingTable() {
    return kBankBindings;
}

LPadBankPanel::LPadBankPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LPadBankPanel::~LPadBankPanel() = default;

HRESULT LPadBankPanel::Initialize() {
    // A failure of the panel is the bank's: a bank that reported success
    // here would run half made.
    const HRESULT result = WithHandlerMap::Initialize();
    // Leaves before any child is bound, so a failed base panel gives its own result and not a
    // missing child's exception.
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    m_label = BindBankChild<LLabel>(*this, kBankLabel);
    m_radioButtonPanel = BindBankChild<LRadioButtonPanel>(*this, kBankPages);
    // Emptied first so that a repeated call ends with eight pads again, not sixteen.
    m_pads.clear();
    for (uint32_t i = 0; i < kPadCount; ++i)
        m_pads.push_back(BindBankChild<LPadEditPanel>(*this, kBankFirstPad + i));
    // Follows the binding because the selector just stored is the sender being listened to.
    RegisterHandler(&LPadBankPanel::OnPageSelectionChange, m_radioButtonPanel.Get(), kSelectionChange);
    return S_OK;
}

HRESULT LPadBankPanel::OnPageSelectionChange(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&) {
    // Holds a reference to the bank for the whole loop, in case showing a page releases the last
    // other one.
    const RCPtr<LControl> keep(this);
    // Without a selector the index is -1, the same path as no button selected: index 0 gives the
    // MIDI page, 1 or -1 the colour page.
    const int32_t index = m_radioButtonPanel ? m_radioButtonPanel->GetSelectedIndex() : -1;
    const int32_t page = index == 0 ? LPadEditPanel::kMidiPage : LPadEditPanel::kColorPage;
    for (const RCPtr<LPadEditPanel>& pad : m_pads)
        pad->ShowEditPage(page);
    return S_OK;
}

} // namespace TQ
