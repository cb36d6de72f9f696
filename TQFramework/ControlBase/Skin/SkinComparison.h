// The comparisons the skin classes share: names in the two compare modes,
// the (owner, name) key order of string-table maps, and string-table content
// equality. Pure functions; any thread that owns the values compared.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <map>
#include <utility>

namespace TQ {

class LStringTable;

// The key of string tables kept per (owner, name). Its order is the pair
// order: owners by code units, then names by code units, case-sensitive
// (a shared buffer counts as equal).
using OwnerNameKey = std::pair<WString, WString>;
// String tables by (owner class, control name); a skin's own table stands
// under (empty, the skin's base name).
using StringTableMap = std::map<OwnerNameKey, RCPtr<LStringTable>>;

// Case-sensitive: -1, 0 or 1 by code units, a proper prefix first.
// Otherwise ASCII letters fold (CompareNoCase): negative, zero or positive.
// Two strings sharing one buffer give 0 without being read.
int32_t CompareNames(const WString& a, const WString& b, bool caseSensitive);

// -1, 0 or 1: floats by value (-0 and 0 alike), every NaN after every number
// and alike among themselves, so registry orders built on it stay strict weak
// orders.
int32_t CompareFloats(float a, float b);

// True when other is set and both tables hold the same ids, each with the
// same help text and the same text per language (exact texts). The tables'
// current languages do not count.
bool HasEqualContent(const LStringTable& table, const LStringTable* other);

} // namespace TQ
