// The in-memory tree behind a settings file: typed nodes (text, boolean,
// integer, real, dictionary, array, raw data) with optional keys, found by
// dotted paths with bracketed indices, written as an XML property list and
// read back with expat. A tree is owned by whoever holds its root (the
// settings manager's file record); not locked: one thread at a time.
#pragma once

#include "Platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TQ {

class XNode {
public:
    // The node's type: the low four bits of its flags.
    enum Type : uint32_t {
        TypeNone = 0,
        TypeString = 1,
        TypeBoolean = 2,
        TypeInteger = 3,
        TypeReal = 4,
        TypeDictionary = 5,
        TypeArray = 6,
        TypeData = 7,
    };
    static constexpr uint32_t kTypeMask = 0x0F;
    // Flag bits above the type.
    static constexpr uint32_t kFlagDirty = 0x10;    // changed since loading
    static constexpr uint32_t kFlagVolatile = 0x20; // never written unless asked
    static constexpr uint32_t kFlagVisible = 0x40;
    static constexpr uint32_t kFlagLocked = 0x80;

    // Find modes.
    static constexpr uint32_t kFindCreate = 1;         // create what is missing
    static constexpr uint32_t kFindCreateVolatile = 2; // ... and mark it volatile
    static constexpr uint32_t kFindRemove = 4;         // remove the node found

    // Write flags.
    static constexpr uint32_t kWriteDocument = 1;        // XML header and "</plist>"
    static constexpr uint32_t kWriteStateAttributes = 2; // "volatile" and "dirty" attributes
    static constexpr uint32_t kWriteVolatile = 4;        // include volatile nodes

    // Container levels the reader keeps; deeper documents are refused.
    static constexpr int32_t kMaxDepth = 64;
    // The largest settings file read; a larger one is refused as unreadable.
    static constexpr uint64_t kMaxFileBytes = 16 * 1024 * 1024;

    // The writer's sink. A non-zero error stops the writer.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Write(const char* bytes, size_t length) = 0;

