// What a module panel asks of the editor of one parameter (the parameter
// editor, the name editor): to be bound to its parameter, and to show a
// value from the model. The editor hands its edits to the main control
// itself. Implemented by the editors (held like them, through RCPtr);
// user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

class IParamEditor : public virtual TQ::LRefCountedObject {
public:
    // The id of an editor that no panel has bound.
    static constexpr int32_t kUnboundID = -1;

    // Binds the editor: it keeps the descriptor's id and a copy of its
    // sub-address. Edits are sent for that parameter from now on.
    virtual void SetParamDescriptor(const TQ::ParamDescriptor& descriptor) = 0;
    virtual const TQ::ParamDescriptor& GetParamDescriptor() const = 0;
    // Shows a value that came from the model: 0 when shown, 1 when the
    // editor cannot show a value of that form (nothing changes then).
    virtual int32_t ShowParamValue(const TQ::Variant& value) = 0;
};
