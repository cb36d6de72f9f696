/*
 * Keeps a graph of typed values (text, numbers, booleans, dictionaries, arrays) and reads and
 * writes it as property-list XML. A node may hang under several parents. LinkChild and UnlinkChild
 * keep its link count and its list of parents in step with the parents' child slots, and the last
 * unlink deletes it. Value setters and child edits call MarkDirty, which climbs through the
 * parents and stops at volatile nodes. Write walks the graph with its own stack into an Output.
 * Parse runs expat, whose handlers fill a ParseState that builds the tree, and hands the finished
 * root over with its dirty marks cleared.
 */
#include "TQFramework/System/XNode.h"

#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <expat.h>
#include <limits>

namespace TQ {

namespace {

// Opens the plist element that kDocumentFooter closes, so the two must be written as a pair, as
// Write does under kWriteDocument.
constexpr std::string_view kDocumentHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kDocumentFooter = "</plist>\n";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// The C locale's letter folding and white space, whatever the process locale is.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters of keys match in either case: both bytes get bit 0x20.
bool KeysMatch(std::string_view a, std::string_view b) {
    // The bit also joins a few characters that are not letters, such as '@' with '`'. HashKey
    // folds bytes the same way, so keys that match here have equal hashes; change both or neither.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if ((static_cast<uint8_t>(a[i]) | 0x20) != (static_cast<uint8_t>(b[i]) | 0x20))
            return false;
    }
    return true;
}

int32_t DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base in use, so a loop testing "digit < base" stops at the first character
    // that is no digit.
    return 99;
}

// C notation as strtol with base 0 reads it (leading blanks, a sign, "0x" for
// hexadecimal, a leading 0 for octal), clamped to 32 bits as the stored
// integers are 32 bits wide on every system.
int32_t ParseCInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int32_t base = 10;
    // The prefix counts only when a hexadecimal digit follows. "0x1F" gives 31, while "0xg" falls
    // to the octal branch, reads the 0 and stops at the x.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && DigitValue(text[i + 2]) < 16) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        // The leading 0 is not skipped, as it is a harmless octal digit itself: "010" gives 8, and
        // "09" gives 0 because 9 ends the number.
        base = 8;
    }
    // Holding the magnitude at this limit keeps the next multiplication far inside 64 bits,
    // however many digits follow.
    constexpr int64_t kLimit = int64_t(1) << 32; // beyond every 32-bit value
    int64_t magnitude = 0;
    for (; i < text.size() && DigitValue(text[i]) < base; ++i)
        magnitude = std::min(magnitude * base + DigitValue(text[i]), kLimit);
    // The sign is applied in 64 bits, so "-2147483648" comes out exact. "0xFFFFFFFF" is 4294967295
    // here and is clamped to 2147483647, not wrapped to -1.
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A number as "%f" reads it in the C locale; keeps fallback when there is none.
float ParseCFloat(std::string_view text, float fallback) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    // std::from_chars takes no leading plus, so it is skipped here. In "+-1" it stays, which makes
    // the conversion fail and return the fallback.
    if (i < text.size() && text[i] == '+' && !(i + 1 < text.size() && text[i + 1] == '-'))
        ++i;
    float value = 0.0f;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Reads the longest number at the front and ignores what follows. The point is the decimal
    // sign in any locale, so "1,5" gives 1.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc())
        return value;
    if (error == std::errc::result_out_of_range && end != first) {
        // Too large or too small for a float: the nearest one, as the C library answers.
        double wide = 0.0;
        // value is left unset on a range error, so the text is read again as a double, which still
        // holds numbers such as 1e-50; narrowed to float that becomes 0.
        if (std::from_chars(first, last, wide, std::chars_format::general).ec == std::errc())
            return static_cast<float>(std::clamp<double>(wide, -std::numeric_limits<float>::infinity(),
                                                         std::numeric_limits<float>::infinity()));
        return (*first == '-') ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::infinity();
    }
    return fallback;
}

