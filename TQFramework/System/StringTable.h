// String tables: per string id a help text and one text per language, asked
// in one fixed language (English, 9). A lookup never falls back to another
// language: the caller fills its output with its default first. Tables are
// shared counted objects used on the user-interface thread. Every id put into
// any table through Create or SetEntry is remembered in a process-wide sorted
// registry that only grows (the skin editor offers its ids).
#pragma once

#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace TQ {

// Windows language identifiers of the texts.
inline constexpr uint32_t kLanguageEnglish = 9;
inline constexpr uint32_t kLanguageSpanish = 10;
inline constexpr uint32_t kLanguageGerman = 7;
inline constexpr uint32_t kLanguageJapanese = 17;
inline constexpr uint32_t kLanguageFrench = 12;
inline constexpr uint32_t kLanguageItalian = 16;
inline constexpr uint32_t kLanguageKorean = 18;
inline constexpr uint32_t kLanguageChineseTraditional = 0x7C04;
inline constexpr uint32_t kLanguageChineseSimplified = 4;

struct StringTableEntry {
    WString help;
    std::map<uint32_t, WString> texts; // language id -> text

    friend bool operator==(const StringTableEntry& a, const StringTableEntry& b) {
        return a.help == b.help && a.texts == b.texts;
    }
};

// Orders ids by their code units, as WString does, and finds plain texts
// without making a string first.
struct StringIdLess {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
    bool operator()(const WString& a, const WString& b) const { return (*this)(a.View(), b.View()); }
    bool operator()(const WString& a, std::wstring_view b) const { return (*this)(a.View(), b); }
    bool operator()(std::wstring_view a, const WString& b) const { return (*this)(a, b.View()); }
};

using StringTableEntryMap = std::map<WString, StringTableEntry, StringIdLess>;
// (string id, text) pairs in id order.
using StringPairArray = Array<Pair<WString, WString>>;

class LStringTable : public virtual LRefCountedObject {
public:
    // A table holding a copy of entries, language 9; the registry is not told.
    explicit LStringTable(const StringTableEntryMap& entries);
    // A copy keeps the language of the table it copies.
    LStringTable(const LStringTable& other) = default;
    // A new table with a copy of every entry and the same language.
    RCPtr<LStringTable> CreateCopy() const;
    RCPtr<LRefCountedObject>& CreateCopy(RCPtr<LRefCountedObject>& out) const override;
    ~LStringTable() override = default;

    // Registers every id of entries, then makes a table of them into out.
    static RCPtr<LStringTable>& Create(RCPtr<LStringTable>& out, const StringTableEntryMap& entries);

    // Ids are case-sensitive; a null id counts as empty.
    // True when the id exists; text is replaced only when the entry has a
    // text in the table's language.
    bool GetString(const wchar_t* id, WString& text) const;
    bool GetString(const WString& id, WString& text) const { return GetString(id.GetString(), text); }
    // True and a copy of the whole entry when the id exists; out untouched otherwise.
    bool GetEntry(const wchar_t* id, StringTableEntry& out) const;
    bool GetHelp(const wchar_t* id, WString& help) const;
    // Empties out, then one (id, text) pair per entry in id order; the text is
    // empty when the entry has none in the table's language. Answers S_OK.
    HRESULT GetAllEntries(StringPairArray& out) const;
    // As GetAllEntries, for the ids that begin with prefix (case-sensitive).
    HRESULT GetEntriesWithPrefix(const WString& prefix, StringPairArray& out) const;
    // S_OK and the removed entry in out; E_INVALIDARG (out untouched) for an
    // empty or unknown id. The registry keeps the id.
    HRESULT RemoveEntry(const wchar_t* id, StringTableEntry& out);
    // S_OK when the id was new (it joins the registry), S_FALSE when its entry
    // was replaced; E_INVALIDARG for an empty id.
    HRESULT SetEntry(const wchar_t* id, const StringTableEntry& entry);

    uint32_t GetLanguage() const { return m_language; }
    // The language the lookups answer in from now on.
    void SetLanguage(uint32_t language) { m_language = language; }
    const StringTableEntryMap& GetEntries() const { return m_entries; }

private:
    // The entry of id, or null.
    const StringTableEntry* Find(const wchar_t* id) const;
    HRESULT AppendPairs(StringTableEntryMap::const_iterator from, std::wstring_view prefix,
                        StringPairArray& out) const;

    StringTableEntryMap m_entries;
    uint32_t m_language = kLanguageEnglish;
};

// Every string id ever put into a table by Create or SetEntry, sorted by code
// units, each once. Any thread.
StringArray GetKnownStringTableIDs();

// The framework's own texts (edit commands, start-up errors, time words ...):
// one process-wide table made on the first call, from any thread.
RCPtr<LStringTable>& GetFrameworkStringTable(RCPtr<LStringTable>& out);

} // namespace TQ
