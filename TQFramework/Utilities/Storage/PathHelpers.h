// Free helpers for paths and folders: making a folder path, testing for files
// and folders, listing the files of a folder, making a valid file name and
// taking paths apart. Paths are wide strings joined with kPathSeparator; a
// path's bytes map to wide text and back unchanged (WideFromSystemText), so
// "\" and bytes that are not UTF-8 are ordinary characters of a name. Stateless;
// any thread. Nothing here throws: failures are answered as result codes.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/IArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <string>

namespace TQ {

// The one separator paths are built with.
inline constexpr wchar_t kPathSeparator = L'/';

// True for the separator only: on this system "\" is a character of a name.
inline bool IsPathSeparator(wchar_t c) {
    return c == kPathSeparator;
}

// The path as the system takes it: the very bytes it was made of
// (SystemTextFromWide), nothing turned into anything else.
std::string ToSystemPath(const WString& path);
// A path the system gave (a chooser, a listing, the environment) as wide
// text that ToSystemPath turns back into the same bytes.
WString FromSystemPath(const std::string& path);
// S_FALSE when path already is a folder; E_FAIL when it exists as something
// else; otherwise creates every missing level and answers S_OK when the
// folder exists afterwards, else E_FAIL.
HRESULT CreateFolderPath(const WString& path);

// True when path exists and is not a folder.
bool FileExists(const WString& path);
// True when path exists and is a folder. A trailing separator is ignored.
bool FolderExists(const WString& path);

// Empties out, then appends folder + separator + name for every file (not
// folder) of folder whose name matches the shell pattern (letter case
// ignored; "*.*" matches every name). Answers the number of files found,
// E_NOTIMPL when folder does not exist, E_FAIL when it cannot be listed.
int32_t ListFilesInFolder(const WString& folder, const WString& pattern, IArray<WString>& out);

// text with each of \ / : * ? " < > | & ; , ^ ( ) replaced by "_".
WString MakeValidFileName(const WString& text);

// The canonical absolute form of path (links resolved); path unchanged when it
// cannot be resolved, for example because it does not exist.
WString GetLongPathName(const WString& path);

// True when path ends with the separator.
bool EndsWithBackslash(const WString& path);

// folder + one separator + name; no second separator when folder ends in one,
// and name alone when folder is empty.
WString JoinPath(const WString& folder, const WString& name);

// The path without the extension of its last component: the text before the
// last "." of the file name, when that "." is not the name's first character.
// Dots in folder names never count.
WString RemoveExtension(const WString& path);

// The text before the last separator; the whole text when there is none.
WString GetFolderOfPath(const WString& path);

// The text after the last separator; the whole text when there is none or
// when the separator is the last character.
WString GetFileNameOfPath(const WString& path);

} // namespace TQ
