// The program's skins loaded ahead on a thread of their own: at start the
// process opens its display (GTK connects to the X server and reads its
// theme, a good part of the time to the first frame) while a control factory reads the
// application descriptor beside it; the start takes the result once the
// display is open. The factory is made by the caller and is used by the
// loading thread alone until Finish (or the destructor) has waited for it:
// only then does it belong to the caller's thread again. Nothing else the
// load touches (the skin model's registries, the descriptor, the debug
// output) may be used by another thread meanwhile: the opening of the
// display touches none of it. The loading thread reads and formats numbers
// in the text locale, whatever locale the process switches to meanwhile,
// and gives the memory the load let go back to the system.
// Made and finished on one thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <exception>
#include <thread>

namespace TQ {

class LControlFactory;

class DescriptorPreload {
public:
    // Starts factory's LoadSkins(location, localeId) on a thread of its own;
    // when no thread can be started, the load runs here and now.
    DescriptorPreload(const RCPtr<LControlFactory>& factory, const WString& location, int32_t localeId);
    // Waits for the load; its result is dropped.
    ~DescriptorPreload();
    DescriptorPreload(const DescriptorPreload&) = delete;
    DescriptorPreload& operator=(const DescriptorPreload&) = delete;

    // Waits for the load to end.
    void Wait();
    // Waits for the load and gives what LoadSkins returned; rethrows what
    // it threw (each call again).
    HRESULT Finish();
    const RCPtr<LControlFactory>& GetFactory() const { return m_factory; }

private:
    // The load; on a thread of its own (ownThread), that thread's heap gives
    // back what the load let go.
    void Load(bool ownThread);

    RCPtr<LControlFactory> m_factory;
    const WString m_location;
    const int32_t m_localeId;
    HRESULT m_result = E_FAIL;
    std::exception_ptr m_error;
    std::thread m_thread;
};

} // namespace TQ
