// A loader for the JSON skin reader that serves what a test put into it from
// memory: the other documents are answered by the callbacks a test sets (none:
// E_FAIL), every call is recorded, and an image name resolves to "::" + name
// unless a test lists it as missing. Header-only; the test's thread.
#pragma once

#include "TQFramework/ControlBase/SkinStorage/IJsonSkinLoader.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace TQTest {

class MemorySkinLoader : public TQ::IJsonSkinLoader {
public:
    std::function<HRESULT(TQ::RCPtr<TQ::LAppSkin>&, const TQ::WString& fileName)> appSkin;
    std::function<HRESULT(TQ::RCPtr<TQ::LSkinDescriptor>&, const TQ::WString& className,
                          const TQ::WString& skinName)>
        controlSkin;
    // Image names that are not found.
    std::set<std::wstring> missingImages;
    // "appskin:<file>" and "control:<class>/<skin>", in call order.
    std::vector<std::wstring> calls;

    HRESULT LoadAppSkinFile(TQ::RCPtr<TQ::LAppSkin>& out, const TQ::WString&,
                            const TQ::WString& fileName) override {
        calls.push_back(L"appskin:" + fileName.ToStdWString());
        return appSkin ? appSkin(out, fileName) : E_FAIL;
    }
    HRESULT LoadExternalControlSkin(TQ::RCPtr<TQ::LSkinDescriptor>& out, const TQ::WString&,
                                    const TQ::WString& className, const TQ::WString& skinName,
                                    const TQ::StringArray&, TQ::JsonControlFileCache*) override {
        calls.push_back(L"control:" + className.ToStdWString() + L"/" + skinName.ToStdWString());
        return controlSkin ? controlSkin(out, className, skinName) : E_FAIL;
    }
    TQ::WString FindImageFile(const TQ::WString&, const TQ::WString& name) const override {
        if (missingImages.count(name.ToStdWString()) != 0)
            return TQ::WString();
        return TQ::WString(L"::") + name;
    }
};

} // namespace TQTest
