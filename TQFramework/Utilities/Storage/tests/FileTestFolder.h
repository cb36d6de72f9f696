// A temporary folder for one file test, with its paths as wide strings for
// the code under test.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"
#include "testing/TempFolder.h"

namespace FileTest {

class TempFolder : public TQ::Testing::TempFolder {
public:
    TempFolder() : TQ::Testing::TempFolder("tq-files") {}
    TQ::WString WidePath() const { return TQ::WString(Path()); }
    TQ::WString Wide(const std::string &name) const { return TQ::WString(*this / name); }
};

using TQ::Testing::ReadText;
using TQ::Testing::WriteText;

} // namespace FileTest
