// The framework's open and save dialogs for files: the desktop's file chooser
// made transient for the active root window, a "|"-separated filter text
// turned into the chooser's filters, "Untitled" proposed for saving, names
// over a length limit refused with a message box, and the folder of the
// chosen file remembered as the next dialog's start. Owned by its maker (the
// application shell); user-interface thread.
#pragma once

#include "Platform/FileDestination.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/System/IFileDialog.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

class LFileDialog : public virtual LRefCountedObject, public IFileDialog {
public:
    // A dialog whose first run starts in folder (empty: the desktop's choice).
    explicit LFileDialog(const WString& folder = WString());

    // S_OK when the user chose a file (several with multiple); E_FAIL when
    // the dialog was cancelled or failed. Every run starts with an empty list
    // of chosen files.
    HRESULT ShowOpen(const WString& filter, const WString& defaultExtension, const WString& title,
                     bool multiple);
    // S_OK when a file was chosen; E_INVALIDARG for a limit of 0; E_FAIL on
    // cancel, failure, or a name (with its extension) longer than a positive
    // limit, which a message box tells the user. A negative limit never checks.
    HRESULT ShowSave(const WString& filter, const WString& defaultExtension, const WString& title,
                     int32_t nameLengthLimit);

    // The chosen path; after an open with several files, their folder.
    WString GetFilePath() const { return m_filePath; }
    // The folder of the file last chosen, without a trailing separator.
    WString GetFolder() const override { return m_folder; }
    // After ShowSave: where the chosen name led when the chooser asked
    // whether to replace it (or when it was chosen, with no question).
    std::optional<Platform::FileDestination> GetDestination() const override { return m_destination; }
    // The files of the last multiple-selection open, in the chooser's order.
    const std::vector<WString>& GetChosenFiles() const { return m_chosenFiles; }

    // The chooser's filters of a filter text: display text and ";"-separated
    // patterns alternate, separated by "|"; a text without a pattern after it
    // adds nothing.
    static std::vector<std::pair<std::string, std::vector<std::string>>> ConvertFilter(const WString& filter);

private:
    // Runs the chooser; false when there is none, or on cancel or failure.
    bool RunChooser(bool save, bool multiple, const WString& filter, const WString& defaultExtension,
                    const WString& title, const WString& proposedName, std::vector<WString>& paths,
                    std::optional<Platform::FileDestination>& destination) const;

    std::optional<Platform::FileDestination> m_destination;
    WString m_filePath;
    WString m_folder;
    std::vector<WString> m_chosenFiles;
};

} // namespace TQ
