#include "TQFramework/Application/DescriptorPreload.h"

#include "Platform/ProcessMemory.h"
#include "Platform/TextLocale.h"
#include "TQFramework/ControlBase/ControlFactory.h"

#include <system_error>

namespace TQ {

DescriptorPreload::DescriptorPreload(const RCPtr<LControlFactory>& factory, const WString& location,
                                     int32_t localeId)
    : m_factory(factory), m_location(location), m_localeId(localeId) {
    // The text locale is made here, on the caller's thread: making it reads
    // the environment, which the opening of the display may change.
    { const Platform::TextLocaleScope made; }
    try {
        m_thread = std::thread([this] { Load(true); });
    } catch (const std::system_error&) {
        Load(false);
    }
}

DescriptorPreload::~DescriptorPreload() {
    Wait();
}

void DescriptorPreload::Load(bool ownThread) {
    // GTK sets the process's locale from the environment while it starts; a
    // number must not be read half in one locale and half in the other.
    const Platform::TextLocaleScope numbers;
    try {
        m_result = m_factory->LoadSkins(m_location, m_localeId);
    } catch (...) {
        m_error = std::current_exception();
    }
    // What the load made and let go (the document's text and trees) lies in
    // this thread's own heap, which the user-interface thread never reuses.
    // The heap stays the thread's own: shared, the two threads would take
    // turns at its lock while the display opens, which cost the start more
    // than the pages the load leaves resident. The trim walks every heap,
    // the user-interface thread's too, but once, at the end of the load.
    if (ownThread)
        Platform::ProcessMemory::ReleaseFreePages();
}

void DescriptorPreload::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

HRESULT DescriptorPreload::Finish() {
    Wait();
    if (m_error)
        std::rethrow_exception(m_error);
    return m_result;
}

} // namespace TQ
