// The create parameters of a control descriptor: named, typed values, kept as
// text, that a control reads while it applies its descriptor. Shared through
// RCPtr by the descriptors that were given it. Beside the tables, one
// process-wide list of every parameter id seen, offered by the skin editor.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <map>

namespace TQ {

// One parameter: its value and its type name, both as text. The type name is
// one of the four of LCreateParamTable::TypeName, or empty.
struct CreateParamValue {
    WString value;
    WString typeName;

    friend bool operator==(const CreateParamValue& a, const CreateParamValue& b) {
        return a.value == b.value && a.typeName == b.typeName;
    }
};

// Parameter id -> value, ordered by code units, case-sensitive.
using CreateParamMap = std::map<WString, CreateParamValue>;

class LCreateParamTable : public virtual LRefCountedObject {
public:
    enum ParamType : int32_t { BooleanType = 0, IntegerType = 1, RealType = 2, StringType = 3 };

    // A table holding a copy of params; the known-id list is left alone.
    explicit LCreateParamTable(const CreateParamMap& params = {});
    // Adds every id of params to the known-id list, then makes the table.
    static RCPtr<LCreateParamTable> Create(const CreateParamMap& params = {});
    // A new table with a copy of every parameter.
    RCPtr<LCreateParamTable> CreateCopy() const;
    RCPtr<LRefCountedObject>& CreateCopy(RCPtr<LRefCountedObject>& out) const override;

    // Sets id to value with the type of typeCode (a code outside 0..3 stores an
    // empty type name). 0 for a new id (also added to the known-id list), 1 for
    // an id already present, E_INVALIDARG for an empty id.
    HRESULT SetParam(const WString& id, const WString& value, int32_t typeCode);
    // Takes id out, copying its value and type code (the code is left as it was
    // when the stored type name is none of the four). E_INVALIDARG for an empty
    // or absent id.
    HRESULT RemoveParam(const WString& id, WString& value, int32_t& typeCode);
    // Copies the value of id (exact, case-sensitive); false when absent.
    bool GetParamValue(const WString& id, WString& value) const;
    const CreateParamMap& GetParams() const { return m_params; }
    // True when other is set and holds the same ids, values and type names.
    bool IsEqual(const LCreateParamTable* other) const;

    // "Boolean", "Integer", "Real", "String" for codes 0..3, else E_FAIL with
    // name left unchanged.
    static HRESULT TypeName(int32_t typeCode, WString& name);
    // The code of one of the four names, exactly as written; else
    // E_INVALIDARG with typeCode left unchanged.
    static HRESULT ParseTypeName(const WString& name, int32_t& typeCode);

private:
    CreateParamMap m_params;
};

// Every create-parameter id seen by Create and SetParam, sorted by code units,
// case-sensitive, without duplicates; ids are only ever added.
const StringArray& GetKnownCreateParamIDs();

} // namespace TQ
