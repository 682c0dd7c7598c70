// The only place that talks to the operating system.
//
// A monotonic millisecond tick (times everywhere are centiseconds, the tick
// divided by 10), zero-filled page allocation for the large tables, and the
// few console facts the output layer needs.
#pragma once

#include <cstddef>
#include <cstdint>

// Milliseconds from a clock that never goes backwards.
uint64_t TickMilliseconds();

// Tests: a clock that stands at milliseconds until set again; a negative
// value goes back to the system clock.
void SetFakeTick(int64_t milliseconds);

// The tick in centiseconds, as the records store times.
inline int TickCentiseconds() {
  return static_cast<int>(TickMilliseconds() / 10);
}

// Zero-filled pages of at least `bytes`. On failure the process ends with the
// system's error code, after one line naming the size that could not be had.
void* AllocatePages(size_t bytes);

// Returns pages from AllocatePages; `bytes` is the size that was asked for.
void ReleasePages(void* pages, size_t bytes);

// The machine's physical memory in bytes, or 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// Standard output flushes at every newline.
void SetStdoutLineBuffered();

// From now on the interrupt signal is ignored: an interface sends it to
// wake engines that poll for input by signal, which this one does not.
void IgnoreInterruptSignal();

// Whether standard output is a terminal (colour codes only make sense there).
bool StdoutIsTerminal();
