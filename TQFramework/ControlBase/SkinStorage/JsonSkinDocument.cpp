#include "TQFramework/ControlBase/SkinStorage/JsonSkinDocument.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

using Json = JsonSkinDocument::Json;

// The text in pieces as the parser reads it.
class PieceReader {
public:
    explicit PieceReader(const JsonSkinDocument::NextPiece& next) : m_next(next) {}

    bool AtEnd() { return m_at == m_end && !ReadNextPiece(); }
    char Current() const { return *m_at; }
    void Advance() { ++m_at; }

private:
    // False at the end of the text. Kept out of the lexer's read of a
    // character, which it would slow.
    [[gnu::noinline]] bool ReadNextPiece() {
        if (m_ended)
            return false;
        const std::string_view piece = m_next();
        m_ended = piece.empty();
        m_at = piece.data();
        m_end = m_at + piece.size();
        return !m_ended;
    }

    const JsonSkinDocument::NextPiece& m_next;
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    bool m_ended = false;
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

// The value of key in object, a new null one at its end unless the key is
// there already (a later key replaces the value of an earlier one in its
// place, as the library's own tree builder does). The keys of the library's
// objects are constant, so its own growth of an object copies every value
// with all it holds: here the values are moved.
Json& SlotOf(Json& object, Json::string_t& key) {
    Json::object_t& members = object.get_ref<Json::object_t&>();
    for (auto& member : members)
        if (member.first == key)
            return member.second;
    if (members.size() == members.capacity()) {
        Json::object_t grown;
        grown.reserve(std::max<size_t>(4, 2 * members.capacity()));
        for (auto& member : members)
            grown.emplace_back(member.first, std::move(member.second));
        members.swap(grown);
    }
    return members.emplace_back(std::move(key), nullptr).second;
}

// Puts value where a tree builder is: at the root when no object or array
// is open, else at the end of the open array, or in slot, the place of the
// open object's last key.
Json& PlaceValue(Json& root, Json* open, Json* slot, Json&& value) {
    if (open == nullptr) {
        root = std::move(value);
        return root;
    }
    if (open->is_array()) {
        Json::array_t& elements = open->get_ref<Json::array_t&>();
        elements.push_back(std::move(value));
        return elements.back();
    }
    *slot = std::move(value);
    return *slot;
}

// A record's parser events written in MessagePack, which the library reads
// back into the same tree: integers keep the kind the text gave them (a
// signed integer, "-0" too, as one of MessagePack's signed forms), floats
// all their bits and strings their bytes. Objects and arrays are written
// with a count of four bytes, filled in at their end, so the reader can
// size each one once.
class RecordWriter {
public:
    // Starts a record in out (emptied).
    void Start(std::string& out) {
        m_out = &out;
        out.clear();
        m_open.clear();
    }
    void Null() { Element(0xC0); }
    void Boolean(bool value) { Element(value ? 0xC3 : 0xC2); }
    void Signed(int64_t value) {
        Count();
        if (value < 0 && value >= -32)
            Byte(static_cast<uint8_t>(value));
        else if (value >= INT8_MIN && value <= INT8_MAX)
            Number(0xD0, static_cast<uint8_t>(value), 1);
        else if (value >= INT16_MIN && value <= INT16_MAX)
            Number(0xD1, static_cast<uint16_t>(value), 2);
        else if (value >= INT32_MIN && value <= INT32_MAX)
            Number(0xD2, static_cast<uint32_t>(value), 4);
        else
            Number(0xD3, static_cast<uint64_t>(value), 8);
    }
    void Unsigned(uint64_t value) {
        Count();
        if (value < 0x80)
            Byte(static_cast<uint8_t>(value));
        else if (value <= UINT8_MAX)
            Number(0xCC, value, 1);
        else if (value <= UINT16_MAX)
            Number(0xCD, value, 2);
        else if (value <= UINT32_MAX)
            Number(0xCE, value, 4);
        else
            Number(0xCF, value, 8);
    }
    void Float(double value) {
        Count();
        Number(0xCB, std::bit_cast<uint64_t>(value), 8);
    }
    void String(std::string_view text) {
        Count();
        Text(text);
    }
    // A key of the open object.
    void Key(std::string_view text) {
        ++m_open.back().count;
        Text(text);
    }
    void Open(bool object) {
        Count();
        m_open.push_back({m_out->size(), 0, !object});
        Number(object ? 0xDF : 0xDD, 0, 4);
    }
    void Close() {
        const Container closed = m_open.back();
        m_open.pop_back();
        char* count = m_out->data() + closed.at + 1;
        for (int shift = 24, i = 0; shift >= 0; shift -= 8, ++i)
            count[i] = static_cast<char>((closed.count >> shift) & 0xFFu);
    }

private:
    struct Container {
        size_t at;
        uint32_t count;
        bool array;
    };

