// A skin-item source for tests: the test says which names the "storage"
// holds and how each item is made (made anew on every load, as a storage
// would read it, and registered by whatever the maker calls). It records
// every request. Used on the test's thread.
#pragma once

#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TQTest {

class FakeSkinItemSource : public TQ::ISkinItemSource {
public:
    using PartMaker = std::function<TQ::RCPtr<TQ::LVisualPartDescriptor>()>;
    using ListMaker = std::function<TQ::RCPtr<TQ::LNonClientList>()>;
    using LookMaker = std::function<TQ::RCPtr<TQ::LLookDescriptorBase>()>;

    // Lists name; loading it calls make (a null maker: listed, never loads).
    void AddPart(const std::wstring& name, PartMaker make = nullptr);
    void AddNonClientList(const std::wstring& name, ListMaker make = nullptr);
    void AddLook(const std::wstring& name, LookMaker make = nullptr);

    // Every Load and List call, in order: "LoadPart:name", "ListPartNames" ...
    const std::vector<std::wstring>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

    TQ::RCPtr<TQ::LVisualPartDescriptor> LoadPart(const TQ::WString& name) override;
    TQ::RCPtr<TQ::LNonClientList> LoadNonClientList(const TQ::WString& name) override;
    TQ::RCPtr<TQ::LLookDescriptorBase> LoadLook(const TQ::WString& name) override;
    TQ::StringArray ListPartNames() override;
    TQ::StringArray ListNonClientListNames() override;
    TQ::StringArray ListLookNames() override;

private:
    std::vector<std::pair<std::wstring, PartMaker>> m_parts;
    std::vector<std::pair<std::wstring, ListMaker>> m_lists;
    std::vector<std::pair<std::wstring, LookMaker>> m_looks;
    std::vector<std::wstring> m_requests;
};

// A fake application for the length of a test whose skin-item source is a
// FakeSkinItemSource the test fills.
class FakeSkinItemApp {
public:
    FakeSkinItemApp() { m_app.SetSkinItemSource(&source); }

    FakeSkinItemSource source;

private:
    FakeClock m_clock;
    FakeFrameworkApp m_app{m_clock};
};

} // namespace TQTest
