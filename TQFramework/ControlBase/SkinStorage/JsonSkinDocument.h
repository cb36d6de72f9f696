// A JSON skin document parsed for reading without its whole tree: the
// control skin records ("controls") and the sub-control records
// ("subControls" of the document and of each of its "skins"), which make
// almost all of a large skin, stay serialized, each in a string of its own in
// the JSON library's MessagePack form (smaller than the text without its
// white space, and read back into a tree in less than half the time). The
// tree holds a placeholder for each; the reader parses one record when it
// reads it and drops it after, and a record read for good is let go, so what
// a read holds at its peak is little more than what it makes. The text is
// checked whole when the document is made, so a document that does not parse
// fails before anything is read, with the errors of the JSON library's own
// parse; and a record, once parsed, is the same tree the library would have
// made of it in the whole text, down to the kind of each number. A control
// skin record's class and skin are noted while it is passed over, so the
// reader can know it by its key without parsing it. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {

class JsonSkinDocument {
public:
    using Json = nlohmann::ordered_json;

    // Gives the next piece of the text, empty at its end (may throw: the
    // document is not made).
    using NextPiece = std::function<std::string_view()>;

    // How deep objects and arrays may nest in a skin document: a skin needs
    // about ten levels, and the JSON library copies and compares values by
    // recursion, so a document nested far deeper could end the program when
    // its tree grows. Deeper documents are refused while they are parsed.
    static constexpr size_t kMaxDepth = 64;
    // What is thrown for a document nested deeper than kMaxDepth.
    static std::runtime_error TooDeep();

    // Parses text, which is needed only while this is made. Throws the JSON
    // library's parse_error (or out_of_range for a number past the double
    // range) as Json::parse does, without comments, and TooDeep() for a
    // document nested deeper than kMaxDepth, before its tree holds anything
    // that deep.
    explicit JsonSkinDocument(std::string_view text);
    // The same for a text read piece by piece (from a file), each piece
    // needed only until the next is asked for: the whole text is never held.
    explicit JsonSkinDocument(const NextPiece& next);
    JsonSkinDocument(JsonSkinDocument&&) = default;
    JsonSkinDocument& operator=(JsonSkinDocument&&) = default;

    // The document, with a placeholder for each record.
    const Json& GetTree() const { return m_tree; }
    // Whether value is such a placeholder (no JSON text holds a binary value).
    static bool IsRecord(const Json& value) { return value.is_binary(); }
    // The record of a placeholder of this document, parsed now.
    Json ParseRecord(const Json& placeholder) const;
    // The same, and the record's text is let go: it is read for good.
    // Throws std::logic_error when it was let go before.
    Json TakeRecord(const Json& placeholder);
    // The strings under the record's own keys "class" and "skin" (the last
    // of each, as the parsed record holds them); nothing when either is
    // missing or no string.
    struct ControlKey {
        std::string className;
        std::string skinName;
    };
    std::optional<ControlKey> GetControlKey(const Json& placeholder) const;

private:
    // A record in MessagePack form, and the strings noted while it was
    // passed over.
    struct Record {
        std::string bytes;
        bool taken = false;
        std::optional<std::string> className;
        std::optional<std::string> skinName;
    };
    class Builder;

    // The index of a placeholder's record; throws std::out_of_range for a
    // value that is none of this document's.
    size_t IndexOf(const Json& placeholder) const;

    std::vector<Record> m_records;
    Json m_tree;
};

} // namespace TQ
