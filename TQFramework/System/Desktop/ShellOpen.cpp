#include "TQFramework/System/Desktop/ShellOpen.h"

#include "Platform/DocumentLauncher.h"
#include "Platform/FileSystem.h"
#include "Platform/Gtk/UriList.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <string>
#include <vector>

namespace TQ {

namespace {

// The scheme of an address ("https" of "https://..."), or empty when target
// starts with no scheme and so is a local path.
std::string AddressScheme(const std::string& target) {
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        const char c = target[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digitOrMark = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && digitOrMark))
            return {};
    }
    return target.substr(0, colon);
}

// The local path target names, or empty when it is an address that is not
// checked here (the opener reports on it).
std::string LocalPathOf(const std::string& target) {
    const std::string scheme = AddressScheme(target);
    if (scheme.empty())
        return target;
    if (target.rfind("file://", 0) != 0)
        return {};
    // Decoded as a one-line URI list: "%" escapes become the path's bytes; an
    // address of another host or one that does not decode stays unchecked.
    const std::vector<std::string> paths = Platform::ParseUriList(target);
    return paths.size() == 1 ? paths[0] : std::string();
}

} // namespace

HRESULT ShellOpen(const WString& target) {
    Platform::DocumentLauncher* launcher = DesktopServices::Get().launcher;
    if (launcher == nullptr || target.GetLength() == 0)
        return E_FAIL;
    const std::string utf8 = UTF8FromWide(target.View());
    const std::string localPath = LocalPathOf(utf8);
    if (!localPath.empty() && !Platform::FileSystem::FileExists(localPath) &&
        !Platform::FileSystem::FolderExists(localPath))
        return E_FAIL;
    return launcher->Open(utf8) ? S_OK : E_FAIL;
}

} // namespace TQ
