// A list item's payload that only points at another object: a taggable,
// reference-counted holder of a const reference to any counted object, whose
// text is that object's text (empty when it holds nothing). The colour
// selector's shared list holds its swatch bitmaps this way. It keeps the
// base's copy behaviour: a wrapper marked unshareable cannot be copied, so a
// second holder's unsharing step raises the object model's error. Not
// synchronised: one owner thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <utility>

namespace TQ {

class LTaggableConstWrapper : public LTaggableObject {
public:
    explicit LTaggableConstWrapper(ConstRCPtr<LRefCountedObject> object) : m_object(std::move(object)) {}
    // Releases the wrapped object before the tag (the base's member).
    ~LTaggableConstWrapper() override { m_object = nullptr; }

    // A new wrapper around object.
    static RCPtr<LTaggableConstWrapper> Create(const ConstRCPtr<LRefCountedObject>& object) {
        return RCPtr<LTaggableConstWrapper>(new LTaggableConstWrapper(object));
    }

    StringT<wchar_t, char> ToString() const override {
        return m_object ? m_object->ToString() : StringT<wchar_t, char>();
    }

    const ConstRCPtr<LRefCountedObject>& GetObject() const { return m_object; }

private:
    ConstRCPtr<LRefCountedObject> m_object;
};

} // namespace TQ
