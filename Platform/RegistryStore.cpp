/*
 * Keeps a registry-like tree of keys and typed values as JSON in memory and saves it whole to one
 * file. The constructor loads and checks the file; a file that fails the check is moved aside and
 * the store starts empty. Reads walk the tree under m_mutex. Edits go through Change, which works
 * on a copy, writes the file and only then replaces the tree, so memory never runs ahead of the
 * disk. Lookups rely on the shape that ValidTree enforces on load and PutValue keeps, and do not
 * check it again.
 */
#include "Platform/RegistryStore.h"

#include "Platform/Console.h"
#include "Platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <locale.h>
#include <map>
#include <nlohmann/json.hpp>

namespace Platform {

using nlohmann::json;

struct RegistryStore::Data {
    json tree; // {"version": 1, "roots": {root name: key}}; key = {"keys": {...}, "values": {...}}
};

namespace {

// Written into each new tree and the one version ValidTree accepts; a file with another number is
// treated as corrupt.
constexpr int kFormatVersion = 1;
// Bounds the recursion of ValidKey. A root's own key counts as depth 0.
constexpr int kMaxDepth = 512; // as deep as the registry lets keys nest

// Ties the number callers pass for a root to the member name it has in the file, which is matched
// with exact case.
struct RootRow {
    int32_t index;
    const char* name;
};

const RootRow kRoots[] = {
    {kRegistryClassesRoot, "HKEY_CLASSES_ROOT"},
    {kRegistryCurrentUser, "HKEY_CURRENT_USER"},
    {kRegistryLocalMachine, "HKEY_LOCAL_MACHINE"},
    {kRegistryUsers, "HKEY_USERS"},
};

// The names are part of the file format: renaming one would make existing files fail ValidTree and
// be moved aside.
struct TypeRow {
    RegistryValueType type;
    const char* name;
};

const TypeRow kTypes[] = {
    {RegistryValueType::String, "string"},
    {RegistryValueType::Binary, "binary"},
    {RegistryValueType::DWord, "dword"},
    {RegistryValueType::QWord, "qword"},
};

const char* RootName(int32_t root) {
    for (const RootRow& row : kRoots) {
        if (row.index == root)
            return row.name;
    }
    // An unknown root is not an error of its own: FindKey turns this null into "no such key", so
    // reads find nothing and changes return false.
    return nullptr;
}

const TypeRow* TypeByName(const std::string& name) {
    for (const TypeRow& row : kTypes) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const char* TypeName(RegistryValueType type) {
    for (const TypeRow& row : kTypes) {
        if (row.type == type)
            return row.name;
    }
    return "";
}

// ---- text -------------------------------------------------------------------

// Wide text (UTF-32) to UTF-8; what cannot be encoded becomes U+FFFD.
std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // A wchar_t holds a whole code point here, so surrogates are not paired up; each one is
    // replaced by itself.
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 shows the split: its top bits give C0 | 3 = C3 and its low six bits give 80 |
            // 29 = A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// UTF-8 to wide text; each malformed sequence becomes one U+FFFD.
std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<uint8_t>(text[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character, such as 80 or FF.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        // The last byte of the sequence must lie inside the text: with size 5, a three-byte lead
        // at index 3 would need index 5 and is refused. A single byte always passes.
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; good && k <= extra; ++k) {
            auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range. C0 80 decodes to
        // 0, below the two-byte minimum of 80. The test of good comes first because extra may be
        // -1, which must not index kMinimum.
        if (good && (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            good = false;
        out.push_back(good ? static_cast<wchar_t>(c) : L'\xFFFD');
        // A bad sequence moves on by one byte only, so a good character right behind it survives:
        // C3 41 gives U+FFFD and then A.
        i += good ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// Upper-cases for comparison with the full Unicode case table, independent
// of the user's locale; plain ASCII folding when C.UTF-8 is missing.
std::wstring Fold(const std::wstring& text) {
    // Made once, on the first call, and kept for the life of the program; building a locale for
    // each comparison would be costly.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::wstring out = text;
    for (wchar_t& c : out) {
        // Maps one character to one character, so the folded text keeps its length. "Software" and
        // "SOFTWARE" both fold to the latter.
        if (unicode != static_cast<locale_t>(nullptr))
            c = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), unicode));
        else if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return out;
}

// Splits at backslashes and skips empty parts, so "\A\\B\" gives A and B, the same as "A\B". An
// empty path gives no parts, which the callers take as the root itself.
std::vector<std::wstring> SplitPath(const std::wstring& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        // The last part has no backslash after it; ending it at the text's size also moves start
        // past the size, which ends the loop.
        if (end == std::wstring::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Writes two lower-case digits per byte, high half first: 0A FF becomes "0aff". FromHex reads this
// back and takes upper-case digits too.
std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    // Half a byte is an error, while empty text is a valid, empty array.
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

// ---- the tree ------------------------------------------------------------

// The member of object whose name matches name without regard to case.
json* FindMember(json& object, const std::wstring& name) {
    if (!object.is_object())
        return nullptr;
    std::wstring wanted = Fold(name);
    // The JSON object is keyed by exact spelling, so a case-blind lookup has to fold and compare
    // the members one by one. UniqueNames makes sure that at most one can match in a loaded file.
    // The pointer returned leads into the tree and must not outlive the member.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Fold(FromUtf8(it.key())) == wanted)
            return &it.value();
    }
    return nullptr;
}

json* FindOrCreateMember(json& object, const std::wstring& name) {
    // An existing member keeps the spelling it was created with: after "Run" is made, a request
    // for "RUN" returns "Run" and adds nothing.
    if (json* found = FindMember(object, name))
        return found;
    return &(object[ToUtf8(name)] = json::object());
}

// The key object of root\path, created with its parents when create is set.
json* FindKey(json& tree, int32_t root, const std::wstring& path, bool create) {
    const char* rootName = RootName(root);
    if (rootName == nullptr)
        return nullptr;
    // Both EmptyTree and ValidTree guarantee this member, so the index operator finds it and
    // inserts nothing, even on a plain lookup.
    json& roots = tree["roots"];
    // A root appears in the tree only once something was created under it; until then even an
    // empty path finds no key there without create.
    json* key = roots.contains(rootName) ? &roots[rootName] : nullptr;
    if (key == nullptr && create)
        key = &(roots[rootName] = json::object());
    for (const std::wstring& part : SplitPath(path)) {
        if (key == nullptr)
            return nullptr;
        if (!create) {
            // The contains test must come before the index operator, which would add a null "keys"
            // member to the tree during a mere read.
            key = key->contains("keys") ? FindMember((*key)["keys"], part) : nullptr;
            continue;
        }
        // Here the insertion is wanted: a key without children gets a null member, which the next
        // step turns into an empty object.
        json& children = (*key)["keys"];
        if (!children.is_object())
            children = json::object();
        key = FindOrCreateMember(children, part);
    }
    return key;
}

// The read-only form. The cast is sound only as long as the branch without create neither adds nor
// changes a member.
const json* FindKey(const json& tree, int32_t root, const std::wstring& path) {
    return FindKey(const_cast<json&>(tree), root, path, false); // no change without create
}

const json* FindValue(const json& tree, int32_t root, const std::wstring& path, const std::wstring& name,
                      RegistryValueType type) {
    const json* key = FindKey(tree, root, path);
    // A value is found only when both its name and its type match, so asking for a dword where a
    // string is stored gives null, as if the value were absent.
    if (key == nullptr || !key->contains("values"))
        return nullptr;
    const json* value = FindMember(const_cast<json&>((*key)["values"]), name);
    // at() throws on a missing member; ValidKey and PutValue make sure that each value has both
    // "type" and "data".
    if (value == nullptr || value->at("type").get<std::string>() != TypeName(type))
        return nullptr;
    return &value->at("data");
}

std::vector<std::wstring> SortedNames(const json* object) {
    std::vector<std::wstring> names;
    // Null stands for a key that has no such member and gives an empty list, not an error.
    if (object != nullptr) {
        for (auto it = object->begin(); it != object->end(); ++it)
            names.push_back(FromUtf8(it.key()));
    }
    // Sorts by folded name, so "alpha" comes before "Beta", which plain character order would
    // reverse.
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return Fold(a) < Fold(b); });
    return names;
}

// ---- checking a loaded file ------------------------------------------------

bool ValidData(const TypeRow& type, const json& data) {
    switch (type.type) {
    case RegistryValueType::String:
        return data.is_string();
    case RegistryValueType::Binary:
        // The digits are decoded here so that GetBinary can rely on them later.
        return data.is_string() && FromHex(data.get<std::string>()).has_value();
    case RegistryValueType::DWord:
        // The parser stores whole numbers from 0 up as unsigned, so -1 and 1.5 are refused by
        // type, and 4294967296 by the range test.
        return data.is_number_unsigned() && data.get<uint64_t>() <= 0xFFFFFFFFu;
    case RegistryValueType::QWord:
        return data.is_number_unsigned();
    }
    return false;
}

// Names must be unique without regard to case, as lookups ignore it.
bool UniqueNames(const json& object, std::string& why) {
    // Sorting the folded names puts equal ones side by side, so "Run" and "RUN" are caught by
    // comparing neighbours.
    std::vector<std::wstring> folded;
    for (auto it = object.begin(); it != object.end(); ++it)
        folded.push_back(Fold(FromUtf8(it.key())));
    std::sort(folded.begin(), folded.end());
    if (std::adjacent_find(folded.begin(), folded.end()) != folded.end()) {
        why = "two names differ only in letter case";
        return false;
    }
    return true;
}

// Checks a key and, by recursion, the keys below it; why is set when the answer is false. Both
// "keys" and "values" may be missing, but nothing else may stand beside them.
bool ValidKey(const json& key, int depth, std::string& why) {
    // The depth is tested before the children are visited, so a deeply nested file cannot exhaust
    // the stack here.
    if (!key.is_object() || depth > kMaxDepth) {
        why = depth > kMaxDepth ? "keys nested too deeply" : "a key is not an object";
        return false;
    }
    for (auto it = key.begin(); it != key.end(); ++it) {
        const json& member = it.value();
        if ((it.key() != "keys" && it.key() != "values") || !member.is_object()) {
            why = "unexpected member \"" + it.key() + "\" in a key";
            return false;
        }
        if (!UniqueNames(member, why))
            return false;
        for (auto child = member.begin(); child != member.end(); ++child) {
            if (it.key() == "keys") {
                // SplitPath never yields an empty part or one with a backslash, so no path could
                // reach such a key. Value names are not split and have no such rule.
                if (child.key().empty() || child.key().find('\\') != std::string::npos) {
                    why = "invalid key name \"" + child.key() + "\"";
                    return false;
                }
                if (!ValidKey(child.value(), depth + 1, why))
                    return false;
                continue;
            }
            const json& value = child.value();
            // Exactly two members with "type" among them, and "data" required below, leaves no
            // room for extra ones. Each contains test guards the index after it, as indexing a
            // const object needs the member to exist.
            const TypeRow* type =
                value.is_object() && value.size() == 2 && value.contains("type") && value["type"].is_string()
                    ? TypeByName(value["type"].get<std::string>())
                    : nullptr;
            if (type == nullptr || !value.contains("data") || !ValidData(*type, value["data"])) {
                why = "invalid value \"" + child.key() + "\"";
                return false;
            }
        }
    }
    return true;
}

bool ValidTree(const json& tree, std::string& why) {
    // Parsing without exceptions reports a syntax error as a discarded value, so this has to be
    // ruled out before the members are looked at.
    if (tree.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!tree.is_object() || tree.size() != 2 || !tree.contains("version") || !tree.contains("roots") ||
        tree["version"] != kFormatVersion || !tree["roots"].is_object()) {
        why = "not a version " + std::to_string(kFormatVersion) + " registry store";
        return false;
    }
    // Root names must match exactly, because FindKey looks them up by exact spelling and would
    // never see a variant.
    for (auto it = tree["roots"].begin(); it != tree["roots"].end(); ++it) {
        bool known = std::any_of(std::begin(kRoots), std::end(kRoots),
                                 [&](const RootRow& row) { return it.key() == row.name; });
        if (!known) {
            why = "unknown root \"" + it.key() + "\"";
            return false;
        }
        if (!ValidKey(it.value(), 0, why))
            return false;
    }
    return true;
}

// The smallest tree that passes ValidTree; FindKey needs its "roots" object even when no key
// exists.
json EmptyTree() {
    return json{{"version", kFormatVersion}, {"roots", json::object()}};
}

// Builds a name in the same folder from the UTC time and counts up while it is taken: a second
// file in the same second ends in "-2", a third in "-3". Files set aside earlier thus keep their
// names.
std::string CorruptName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%SZ", &utc);
    std::string base = path + ".corrupt." + stamp;
    std::string name = base;
    for (int n = 2; FileSystem::FileExists(name) || FileSystem::FolderExists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

// ---- RegistryStore ---------------------------------------------------------

RegistryStore::RegistryStore(std::string filePath)
    : m_filePath(std::move(filePath)), m_data(std::make_unique<Data>()) {
    // Runs without m_mutex: no other thread can have the object before its constructor returns.
    Load();
}

// Defined here, where Data is complete, because destroying the unique_ptr needs the full type.
RegistryStore::~RegistryStore() = default;

std::string RegistryStore::DefaultPath(const std::string& company, const std::string& product) {
    return Folders::MachineAppDataFolder(company, product) + "/registry.json";
}

// Gives callers in this process one store per path, so that they share one tree and one lock.
// Paths are compared as text: two spellings of the same file would get two stores, each saving its
// own tree over the other's. The map holds its stores until the program ends.
std::shared_ptr<RegistryStore> RegistryStore::Shared(const std::string& filePath) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<RegistryStore>> stores;
    // Held through construction, loading included, so two threads asking for the same path at once
    // cannot each make a store.
    std::lock_guard<std::mutex> hold(lock);
    std::shared_ptr<RegistryStore>& store = stores[filePath];
    if (!store)
        store = std::make_shared<RegistryStore>(filePath);
    return store;
}

void RegistryStore::Load() {
    // Set first, so that each early return below leaves a usable, empty tree.
    m_data->tree = EmptyTree();
    int32_t error = 0;
    auto bytes = FileSystem::ReadFile(m_filePath, &error, kMaxFileBytes);
    if (!bytes) {
        // A missing file is the normal first start: the store stays writable and the first change
        // creates the file. After another error the file may hold data, so saving is switched off
        // instead of replacing it with an empty tree.
        if (error != ENOENT) {
            m_writable = false;
            Console::WriteLine("Registry store " + m_filePath + " cannot be read (" + strerror(error) +
                               "); changes will not be saved");
        }
        return;
    }
    // The last argument turns exceptions off; a syntax error then arrives at ValidTree as a
    // discarded value.
    json tree = json::parse(bytes->begin(), bytes->end(), nullptr, false);
    std::string why;
    if (ValidTree(tree, why)) {
        m_data->tree = std::move(tree);
        return;
    }
    // Keep the unreadable file for the user; never write over it.
    std::string aside = CorruptName(m_filePath);
    // Once moved, the old path is free: the store stays writable, and the next change writes a new
    // file there.
    if (FileSystem::Rename(m_filePath, aside)) {
        Console::WriteLine("Registry store " + m_filePath + " is corrupt (" + why + "); moved to " + aside);
    } else {
        // Saved before anything else runs, as later calls may overwrite errno.
        int renameError = errno;
        m_writable = false;
        Console::WriteLine("Registry store " + m_filePath + " is corrupt (" + why +
                           ") and cannot be moved (" + strerror(renameError) +
                           "); changes will not be saved");
    }
}

// Applies the same checks as Load to a text in memory, without touching a file or a store; why
// gets the reason when the answer is false.
bool RegistryStore::IsValidStoreText(const uint8_t* bytes, size_t size, std::string& why) {
    const json tree = json::parse(bytes, bytes + size, nullptr, false);
    return ValidTree(tree, why);
}

bool RegistryStore::IsWritable() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_writable;
}

void RegistryStore::InjectSaveFailure(WriteFailPoint failAt) {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Stays in force for later saves until it is set again; Change does not reset it.
    m_failAt = failAt;
}

// The one way to alter the tree. False means that saving is off, that edit declined or that the
// write failed; in each case the tree in memory is as before. The edit runs with m_mutex held, so
// it must not call the store's public methods, which would lock the mutex again.
bool RegistryStore::Change(const std::function<bool(Data&)>& edit) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_writable)
        return false;
    // A full copy, so an edit that fails halfway, for instance after creating parent keys, is
    // simply thrown away. Each change thus costs a copy of the tree and a rewrite of the file.
    Data next{m_data->tree};
    if (!edit(next))
        return false;
    // Indents by two and keeps non-ASCII text as UTF-8; the replace handler swaps invalid bytes
    // for U+FFFD where dump would otherwise throw.
    std::string text = next.tree.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    FileSystem::CreateFolders(FileSystem::FolderOf(m_filePath));
    std::string error;
    if (!FileSystem::WriteFileAtomic(m_filePath, std::vector<uint8_t>(text.begin(), text.end()), &error,
                                     m_failAt)) {
        Console::WriteLine("Registry store not saved: " + error);
        return false;
    }
    // Only after the write succeeded: if the disk is full, readers go on seeing the old value,
    // which is also what the file holds.
    m_data->tree = std::move(next.tree);
    return true;
}

bool RegistryStore::CreateKey(int32_t root, const std::wstring& path) {
    // True for a key that already exists as well, and the file is written again in that case too.
    // An empty path creates the root's own key.
    return Change([&](Data& data) { return FindKey(data.tree, root, path, true) != nullptr; });
}

bool RegistryStore::KeyExists(int32_t root, const std::wstring& path) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return FindKey(m_data->tree, root, path) != nullptr;
}

