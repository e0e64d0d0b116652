/*
 * Formats a trace line into a bounded stack buffer and passes it to the capture hook, returning
 * before formatting when none is set.
 */
#include "production/DebugLog.h"

#include <cstdarg>
#include <cstdio>

void (*debugLogCapture)(const char* line) = nullptr;

void debugLog(const char* format, ...)
{
  if (debugLogCapture == nullptr)
    return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  if (std::vsnprintf(line, sizeof line, format, arguments) < 0)
    line[0] = '\0';
  va_end(arguments);
  debugLogCapture(line);
}
