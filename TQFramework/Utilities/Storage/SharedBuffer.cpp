/*
 * Instantiates the three buffer kinds once, matching the header's extern template declarations.
 */
#include "TQFramework/Utilities/Storage/SharedBuffer.h"

namespace TQ {

template class LBufferT<1, 0, 8, char*>;
template class LBufferT<1, 128, 8, char*>;
template class LBufferT<512, 512, 8, char*>;

} // namespace TQ