std::optional<std::vector<std::wstring>> RegistryStore::SubKeyNames(int32_t root,
                                                                    const std::wstring& path) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* key = FindKey(m_data->tree, root, path);
    // No key gives nullopt, while a key without subkeys gives an empty list; callers can tell the
    // two apart.
    if (key == nullptr)
        return std::nullopt;
    return SortedNames(key->contains("keys") ? &(*key)["keys"] : nullptr);
}

std::optional<std::vector<std::wstring>> RegistryStore::ValueNames(int32_t root,
                                                                   const std::wstring& path) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* key = FindKey(m_data->tree, root, path);
    if (key == nullptr)
        return std::nullopt;
    // As with subkeys, a key that holds no values gives an empty list.
    return SortedNames(key->contains("values") ? &(*key)["values"] : nullptr);
}

bool RegistryStore::DeleteKey(int32_t root, const std::wstring& path) {
    std::vector<std::wstring> parts = SplitPath(path);
    // An empty path means a root, which cannot be deleted.
    if (parts.empty())
        return false;
    std::wstring parentPath;
    // Joins all parts but the last: for A\B\C the parent is A\B and the loop below looks for C in
    // it.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        parentPath += (i ? L"\\" : L"") + parts[i];
    return Change([&](Data& data) {
        // Looked up without create, so deleting under a missing parent adds nothing.
        json* parent = FindKey(data.tree, root, parentPath, false);
        if (parent == nullptr || !parent->contains("keys"))
            return false;
        json& children = (*parent)["keys"];
        std::wstring wanted = Fold(parts.back());
        for (auto it = children.begin(); it != children.end(); ++it) {
            if (Fold(FromUtf8(it.key())) == wanted) {
                // Removes the key with everything below it. The iterator is invalid afterwards,
                // hence the return at once.
                children.erase(it);
                return true;
            }
        }
        return false;
    });
}

