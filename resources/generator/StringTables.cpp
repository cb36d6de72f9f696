/*
 * Builds the string tables that the code behind the controls reads, as lists of id and text pairs,
 * and turns such lists into JSON. Application-wide texts and the pad colour captions have
 * functions of their own, while FindCodeTexts picks a control's list from its class, name or
 * parent, and ToolTipOf picks a tooltip the same way. The lists may be written in the order that
 * reads best, because StringTable sorts them by id on output. No state is kept between calls, so
 * the functions can be called in any order.
 */
#include "StringTables.h"

#include <algorithm>

namespace SkinGen {

namespace {

// A placeholder under a reserved name until the maker's address is given.
constexpr const char* kSupportUrl = "https://www.kestro-vuvazorezezo.example/support";

// Five file-load ids share this text, from the older-file to the translation-failure message, so
// an edit here changes all of them.
constexpr const char* kIncompatibleFile =
    "Program file is not compatible with this vesion of the program editor";
// Used for both getting and sending a program. The adjacent literals are joined as they stand, so
// the space that ends the first piece must stay.
constexpr const char* kFirmwareTooOld =
    "The firmware version of your Kestro Vuvazorezezo Corda One needs to be updated. Visit the Kestro "
    "Vuvazorezezo website for the latest firmware updates.";
// Shared by the failed program send and the failed curve send; a failed retrieval has wording of
// its own.
constexpr const char* kNotConnected =
    "Error connecting to device. Verify your Kestro Vuvazorezezo Corda One is "
    "connected to the computer and try again.";

// The number at the end of a name ("fav3" gives "3").
std::string TrailingNumber(const std::string& name) {
    // Walks back from the end while it sees digits: "fav12" goes from 5 to 3 and gives "12". The
    // at > 0 test must come first, since at is unsigned and at - 1 would wrap on an empty or
    // all-digit name.
    size_t at = name.size();
    while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9')
        --at;
    // With no digit at the end, at still equals the size, for which substr returns an empty
    // string.
    return name.substr(at);
}

// Looks at the direct parent only, not at further ancestors. A true result also proves that the
// parent exists, which ToolTipOf relies on when it reads the parent's name.
bool InTemplate(const Control& control, const char* templateName) {
    return control.parent && control.parent->templateName == templateName;
}

} // namespace

// The two filter segments are halves of one string: the first breaks off after "(*." and the
// second starts with "|", so neither is a whole filter and they have to be edited together.
TextList ApplicationTexts() {
    return {
        {"GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Ctrl+VKEY_O"},
        {"GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Ctrl+VKEY_S"},
        // The text boxes' editing keys.
        {"GHK.NID_EDIT_CUT_REQ", "Ctrl+VKEY_X"},
        {"GHK.NID_EDIT_COPY_REQ", "Ctrl+VKEY_C"},
        {"GHK.NID_EDIT_PASTE_REQ", "Ctrl+VKEY_V"},
        {"GHK.NID_EDIT_DELETE_REQ", "VKEY_DELETE"},
        {"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1", "Corda One Program Editor (*."},
        {"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"LOAD_PRESET_DIALOG_TITLE", "Select Program File"},
        {"SAVE_PRESET_DIALOG_TITLE", "Select Save Location"},
        {"SETTINGS_FILE_LOAD_CAPTION", "Program File Load"},
        {"SETTINGS_FILE_LOAD_OLDER_MESSAGE", kIncompatibleFile},
        {"SETTINGS_FILE_LOAD_NEWER_MESSAGE", kIncompatibleFile},
        {"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", kIncompatibleFile},
        {"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE", kIncompatibleFile},
        {"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE", kIncompatibleFile},
        {"SAVE_PRESET_FAILED_MSGBOX_CAPTION", "Program File Save"},
        {"SAVE_PRESET_FAILED_MSGBOX_TEXT",
         "The program file could not be saved. Check that the folder exists and can be written to."},
        {"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT", "The user guide failed to open."},
        {"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", "Open User Guide Failed"},
        {"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_TEXT",
         "The support website failed to open. Open this address in a web browser:"},
        {"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_CAPTION", "Open Support Website Failed"},
        {"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", "Retrieve Program"},
        {"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT", "The program has been successfully retrieved."},
        {"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", "Retrieve Program Error"},
        {"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
         "Error retrieving program from device.  Connect controller and try again."},
        {"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT", kFirmwareTooOld},
        {"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT", kFirmwareTooOld},
        {"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", "Send Program Success"},
        {"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT", "Program has been sent successfully to the device."},
        {"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", "Send Program Error"},
        {"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT", kNotConnected},
        {"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_TEXT", kNotConnected},
        {"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_CAPTION", "Send Curve Settings Error"},
        {"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_CAPTION", "Send Curve Settings Success"},
        {"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_TEXT",
         "Curve Settings have been sent successfully to the device."},
        {"MIDI_PORT_AMBIGUOUS_MSGBOX_TEXT",
         "More than one Kestro Vuvazorezezo Corda One is connected. Connect only one and try again."},
        {"URL_SUPPORT", kSupportUrl},
    };
}

// An entry that opens a submenu has an id ending in a dot, and the rows of that submenu repeat its
// name after "CONTEXT_MENU0.". Both spellings must change together.
TextList MainMenuTexts() {
    TextList entries = {
        {"MENU_LABEL.00", "File"},
        {"MENU_LABEL.01", "Help"},
        {"CONTEXT_MENU0.00.MENU_FILE_SEND_PRESET_TO_DEVICE.",
         "Send Program | Send this Program to the controller."},
        {"CONTEXT_MENU0.MENU_FILE_SEND_PRESET_TO_DEVICE.0.NID_MENU_FILE_SEND_PRESET0_TO_DEVICE", "Ram"},
    };
    // Row 0 is "Ram", so here row and program number agree: n = 3 gives row 3, SEND_PRESET3 and
    // "Program 3".
    for (int n = 1; n <= 8; ++n)
        entries.push_back({"CONTEXT_MENU0.MENU_FILE_SEND_PRESET_TO_DEVICE." + std::to_string(n) +
                               ".NID_MENU_FILE_SEND_PRESET" + std::to_string(n) + "_TO_DEVICE",
                           "Program " + std::to_string(n)});
    entries.push_back({"CONTEXT_MENU0.01.MENU_FILE_GET_PRESET_TO_DEVICE.",
                       "Get Program | Get program from the controller"});
    // This submenu has no "Ram" row, so rows start at 0 while commands start at 1: n = 1 gives row
    // 0 with GET_PRESET1. Rows stay at one digit, which matters because ids sort as text and "10"
    // would come before "2".
    for (int n = 1; n <= 8; ++n)
        entries.push_back({"CONTEXT_MENU0.MENU_FILE_GET_PRESET_TO_DEVICE." + std::to_string(n - 1) +
                               ".NID_MENU_FILE_GET_PRESET" + std::to_string(n) + "_TO_DEVICE",
                           "Program " + std::to_string(n)});
    // Rows continue after submenus 00 and 01. The separators carry row numbers too, which keeps
    // their ids distinct and holds their place when sorted.
    const TextList rest = {
        {"CONTEXT_MENU0.02.-", "-"},
        {"CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Open Program | Open program from disk."},
        {"CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Save Program | Save program to disk"},
        {"CONTEXT_MENU0.05.-", "-"},
        {"CONTEXT_MENU0.06.NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ", "Edit Keybed Curve"},
        {"CONTEXT_MENU0.07.-", "-"},
        {"CONTEXT_MENU0.08.NID_MENU_FILE_EXIT_REQ", "Exit|Exit Corda One Program Editor"},
        {"CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USERGUIDE_REQ", "Open Userguide"},
        {"CONTEXT_MENU1.01.-", "-"},
        {"CONTEXT_MENU1.02.NID_MENU_HELP_ABOUT_REQ", "About"},
    };
    entries.insert(entries.end(), rest.begin(), rest.end());
    return entries;
}

// FindCodeTexts never returns this list, so a caller has to ask for it directly.
TextList PadColourLabelTexts() {
    return {{"LABEL", "ON COLOR:"}, {"LABEL_OFF_COLOR", "OFF COLOR"}, {"LABEL_ON_COLOR", "ON COLOR"}};
}

// The first match wins, and the placeholder test comes last so that a control with texts of its
// own keeps them. An empty list and nullopt differ: the first means the code supplies the text,
// the second that the data's text stands.
std::optional<TextList> FindCodeTexts(const Control& control) {
    if (control.dataClass == "PresetEditor.MainControl")
        return TextList{{"LABEL", "Corda One Program Editor"}};
    if (control.name == "mainMenu")
        return MainMenuTexts();
    // The axis panel picks its caption from these.
    if (control.name == "label" && InTemplate(control, "axis"))
        return TextList{{"LABEL", control.text}, {"LABEL_X_AXIS", "X-AXIS"}, {"LABEL_Y_AXIS", "Y-AXIS"}};
    // Texts the code formats with its numbers and note names.
    if (control.name == "label" && InTemplate(control, "pad"))
        return TextList{{"LABEL", "PAD %d"}};
    // The note comes before the step; a new wording must keep %s and %d in this order, as the
    // arguments are matched by position.
    if (control.name == "headerLabel" && control.parent && control.parent->name == "keyStepEdit")
        return TextList{{"LABEL", "Edit Note %s Step %d"}};
    if (control.name == "headerLabel" && control.parent && control.parent->name == "drumStepEdit")
        return TextList{{"LABEL", "Edit Pad %d Step %d"}};
    // Texts the code fills in (version, copyright).
    if (control.placeholder)
        return TextList{};
    return std::nullopt;
}

// For example, a "sendButton" whose parent is "fav3" gives "Send this program to program slot 3".
// A control that matches nothing gets an empty string.
std::string ToolTipOf(const Control& control) {
    if (control.name == "sendButton" && InTemplate(control, "fav"))
        return "Send this program to program slot " + TrailingNumber(control.parent->name);
    if (control.name == "recButton" && InTemplate(control, "fav"))
        return "Get program slot " + TrailingNumber(control.parent->name) + " into the editor";
    if (control.name == "sendToRamButton")
        return "Send this program to the controller's working memory";
    if (control.name == "buttonSupport")
        return kSupportUrl;
    return {};
}

// Takes the list by value, so sorting leaves the caller's order alone. Comparison is by character:
// "GHK.NID_EDIT_CUT_REQ" lands before the "GHK_WIN." ids because '.' sorts before '_'. Entries
// with equal ids are all kept, in the order given.
Json StringTable(TextList entries) {
    // In id order, as the skin writer writes tables.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Starting from an explicit array makes an empty list come out as an empty array rather than
    // null.
    Json table = Json::array();
    for (const auto& [id, text] : entries)
        table.push_back({{"id", id}, {"help", ""}, {"strings", {{{"lcid", 9}, {"text", text}}}}});
    return table;
}

} // namespace SkinGen
