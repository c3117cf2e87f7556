// The log of the media layer: what reading music and videos reports (a file
// that cannot be opened or decoded, a stream that breaks) goes to LogPrintf.
// The log belongs to the main thread; a line reported on another thread (the
// music device's own) waits until the main thread flushes it, which the play
// list does at every call, so it comes with the notice that follows a broken
// track.
#pragma once

// Makes the calling thread the one that logs, and points the media layer's
// reports here.
void StartMediaLog();
// Logs what other threads have reported since the last flush (main thread).
void FlushMediaLog();
