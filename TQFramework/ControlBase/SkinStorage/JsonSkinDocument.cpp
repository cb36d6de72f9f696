#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

using Json = JsonSkinDocument::Json;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a record's scan notes: the strings under the record's own keys
// "class" and "skin" (the last of each; a later value that is no string
// forgets it).
struct NotedKeys {
    std::optional<std::string> className;
    std::optional<std::string> skinName;
};

// The end of the string whose opening quote is at text[at]: the index just
// past its closing quote, or npos when it is not plainly a JSON string
// (a control character, a broken escape, an escaped surrogate, a byte that
// is not well-formed UTF-8, or the text ends). escaped tells whether it
// holds an escape.
size_t ScanString(std::string_view text, size_t at, bool& escaped) {
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto isHex = [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto continues = [&](size_t i, unsigned char low, unsigned char high) {
        return i < text.size() && byteAt(i) >= low && byteAt(i) <= high;
    };
    escaped = false;
    size_t i = at + 1;
    while (i < text.size()) {
        const unsigned char c = byteAt(i);
        if (c == '"')
            return i + 1;
        if (c < 0x20)
            return std::string_view::npos;
        if (c == '\\') {
            escaped = true;
            if (i + 1 >= text.size())
                return std::string_view::npos;
            const char kind = text[i + 1];
            if (kind == 'u') {
                if (i + 5 >= text.size() || !isHex(byteAt(i + 2)) || !isHex(byteAt(i + 3)) ||
                    !isHex(byteAt(i + 4)) || !isHex(byteAt(i + 5)))
                    return std::string_view::npos;
                // A surrogate must pair with another: the library's own
                // parse judges those.
                const char first = static_cast<char>(text[i + 2] | 0x20);
                if (first == 'd' && (text[i + 3] >= '8' || (text[i + 3] | 0x20) >= 'a'))
                    return std::string_view::npos;
                i += 6;
                continue;
            }
            if (kind != '"' && kind != '\\' && kind != '/' && kind != 'b' && kind != 'f' && kind != 'n' &&
                kind != 'r' && kind != 't')
                return std::string_view::npos;
            i += 2;
            continue;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        // UTF-8 as RFC 3629 allows it, which is what the library accepts.
        if (c >= 0xC2 && c <= 0xDF && continues(i + 1, 0x80, 0xBF)) {
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF &&
                   continues(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
                   continues(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 &&
                   continues(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
                   continues(i + 2, 0x80, 0xBF) && continues(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else {
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// The end of the number at text[at]: the index just past it, or npos when it
// is not a plain JSON number (a fraction is fine; an exponent or many digits,
// which could be past the double range, are left to the library's parse).
size_t ScanNumber(std::string_view text, size_t at) {
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    size_t i = at;
    if (text[i] == '-')
        ++i;
    if (!digit(i))
        return std::string_view::npos;
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digit(i))
            return std::string_view::npos;
        while (digit(i))
            ++i;
    }
    constexpr size_t kMostCharacters = 16;
    if ((i < text.size() && (text[i] == 'e' || text[i] == 'E')) || i - at > kMostCharacters)
        return std::string_view::npos;
    return i;
}

// The index of the bracket that closes the record whose "{" or "[" (open) is
// just before text[at], when the record is plainly well-formed JSON that
// nests less than room levels below it; npos otherwise (also for what only
// the library's own parse should judge). What is noted under the record's
// own keys goes to noted. A record this gives is one the library parses.
size_t ScanRecord(std::string_view text, size_t at, char open, size_t room, NotedKeys& noted) {
    constexpr size_t npos = std::string_view::npos;
    enum class Expect : uint8_t { KeyOrClose, Key, Colon, ValueOrClose, Value, CommaOrClose };
    std::vector<char> stack{open};
    Expect expect = open == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
    // Under the record's own key "class" (1), "skin" (2) or another (0).
    int ownKey = 0;
    const auto forget = [&] {
        if (stack.size() == 1 && stack.back() == '{' && ownKey != 0)
            (ownKey == 1 ? noted.className : noted.skinName).reset();
    };
    size_t i = at;
    while (true) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size())
            return npos;
        const char c = text[i];
        const bool closes = (c == '}' && stack.back() == '{') || (c == ']' && stack.back() == '[');
        switch (expect) {
        case Expect::KeyOrClose:
        case Expect::Key: {
            if (closes && expect == Expect::KeyOrClose)
                break;
            if (c != '"')
                return npos;
            bool escaped = false;
            const size_t end = ScanString(text, i, escaped);
            if (end == npos || (escaped && stack.size() == 1))
                return npos;
            if (stack.size() == 1) {
                const std::string_view key = text.substr(i + 1, end - i - 2);
                ownKey = key == "class" ? 1 : key == "skin" ? 2 : 0;
            }
            i = end;
            expect = Expect::Colon;
            continue;
        }
        case Expect::Colon:
            if (c != ':')
                return npos;
            ++i;
            expect = Expect::Value;
            continue;
        case Expect::CommaOrClose:
            if (closes)
                break;
            if (c != ',')
                return npos;
            ++i;
            expect = stack.back() == '{' ? Expect::Key : Expect::Value;
            continue;
        case Expect::ValueOrClose:
        case Expect::Value:
            if (closes && expect == Expect::ValueOrClose)
                break;
            if (c == '{' || c == '[') {
                forget();
                if (stack.size() + 1 >= room)
                    return npos;
                stack.push_back(c);
                ++i;
                expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
                continue;
            }
            size_t end = npos;
            if (c == '"') {
                bool escaped = false;
                end = ScanString(text, i, escaped);
                if (end != npos && stack.size() == 1 && stack.back() == '{' && ownKey != 0) {
                    if (escaped)
                        return npos;
                    (ownKey == 1 ? noted.className : noted.skinName) =
                        std::string(text.substr(i + 1, end - i - 2));
                }
            } else {
                for (const std::string_view word : {"true", "false", "null"})
                    if (text.substr(i, word.size()) == word)
                        end = i + word.size();
                if (end == npos && (c == '-' || (c >= '0' && c <= '9')))
                    end = ScanNumber(text, i);
                forget();
            }
            if (end == npos)
                return npos;
            i = end;
            expect = Expect::CommaOrClose;
            continue;
        }
        // The container at the top closes.
        stack.pop_back();
        if (stack.empty())
            return i;
        ++i;
        expect = Expect::CommaOrClose;
    }
}

// The text in pieces as the parser reads it, one character at a time; what
// it reads while a record is being passed over is copied into the record's
// text, without the white space between tokens (which parses to the same
// tree). The library's lexer reads ahead only past a number, so when the
// parser reports the start of an object or array its "{" or "[" is the last
// character read, and when it reports the end, its "}" or "]" is.
class PieceReader {
public:
    // With skipRecords, a record that lies whole in the piece being read is
    // passed over by SkipRecord.
    PieceReader(const JsonSkinDocument::NextPiece& next, bool skipRecords)
        : m_next(next), m_skipRecords(skipRecords) {}

    bool AtEnd() {
        while (m_at == m_piece.size()) {
            if (m_ended)
                return true;
            m_piece = m_next();
            m_at = 0;
            m_ended = m_piece.empty();
        }
        return false;
    }
    char Current() { return AtEnd() ? '\0' : m_piece[m_at]; }
    void Advance() {
        if (AtEnd())
            return;
        if (m_copy != nullptr)
            Copy(m_piece[m_at]);
        ++m_at;
    }

    // Copies from now on into text, which starts with first (read already).
    void StartCopy(std::string& text, char first) {
        m_copy = &text;
        m_inString = false;
        m_escaped = false;
        Copy(first);
    }
    void StopCopy() {
        m_copy->shrink_to_fit();
        m_copy = nullptr;
    }

    // When the record whose first character (read already) is first lies
    // whole in this piece and is plainly well-formed JSON nesting less than
    // room levels: its text but the closing bracket is copied into text, as
    // StartCopy would copy it, with noted what is noted under its own keys,
    // and the parser reads its closing bracket next (so the record is to the
    // parser an empty one, and the parser does not go over it again). False
    // with nothing changed otherwise.
    bool SkipRecord(std::string& text, char first, size_t room, NotedKeys& noted) {
        if (!m_skipRecords || m_at == 0 || m_at > m_piece.size())
            return false;
        NotedKeys keys;
        const size_t close = ScanRecord(m_piece, m_at, first, room, keys);
        if (close == std::string_view::npos)
            return false;
        StartCopy(text, first);
        text.reserve(close - m_at + 2);
        for (size_t i = m_at; i < close; ++i)
            Copy(m_piece[i]);
        m_at = close;
        noted = std::move(keys);
        return true;
    }

private:
    void Copy(char c) {
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
        } else if (IsSpace(c)) {
            return;
        } else if (c == '"') {
            m_inString = true;
        }
        m_copy->push_back(c);
    }

    const JsonSkinDocument::NextPiece& m_next;
    const bool m_skipRecords;
    std::string_view m_piece;
    size_t m_at = 0;
    bool m_ended = false;
    std::string* m_copy = nullptr;
    bool m_inString = false;
    bool m_escaped = false;
};

// The parser's input: a position of the reader, or the end.
class PieceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    PieceIterator(PieceReader& reader, bool end) : m_reader(&reader), m_end(end) {}
    char operator*() const { return m_reader->Current(); }
    PieceIterator& operator++() {
        m_reader->Advance();
        return *this;
    }
    PieceIterator operator++(int) {
        PieceIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const PieceIterator& other) const { return IsAtEnd() == other.IsAtEnd(); }
    bool operator!=(const PieceIterator& other) const { return !(*this == other); }

private:
    bool IsAtEnd() const { return m_end || m_reader->AtEnd(); }

    PieceReader* m_reader;
    bool m_end;
};

// What a container of the tree is to the records below it.
enum class Role : uint8_t {
    Other,
    Root,
    // The arrays whose object and array elements are records.
    Records,
    Skins, // the document's "skins"
    Skin,  // an element of "skins"
};

} // namespace

// The parser's events into the tree, as the library's own tree builder makes
// it (a later key of an object replaces the value of an earlier one in its
// place), except that each record is passed over and left as a placeholder.
class JsonSkinDocument::Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Builder(JsonSkinDocument& document, PieceReader& reader) : m_document(document), m_reader(reader) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(number_integer_t value) { return Value(value); }
    bool number_unsigned(number_unsigned_t value) { return Value(value); }
    bool number_float(number_float_t value, const string_t&) { return Value(value); }
    bool string(string_t& value) {
        if (m_recordDepth > 0) {
            Note(&value);
            return true;
        }
        return Add(std::move(value)) != nullptr;
    }
    bool binary(binary_t& value) { return Add(std::move(value)) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool key(string_t& key) {
        if (m_recordDepth > 0) {
            if (m_recordDepth == 1)
                m_recordKey = key;
            return true;
        }
        m_key = key;
        m_slot = &SlotOf(*m_stack.back().value, key);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Frame {
        Json* value;
        Role role;
    };

    template <class T>
    bool Value(T&& value) {
        if (m_recordDepth > 0) {
            Note(nullptr);
            return true;
        }
        return Add(Json(std::forward<T>(value))) != nullptr;
    }

    // The value of key in object, a new null one at its end unless the key
    // is there already. The keys of the library's objects are constant, so
    // its own growth of an object copies every value with all it holds (the
    // document's collections were copied again for each key after them):
    // here the values are moved.
    static Json& SlotOf(Json& object, const string_t& key) {
        Json::object_t& members = object.get_ref<Json::object_t&>();
        const auto found = members.find(key);
        if (found != members.end())
            return found->second;
        if (members.size() == members.capacity()) {
            Json::object_t grown;
            grown.reserve(std::max<size_t>(4, 2 * members.capacity()));
            for (auto& member : members)
                grown.emplace_back(member.first, std::move(member.second));
            members.swap(grown);
        }
        return members.emplace_back(key, nullptr).second;
    }

    // Puts value where the parser is: the root, the next element of an
    // array, or the slot of the last key.
    Json* Add(Json&& value) {
        if (m_stack.empty()) {
            m_document.m_tree = std::move(value);
            return &m_document.m_tree;
        }
        Json& parent = *m_stack.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    // The role of an object or array opened now under the top of the stack.
    Role RoleOfNew(Json::value_t type) const {
        if (m_stack.empty())
            return type == Json::value_t::object ? Role::Root : Role::Other;
        const bool array = type == Json::value_t::array;
        switch (m_stack.back().role) {
        case Role::Root:
            if (array && (m_key == "controls" || m_key == "subControls"))
                return Role::Records;
            if (array && m_key == "skins")
                return Role::Skins;
            return Role::Other;
        case Role::Skins:
            return array ? Role::Other : Role::Skin;
        case Role::Skin:
            return array && m_key == "subControls" ? Role::Records : Role::Other;
        default:
            return Role::Other;
        }
    }

    bool Open(Json::value_t type) {
        // Checked before the value is made: a tree this deep is never built.
        if (m_stack.size() + static_cast<size_t>(m_recordDepth) >= kMaxDepth)
            throw TooDeep();
        if (m_recordDepth > 0) {
            if (m_recordDepth == 1)
                Note(nullptr);
            ++m_recordDepth;
            return true;
        }
        if (!m_stack.empty() && m_stack.back().role == Role::Records) {
            // A record starts; its "{" or "[" is read.
            Record& record = m_document.m_records.emplace_back();
            const char first = type == Json::value_t::object ? '{' : '[';
            NotedKeys noted;
            if (m_reader.SkipRecord(record.text, first, kMaxDepth - m_stack.size(), noted)) {
                record.className = std::move(noted.className);
                record.skinName = std::move(noted.skinName);
            } else {
                m_reader.StartCopy(record.text, first);
            }
            m_recordDepth = 1;
            m_recordKey.clear();
            return true;
        }
        const Role role = RoleOfNew(type);
        m_stack.push_back({Add(Json(type)), role});
        return true;
    }

    bool Close() {
        if (m_recordDepth > 0) {
            if (--m_recordDepth == 0) {
                m_reader.StopCopy();
                Add(Json::binary(Json::binary_t::container_type(),
                                 static_cast<uint64_t>(m_document.m_records.size() - 1)));
            }
            return true;
        }
        m_stack.pop_back();
        return true;
    }

    // A value of the record being passed over: under its own "class" or
    // "skin", a string is noted and anything else forgets what was.
    void Note(const string_t* text) {
        if (m_recordDepth != 1)
            return;
        Record& record = m_document.m_records.back();
        std::optional<std::string>* noted = m_recordKey == "class"  ? &record.className
                                            : m_recordKey == "skin" ? &record.skinName
                                                                    : nullptr;
        if (noted == nullptr)
            return;
        if (text != nullptr)
            *noted = *text;
        else
            noted->reset();
    }

    JsonSkinDocument& m_document;
    PieceReader& m_reader;
    std::vector<Frame> m_stack;
    std::string m_key;
    Json* m_slot = nullptr;
    // Inside a record: how deep, and its own last key.
    int m_recordDepth = 0;
    std::string m_recordKey;
};

std::runtime_error JsonSkinDocument::TooDeep() {
    return std::runtime_error("the document nests objects and arrays deeper than " +
                              std::to_string(kMaxDepth) + " levels");
}

JsonSkinDocument::JsonSkinDocument(std::string_view text) {
    const auto whole = [text] {
        return [text, given = false]() mutable {
            const bool first = !given;
            given = true;
            return first ? text : std::string_view();
        };
    };
    try {
        Parse(whole(), true);
    } catch (...) {
        // Passed-over records are not counted in the parser's positions: the
        // failure is found again without passing over anything, so that it
        // is the library's own, where it says.
        m_records.clear();
        m_tree = Json();
        Parse(whole(), false);
    }
}

JsonSkinDocument::JsonSkinDocument(const NextPiece& next) {
    Parse(next, false);
}

void JsonSkinDocument::Parse(const NextPiece& next, bool skipRecords) {
    PieceReader reader(next, skipRecords);
    Builder builder(*this, reader);
    Json::sax_parse(PieceIterator(reader, false), PieceIterator(reader, true), &builder,
                    Json::input_format_t::json, true, false);
}

size_t JsonSkinDocument::IndexOf(const Json& placeholder) const {
    const Json::binary_t& binary = placeholder.get_binary();
    if (!binary.has_subtype() || binary.subtype() >= m_records.size())
        throw std::out_of_range("not a record of this skin document");
    return static_cast<size_t>(binary.subtype());
}

Json JsonSkinDocument::ParseRecord(const Json& placeholder) const {
    const Record& record = m_records[IndexOf(placeholder)];
    if (record.taken)
        throw std::logic_error("a record of the skin document was read twice");
    return Json::parse(record.text, nullptr, true, false);
}

Json JsonSkinDocument::TakeRecord(const Json& placeholder) {
    Json parsed = ParseRecord(placeholder);
    Record& record = m_records[IndexOf(placeholder)];
    record.taken = true;
    std::string().swap(record.text);
    return parsed;
}

std::optional<JsonSkinDocument::ControlKey> JsonSkinDocument::GetControlKey(const Json& placeholder) const {
    const Record& record = m_records[IndexOf(placeholder)];
    if (!record.className || !record.skinName)
        return std::nullopt;
    return ControlKey{*record.className, *record.skinName};
}

} // namespace TQ
