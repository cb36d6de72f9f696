// The shared temporary-folder helpers, under the names the platform tests use.
#pragma once

#include "testing/TempFolder.h"

namespace PlatformTest {

class TempFolder : public TQ::Testing::TempFolder {
public:
    TempFolder() : TQ::Testing::TempFolder("tq-platform") {}
};

using TQ::Testing::FolderEntries;
using TQ::Testing::MakeFifo;
using TQ::Testing::ModeOf;
using TQ::Testing::ReadText;
using TQ::Testing::WriteText;

} // namespace PlatformTest
