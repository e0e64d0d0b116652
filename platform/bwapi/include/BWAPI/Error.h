// An error: why the game refused the last command or check (Game::getLastError).
// Guarantees: ids are the game API's (0 Unit_Does_Not_Exist ... 26 None, 27 Unknown);
// Errors::None means the last command was accepted. See detail/Type.h.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct ErrorIds;
}

class Error : public detail::Type<Error, detail::ErrorIds>
{
 public:
  using Type::Type;
  // The error's text, the same as getName() ("Insufficient Minerals").
  const std::string& toString() const { return getName(); }
};

namespace Errors
{
// The error of that name; Unknown when none matches (case and blanks versus underscores ignored).
Error getError(const std::string& name);
// Every error, ordered by id.
const std::set<Error>& allErrors();
}  // namespace Errors
}  // namespace BWAPI

#include <BWAPI/generated/ErrorConstants.h>
