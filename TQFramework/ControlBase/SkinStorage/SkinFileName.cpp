/*
 * Takes skin file names apart and rates them against a wanted skin. ScoreSkinFile first compares
 * the start of the name with the base as given and with its "#" form, then lets ParseSkinFileName
 * split off the suffixes and turns each one into a bit of the score. A higher score therefore
 * means a better fit, and comparing two scores as plain numbers is enough to rank two files.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinFileName.h"

#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <string_view>

namespace TQ::SkinUtils {

namespace {

// The name as the save writes it into a file name: each character that no
// file name may hold on the system the skins are shared with becomes "#".
std::wstring HashedName(std::wstring_view name) {
    std::wstring result(name);
    for (wchar_t& c : result) {
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            c = L'#';
    }
    return result;
}

} // namespace

HRESULT ParseSkinFileName(const WString& fileName, WString& base, StringArray& suffixes) {
    base.Empty();
    suffixes.RemoveAll();
    const WString name = GetFileNameOfPath(fileName);
    const std::wstring_view extension(kSkinExtensionDotted);
    if (!name.View().ends_with(extension))
        return E_INVALIDARG;
    const WString stem = RemoveExtension(name);
    // A name that is only the extension has no stem.
    if (stem.IsEmpty() || stem.GetLength() == name.GetLength())
        return E_INVALIDARG;
    const std::wstring_view text = stem.View();
    const size_t separator = text.find(kSuffixSeparator);
    if (separator == std::wstring_view::npos) {
        base = stem;
        return S_OK;
    }
    if (separator == 0)
        return E_INVALIDARG;
    base = WString(text.substr(0, separator));
    std::wstring_view rest = text.substr(separator + kSuffixSeparatorLength);
    // Ends as soon as the rest starts with the delimiter, so no empty suffix is cut off in front
    // of it; what remains becomes the last suffix whole.
    for (size_t delimiter = rest.find(kSuffixDelimiter);
         delimiter != std::wstring_view::npos && delimiter > 0; delimiter = rest.find(kSuffixDelimiter)) {
        suffixes.Add(WString(rest.substr(0, delimiter)));
        rest = rest.substr(delimiter + kSuffixDelimiterLength);
    }
    suffixes.Add(WString(rest));
    return S_OK;
}

std::optional<uint32_t> ScoreSkinFile(const WString& path, const WString& base, const StringArray& active) {
    const uint32_t count = active.GetCount();
    if (base.IsEmpty() || count > kMaxActiveSuffixes)
        return std::nullopt;
    const WString name = GetFileNameOfPath(path);
    const std::wstring_view text = name.View();
    const std::wstring_view baseText = base.View();
    if (text.size() < baseText.size())
        return std::nullopt;
    const WString head(text.substr(0, baseText.size()));
    if (!IsEqualNoCase(head, base) && !IsEqualNoCase(head, WString(HashedName(baseText))))
        return std::nullopt;
    const std::wstring_view rest = text.substr(baseText.size());
    // Without this test the base Main would also take MainMenu.skn, whose rest is "Menu.skn".
    if (rest != kSkinExtensionDotted && !rest.starts_with(kSuffixSeparator))
        return std::nullopt;
    WString fileBase;
    StringArray fileSuffixes;
    // The base that the parser returns is not compared again, since the start of the name was
    // matched above.
    if (ParseSkinFileName(name, fileBase, fileSuffixes) < 0 || fileSuffixes.GetCount() > count)
        return std::nullopt;
    uint32_t score = 0;
    for (const WString& suffix : fileSuffixes) {
        uint32_t position = 0;
        while (position < count && !IsEqualNoCase(suffix, *active.GetAt(position)))
            ++position;
        if (position == count)
            return std::nullopt;
        // With HighDPI and Dark active, HighDPI is worth 2 and Dark 1: Main.skn scores 0,
        // Main--Dark.skn 1, Main--HighDPI.skn 2 and Main--HighDPI_Dark.skn 3. One earlier suffix
        // thus outweighs all later ones together. The limit of 31 keeps the shift at 30 or less.
        score |= 1u << (count - 1 - position);
    }
    return score;
}

} // namespace TQ::SkinUtils