std::optional<RegistryValueType> RegistryStore::ValueType(int32_t root, const std::wstring& path,
                                                          const std::wstring& name) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    // FindValue answers only for a matching type, so each type is tried in turn; the lock spans
    // all the tries, so the value cannot change between them.
    for (const TypeRow& row : kTypes) {
        if (FindValue(m_data->tree, root, path, name, row.type) != nullptr)
            return row.type;
    }
    return std::nullopt;
}

std::optional<std::wstring> RegistryStore::GetString(int32_t root, const std::wstring& path,
                                                     const std::wstring& name) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* data = FindValue(m_data->tree, root, path, name, RegistryValueType::String);
    if (data == nullptr)
        return std::nullopt;
    return FromUtf8(data->get<std::string>());
}

std::optional<uint32_t> RegistryStore::GetDWord(int32_t root, const std::wstring& path,
                                                const std::wstring& name) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* data = FindValue(m_data->tree, root, path, name, RegistryValueType::DWord);
    if (data == nullptr)
        return std::nullopt;
    // Loses nothing: ValidData keeps a loaded dword within 32 bits and SetDWord takes no wider
    // number.
    return static_cast<uint32_t>(data->get<uint64_t>());
}

std::optional<uint64_t> RegistryStore::GetQWord(int32_t root, const std::wstring& path,
                                                const std::wstring& name) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* data = FindValue(m_data->tree, root, path, name, RegistryValueType::QWord);
    if (data == nullptr)
        return std::nullopt;
    // JSON numbers are kept as unsigned 64-bit integers, so the full range comes back exactly.
    return data->get<uint64_t>();
}

