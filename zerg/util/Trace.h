#pragma once
// The crash trace: the last 1024 lines before each unit's work, in the named shared memory
// "VA-DODEVEZE" that another process can read after a crash.
#include <cstdint>
#include <string>

struct TraceEntry
{
  char Text[64]; // at most 63 characters, then a NUL; later bytes keep older text
  uint32_t Reserved;
};

struct TraceRing
{
  uint32_t Count; // lines written since the ring was zeroed; line n is in entry n mod 1024
  TraceEntry Entries[1024];
};

static_assert(sizeof(TraceEntry) == 68, "ring entry layout");
static_assert(sizeof(TraceRing) == 69636, "ring layout");

extern const char* const TraceRingName;

// The shared-memory name the ring opens under, TraceRingName unless set before the first
// open; later calls change nothing. Tests give each process its own, as the name is system-wide.
// With removeOnOpen the name is removed as soon as the ring is open, so that a process that
// ends without cleaning up, even one killed, leaves nothing behind; the ring stays mapped, but
// another process can no longer open it by name.
void SetTraceRingName(const std::string& name, bool removeOnOpen = false);

// The mapped ring, opened and zeroed on the first call; null when it could not be opened,
// sized or mapped, which switches the trace off for as long as the module stays loaded.
TraceRing* TraceBuffer();

// Appends one line, cut to 63 characters. Does nothing while the trace is off.
void WriteTrace(const char* text);
inline void WriteTrace(const std::string& text) { WriteTrace(text.c_str()); }