    // One more element of the open array (an object counts its keys).
    void Count() {
        if (!m_open.empty() && m_open.back().array)
            ++m_open.back().count;
    }
    void Element(uint8_t marker) {
        Count();
        Byte(marker);
    }
    void Byte(uint8_t value) { m_out->push_back(static_cast<char>(value)); }
    // marker and the low bytes of value, the highest first.
    void Number(uint8_t marker, uint64_t value, int bytes) {
        char out[9];
        out[0] = static_cast<char>(marker);
        for (int i = 0; i < bytes; ++i)
            out[1 + i] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xFFu);
        m_out->append(out, static_cast<size_t>(1 + bytes));
    }
    void Text(std::string_view text) {
        const size_t size = text.size();
        if (size < 32)
            Byte(static_cast<uint8_t>(0xA0 | size));
        else if (size <= UINT8_MAX)
            Number(0xD9, size, 1);
        else if (size <= UINT16_MAX)
            Number(0xDA, size, 2);
        else
            Number(0xDB, size, 4);
        m_out->append(text);
    }

    std::string* m_out = nullptr;
    std::vector<Container> m_open;
};

// A record's tree from its MessagePack events, as the library's own tree
// builder makes it, each object and array made at its full size at once.
class RecordTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json& Tree() { return m_tree; }

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(number_integer_t value) { return Add(value); }
    bool number_unsigned(number_unsigned_t value) { return Add(value); }
    bool number_float(number_float_t value, const string_t&) { return Add(value); }
    bool string(string_t& value) { return Add(std::move(value)); }
    bool binary(binary_t& value) { return Add(std::move(value)); }
    bool start_object(std::size_t count) {
        Json& object = Place(Json::object());
        object.get_ref<Json::object_t&>().reserve(count);
        m_stack.push_back(&object);
        return true;
    }
    bool start_array(std::size_t count) {
        Json& array = Place(Json::array());
        array.get_ref<Json::array_t&>().reserve(count);
        m_stack.push_back(&array);
        return true;
    }
    bool key(string_t& key) {
        m_slot = &SlotOf(*m_stack.back(), key);
        return true;
    }
    bool end_object() {
        m_stack.pop_back();
        return true;
    }
    bool end_array() {
        m_stack.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    template <class T>
    bool Add(T&& value) {
        Place(Json(std::forward<T>(value)));
        return true;
    }
    Json& Place(Json&& value) {
        return PlaceValue(m_tree, m_stack.empty() ? nullptr : m_stack.back(), m_slot, std::move(value));
    }

    Json m_tree;
    std::vector<Json*> m_stack;
    Json* m_slot = nullptr;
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
// it, except that each record is passed over, written in the compact form
// its placeholder stands for.
class JsonSkinDocument::Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit Builder(JsonSkinDocument& document) : m_document(document) {}

    bool null() {
        return Scalar(nullptr, [this] { m_writer.Null(); });
    }
    bool boolean(bool value) {
        return Scalar(value, [&] { m_writer.Boolean(value); });
    }
    bool number_integer(number_integer_t value) {
        return Scalar(value, [&] { m_writer.Signed(value); });
    }
    bool number_unsigned(number_unsigned_t value) {
        return Scalar(value, [&] { m_writer.Unsigned(value); });
    }
    bool number_float(number_float_t value, const string_t&) {
        return Scalar(value, [&] { m_writer.Float(value); });
    }
    bool string(string_t& value) {
        if (m_recordDepth == 0)
            return Add(Json(std::move(value))) != nullptr;
        Note(&value);
        m_writer.String(value);
        return true;
    }
    bool binary(binary_t& value) { return Add(Json(std::move(value))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool key(string_t& key) {
        if (m_recordDepth > 0) {
            if (m_recordDepth == 1)
                m_recordKey = key;
            m_writer.Key(key);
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

    // A value other than a string: into the tree, or written into the record
    // being passed over (where it makes the record's key note nothing).
    template <class Value, class Write>
    bool Scalar(Value&& value, Write&& write) {
        if (m_recordDepth == 0)
            return Add(Json(std::forward<Value>(value))) != nullptr;
        Note(nullptr);
        write();
        return true;
    }

    // Puts value where the parser is: the root, the next element of an
    // array, or the slot of the last key.
    Json* Add(Json&& value) {
        return &PlaceValue(m_document.m_tree, m_stack.empty() ? nullptr : m_stack.back().value, m_slot,
                           std::move(value));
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
        const bool object = type == Json::value_t::object;
        if (m_recordDepth > 0) {
            Note(nullptr);
            ++m_recordDepth;
            m_writer.Open(object);
            return true;
        }
        if (!m_stack.empty() && m_stack.back().role == Role::Records) {
            // A record starts.
            m_document.m_records.emplace_back();
            m_writer.Start(m_written);
            m_writer.Open(object);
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
            m_writer.Close();
            if (--m_recordDepth == 0) {
                // Held at its size: the buffer it was written in stays for
                // the next.
                m_document.m_records.back().bytes = m_written;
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
    std::vector<Frame> m_stack;
    std::string m_key;
    Json* m_slot = nullptr;
    // Inside a record: how deep, its own last key, and what is written of it.
    int m_recordDepth = 0;
    std::string m_recordKey;
    RecordWriter m_writer;
    std::string m_written;
};

std::runtime_error JsonSkinDocument::TooDeep() {
    return std::runtime_error("the document nests objects and arrays deeper than " +
                              std::to_string(kMaxDepth) + " levels");
}

JsonSkinDocument::JsonSkinDocument(std::string_view text) {
    // Read where it lies, without the pieces' indirection.
    Builder builder(*this);
    Json::sax_parse(text.data(), text.data() + text.size(), &builder, Json::input_format_t::json, true,
                    false);
}

JsonSkinDocument::JsonSkinDocument(const NextPiece& next) {
    PieceReader reader(next);
    Builder builder(*this);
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
    RecordTreeBuilder builder;
    Json::sax_parse(record.bytes.data(), record.bytes.data() + record.bytes.size(), &builder,
                    Json::input_format_t::msgpack, true);
    return std::move(builder.Tree());
}

Json JsonSkinDocument::TakeRecord(const Json& placeholder) {
    Json parsed = ParseRecord(placeholder);
    Record& record = m_records[IndexOf(placeholder)];
    record.taken = true;
    std::string().swap(record.bytes);
    return parsed;
}

std::optional<JsonSkinDocument::ControlKey> JsonSkinDocument::GetControlKey(const Json& placeholder) const {
    const Record& record = m_records[IndexOf(placeholder)];
    if (!record.className || !record.skinName)
        return std::nullopt;
    return ControlKey{*record.className, *record.skinName};
}

} // namespace TQ
