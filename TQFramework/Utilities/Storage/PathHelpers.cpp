/*
 * Converts paths between wide strings and the system's text form, queries and creates folders
 * through the platform's file system, and splits or joins paths as plain text. The file system
 * helpers convert their arguments with ToSystemPath, and names coming back pass through
 * FromSystemPath. The splitting helpers rest on LastSeparator and never touch the disk, so they
 * work on paths that do not exist.
 */
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include "Platform/FileSystem.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <string_view>

namespace TQ {

namespace {

// Index of the last separator of text, or -1.
int32_t LastSeparator(std::wstring_view text) {
    // Counts from the size down to 1 and looks at i - 1, because an unsigned index could not go
    // below zero to end the loop. Empty text gives -1.
    for (size_t i = text.size(); i > 0; --i) {
        if (IsPathSeparator(text[i - 1]))
            return static_cast<int32_t>(i - 1);
    }
    return -1;
}

} // namespace

std::string ToSystemPath(const WString& path) {
    return SystemTextFromWide(path.View());
}

WString FromSystemPath(const std::string& path) {
    return WString(WideFromSystemText(path));
}

// S_FALSE means the folder was already there, S_OK that it exists now; both count as success.
HRESULT CreateFolderPath(const WString& path) {
    const std::string systemPath = ToSystemPath(path);
    if (Platform::FileSystem::FolderExists(systemPath))
        return S_FALSE;
    if (Platform::FileSystem::FileExists(systemPath))
        return E_FAIL;
    Platform::FileSystem::CreateFolders(systemPath);
    // Success is judged by looking for the folder again, not by what CreateFolders reports.
    return Platform::FileSystem::FolderExists(systemPath) ? S_OK : E_FAIL;
}

bool FileExists(const WString& path) {
    return Platform::FileSystem::FileExists(ToSystemPath(path));
}

bool FolderExists(const WString& path) {
    std::string systemPath = ToSystemPath(path);
    // The root keeps its only separator.
    if (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    return Platform::FileSystem::FolderExists(systemPath);
}

// Returns the number of files, or a negative code on failure, so callers must test the sign. The
// array is emptied first, even when the folder turns out not to exist.
int32_t ListFilesInFolder(const WString& folder, const WString& pattern, IArray<WString>& out) {
    out.RemoveAll();
    if (!FolderExists(folder))
        return E_NOTIMPL;
    std::string systemPattern = ToSystemPath(pattern);
    // The old "every name" pattern also matches names without a dot.
    if (systemPattern == "*.*")
        systemPattern = "*";
    const auto names = Platform::FileSystem::ListFiles(ToSystemPath(folder), systemPattern);
    // No list at all is a failure; a list without names is a valid result and returns 0.
    if (!names)
        return E_FAIL;
    const WString separator(kPathSeparator);
    for (const std::string& name : *names) {
        if (out.Add(folder + separator + FromSystemPath(name)) < 0)
            return E_FAIL;
    }
    return static_cast<int32_t>(out.GetCount());
}

// Meant for a single name, since separators are replaced as well. Different texts can end up
// equal: "a:b" and "a?b" both become "a_b".
WString MakeValidFileName(const WString& text) {
    WString result(text);
    result.ReplaceChars(L"\\/:*?\"<>|&;,^()", L'_');
    return result;
}

WString GetLongPathName(const WString& path) {
    if (path.IsEmpty())
        return path;
    return FromSystemPath(Platform::FileSystem::LongPathName(ToSystemPath(path)));
}

bool EndsWithBackslash(const WString& path) {
    const int32_t length = path.GetLength();
    return length > 0 && IsPathSeparator(path.GetString()[length - 1]);
}

WString JoinPath(const WString& folder, const WString& name) {
    // An empty folder adds no separator, because a leading one would turn a relative name into a
    // path from the root.
    if (folder.IsEmpty() || EndsWithBackslash(folder))
        return folder + name;
    return folder + WString(kPathSeparator) + name;
}

WString RemoveExtension(const WString& path) {
    const std::wstring_view text = path.View();
    const size_t nameStart = static_cast<size_t>(LastSeparator(text) + 1);
    const size_t dot = text.rfind(L'.');
    // A dot before the name belongs to a folder, and a dot that starts the name is no extension:
    // ".cfg" has its dot and its name start both at 0 and is returned whole. "a.tar.gz" loses only
    // ".gz".
    if (dot == std::wstring_view::npos || dot <= nameStart)
        return path;
    return path.Mid(0, static_cast<int32_t>(dot));
}

// The separator itself is dropped. A path without one comes back whole, not empty.
WString GetFolderOfPath(const WString& path) {
    const int32_t separator = LastSeparator(path.View());
    return separator < 0 ? path : path.Mid(0, separator);
}

WString GetFileNameOfPath(const WString& path) {
    const int32_t separator = LastSeparator(path.View());
    // A path that ends in a separator has no name after it and is returned unchanged.
    if (separator < 0 || separator == path.GetLength() - 1)
        return path;
    return path.Mid(separator + 1);
}

} // namespace TQ
