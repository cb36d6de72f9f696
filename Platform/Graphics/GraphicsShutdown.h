// Lets the drawing and font libraries free what they keep for the whole
// process (Cairo's static data, fontconfig's configuration and caches), so
// that leak checks at exit see only the program's own memory. Called once at
// exit, on the main thread, after the last drawing and font use; a later use
// starts the libraries again.
#pragma once

namespace Platform {

void ShutdownGraphics();

} // namespace Platform
