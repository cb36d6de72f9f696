// A job for a threader or the thread pool: DoWork runs on the thread that was
// triggered, with the job's parameter (possibly null). Classes become jobs by
// deriving from it; they are held by RCPtr for the whole call.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class LThreadWorker : public virtual LRefCountedObject {
public:
    virtual HRESULT DoWork(RCPtr<LRefCountedObject>& parameter) = 0;
};

} // namespace TQ
