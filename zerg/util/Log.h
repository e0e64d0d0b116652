#pragma once
#include <ostream>
#include <string>

// The log: Global::LogFile when it is open, else a stream kept in memory for as long as the
// module stays loaded. One event per line, ended with std::endl; faults begin with "!".
std::ostream& Log();

// Everything written to the in-memory stream so far (for tests and diagnostics).
std::string LogText();
