/*
 * Manages a block of consecutive OpenGL display list names, list index being m_firstName + index.
 * BeginCompile reserves the block on first use and opens one list, commands issued until
 * EndCompile are recorded in it, and Call replays a run of lists.
 */
#include "TQFramework/Renderer/OpenGL/GLDisplayList.h"

#include "TQFramework/Renderer/OpenGL/GLErrors.h"

namespace TQ {

RCPtr<LGLDisplayList> LGLDisplayList::Create(int32_t count) {
    if (count <= 0)
        return nullptr;
    return RCPtr<LGLDisplayList>(new LGLDisplayList(count));
}

LGLDisplayList::~LGLDisplayList() {
    if (m_firstName != kNoName && glIsList(m_firstName))
        glDeleteLists(m_firstName, m_count);
    DrainGLErrors();
    m_firstName = kNoName;
}

HRESULT LGLDisplayList::BeginCompile(int32_t index) {
    if (m_firstName == kNoName) {
        m_firstName = glGenLists(m_count);
        if (m_firstName == 0) {
            // glGenLists answers 0 on failure; going back to kNoName lets the next BeginCompile
            // try again.
            m_firstName = kNoName;
            return E_FAIL;
        }
    }
    if (index < 0 || index >= m_count || !glIsList(m_firstName))
        return E_FAIL;
    glNewList(m_firstName + static_cast<GLuint>(index), GL_COMPILE);
    DrainGLErrors();
    return S_OK;
}

HRESULT LGLDisplayList::EndCompile() {
    if (m_firstName == kNoName || !glIsList(m_firstName))
        return E_FAIL;
    glEndList();
    DrainGLErrors();
    return S_OK;
}

HRESULT LGLDisplayList::Call(int32_t first, int32_t count) {
    if (m_firstName == kNoName)
        return E_FAIL;
    // The sum is taken in 64 bits so it cannot overflow; with m_count 4, first 3 and count 2 give
    // 5 and are refused.
    if (first < 0 || count < 0 || int64_t{first} + count > m_count)
        return E_INVALIDARG;
    for (int32_t i = first; i < first + count; ++i) {
        const GLuint name = m_firstName + static_cast<GLuint>(i);
        if (!glIsList(name))
            return E_FAIL;
        glCallList(name);
        DrainGLErrors();
    }
    return S_OK;
}

} // namespace TQ
