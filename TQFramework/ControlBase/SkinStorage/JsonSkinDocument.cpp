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

// The text in pieces as the parser reads it. The library's lexer reads ahead
// only past a number, so when the parser reports the start of an object or
// array its "{" or "[" is the last character read, and when it reports the
// end, its "}" or "]" is: a record's text is copied from the one to the
// other, without the white space between tokens (which parses to the same
// tree).
class PieceReader {
public:
    explicit PieceReader(const JsonSkinDocument::NextPiece& next) : m_next(next) {}

    bool AtEnd() { return m_at == m_end && !ReadNextPiece(); }
    char Current() const { return *m_at; }
    void Advance() { ++m_at; }

    // Copies into text from the last character read on.
    void StartCopy(std::string& text) {
        m_copy = &text;
        m_copyFrom = m_at - 1;
        m_inString = false;
        m_escaped = false;
    }
    // Copies up to the last character read, and no further.
    void StopCopy() {
        Copy(m_copyFrom, m_at);
        m_copy->shrink_to_fit();
        m_copy = nullptr;
    }

private:
    // False at the end of the text. Kept out of the lexer's read of a
    // character, which it would slow.
    [[gnu::noinline]] bool ReadNextPiece() {
        if (m_copy != nullptr)
            Copy(m_copyFrom, m_end);
        if (m_ended)
            return false;
        const std::string_view piece = m_next();
        m_ended = piece.empty();
        m_at = m_copyFrom = piece.data();
        m_end = m_at + piece.size();
        return !m_ended;
    }

    void Copy(const char* from, const char* to) {
        std::string& text = *m_copy;
        const size_t before = text.size();
        text.resize(before + static_cast<size_t>(to - from));
        char* out = text.data() + before;
        for (; from != to; ++from) {
            const char c = *from;
            if (m_inString) {
                if (m_escaped)
                    m_escaped = false;
                else if (c == '\\')
                    m_escaped = true;
                else if (c == '"')
                    m_inString = false;
            } else if (IsSpace(c)) {
                continue;
            } else if (c == '"') {
                m_inString = true;
            }
            *out++ = c;
        }
        text.resize(static_cast<size_t>(out - text.data()));
    }

    const JsonSkinDocument::NextPiece& m_next;
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    bool m_ended = false;
    std::string* m_copy = nullptr;
    const char* m_copyFrom = nullptr;
    bool m_inString = false;
    bool m_escaped = false;
};

// The parser's input: the reader where it is, or the end.
class PieceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    // Without a reader: the end.
    explicit PieceIterator(PieceReader* reader) : m_reader(reader) {}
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
    bool IsAtEnd() const { return m_reader == nullptr || m_reader->AtEnd(); }

    PieceReader* m_reader;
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
            m_reader.StartCopy(m_document.m_records.emplace_back().text);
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

JsonSkinDocument::JsonSkinDocument(std::string_view text)
    : JsonSkinDocument([text, given = false]() mutable {
          const bool first = !given;
          given = true;
          return first ? text : std::string_view();
      }) {}

JsonSkinDocument::JsonSkinDocument(const NextPiece& next) {
    PieceReader reader(next);
    Builder builder(*this, reader);
    Json::sax_parse(PieceIterator(&reader), PieceIterator(nullptr), &builder, Json::input_format_t::json,
                    true, false);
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
