// A tagged value for values that arrive as text: its owned data lives in a
// shared buffer, a text value is parsed when a number is asked for, and any
// value renders as readable text. Owned by one thread at a time; values that
// share a buffer may live on different threads.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/IStringable.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

namespace TQ {

class VariantEx : public Variant, public IStringable {
public:
    VariantEx() = default;
    VariantEx(const VariantEx& other);
    // Owned data is copied into this value's own buffer.
    VariantEx(const Variant& other);
    ~VariantEx() override;

    VariantEx& operator=(const VariantEx& other);
    VariantEx& operator=(const Variant& other);

    // As Variant, except for a text value, whose text is parsed: GetBool is
    // true for "True" in any case; the integer getters read a decimal number
    // (blanks, a sign, digits; 0 when there is none); the floating getters a
    // floating number. Parsing does not depend on the locale.
    bool GetBool() const override;
    int8_t GetInt8() const override;
    int16_t GetInt16() const override;
    int32_t GetInt32() const override;
    int64_t GetInt64() const override;
    uint8_t GetUInt8() const override;
    uint16_t GetUInt16() const override;
    uint32_t GetUInt32() const override;
    uint64_t GetUInt64() const override;
    float GetFloat() const override;
    double GetDouble() const override;
    // Zero-filled storage in a new shared buffer held by this value.
    uint8_t* AllocateBuffer(uint32_t n) override;
    void FreeBuffer(uint8_t* data) override;

    // The value as text at the given nesting depth: a list shows one element
    // per line, indented by two blanks per level; anything else as
    // ValueToString(-1).
    virtual WString ToStringIndented(int32_t depth) const;
    // ValueToString(-1).
    WString ToString() const override;
    // The value as readable text ("<empty>", "true", "-1 (0xFFFFFFFF)", the
    // text itself, hexadecimal addresses of buffers, lists as ToStringIndented).
    WString ValueToString(int32_t depth) const;

    // The shared buffer of an owned byte buffer or text. Throws a runtime
    // error for any other kind.
    const ConstRCPtr<LIBuffer>& GetBuffer() const;
    // Makes the value a text held in a private copy of buffer (a 0 is added
    // when the bytes do not end in one). Returns TagString.
    int32_t SetBuffer(const ConstRCPtr<LIBuffer>& buffer);

private:
    // The text of a text value, as parsed by the getters.
    WString ParsedText() const;
    WString Indented(int32_t depth, int levels) const;

    ConstRCPtr<LIBuffer> m_buffer;
};

} // namespace TQ