        uint32_t flags = 0;
        const XNode* root = nullptr;
        int32_t error = 0;
    };

    // A sink that collects the document in memory.
    class OutputString : public Output {
    public:
        void Write(const char* bytes, size_t length) override { text.append(bytes, length); }
        std::string text;
    };

    // A node of the given type; with a parent it becomes the parent's last child.
    explicit XNode(XNode* parent = nullptr, Type type = TypeNone);
    // Frees the key and the value (children whose last link goes are destroyed)
    // and unlinks the node from any parent that still holds it.
    ~XNode();
    XNode(const XNode&) = delete;
    XNode& operator=(const XNode&) = delete;

    Type GetType() const { return static_cast<Type>(m_flags & kTypeMask); }
    uint32_t GetFlags() const { return m_flags; }
    bool IsDirty() const { return (m_flags & kFlagDirty) != 0; }
    bool IsVolatile() const { return (m_flags & kFlagVolatile) != 0; }
    bool IsContainer() const { return GetType() == TypeDictionary || GetType() == TypeArray; }
    // Sets or clears one of the flag bits (volatile, visible, locked); the
    // dirty bit is kept by MarkDirty.
    void SetFlag(uint32_t flag, bool on);
    // The number of parent links.
    int32_t GetRefCount() const { return m_refCount; }

    // 1 when the type changed (the old value is freed first), 0 when it already was that type.
    int32_t SetType(Type type);
    // Frees the text or the child list and makes the node of type none.
    void FreeValue();

    // Replaces the key; an empty text removes it.
    void SetKey(std::string_view key);
    bool HasKey() const { return !m_key.empty(); }
    const std::string& GetKey() const { return m_key; }
    int32_t GetKeyHash() const { return m_keyHash; }
    // The key hash: letter case does not change it.
    static int32_t HashKey(std::string_view key);

    // Makes the node a string (or a data node) holding text.
    void SetString(std::string_view text);
    void SetData(std::string_view text);
    // Makes the node an integer; nothing changes when it already holds value.
    void SetInteger(int32_t value);
    void SetBoolean(bool value);
    void SetReal(float value);
    int32_t GetInteger() const { return m_integer; }
    bool GetBoolean() const { return m_boolean; }
    float GetReal() const { return m_real; }
    // The text of a string or data node; "" for any other node.
    const std::string& GetText() const;
    // Stores text read from a file, by type: a string appends it, a boolean is
    // true when it begins with "true" (any case), an integer reads it in C
    // notation (decimal, 0x hexadecimal, 0 octal) clamped to 32 bits, a real
    // reads it as a number in the C locale, data keeps it unchanged.
    void SetValueFromText(std::string_view text);

    // Containers only. Linking marks this node dirty unless the child is volatile.
    // AddChild refuses a null child and one that would make a cycle.
    bool AddChild(XNode* child);
    // Removes the first occurrence of child; a child whose last link goes is destroyed.
    bool RemoveChild(XNode* child);
    // Removes slot index (null or not); later children move down by one.
    bool RemoveChildAt(uint32_t index);
    XNode* GetChildAt(uint32_t index) const;
    // Arrays only: stores child at index (growing the list with null slots),
    // releasing the node that stood there.
    bool SetChildAt(uint32_t index, XNode* child);
    // Arrays only: grows with null slots or removes trailing children, last first.
    bool SetArrayCount(uint32_t count);
    // All slots, or only the non-null, non-volatile children.
    uint32_t CountChildren(bool includeVolatile) const;

    // true: marks this node and its parents up to the roots (volatile nodes
    // stay clean); false: clears the node and all its descendants.
    void MarkDirty(bool dirty);

    // The node at path ("a.b[2].c"), or null; see the mode bits above.
    XNode* Find(std::string_view path, uint32_t mode = 0);

    // Writes the tree; answers output.error.
    int32_t Write(Output& output, uint32_t flags) const;
    // The tree as text, for tests and callers that want it in memory.
    std::string ToXml(uint32_t flags) const;
    // Writes the whole document (flags | kWriteDocument) to path atomically:
    // the old file stays intact unless the new one is complete. 0 on success,
    // else an errno value (5 when none is known); errorText says what failed.
    int32_t WriteFile(const std::string& path, uint32_t flags, std::string* errorText = nullptr,
                      Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None) const;

    // Parses a document; null on error. Then errorNode (when given) becomes the
    // string "XML Load Error \"<reason>\" line <n>", and with report one line
    // "<name>:<line>: <reason>" goes to the diagnostic stream.
    static std::unique_ptr<XNode> Parse(std::string_view text, const char* name, XNode* errorNode,
                                        bool report = true);
    // length 0: up to the terminating 0.
    static std::unique_ptr<XNode> Parse(const char* text, size_t length, const char* name, XNode* errorNode);
    // Reads and parses a whole file; null (without a message) when it cannot
    // be read: not a regular file, or larger than kMaxFileBytes.
    static std::unique_ptr<XNode> LoadFile(const std::string& path, XNode* errorNode);

private:
    struct ParseState;
    friend struct ParseState;

    void LinkChild(XNode* child);
    // Drops one link of child from this node and destroys it (and any
    // descendants that lose their last link) when none is left.
    void UnlinkChild(XNode* child);
    static void Release(XNode* node);
    bool IsSelfOrAncestor(const XNode* node) const;
    XNode* FindChildByKey(std::string_view key, int32_t hash) const;
    XNode* NewChild(std::string_view key, bool makeVolatile);

    int32_t m_refCount = 0;
    std::vector<XNode*> m_parents;
    uint32_t m_flags = TypeNone;
    std::string m_key;
    int32_t m_keyHash = 0;
    // The value, by type.
    std::string m_text;
    bool m_boolean = false;
    int32_t m_integer = 0;
    float m_real = 0.0f;
    std::vector<XNode*> m_children;
};

} // namespace TQ
