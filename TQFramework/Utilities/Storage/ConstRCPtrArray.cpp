/*
 * Builds the method names quoted in the pointer arrays' exceptions; being no template, one
 * compiled function serves every element type.
 */
#include "TQFramework/Utilities/Storage/ConstRCPtrArray.h"

namespace TQ {

std::string PointerArrayFunctionName(const char* arrayTemplate, const std::type_info& element, uint32_t g,
                                     uint32_t s, const char* method) {
    return std::string("TQ::") + arrayTemplate + "<" + ClassTypeName(element) + "," + std::to_string(g) +
           "," + std::to_string(s) + ">::" + method;
}

} // namespace TQ
