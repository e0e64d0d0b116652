#pragma once
// The nuclear strike: a Nuclear Silo keeps the missile it trained (hasNuke); a Ghost paints a
// target in range with order CastNuclearStrike, the silo empties and every player hears of the
// launch; after the flight the missile lands with its blast, unless the Ghost stopped painting
// or died first, which loses the missile.
namespace bwsim
{
class World;
struct UnitState;

namespace nuke
{
constexpr int kFlightFrames = 336;   // from the launch to the landing
constexpr int kStrikeRange = 256;    // a Ghost paints its target from this far, edge to edge
constexpr int kMinDamage = 500;

// The missile a completed silo holds; kNoUnit when empty.
int missileIn(const World& world, const UnitState& silo);
// A completed own silo with a missile for a strike; kNoUnit when none.
int readySilo(const World& world, int player);
// A missile finished in its silo stays there.
void store(World& world, int silo, int missile);
// The Ghost in range launches at (x, y); false when no silo has a missile any more.
bool launch(World& world, UnitState& ghost, int x, int y);
// The blast's damage in whole points on a unit of that type `distance` px (edge) from the
// impact: the larger of 500 and two thirds of its hit points and shields at full, in the bands
// of the strike's splash (full, half, quarter), 0 beyond.
int blastDamage(int maxHitPoints, int maxShields, int distance);
// Landings and lost strikes, and missiles whose silo died; once a frame.
void step(World& world);
}  // namespace nuke
}  // namespace bwsim
