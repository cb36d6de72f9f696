/*
 * Keeps parts, non-client lists and looks in three separate vectors of name and maker pairs, so
 * one name can stand in several kinds. The Add methods append; a Load or List call first logs its
 * request, then goes through the matching vector with one of the two templates. The kinds share
 * one log, which keeps their calls in a single order and holds failed loads too.
 */
#include "testing/ui/FakeSkinItemSource.h"

#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"

namespace TQTest {
namespace {

template <class Maker>
TQ::StringArray NamesOf(const std::vector<std::pair<std::wstring, Maker>>& items) {
    TQ::StringArray names;
    for (const auto& item : items)
        names.Add(TQ::WString(item.first));
    return names;
}

// Searches in the order added. An entry with a null maker is passed over without ending the
// search: with "A" added first without a maker and then with one, the second answers.
template <class Maker>
auto Make(const std::vector<std::pair<std::wstring, Maker>>& items, const TQ::WString& name) {
    for (const auto& item : items)
        if (item.first == name.ToStdWString() && item.second)
            return item.second();
    // Spelled from the maker's result type because auto needs both returns to agree.
    return decltype(std::declval<Maker>()())();
}

} // namespace

void FakeSkinItemSource::AddPart(const std::wstring& name, PartMaker make) {
    m_parts.emplace_back(name, std::move(make));
}

void FakeSkinItemSource::AddNonClientList(const std::wstring& name, ListMaker make) {
    m_lists.emplace_back(name, std::move(make));
}

TQ::RCPtr<TQ::LVisualPartDescriptor> FakeSkinItemSource::LoadPart(const TQ::WString& name) {
    m_requests.push_back(L"LoadPart:" + name.ToStdWString());
    return Make(m_parts, name);
}

TQ::RCPtr<TQ::LNonClientList> FakeSkinItemSource::LoadNonClientList(const TQ::WString& name) {
    m_requests.push_back(L"LoadNonClientList:" + name.ToStdWString());
    return Make(m_lists, name);
}

void FakeSkinItemSource::AddLook(const std::wstring& name, LookMaker make) {
    m_looks.emplace_back(name, std::move(make));
}

TQ::RCPtr<TQ::LLookDescriptorBase> FakeSkinItemSource::LoadLook(const TQ::WString& name) {
    m_requests.push_back(L"LoadLook:" + name.ToStdWString());
    return Make(m_looks, name);
}

TQ::StringArray FakeSkinItemSource::ListPartNames() {
    m_requests.push_back(L"ListPartNames");
    return NamesOf(m_parts);
}

TQ::StringArray FakeSkinItemSource::ListNonClientListNames() {
    m_requests.push_back(L"ListNonClientListNames");
    return NamesOf(m_lists);
}

TQ::StringArray FakeSkinItemSource::ListLookNames() {
    m_requests.push_back(L"ListLookNames");
    return NamesOf(m_looks);
}

} // namespace TQTest
