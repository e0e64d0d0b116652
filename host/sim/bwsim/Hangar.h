#pragma once
// Interceptors and Scarabs: units a Carrier or a Reaver trains into its own hangar (the
// training queue as at any producer). They stay inside it: own units that no enemy sees, with
// its position, gone with it when it dies. A Carrier holds 4 (8 with Carrier Capacity) and
// comes with 4; a Reaver holds 5 (10 with Reaver Capacity) and comes with none.
//
// In a fight the Carrier strikes through its Interceptors (one Pulse Cannon hit each a volley)
// and cannot attack without them; each Reaver shot spends a Scarab.
#include <BWAPI/Error.h>
#include <BWAPI/UnitType.h>

namespace bwsim
{
class World;
struct UnitState;

namespace hangar
{
// Interceptors a Carrier comes with.
constexpr int kCarrierStart = 4;

// A Carrier or a Reaver.
bool isHangar(BWAPI::UnitType type);
// Units it holds now, and how many it may hold with its owner's upgrades.
int count(const World& world, int unit);
int capacity(const World& world, const UnitState& unit);
// canMake's limit: what it holds plus its queue must stay below its capacity.
BWAPI::Error checkRoom(const World& world, const UnitState& builder, int queued);
// A finished trainee goes into its producer's hangar.
void dock(World& world, UnitState& holder, UnitState& unit);
// Whether it can attack now: Carriers need an Interceptor, Reavers a Scarab. Both read the
// count of this frame's step, so that target searches stay cheap.
bool armed(const World& world, const UnitState& unit);
// Hits of one Carrier volley: one per Interceptor.
int hits(const World& world, const UnitState& unit);
// A Reaver's shot uses up a Scarab.
void fired(World& world, const UnitState& unit);
// A new Carrier's Interceptors, the counts; docked units follow their holder. Once a frame,
// before combat.
void step(World& world);
}  // namespace hangar
}  // namespace bwsim
