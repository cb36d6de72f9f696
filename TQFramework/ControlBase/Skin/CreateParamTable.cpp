/*
 * Holds named parameters as text values with type names, and beside them one sorted, process-wide
 * list of ids. Create and SetParam feed new ids into that list; the constructor and CreateCopy do
 * not, and RemoveParam leaves the id listed. Types pass through calls as integer codes but are
 * stored as names, so SetParam translates with TypeName and RemoveParam translates back with
 * ParseTypeName.
 */
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"

#include "TQFramework/Application/FrameworkApp.h"

#include <algorithm>
#include <array>

namespace TQ {
namespace {

// Indexed by the ParamType value, so the order must match that enum: code 2 must find "Real".
constexpr std::array<const wchar_t*, 4> kTypeNames = {L"Boolean", L"Integer", L"Real", L"String"};
// Parsing tries the names in this order.
constexpr std::array<int32_t, 4> kParseOrder = {LCreateParamTable::BooleanType, LCreateParamTable::RealType,
                                                LCreateParamTable::IntegerType,
                                                LCreateParamTable::StringType};

StringArray& KnownIDs() {
    static StringArray ids;
    return ids;
}

// Inserts id at its upper bound unless the entry before it is equal.
void AddKnownID(const WString& id) {
    StringArray& ids = KnownIDs();
    const WString* first = ids.GetDataConst();
    const uint32_t count = ids.GetCount();
    // The bound is the first entry greater than id, so an equal entry can only stand just before
    // it. In {"a", "c"}, "c" gives 2 and entry 1 matches, so nothing is added; "b" gives 1 and
    // goes in between.
    const uint32_t position =
        first == nullptr ? 0 : static_cast<uint32_t>(std::upper_bound(first, first + count, id) - first);
    if (position > 0 && first[position - 1] == id)
        return;
    ids.InsertAt(position, id);
}

} // namespace

const StringArray& GetKnownCreateParamIDs() {
    return KnownIDs();
}

LCreateParamTable::LCreateParamTable(const CreateParamMap& params) : m_params(params) {}

RCPtr<LCreateParamTable> LCreateParamTable::Create(const CreateParamMap& params) {
    AssertUIThread();
    for (const auto& entry : params)
        AddKnownID(entry.first);
    return RCPtr<LCreateParamTable>(new LCreateParamTable(params));
}

HRESULT LCreateParamTable::SetParam(const WString& id, const WString& value, int32_t typeCode) {
    AssertUIThread();
    if (id.IsEmpty())
        return E_INVALIDARG;
    WString typeName;
    // The result can be ignored because TypeName leaves its output alone on failure, so code 7
    // stores the empty text declared above.
    TypeName(typeCode, typeName);
    const auto found = m_params.find(id);
    if (found != m_params.end()) {
        // S_FALSE is a success code too, so a caller must compare with S_OK to tell a new id from
        // a replaced one.
        found->second = CreateParamValue{value, typeName};
        return S_FALSE;
    }
    m_params.emplace(id, CreateParamValue{value, typeName});
    AddKnownID(id);
    return S_OK;
}

HRESULT LCreateParamTable::RemoveParam(const WString& id, WString& value, int32_t& typeCode) {
    if (id.IsEmpty())
        return E_INVALIDARG;
    const auto found = m_params.find(id);
    if (found == m_params.end())
        return E_INVALIDARG;
    // Both outputs are filled before the erase, which destroys the entry that found points to.
    value = found->second.value;
    ParseTypeName(found->second.typeName, typeCode);
    m_params.erase(found);
    return S_OK;
}

bool LCreateParamTable::GetParamValue(const WString& id, WString& value) const {
    const auto found = m_params.find(id);
    if (found == m_params.end())
        return false;
    value = found->second.value;
    return true;
}

RCPtr<LCreateParamTable> LCreateParamTable::CreateCopy() const {
    return RCPtr<LCreateParamTable>(new LCreateParamTable(m_params));
}

RCPtr<LRefCountedObject>& LCreateParamTable::CreateCopy(RCPtr<LRefCountedObject>& out) const {
    out = RCPtr<LRefCountedObject>(CreateCopy().Get());
    return out;
}

bool LCreateParamTable::IsEqual(const LCreateParamTable* other) const {
    return other != nullptr && m_params == other->m_params;
}

HRESULT LCreateParamTable::TypeName(int32_t typeCode, WString& name) {
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (typeCode < 0 || typeCode >= static_cast<int32_t>(kTypeNames.size()))
        return E_FAIL;
    name = kTypeNames[static_cast<size_t>(typeCode)];
    return S_OK;
}

HRESULT LCreateParamTable::ParseTypeName(const WString& name, int32_t& typeCode) {
    for (int32_t code : kParseOrder) {
        if (name.IsEqual(kTypeNames[static_cast<size_t>(code)])) {
            typeCode = code;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

} // namespace TQ
