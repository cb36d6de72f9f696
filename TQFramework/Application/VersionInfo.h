// The executable's version block: the company and product names, the
// product version and the copyright, each held in one or more translations
// (a language id and a code page). TQ::Version reads the block of the running
// executable through a reader and answers its texts in the translation that
// suits the user's language. On this system the program's block is made by
// the build (one translation, English, UTF-16); tests give blocks of their
// own. Plain values; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TQ {

struct VersionBlock {
    struct Translation {
        uint16_t language = 0;
        uint16_t codePage = 0;
    };
    struct Text {
        Translation translation;
        std::wstring name;
        std::wstring value;
    };
    // The translation table; a block without one has none here.
    std::vector<Translation> translations;
    std::vector<Text> texts;
};

// Where a version block comes from, in the steps a version query takes.
class IVersionInfoReader {
public:
    virtual ~IVersionInfoReader() = default;
    // The running executable's path; false when it cannot be had.
    virtual bool GetModulePath(std::string& path) = 0;
    // Whether the executable at path carries version information.
    virtual bool HasVersionInfo(const std::string& path) = 0;
    // Its version block; false when the block cannot be read.
    virtual bool ReadVersionInfo(const std::string& path, VersionBlock& block) = 0;
};

class Version {
public:
    // The codes of the errors a read raises.
    static constexpr int32_t kNoTranslationTable = 900;
    static constexpr int32_t kUnreadableBlock = 901;
    static constexpr int32_t kNoVersionInfo = 902;
    static constexpr int32_t kNoModulePath = 903;

    // Reads the block through reader and chooses the translation for
    // userLanguage (Linux has no separate system language, so it also
    // stands for the system's). Throws a runtime error whose detail is
    // ErrorText of the code: 903 without a module path, 902 without version
    // information, 901 when the block cannot be read, 900 when it has no
    // translation table.
    Version(IVersionInfoReader& reader, uint16_t userLanguage);
    // The running program's block, for the user's language.
    Version();

    // The text called name in the chosen translation; empty when the block
    // has none (or an empty one).
    WString QueryStringValue(const WString& name) const;
    const VersionBlock::Translation& GetTranslation() const { return m_block.translations[m_chosen]; }

    // The translation to use: the first whose primary language (the low ten
    // bits) is userLanguage's, else the first English one, else the first.
    // The table must not be empty.
    static size_t ChooseTranslation(const std::vector<VersionBlock::Translation>& table,
                                    uint16_t userLanguage);
    // The detail of an error: the framework string table's "EXCEPTION_ID"
    // text with the code once an application exists, else (or without such
    // an entry) the English start-up error text with the code.
    static std::string ErrorText(int32_t code);
    // The reader of the running program's block, which the build made.
    static IVersionInfoReader& ProgramReader();

private:
    [[noreturn]] static void Fail(int32_t code);

    VersionBlock m_block;
    size_t m_chosen = 0;
};

} // namespace TQ