std::optional<std::vector<uint8_t>> RegistryStore::GetBinary(int32_t root, const std::wstring& path,
                                                             const std::wstring& name) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    const json* data = FindValue(m_data->tree, root, path, name, RegistryValueType::Binary);
    if (data == nullptr)
        return std::nullopt;
    // Decoding succeeds because the digits were checked on load or written by ToHex; an empty
    // array comes back empty, not as nullopt.
    return FromHex(data->get<std::string>());
}

namespace {

// Runs as an edit inside Change, on its copy of the tree. Creates the key and its parents as
// needed, and replaces an old value together with its type: a dword written over a string leaves
// no string behind.
bool PutValue(json& tree, int32_t root, const std::wstring& path, const std::wstring& name,
              RegistryValueType type, json data) {
    json* key = FindKey(tree, root, path, true);
    if (key == nullptr)
        return false;
    json& values = (*key)["values"];
    if (!values.is_object())
        values = json::object();
    *FindOrCreateMember(values, name) = json{{"type", TypeName(type)}, {"data", std::move(data)}};
    return true;
}

} // namespace

bool RegistryStore::SetString(int32_t root, const std::wstring& path, const std::wstring& name,
                              const std::wstring& value) {
    return Change([&](Data& d) {
        // The captured references stay valid because Change calls the edit before it returns.
        return PutValue(d.tree, root, path, name, RegistryValueType::String, ToUtf8(value));
    });
}

