#include "TQFramework/System/Desktop/FileDialog.h"

#include "Platform/FileChooser.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StringArray.h"
#include "TQFramework/Utilities/Storage/Utf.h"

namespace TQ {

namespace {

// The length of name as Windows counts file names: in UTF-16 units, so a
// character beyond U+FFFF counts two.
int32_t FileNameLengthInUtf16Units(const WString& name) {
    int32_t units = 0;
    for (const wchar_t c : name.View())
        units += static_cast<uint32_t>(c) > 0xFFFFu ? 2 : 1;
    return units;
}

} // namespace

LFileDialog::LFileDialog(const WString& folder) : m_folder(folder) {}

std::vector<std::pair<std::string, std::vector<std::string>>>
LFileDialog::ConvertFilter(const WString& filter) {
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;
    const StringArray parts = filter.Split(L"|");
    for (uint32_t i = 0; i + 1 < parts.GetCount(); i += 2) {
        const WString& name = *parts.GetAt(i);
        const WString& patternList = *parts.GetAt(i + 1);
        if (name.IsEmpty() && patternList.IsEmpty())
            break; // the list's end, as a trailing "||" marks it
        std::vector<std::string> patterns;
        const StringArray split = patternList.Split(L";");
        for (uint32_t j = 0; j < split.GetCount(); ++j)
            if (!split.GetAt(j)->IsEmpty())
                patterns.push_back(UTF8FromWide(split.GetAt(j)->View()));
        if (!patterns.empty())
            filters.emplace_back(UTF8FromWide(name.View()), std::move(patterns));
    }
    return filters;
}

bool LFileDialog::RunChooser(bool save, bool multiple, const WString& filter, const WString& defaultExtension,
                             const WString& title, const WString& proposedName, std::vector<WString>& paths,
                             std::optional<Platform::FileDestination>& destination) const {
    Platform::FileChooser* chooser = DesktopServices::Get().fileChooser;
    if (chooser == nullptr)
        return false;
    Platform::FileChooserRequest request;
    request.save = save;
    request.multiple = multiple;
    request.parentWindow = DesktopServices::GetDialogParent();
    request.title = UTF8FromWide(title.View());
    request.folder = ToSystemPath(m_folder);
    request.proposedName = UTF8FromWide(proposedName.View());
    std::string extension = UTF8FromWide(defaultExtension.View());
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    request.defaultExtension = extension;
    request.filters = ConvertFilter(filter);
    Platform::FileChoice choice;
    if (!chooser->Choose(request, choice) || choice.paths.empty())
        return false;
    paths.clear();
    // The chosen path's bytes, whatever they are, are the file opened or
    // written: none may be lost or changed on the way.
    for (const std::string& path : choice.paths)
        paths.push_back(FromSystemPath(path));
    // A save's file is where the chosen name led when the chooser asked
    // whether to replace it; a chooser that recorded nothing is taken at its
    // word as it answers.
    destination = std::move(choice.destination);
    if (save && !destination)
        destination = Platform::FileSystem::RecordDestination(choice.paths.front());
    return true;
}

HRESULT LFileDialog::ShowOpen(const WString& filter, const WString& defaultExtension, const WString& title,
                              bool multiple) {
    // A dialog used again answers only its new choice.
    m_chosenFiles.clear();
    m_filePath = WString();
    m_destination.reset();
    std::vector<WString> paths;
    if (!RunChooser(false, multiple, filter, defaultExtension, title, WString(), paths, m_destination))
        return E_FAIL;
    if (multiple) {
        m_chosenFiles = paths;
        m_folder = GetFolderOfPath(paths.front());
        // Several files answer their folder as the path, one file its own path.
        m_filePath = paths.size() > 1 ? m_folder : paths.front();
    } else {
        m_filePath = paths.front();
        m_folder = GetFolderOfPath(m_filePath);
    }
    return S_OK;
}

HRESULT LFileDialog::ShowSave(const WString& filter, const WString& defaultExtension, const WString& title,
                              int32_t nameLengthLimit) {
    if (nameLengthLimit == 0)
        return E_INVALIDARG;
    const WString untitled(L"Untitled");
    m_filePath = untitled;
    m_destination.reset();
    std::vector<WString> paths;
    if (!RunChooser(true, false, filter, defaultExtension, title, untitled, paths, m_destination))
        return E_FAIL;
    m_filePath = paths.front();
    if (nameLengthLimit > 0 && FileNameLengthInUtf16Units(GetFileNameOfPath(m_filePath)) > nameLengthLimit) {
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
            app->ShowMessageBox(
                WString::Format(L"The file length is larger than the maximum limit of %d characters ",
                                nameLengthLimit),
                WString(L"File Save Error"), Platform::MessageBoxes::kIconError);
        return E_FAIL;
    }
    m_folder = GetFolderOfPath(m_filePath);
    return S_OK;
}

} // namespace TQ
