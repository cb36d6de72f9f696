// A range of OpenGL display lists compiled once and replayed: the names are
// generated at the first BeginCompile and deleted with the object. Shared by
// counted references; used with the owning renderer's rendering context
// current, on the user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"

#include <GL/gl.h>
#include <cstdint>

namespace TQ {

class LGLDisplayList : public virtual LRefCountedObject {
public:
    static constexpr GLuint kNoName = static_cast<GLuint>(-1);

    // A range of count lists without names yet; null for a count of 0 or less.
    static RCPtr<LGLDisplayList> Create(int32_t count);
    ~LGLDisplayList() override;

    // Starts compiling list index (generating the names first): S_OK, or
    // E_FAIL when no names can be had or the list is not valid.
    HRESULT BeginCompile(int32_t index);
    // Ends the list being compiled: S_OK, or E_FAIL without names.
    HRESULT EndCompile();
    // Replays count lists from first: S_OK; E_FAIL without names or at the
    // first list that is not valid (stopping there); E_INVALIDARG when the
    // range passes the last list.
    HRESULT Call(int32_t first, int32_t count);

    GLuint GetFirstName() const { return m_firstName; }
    int32_t GetCount() const { return m_count; }

private:
    explicit LGLDisplayList(int32_t count) : m_count(count) {}

    GLuint m_firstName = kNoName;
    int32_t m_count;
};

} // namespace TQ
