#pragma once
// The match result as JSON (the --json file) and as the short summary bwhost prints.
#include "Referee.h"

#include <string>

namespace bwhost
{
std::string resultJson(const MatchResult& result);
std::string resultSummary(const MatchResult& result);
// Writes through a temporary file and a rename; an empty string on success.
std::string writeTextFile(const std::string& path, const std::string& text);
}  // namespace bwhost
