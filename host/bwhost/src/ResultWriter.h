#pragma once
// The match result as JSON (the --json file) and as the short summary bwhost prints.
#include "Referee.h"

#include <string>

namespace bwhost
{
std::string resultJson(const MatchResult& result);
std::string resultSummary(const MatchResult& result);
}  // namespace bwhost
