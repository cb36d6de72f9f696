// The process's answer to the signals a failed write raises: a write to a
// closed socket or pipe (SIGPIPE) and a write past the file-size limit
// (SIGXFSZ) would end the program; ignored, the write fails with its error
// (EPIPE, EFBIG) and the caller reports it. Called once by the program's
// entry before anything else runs; process-wide.
#pragma once

namespace Platform {

class ProcessSignals {
public:
    // Ignores SIGPIPE and SIGXFSZ for the whole process; false when the
    // system refused (the signals then keep their default action).
    static bool IgnoreWriteFailureSignals();
};

} // namespace Platform
