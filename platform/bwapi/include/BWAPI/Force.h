#pragma once
// A force: a team of players as the match set-up made it. The host builds the forces before
// the match starts and keeps them, unchanged, until it ends.

#include <set>
#include <string>

namespace BWAPI
{
class Player;

class Force
{
public:
  // The force's number, fixed for the match.
  virtual int getID() const = 0;

  // The name the match set-up gave the force ("Observers" marks a force of onlookers).
  virtual std::string getName() const = 0;

  // The players of this force, in pointer order (= slot order).
  virtual std::set<Player*> getPlayers() const = 0;

protected:
  // Forces belong to the host; a module never deletes one.
  virtual ~Force() = default;
};
}
