// The editor of a name parameter ("PresetEditor.NameEditPanel": the program
// name, each knob's name): a fixed field of 16 bytes, one character a byte,
// zeros after the text, shown in its one-line "textBox". The keyboard puts
// only printable ASCII (32..126) into the box, at most 16 characters; after
// every change of the text the whole field goes to the main control, every
// character outside 32..126 (text that reached the box another way) as "?".
// A shown field is decoded byte by byte: zero bytes are skipped wherever
// they stand, and any byte outside 32..126 makes the text "Invalid Name".
// The box holds the name without the blanks that pad it (the device pads
// the knobs' names with blanks, the program name with zeros), so the caret,
// the keys and the 16-character limit work on the text one sees; an edit
// is padded again as the field shown last was.
// Showing takes the panel's own change handler out around the change, so it
// never sends the value back. The model answers each edit later, from the
// notification pump: while newer edits are unanswered, the answer to an
// older one is not shown (it would undo the keys typed since). An unbound panel, or one outside a main
// control's tree, sends nothing. Owned by its panel; user-interface thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/ParamEditor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <array>
#include <cstdint>
#include <deque>

namespace TQ {
class LTextBox;
}

class LNameEditPanel : public TQ::WithHandlerMap<LNameEditPanel, TQ::LPanel>, public IParamEditor {
public:
    static constexpr uint32_t kNameLength = 16;
    static constexpr wchar_t kFirstAllowed = 32;
    static constexpr wchar_t kLastAllowed = 126;
    // What a character outside the allowed ones is sent as.
    static constexpr uint8_t kReplacement = '?';
    static constexpr const wchar_t* kInvalidName = L"Invalid Name";
    static constexpr const wchar_t* kTextBoxName = L"textBox";
    static constexpr const wchar_t* kTextChange = L"NID_TEXTBOX_TEXT_CHANGE";

    // "textBox", required.
    static const TQ::BindingTable& GetBindingTable();

    LNameEditPanel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LNameEditPanel() override;

    // --- IParamEditor --------------------------------------------------------------
    void SetParamDescriptor(const TQ::ParamDescriptor& descriptor) override;
    const TQ::ParamDescriptor& GetParamDescriptor() const override { return m_param; }
    // The decoded text (of a value of any length) goes into the box with the
    // change handler taken out, unless the value answers an edit of the
    // panel's that newer edits followed. 0.
    int32_t ShowParamValue(const TQ::Variant& value) override;

    // --- Name editor ---------------------------------------------------------------
    // The text box's text changed: its field goes to the main control. 1.
    // Virtual, so the handler map calls a derived class's override.
    virtual HRESULT OnTextBoxTextChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                        const TQ::RCPtr<TQ::LNotification>& notification);
    // The 95 characters 32..126, in order (filled by Initialize).
    const TQ::WString& GetAllowedCharacters() const { return m_allowed; }
    const TQ::RCPtr<TQ::LTextBox>& GetTextBox() const { return m_textBox; }

    // The field of text: its first 16 characters, each outside 32..126 as
    // "?", then padding (zeros, or blanks as the device pads its knob names).
    static std::array<uint8_t, kNameLength> EncodeName(const TQ::WString& text, uint8_t padding = 0);
    // The text of a field: the allowed bytes in order, zero bytes skipped;
    // "Invalid Name" when any other byte is there.
    static TQ::WString DecodeName(const uint8_t* bytes, uint32_t count);
    // A decoded name as the box shows it: without the blanks at its end.
    static TQ::WString WithoutPadding(const TQ::WString& text);

    // --- LControl ------------------------------------------------------------------
    // The panel's (its failure does not stop the rest), then binds "textBox"
    // (throws the runtime error "Null Pointer : Cannot find child textBox"
    // without one), follows its text changes (a refused subscription throws
    // the failed result), gives it 16 characters, horizontal auto-scroll and
    // the keyboard filter of the allowed characters. The panel's result.
    HRESULT Initialize() override;

private:
    using NameField = std::array<uint8_t, kNameLength>;
    // More edits than this unanswered means the model stopped answering
    // (it refused them): the oldest are forgotten.
    static constexpr size_t kMaxUnanswered = 64;

    TQ::RCPtr<TQ::LTextBox> m_textBox;
    // The fields sent and not yet answered by the model, oldest first.
    std::deque<NameField> m_unanswered;
    TQ::WString m_allowed;
    TQ::ParamDescriptor m_param{kUnboundID};
    // What the field shown last was padded with after its text (its last
    // byte): an edit is padded alike, so the device keeps its convention.
    uint8_t m_padding = 0;
};
