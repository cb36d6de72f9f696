#include "Panel/Main/ApplicationControlTypes.h"

#include "TQFramework/ControlBase/ControlFactory.h"

#include <array>

namespace {

struct ApplicationControlType {
    const wchar_t* typeName;
    TQ::ControlCreateFunction create;
};

// The program's control types, in the descriptor's names. The panels join
// as they are built.
constexpr std::array<ApplicationControlType, 0> kApplicationControlTypes{};

} // namespace

HRESULT RegisterApplicationControlTypes(TQ::LControlFactory& factory) {
    for (const ApplicationControlType& type : kApplicationControlTypes) {
        if (const HRESULT result =
                factory.RegisterControlCreateFunction(TQ::WString(type.typeName), type.create);
            FAILED(result))
            return result;
    }
    return S_OK;
}
