#pragma once
// The module's trace sink: printf-style, and nothing it is given is shown or kept.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For tests only: receives every trace line, formatted (at most 1023 characters). Null, as the
// module always leaves it, drops them unformatted.
extern void (*debugLogCapture)(const char* line);
