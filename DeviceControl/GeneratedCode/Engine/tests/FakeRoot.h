// A stand-in for the root module: owns a device, numbers it, keeps values in a
// map and records every write, module-level send and forwarded call that
// reaches it. Test thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleInterface.h"
#include "testing/ErrorText.h"

#include <map>
#include <vector>

namespace ModelTest {

// One recorded call. The writes and sent lists share this type; entries in sent have localOnly
// false because a module-level send carries no such flag.
struct Write {
    int32_t id;
    TQ::Variant value;
    bool localOnly;
};

class FakeRoot final : public LParameterizedModule, public IDeviceWriteRoute {
public:
    static TQ::RCPtr<FakeRoot> Create(int32_t firstParamID = 0) {
        TQ::RCPtr<FakeRoot> root(new FakeRoot());
        root->SetFirstParamID(nullptr, firstParamID, 0);
        return root;
    }

    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override {
        LParameterizedModule::SetFirstParamID(parent, firstParamID, instanceIndex);
        // The device starts at the root's own first ID, so the root takes no IDs for itself and
        // GetParamModule can test the device's range from GetFirstParamID().
        device->SetFirstParamID(this, firstParamID, 0);
    }
    TQ::RCPtr<LParameterizedModule> GetParamModule(int32_t id) override {
        // Unsigned subtraction checks both ends at once: with a first ID of 100, ID 100 gives 0,
        // while ID 99 wraps to 4294967295 and falls through to null.
        if (static_cast<uint32_t>(id) - static_cast<uint32_t>(GetFirstParamID()) <
            static_cast<uint32_t>(TQ::DeviceParamTable::kParamCount))
            return device->GetParamModule(id);
        return TQ::RCPtr<LParameterizedModule>::Null();
    }
    int32_t SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                          bool localOnly) override {
        writes.push_back({descriptor.id, value, localOnly});
        // Stored whatever localOnly says. A second write to the same ID replaces the value here
        // but adds another entry to writes.
        values[descriptor.id] = value;
        return 0;
    }
    TQ::Variant GetParamValue(const TQ::ParamDescriptor& descriptor) const override {
        // Uses find because operator[] would insert missing IDs and can't be called in a const
        // method; an ID never stored reads as an empty variant.
        const auto found = values.find(descriptor.id);
        return found == values.end() ? TQ::Variant() : found->second;
    }
    // Shares the map with SetParamValue but leaves writes untouched, so a test can preset values
    // without adding to the record.
    int32_t SetCachedParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) override {
        values[descriptor.id] = value;
        return 0;
    }
    TQ::Variant GetCachedParamValue(const TQ::ParamDescriptor& descriptor) const override {
        return GetParamValue(descriptor);
    }
    void BroadcastTreeA() override { device->BroadcastTreeA(); }
    void BroadcastTreeB() override { device->BroadcastTreeB(); }
    void ForwardToParent2(int32_t a, int32_t b, int32_t c, int32_t d) override {
        forwarded.push_back({a, b, c, d});
        LParameterizedModule::ForwardToParent2(a, b, c, d);
    }
    int32_t SendModuleLevelValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value) override {
        // Goes to sent only; values keeps its old entry, so a later GetParamValue doesn't see this
        // value.
        sent.push_back({descriptor.id, value, false});
        return 0;
    }

    TQ::RCPtr<TQ::LDevice> device = TQ::LDevice::Create();
    std::map<int32_t, TQ::Variant> values;
    std::vector<Write> writes;
    std::vector<Write> sent;
    std::vector<std::array<int32_t, 4>> forwarded;

private:
    FakeRoot() = default;
};

// The bytes of a value, for comparisons.
inline std::vector<uint8_t> BytesOf(const TQ::Variant& value) {
    uint32_t size = 0;
    const uint8_t* data = value.GetDataConst(size);
    // Copies the bytes, so the result outlives the variant; a null pointer gives an empty vector.
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// The text of an exception thrown by call, or "" when it throws none.
template <class F>
std::string ErrorText(F&& call) {
    try {
        call();
    } catch (const TQ::ExceptionBase& e) {
        return e.What();
    }
    return {};
}

using TQ::Testing::StartsWith;

} // namespace ModelTest