// Appends text with the five XML entities, so that every key and value reads
// back as it was. Bytes that XML cannot carry become U+FFFD: control
// characters other than tab and line feed (a carriage return is kept as a
// character reference), invalid UTF-8, and U+FFFE / U+FFFF. Without that one
// odd value would make the whole file unreadable.
void AppendEscaped(std::string& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            switch (b) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // A literal carriage return would be turned into a line feed by an XML parser's
                // line-end handling; the reference survives it.
                out += "&#13;";
                break;
            case '\t':
            case '\n':
                out += static_cast<char>(b);
                break;
            default:
                if (b < 0x20)
                    out += kReplacementCharacter;
                else
                    out += static_cast<char>(b);
                break;
            }
            ++i;
            continue;
        }
        const int32_t length = UTF8SequenceLength(b);
        // Checked before the sequence is examined, so a character cut off at the end of the text
        // causes no read past it.
        const bool fits = static_cast<size_t>(length) <= size - i;
        const bool legal = fits && IsLegalUTF8Sequence(bytes + i, length);
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8: well formed, yet not allowed in
        // XML.
        const bool nonCharacter = legal && length == 3 && b == 0xEF && bytes[i + 1] == 0xBF &&
                                  (bytes[i + 2] == 0xBE || bytes[i + 2] == 0xBF);
        if (!legal || nonCharacter) {
            out += kReplacementCharacter;
            // After an illegal sequence only its first byte is skipped, so a good character right
            // behind a broken one is kept. A non-character is replaced as a whole.
            i += legal ? static_cast<size_t>(length) : 1;
            continue;
        }
        out.append(text.data() + i, static_cast<size_t>(length));
        i += static_cast<size_t>(length);
    }
}

void AppendTabs(std::string& out, int32_t depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

} // namespace

// ---- Nodes -----------------------------------------------------------------

XNode::XNode(XNode* parent, Type type) : m_flags(type & kTypeMask) {
    // AddChild refuses a parent that is not a container; the node then stays unlinked and still
    // belongs to whoever made it.
    if (parent)
        parent->AddChild(this);
}

XNode::~XNode() {
    // A node should be unlinked before it goes; if a holder forgot, its parents
    // must not keep a pointer to freed memory.
    for (XNode* parent : m_parents) {
        // One slot goes per entry in m_parents. A node linked twice under the same parent has two
        // entries there, so both of its slots are found.
        auto slot = std::find(parent->m_children.begin(), parent->m_children.end(), this);
        if (slot != parent->m_children.end())
            parent->m_children.erase(slot);
    }
    m_parents.clear();

    // Children that lose their last link go too, without recursion, so a deep
    // tree cannot exhaust the stack.
    std::vector<XNode*> doomed;
    // Undoes one link per child slot and collects the children whose count reaches zero. A child
    // that still has another parent lives on.
    auto detachChildren = [&doomed](XNode* node) {
        for (XNode* child : node->m_children) {
            if (!child)
                continue;
            auto link = std::find(child->m_parents.begin(), child->m_parents.end(), node);
            if (link != child->m_parents.end())
                child->m_parents.erase(link);
            if (--child->m_refCount <= 0)
                doomed.push_back(child);
        }
        // With the list empty, the destructor run by the later delete finds no children to detach,
        // which is what keeps the deletion flat.
        node->m_children.clear();
    };
    detachChildren(this);
    while (!doomed.empty()) {
        XNode* node = doomed.back();
        doomed.pop_back();
        // Must come before the delete, since it reads the node's children and queues those that
        // lose their last link.
        detachChildren(node);
        delete node;
    }
}

