/*
 * Turns an application's string ids into the text of a C++ header and replaces the file on disk
 * only when that text differs. Prepare does the deciding: it filters the ids through
 * MakeStringIdName and IsIdentifierText, has BuildText lay out the rest and compares the result
 * with the old file. Write starts from the same Prepare and touches the disk only on S_OK. Nothing
 * is kept between calls.
 */
#include "TQFramework/ControlBase/SkinStorage/StringTableHeader.h"

#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/GeneratedTextFile.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <vector>

namespace TQ::StringTableHeader {

namespace {

// The lines carry no line feed, BuildText adds one to each. The include guard opened here is
// closed by kLastLine, so the two must change together.
constexpr const char* kHeadLines[] = {
    "//////////////////////////////////////////////////////////////////////////////////////////",
    "// This file is created by the TQ skin editor as part of the build of an TQFramework Application.",
    "// Don't modify this file. All modifications will be lost during the build process.",
    "//////////////////////////////////////////////////////////////////////////////////////////",
    "",
    "#ifndef APPLICATION_STRINGTABLES_H",
    "#define APPLICATION_STRINGTABLES_H",
    "",
    "using StringID = const _TCHAR * const;",
    "",
};
constexpr const char kLastLine[] = "#endif //!APPLICATION_STRINGTABLES_H";

// The id's length in UTF-16 code units.
size_t Utf16Length(const WString& id) {
    // A wide character above 0xFFFF takes a surrogate pair: U+1F600 counts as 2, "A" as 1.
    size_t length = 0;
    for (const wchar_t c : id.View())
        length += static_cast<uint32_t>(c) > 0xFFFFu ? 2 : 1;
    return length;
}

// Every failure of Prepare and Write leaves through here, so the log names the reason that the
// bare E_FAIL cannot carry.
HRESULT Fail(const std::string& reason) {
    DebugLog("String table header not written: " + reason);
    return E_FAIL;
}

} // namespace

std::string MakeStringIdName(const std::string& id) {
    std::string name(id);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

bool IsIdentifierText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::optional<std::string> BuildText(const StringArray& ids, WString* refused) {
    // The width is needed before the first line is laid out, hence a pass of its own over the ids.
    size_t width = 0;
    for (const WString& id : ids)
        width = std::max(width, Utf16Length(id));
    std::string text;
    for (const char* line : kHeadLines) {
        text += line;
        text += '\n';
    }
    for (const WString& id : ids) {
        const std::string utf8 = id.ToStdString();
        const std::string name = MakeStringIdName(utf8);
        if (!IsIdentifierText(name)) {
            if (refused != nullptr)
                *refused = id;
            return std::nullopt;
        }
        // The padding counts the identifier's bytes.
        text += "StringID SID_";
        text += name;
        // An accepted name is plain ASCII and as long as its id, so it never exceeds width. With
        // the ids "A.B" and "MENU.OPEN" the width is 9 and "A_B" gets 6 blanks.
        if (name.size() < width)
            text.append(width - name.size(), ' ');
        text += " = _T(\"";
        text += utf8;
        text += "\");\n";
    }
    text += '\n';
    text += kLastLine;
    text += '\n';
    return text;
}

WString PathIn(const WString& folder) {
    return folder + WString(L"/") + WString(kFileName);
}

HRESULT Prepare(const LApplicationDescriptor* application, const WString& folder, std::string& text) {
    if (application == nullptr)
        return Fail("no application descriptor");
    if (folder.IsEmpty())
        return Fail("no folder to write it into");
    // An id code cannot name (a menu separator's "CONTEXT_MENU0.02.-") is
    // left out: refusing it would make every save of such an application fail.
    StringArray named;
    std::string leftOut;
    for (const WString& id : application->GetStringIds()) {
        // The same test as in BuildText, so an id that passes here is not refused there.
        if (IsIdentifierText(MakeStringIdName(id.ToStdString())))
            named.Add(id);
        else
            leftOut += (leftOut.empty() ? "\"" : ", \"") + id.ToStdString() + "\"";
    }
    if (!leftOut.empty())
        DebugLog("String table header: left out, as no C++ identifier: " + leftOut);
    std::optional<std::string> built = BuildText(named);
    if (!built)
        return Fail("the string ids make no header");
    std::string reason;
    // The comparison comes before anything is handed out: text is filled only on the S_OK path and
    // stays as the caller gave it otherwise.
    switch (GeneratedTextFile::Compare(ToSystemPath(PathIn(folder)), *built,
                                       GeneratedTextFile::Extent::UpToFirstZero, &reason)) {
    case GeneratedTextFile::State::Same:
        return S_FALSE;
    case GeneratedTextFile::State::Unreadable:
        return Fail(reason);
    case GeneratedTextFile::State::Missing:
    case GeneratedTextFile::State::Different:
        break;
    }
    text = std::move(*built);
    return S_OK;
}

HRESULT Write(const LApplicationDescriptor* application, const WString& folder,
              Platform::WriteFailPoint failAt) {
    std::string text;
    const HRESULT prepared = Prepare(application, folder, text);
    // S_FALSE returns here as well as E_FAIL: an unchanged file is not written again.
    if (prepared != S_OK)
        return prepared;
    std::string reason;
    if (!GeneratedTextFile::Write(ToSystemPath(PathIn(folder)), text, &reason, failAt))
        return Fail(reason);
    return S_OK;
}

} // namespace TQ::StringTableHeader
