/*
 * Reads a version block through a reader, picks one translation for the user's language and
 * answers named texts from it. The constructor does all the reading and choosing, so a finished
 * Version has a non-empty translation table and a valid index into it, and later queries use only
 * its own block. A step that fails goes through Fail, which throws with the text that ErrorText
 * builds.
 */
#include "TQFramework/Application/VersionInfo.h"

#include "Platform/Folders.h"
#include "Platform/UserLocale.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "Version.h"

#include <stdexcept>

namespace TQ {

namespace {

// The bits above the mask tell regional variants apart: 0x0409 and 0x0809 both give 0x09, so
// either counts as English.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr uint16_t kPrimaryEnglish = 0x09;
constexpr const wchar_t* kStartupErrorText =
    L"The application encountered problems during startup and will now close.  (Error code = %d)";

// text with each "%d" replaced by the number: a text from a string table is
// never handed to a formatting function as its format.
std::wstring WithCode(std::wstring_view text, int32_t code) {
    const std::wstring number = std::to_wstring(code);
    std::wstring result;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test comes first, so a '%' that ends the text is copied and nothing past the
        // end is read. With code 902, "code = %d" becomes "code = 902"; in "%%d" the first '%' is
        // copied and the rest replaced, giving "%902".
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'd') {
            result += number;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The program's own block: made by the build, carried in the executable.
class ProgramVersionInfo : public IVersionInfoReader {
public:
    bool GetModulePath(std::string& path) override {
        const std::optional<std::string> executable = Platform::Folders::ExecutablePath();
        if (!executable)
            return false;
        path = *executable;
        return true;
    }
    // The path plays no part here or in the read below: the block is compiled into the program.
    bool HasVersionInfo(const std::string&) override { return true; }
    bool ReadVersionInfo(const std::string&, VersionBlock& block) override {
        const VersionBlock::Translation translation{BuildInfo::kVersionLanguage, BuildInfo::kVersionCodePage};
        block.translations = {translation};
        block.texts = {{translation, L"CompanyName", BuildInfo::kCompanyName},
                       {translation, L"ProductName", BuildInfo::kProductName},
                       {translation, L"ProductVersion", BuildInfo::kVersion},
                       {translation, L"LegalCopyright", BuildInfo::kLegalCopyright}};
        return true;
    }
};

} // namespace

Version::Version(IVersionInfoReader& reader, uint16_t userLanguage) {
    std::string path;
    // The order matters: the path feeds the next two steps, and ChooseTranslation needs the table
    // that was checked just before it. Fail never returns, so each step may rely on the one
    // before.
    if (!reader.GetModulePath(path))
        Fail(kNoModulePath);
    if (!reader.HasVersionInfo(path))
        Fail(kNoVersionInfo);
    if (!reader.ReadVersionInfo(path, m_block))
        Fail(kUnreadableBlock);
    if (m_block.translations.empty())
        Fail(kNoTranslationTable);
    m_chosen = ChooseTranslation(m_block.translations, userLanguage);
}

Version::Version() : Version(ProgramReader(), Platform::UserLocale::LanguageId()) {}

WString Version::QueryStringValue(const WString& name) const {
    const VersionBlock::Translation& chosen = GetTranslation();
    for (const VersionBlock::Text& text : m_block.texts) {
        // Language and code page must both match. A text listed only under another translation is
        // not used as a substitute; the query then gives the empty string.
        if (text.translation.language == chosen.language && text.translation.codePage == chosen.codePage &&
            CompareNoCase(WString(text.name.c_str()), name) == 0)
            return WString(text.value.c_str());
    }
    return WString();
}

size_t Version::ChooseTranslation(const std::vector<VersionBlock::Translation>& table,
                                  uint16_t userLanguage) {
    // Gives the index of the first entry with this primary language, or table.size() when there is
    // none, which both callers below test for.
    const auto firstOf = [&table](uint16_t primary) {
        for (size_t i = 0; i < table.size(); ++i) {
            if ((table[i].language & kPrimaryLanguageMask) == primary)
                return i;
        }
        return table.size();
    };
    // The user's language; the system's is the same one here.
    if (const size_t user = firstOf(userLanguage & kPrimaryLanguageMask); user < table.size())
        return user;
    // For a table of 0x0407 and 0x0409 and a user language of 0x040C, no entry has primary 0x0C,
    // so the English entry at index 1 is taken.
    if (const size_t english = firstOf(kPrimaryEnglish); english < table.size())
        return english;
    return 0;
}

std::string Version::ErrorText(int32_t code) {
    WString format;
    // A failure before the application exists leaves format empty, which selects the built-in
    // English text below; so does a table that cannot be had.
    if (LFrameworkApp::GetCurrent() != nullptr) {
        RCPtr<LStringTable> table;
        if (GetFrameworkStringTable(table))
            table->GetString(L"EXCEPTION_ID", format);
    }
    const std::wstring text =
        WithCode(format.IsEmpty() ? std::wstring_view(kStartupErrorText) : format.View(), code);
    return UTF8FromWide(text);
}

IVersionInfoReader& Version::ProgramReader() {
    static ProgramVersionInfo reader;
    return reader;
}

void Version::Fail(int32_t code) {
    TQ_THROW_AT(std::runtime_error, ErrorText(code), "TQ::Version::Version");
}

} // namespace TQ