bool RegistryStore::SetDWord(int32_t root, const std::wstring& path, const std::wstring& name,
                             uint32_t value) {
    return Change(
        [&](Data& d) { return PutValue(d.tree, root, path, name, RegistryValueType::DWord, value); });
}

bool RegistryStore::SetQWord(int32_t root, const std::wstring& path, const std::wstring& name,
                             uint64_t value) {
    return Change(
        [&](Data& d) { return PutValue(d.tree, root, path, name, RegistryValueType::QWord, value); });
}

bool RegistryStore::SetBinary(int32_t root, const std::wstring& path, const std::wstring& name,
                              const std::vector<uint8_t>& value) {
    // Stored as text, as JSON has no byte type: 0A FF becomes type "binary" with data "0aff".
    return Change(
        [&](Data& d) { return PutValue(d.tree, root, path, name, RegistryValueType::Binary, ToHex(value)); });
}

bool RegistryStore::DeleteValue(int32_t root, const std::wstring& path, const std::wstring& name) {
    return Change([&](Data& data) {
        // Unlike the setters, does not create the key. A missing key or value returns false, and
        // Change then writes no file.
        json* key = FindKey(data.tree, root, path, false);
        if (key == nullptr || !key->contains("values"))
            return false;
        json& values = (*key)["values"];
        std::wstring wanted = Fold(name);
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (Fold(FromUtf8(it.key())) == wanted) {
                // The key itself stays, even when this was its last value.
                values.erase(it);
                return true;
            }
        }
        return false;
    });
}

} // namespace Platform