void XNode::SetFlag(uint32_t flag, bool on) {
    // The mask keeps callers away from the type bits and the dirty flag, which have their own
    // methods.
    flag &= (kFlagVolatile | kFlagVisible | kFlagLocked);
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

// Returns 1 when the type changed and 0 when it was already set. In the second case value and
// children stay; in the first they are dropped, even from dictionary to array.
int32_t XNode::SetType(Type type) {
    if (GetType() == type)
        return 0;
    FreeValue();
    m_flags = (m_flags & ~kTypeMask) | (type & kTypeMask);
    return 1;
}

// Leaves the type bits at zero, so that the setters can OR in the new type; the other flags and
// the key are kept. Children unlinked here are deleted if this was their last link.
void XNode::FreeValue() {
    std::vector<XNode*> children;
    // The list is emptied before the unlinking starts, so the node no longer points to children
    // that UnlinkChild may delete.
    children.swap(m_children);
    for (XNode* child : children) {
        if (child)
            UnlinkChild(child);
    }
    m_text.clear();
    m_text.shrink_to_fit();
    m_boolean = false;
    m_integer = 0;
    m_real = 0.0f;
    m_flags &= ~kTypeMask;
}

void XNode::SetKey(std::string_view key) {
    m_key.assign(key);
    // The hash is stored because FindChildByKey compares it before the bytes. m_key must therefore
    // not be changed without it.
    m_keyHash = m_key.empty() ? 0 : HashKey(m_key);
}

// Each byte is multiplied with the one before it, so order counts: "ab" gives 98*1 + 99*98 = 9800
// and "ba" gives 99*1 + 98*99 = 9801. "AB" equals "ab" through bit 0x20.
int32_t XNode::HashKey(std::string_view key) {
    uint32_t sum = 0;
    int32_t previous = 0;
    for (char byte : key) {
        // The cast to int8_t makes bytes from 0x80 up negative whether char is signed or not, so
        // the hash is the same on each platform.
        const int32_t c = static_cast<int8_t>(byte) | 0x20;
        // Summed unsigned, as a long key may wrap around and signed overflow would be undefined.
        sum += static_cast<uint32_t>((c + 1) * (previous + 1));
        previous = c;
    }
    return static_cast<int32_t>(sum);
}

void XNode::SetString(std::string_view text) {
    // Empties m_text before the copy, so the argument must not be a view of this node's own text,
    // such as the result of GetText.
    FreeValue();
    m_flags |= TypeString;
    m_text.assign(text);
    MarkDirty(true);
}

void XNode::SetData(std::string_view text) {
    FreeValue();
    m_flags |= TypeData;
    m_text.assign(text);
    MarkDirty(true);
}

void XNode::SetInteger(int32_t value) {
    // An unchanged value leaves the dirty state alone. SetBoolean and SetReal have no such test
    // and mark the node dirty on each call.
    if (GetType() == TypeInteger && m_integer == value)
        return;
    SetType(TypeInteger);
    m_integer = value;
    MarkDirty(true);
}

void XNode::SetBoolean(bool value) {
    SetType(TypeBoolean);
    m_boolean = value;
    MarkDirty(true);
}

void XNode::SetReal(float value) {
    SetType(TypeReal);
    m_real = value;
    MarkDirty(true);
}

// Returns a reference: to the node's own text, good until that changes, or for other types to a
// shared empty string, so callers need no null test.
const std::string& XNode::GetText() const {
    static const std::string empty;
    return (GetType() == TypeString || GetType() == TypeData) ? m_text : empty;
}

// Converts text to the type the node already has; the reader sets the type first and then calls
// this. Containers and untyped nodes ignore the text and are not marked dirty.
void XNode::SetValueFromText(std::string_view text) {
    switch (GetType()) {
    case TypeString:
        // Strings grow, so text that the reader flushes in several parts adds up. Data below is
        // replaced instead.
        m_text.append(text);
        break;
    case TypeBoolean:
        // Only the first four characters count: "TRUE " is true, while "1" and "yes" are false.
        m_boolean = text.size() >= 4 && EqualsIgnoringCase(text.substr(0, 4), "true");
        break;
    case TypeInteger:
        m_integer = ParseCInteger(text);
        break;
    case TypeReal:
        // Text without a number keeps the current real, whereas an integer becomes 0.
        m_real = ParseCFloat(text, m_real);
        break;
    case TypeData:
        m_text.assign(text);
        break;
    default:
        return;
    }
    MarkDirty(true);
}

// ---- Children --------------------------------------------------------------

bool XNode::IsSelfOrAncestor(const XNode* node) const {
    // Climbs from this node through the parents with a work list, as a node can have more than
    // one.
    std::vector<const XNode*> pending{this};
    std::vector<const XNode*> seen;
    while (!pending.empty()) {
        const XNode* current = pending.back();
        pending.pop_back();
        if (current == node)
            return true;
        // Ancestors reached over several routes are expanded once, which bounds the work when
        // parents are shared.
        if (std::find(seen.begin(), seen.end(), current) != seen.end())
            continue;
        seen.push_back(current);
        pending.insert(pending.end(), current->m_parents.begin(), current->m_parents.end());
    }
    return false;
}

// Counts one link and records it in the child. The caller puts the child into m_children, and both
// sides must agree for removal and destruction to work.
void XNode::LinkChild(XNode* child) {
    ++child->m_refCount;
    child->m_parents.push_back(this);
}

// The counterpart of LinkChild. The caller takes the child out of its slot first, because the
// child may be deleted here and must not be used afterwards unless another link holds it.
void XNode::UnlinkChild(XNode* child) {
    auto link = std::find(child->m_parents.begin(), child->m_parents.end(), this);
    if (link != child->m_parents.end())
        child->m_parents.erase(link);
    --child->m_refCount;
    // Read before the release below, after which the child may be gone. Volatile children are left
    // out of a normal save, so losing one is no change to it.
    if (!child->IsVolatile())
        MarkDirty(true);
    if (child->m_refCount <= 0)
        Release(child);
}

void XNode::Release(XNode* node) {
    delete node;
}

// On success the link owns the child; on false nothing was changed and the caller keeps it. Adding
// the same child again makes a second link and a second slot.
bool XNode::AddChild(XNode* child) {
    if (!IsContainer() || !child)
        return false;
    // A node that held one of its own ancestors would never end.
    if (child == this || (!child->m_children.empty() && IsSelfOrAncestor(child)))
        return false;
    LinkChild(child);
    m_children.push_back(child);
    if (!child->IsVolatile())
        MarkDirty(true);
    return true;
}

// Removes the first slot that holds the child; later children move down by one. A child linked
// twice stays alive through its other slot.
bool XNode::RemoveChild(XNode* child) {
    if (!IsContainer() || !child)
        return false;
    auto slot = std::find(m_children.begin(), m_children.end(), child);
    if (slot == m_children.end())
        return false;
    m_children.erase(slot);
    UnlinkChild(child);
    return true;
}

bool XNode::RemoveChildAt(uint32_t index) {
    if (!IsContainer() || index >= m_children.size())
        return false;
    XNode* child = m_children[index];
    // Erased before the unlinking, since UnlinkChild may delete the child.
    m_children.erase(m_children.begin() + index);
    if (child)
        UnlinkChild(child);
    else
        MarkDirty(true);
    return true;
}

// Null means either that the index is out of range or that the array slot is empty; Find compares
// the index with the count to tell them apart.
XNode* XNode::GetChildAt(uint32_t index) const {
    if (!IsContainer() || index >= m_children.size())
        return nullptr;
    return m_children[index];
}

// Replaces an array slot and grows the array as needed: index 4 on two elements gives five slots,
// with 2 and 3 empty.
bool XNode::SetChildAt(uint32_t index, XNode* child) {
    if (GetType() != TypeArray || !child)
        return false;
    if (child == this || (!child->m_children.empty() && IsSelfOrAncestor(child)))
        return false;
    // The new link comes before the old one is dropped. Putting a child back into its own slot
    // then takes its count from 1 to 2 and back, instead of to zero and deletion.
    LinkChild(child);
    if (m_children.size() <= index)
        m_children.resize(static_cast<size_t>(index) + 1, nullptr);
    XNode* old = m_children[index];
    m_children[index] = child;
    if (old)
        UnlinkChild(old);
    if (!child->IsVolatile())
        MarkDirty(true);
    return true;
}

// Grows with empty slots and shrinks from the end, so the elements that remain keep their indices.
bool XNode::SetArrayCount(uint32_t count) {
    if (GetType() != TypeArray)
        return false;
    if (count > m_children.size()) {
        m_children.resize(count, nullptr);
        MarkDirty(true);
    }
    while (m_children.size() > count)
        RemoveChildAt(static_cast<uint32_t>(m_children.size() - 1));
    return true;
}

// With includeVolatile this is the number of slots, empty ones too. For an element, an empty slot
// and a volatile element it gives 3, otherwise 1.
uint32_t XNode::CountChildren(bool includeVolatile) const {
    if (!IsContainer())
        return 0;
    if (includeVolatile)
        return static_cast<uint32_t>(m_children.size());
    return static_cast<uint32_t>(std::count_if(m_children.begin(), m_children.end(),
                                               [](const XNode* c) { return c && !c->IsVolatile(); }));
}

// Setting the mark climbs to the parents, clearing it goes down to the children. Both use a work
// list, so depth costs no stack.
void XNode::MarkDirty(bool dirty) {
    std::vector<XNode*> pending{this};
    while (!pending.empty()) {
        XNode* node = pending.back();
        pending.pop_back();
        if (dirty) {
            // A node that is already dirty is taken to have marked its parents, so the climb ends
            // there. A volatile node takes no mark and passes none on.
            if (node->IsDirty() || node->IsVolatile())
                continue;
            node->m_flags |= kFlagDirty;
            pending.insert(pending.end(), node->m_parents.begin(), node->m_parents.end());
        } else {
            node->m_flags &= ~kFlagDirty;
            // Goes down only through dirty children; a clean child ends its branch.
            for (XNode* child : node->m_children) {
                if (child && child->IsDirty())
                    pending.push_back(child);
            }
        }
    }
}

// ---- Path lookup -----------------------------------------------------------

XNode* XNode::FindChildByKey(std::string_view key, int32_t hash) const {
    if (!IsContainer())
        return nullptr;
    for (XNode* child : m_children) {
        // The integer test rejects most children cheaply, and the byte comparison settles hash
        // collisions. With duplicate keys the first child wins.
        if (child && child->m_keyHash == hash && KeysMatch(child->m_key, key))
            return child;
    }
    return nullptr;
}

XNode* XNode::NewChild(std::string_view key, bool makeVolatile) {
    auto child = std::make_unique<XNode>();
    child->SetKey(key);
    // Set before AddChild, which would otherwise mark this node dirty for a child that is not
    // normally saved.
    if (makeVolatile)
        child->m_flags |= kFlagVolatile;
    if (!AddChild(child.get()))
        return nullptr;
    // From here the link count owns the node; until then the unique_ptr frees it if AddChild
    // refuses.
    return child.release();
}

// Walks a path such as "a.b[2].c". With kFindCreate on an empty node it makes a a dictionary and b
// an array of three dictionaries, then puts c into the third. An empty path returns this node, and
// without a create flag the first missing step returns null.
XNode* XNode::Find(std::string_view path, uint32_t mode) {
    const bool create = (mode & (kFindCreate | kFindCreateVolatile)) != 0;
    const bool makeVolatile = (mode & kFindCreateVolatile) != 0;
    XNode* node = this;
    XNode* container = nullptr;
    const size_t size = path.size();
    size_t position = 0;
    while (position < size) {
        size_t end = path.find_first_of(".[", position);
        if (end == std::string_view::npos)
            end = size;
        const std::string_view segment = path.substr(position, end - position);
        // Empty segments are skipped, so "a..b" finds the same node as "a.b".
        if (!segment.empty()) {
            XNode* next = node->FindChildByKey(segment, HashKey(segment));
            if (!next) {
                if (!create)
                    return nullptr;
                // A node of another type loses its value here, and an array its elements, because
                // creating a key below it needs a dictionary.
                node->SetType(TypeDictionary);
                // Only the last key of the path becomes volatile; dictionaries made on the way are
                // ordinary nodes and get saved.
                next = node->NewChild(segment, makeVolatile && end == size);
                if (!next)
                    return nullptr;
            }
            container = node;
            node = next;
        }
        if (end == size)
            break;
        if (path[end] == '.') {
            position = end + 1;
            continue;
        }

        // "[index]": an element of the node reached so far.
        size_t cursor = end + 1;
        // Without digits the index stays 0, so "[]" means the first element.
        uint64_t index = 0;
        while (cursor < size && path[cursor] >= '0' && path[cursor] <= '9') {
            index = index * 10 + static_cast<uint64_t>(path[cursor] - '0');
            // Tested after each digit, so a long run of digits can neither overflow the sum nor
            // ask for a huge array.
            if (index > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return nullptr;
            ++cursor;
        }
        XNode* element = node->GetChildAt(static_cast<uint32_t>(index));
        if (!element) {
            if (!create)
                return nullptr;
            // An empty dictionary may still turn into an array, but one with children keeps its
            // type and is extended by position.
            if (!node->IsContainer() || (node->GetType() == TypeDictionary && node->m_children.empty()))
                node->SetType(TypeArray);
            const size_t count = node->m_children.size();
            if (index < count)
                return nullptr; // the slot exists but is empty
            // Fills up to the wanted index: with one child and index 3 it adds elements 1, 2 and
            // 3, and the last is the result. With makeVolatile each of them is volatile, not just
            // the last.
            for (size_t i = count; i <= index; ++i) {
                auto created = std::make_unique<XNode>(nullptr, TypeDictionary);
                if (makeVolatile)
                    created->m_flags |= kFlagVolatile;
                if (!node->AddChild(created.get()))
                    return nullptr;
                element = created.release();
            }
        }
        container = node;
        node = element;
        // The closing bracket and the dot after it are both optional, so "a[1]b" reads like
        // "a[1].b" and "[1][2]" steps down twice.
        if (cursor < size && path[cursor] == ']')
            ++cursor;
        if (cursor < size && path[cursor] == '.')
            ++cursor;
        position = cursor;
    }
    // container is the parent used in the last step and is null for an empty path, so a node
    // cannot remove itself. Null comes back after a removal too, as the node may have been
    // deleted.
    if ((mode & kFindRemove) && container) {
        container->RemoveChild(node);
        return nullptr;
    }
    return node;
}

// ---- Writing ---------------------------------------------------------------

int32_t XNode::Write(Output& output, uint32_t flags) const {
    output.flags = flags;
    output.root = this;
    const bool withVolatile = (flags & kWriteVolatile) != 0;
    // After the first error nothing more is sent, so the code below can go on emitting without
    // testing.
    auto emit = [&output](std::string_view text) {
        if (output.error == 0 && !text.empty())
            output.Write(text.data(), text.size());
    };
    // Decides what appears at all: empty array slots and untyped nodes leave no trace, and
    // volatile nodes need kWriteVolatile.
    auto written = [withVolatile](const XNode* node) {
        return node && node->GetType() != TypeNone && (withVolatile || !node->IsVolatile());
    };

    // Writes the node's line (or opening line); true when its children follow.
    std::string line;
    auto open = [&](const XNode* node, const XNode* parent, int32_t depth) -> bool {
        line.clear();
        std::string attributes;
        if (node->m_flags & kFlagVisible)
            attributes += " visible=\"true\"";
        if (node->m_flags & kFlagLocked)
            attributes += " locked=\"true\"";
        // For information only: the reader takes back visible and locked but ignores these two.
        if (flags & kWriteStateAttributes) {
            if (node->m_flags & kFlagVolatile)
                attributes += " volatile=\"true\"";
            if (node->m_flags & kFlagDirty)
                attributes += " dirty=\"true\"";
        }
        AppendTabs(line, depth);
        // Below the top a key is written only inside a dictionary, as array elements go by
        // position. The top node's key is left out of a full document, where plist directly
        // encloses the value.
        const bool writeKey = parent ? (parent->GetType() == TypeDictionary && node->HasKey())
                                     : ((flags & kWriteDocument) == 0 && node->HasKey());
        if (writeKey) {
            line += "<key>";
            AppendEscaped(line, node->m_key);
            line += "</key>";
        }
        bool hasChildren = false;
        char number[128];
        switch (node->GetType()) {
        case TypeString:
        case TypeData: {
            const char* element = node->GetType() == TypeString ? "string" : "data";
            line += '<';
            line += element;
            line += attributes;
            line += '>';
            AppendEscaped(line, node->m_text);
            line += "</";
            line += element;
            line += ">\n";
            break;
        }
        case TypeBoolean:
            line += node->m_boolean ? "<true" : "<false";
            line += attributes;
            line += "/>\n";
            break;
        case TypeInteger: {
            const auto result = std::to_chars(number, number + sizeof(number), node->m_integer);
            line += "<integer" + attributes + ">";
            line.append(number, result.ptr);
            line += "</integer>\n";
            break;
        }
        case TypeReal: {
            // Six decimals, as "%f" writes them, in the C locale.
            const auto result = std::to_chars(number, number + sizeof(number),
                                              static_cast<double>(node->m_real), std::chars_format::fixed, 6);
            line += "<real" + attributes + ">";
            // The buffer has ample room: the largest float has 39 digits before the point and six
            // after it.
            line.append(number, result.ec == std::errc() ? result.ptr : number);
            line += "</real>\n";
            break;
        }
        case TypeDictionary:
        case TypeArray: {
            const char* element = node->GetType() == TypeDictionary ? "dict" : "array";
            // Uses the same test as the loop below, so a container whose children are all skipped
            // closes itself, as in "<dict/>".
            hasChildren = std::any_of(node->m_children.begin(), node->m_children.end(), written);
            line += '<';
            line += element;
            line += attributes;
            line += hasChildren ? ">\n" : "/>\n";
            break;
        }
        default:
            return false;
        }
        emit(line);
        return hasChildren;
    };

    if (flags & kWriteDocument)
        emit(kDocumentHeader);
    // One open container: its depth for the indent, and the index of the child to visit next. A
    // node with several parents is written in full under each.
    struct Frame {
        const XNode* node;
        int32_t depth;
        size_t next;
    };
    std::vector<Frame> stack;
    if (written(this) && open(this, nullptr, 0))
        stack.push_back({this, 0, 0});
    while (!stack.empty() && output.error == 0) {
        // A copy, because the push_back below may move the stack's storage while the frame is
        // still in use.
        const Frame frame = stack.back();
        if (frame.next < frame.node->m_children.size()) {
            ++stack.back().next;
            const XNode* child = frame.node->m_children[frame.next];
            if (written(child) && open(child, frame.node, frame.depth + 1))
                stack.push_back({child, frame.depth + 1, 0});
            continue;
        }
        line.clear();
        AppendTabs(line, frame.depth);
        line += frame.node->GetType() == TypeDictionary ? "</dict>\n" : "</array>\n";
        emit(line);
        stack.pop_back();
    }
    if (flags & kWriteDocument)
        emit(kDocumentFooter);
    return output.error;
}

std::string XNode::ToXml(uint32_t flags) const {
    OutputString output;
    Write(output, flags);
    // A member of a local object is not moved on return by itself; std::move avoids copying the
    // whole text.
    return std::move(output.text);
}

// Returns 0 or an error number. The text is built completely in memory first, so an error in Write
// leaves the file untouched. The dirty marks stay as they are.
int32_t XNode::WriteFile(const std::string& path, uint32_t flags, std::string* errorText,
                         Platform::WriteFailPoint failAt) const {
    OutputString output;
    if (const int32_t error = Write(output, flags | kWriteDocument); error != 0)
        return error;
    const std::vector<uint8_t> bytes(output.text.begin(), output.text.end());
    // Successful calls do not reset errno, so an old value could otherwise be taken for the cause
    // of this failure.
    errno = 0;
    if (!Platform::FileSystem::WriteFileAtomic(path, bytes, errorText, failAt)) {
        const int error = errno;
        // The fixed number ensures that a failure which left errno at zero is not returned as
        // success.
        return error != 0 ? error : 5;
    }
    return 0;
}

// ---- Reading ---------------------------------------------------------------

// The reader's state between expat's calls. Text is gathered per node and
// stored when the next element event comes, so keys and values that expat
// hands over in pieces arrive whole.
struct XNode::ParseState {
    // The node being filled at one depth. A key and its value share it: in
    // "<key>Gain</key><integer>5</integer>" the key element makes the node and names it, integer
    // gives that same node its type and the value 5, and the end of integer frees the level for
    // the next entry.
    struct Level {
        bool ignoreText = true;
        XNode* node = nullptr;
    };

    XML_Parser parser = nullptr;
    bool failed = false;
    std::string failure;
    std::unique_ptr<XNode> root;
    // Second top-level values: read and dropped, as they belong to no tree.
    std::vector<std::unique_ptr<XNode>> strays;
    int32_t depth = 0;
    // One more than the levels that hold nodes: a container at the last level
    // may still close without children.
    Level levels[kMaxDepth + 1];
    XNode* textNode = nullptr;
    std::string text;

    void Fail(const std::string& why) {
        // The first failure is kept, as later ones may just follow from it.
        if (failed)
            return;
        failed = true;
        failure = why;
        // XML_FALSE makes the stop final, so XML_Parse returns an error and ends the feeding loop.
        XML_StopParser(parser, XML_FALSE);
    }

    void FlushText() {
        if (textNode && !text.empty()) {
            // The type tells what the text was: a node without one is still waiting for its value,
            // so the text is its key.
            if (textNode->GetType() != TypeNone)
                textNode->SetValueFromText(text);
            else
                textNode->SetKey(text);
        }
        textNode = nullptr;
        text.clear();
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        // Must run before the type is set below, or gathered key text would be stored as a value.
        FlushText();
        // Keeps levels[depth] in range. A container at the last permitted level raises depth to
        // kMaxDepth, which the extra entry covers, and any element inside it fails here.
        if (depth >= kMaxDepth) {
            Fail("document nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        Level& level = levels[depth];
        // A node left over from a key, or from the enclosing plist element, is reused. That is how
        // the outermost dict becomes the root itself and not a child of plist.
        if (!level.node) {
            XNode* parent = depth > 0 ? levels[depth - 1].node : nullptr;
            auto node = std::make_unique<XNode>();
            XNode* created = node.get();
            // Once added, the parent's link owns the node, so the unique_ptr lets go of it. A node
            // without a parent becomes the root or a stray.
            if (parent && parent->AddChild(created))
                node.release();
            else if (!root)
                root = std::move(node);
            else
                strays.push_back(std::move(node));
            level.node = created;
            level.ignoreText = true;
        }
        XNode* node = level.node;
        // expat passes names and values in turn, ended by a null. Any value other than "true"
        // clears the flag.
        for (const XML_Char** attribute = attributes; attribute && attribute[0]; attribute += 2) {
            const std::string_view attributeName = attribute[0];
            const bool on = EqualsIgnoringCase(attribute[1] ? attribute[1] : "", "true");
            if (EqualsIgnoringCase(attributeName, "visible"))
                node->SetFlag(kFlagVisible, on);
            else if (EqualsIgnoringCase(attributeName, "locked"))
                node->SetFlag(kFlagLocked, on);
        }
        if (EqualsIgnoringCase(name, "plist")) {
            level.ignoreText = true;
        } else if (EqualsIgnoringCase(name, "key")) {
            level.ignoreText = false;
        } else if (EqualsIgnoringCase(name, "dict") || EqualsIgnoringCase(name, "array")) {
            node->SetType(EqualsIgnoringCase(name, "dict") ? TypeDictionary : TypeArray);
            ++depth;
            // Children start on a fresh node; one may remain here from an earlier container that
            // ended with a key and no value.
            levels[depth].node = nullptr;
        } else if (EqualsIgnoringCase(name, "integer")) {
            node->SetType(TypeInteger);
            level.ignoreText = false;
        } else if (EqualsIgnoringCase(name, "real")) {
            node->SetType(TypeReal);
            level.ignoreText = false;
        } else if (EqualsIgnoringCase(name, "string")) {
            node->SetType(TypeString);
            level.ignoreText = false;
        } else if (EqualsIgnoringCase(name, "data")) {
            node->SetType(TypeData);
            level.ignoreText = false;
        } else if (EqualsIgnoringCase(name, "true") || EqualsIgnoringCase(name, "false")) {
            // The element name is the value, so text inside the element stays ignored.
            node->SetType(TypeBoolean);
            node->m_boolean = EqualsIgnoringCase(name, "true");
        }
    }

    void End(std::string_view name) {
        // Stores the text while the node and its type are still those it was gathered for.
        FlushText();
        if ((EqualsIgnoringCase(name, "plist") || EqualsIgnoringCase(name, "dict") ||
             EqualsIgnoringCase(name, "array")) &&
            depth > 0)
            --depth;
        // Taken after the step up, so the end of a dict or array is applied to the container's own
        // level.
        Level& level = levels[depth];
        level.ignoreText = true;
        // A typed node is complete. An untyped one has had only its key and stays for the value
        // element that follows.
        if (level.node && level.node->GetType() != TypeNone)
            level.node = nullptr;
    }

    void Text(const XML_Char* piece, int length) {
        const Level& level = levels[depth];
        // Drops the line breaks and indents between elements, which would otherwise end up in keys
        // or values.
        if (!level.node || level.ignoreText || length <= 0)
            return;
        if (textNode != level.node) {
            FlushText();
            textNode = level.node;
        }
        text.append(piece, static_cast<size_t>(length));
    }

    // expat's handlers: nothing may be thrown through the C library.
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* state = static_cast<ParseState*>(data);
        // expat may still deliver a few events after XML_StopParser, and they must not touch the
        // state.
        if (state->failed)
            return;
        try {
            state->Start(name, attributes);
        } catch (const std::exception& e) {
            state->Fail(e.what());
        }
    }
    static void XMLCALL OnEnd(void* data, const XML_Char* name) {
        auto* state = static_cast<ParseState*>(data);
        if (state->failed)
            return;
        try {
            state->End(name);
        } catch (const std::exception& e) {
            state->Fail(e.what());
        }
    }
    static void XMLCALL OnText(void* data, const XML_Char* piece, int length) {
        auto* state = static_cast<ParseState*>(data);
        if (state->failed)
            return;
        try {
            state->Text(piece, length);
        } catch (const std::exception& e) {
            state->Fail(e.what());
        }
    }
};

// Returns the tree, or null after a failure. Then errorNode, if given, turns into a string with
// the message and line number, losing what it held, and report sends the same to the debug log
// under name.
std::unique_ptr<XNode> XNode::Parse(std::string_view text, const char* name, XNode* errorNode, bool report) {
    ParseState state;
    state.parser = XML_ParserCreate(nullptr);
    if (!state.parser) {
        if (report)
            DebugLog(std::string(name ? name : "XML Load Error") + ":0: out of memory");
        return nullptr;
    }
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, &ParseState::OnStart, &ParseState::OnEnd);
    XML_SetCharacterDataHandler(state.parser, &ParseState::OnText);

    // expat takes int lengths: a very large text goes in in pieces.
    constexpr size_t kPiece = size_t(1) << 30;
    bool ok = true;
    size_t offset = 0;
    // The body runs at least once, so an empty text still reaches expat as a final piece and
    // yields its error.
    do {
        const size_t piece = std::min(kPiece, text.size() - offset);
        const bool last = offset + piece == text.size();
        ok = XML_Parse(state.parser, text.data() + offset, static_cast<int>(piece),
                       last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
        offset += piece;
    } while (ok && offset < text.size());
    ok = ok && !state.failed;
    if (ok) {
        try {
            state.FlushText();
        } catch (const std::exception& e) {
            state.failed = true;
            state.failure = e.what();
            ok = false;
        }
    }
    if (ok && !state.root) {
        state.failed = true;
        state.failure = "no element found";
        ok = false;
    }

    if (!ok) {
        // The reader's own reason comes first, since expat would only report that parsing was
        // aborted.
        const std::string why =
            state.failed ? state.failure : XML_ErrorString(XML_GetErrorCode(state.parser));
        // Must be read before the parser is freed.
        const auto line = static_cast<unsigned long long>(XML_GetCurrentLineNumber(state.parser));
        XML_ParserFree(state.parser);
        state.textNode = nullptr;
        state.root.reset();
        if (errorNode)
            errorNode->SetString("XML Load Error \"" + why + "\" line " + std::to_string(line));
        if (report)
            DebugLog(std::string(name ? name : "XML Load Error") + ":" + std::to_string(line) + ": " + why);
        return nullptr;
    }
    XML_ParserFree(state.parser);
    // Building the tree marked its nodes dirty; a tree just read has no changes to save.
    state.root->MarkDirty(false);
    return std::move(state.root);
}

// A length of 0 means the text ends at its terminating zero. Null text is treated as empty and
// therefore fails like an empty document.
std::unique_ptr<XNode> XNode::Parse(const char* text, size_t length, const char* name, XNode* errorNode) {
    if (!text)
        text = "";
    return Parse(std::string_view(text, length != 0 ? length : std::strlen(text)), name, errorNode, true);
}

// A file that cannot be read, or that ReadFile refuses under the kMaxFileBytes limit, gives null
// with no message in errorNode; only parse errors are described there.
std::unique_ptr<XNode> XNode::LoadFile(const std::string& path, XNode* errorNode) {
    const auto bytes = Platform::FileSystem::ReadFile(path, nullptr, kMaxFileBytes);
    if (!bytes)
        return nullptr;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return Parse(text, path.c_str(), errorNode, true);
}

} // namespace TQ
