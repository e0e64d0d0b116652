/*
 * Picks subsets out of a set of game units, joins such sets and gives a whole set one attack
 * order. A filter number is resolved by passesFilter through three tables laid end to end: unit
 * states, then type properties, then unit types, so an entry's place in its table is its public
 * number. The selecting methods hand a test to one shared helper, which copies the matching
 * pointers into a new group and leaves the source as it was, so selections can be chained. No
 * method here creates or frees a unit.
 */
#include "units/UnitGroup.h"

using namespace BWAPI;

namespace
{
// A state test asks the unit itself, so its answer can change from frame to frame. The call goes
// through the unit's virtual functions, which lets the tests' fake units answer for themselves.
typedef bool (Unit::*UnitTest)() const;
// A property test asks the unit's type instead, so two units of one type get the same answer
// whatever they are doing.
typedef bool (UnitType::*TypeTest)() const;

// Filters 1 to 47, in their numbers' order.
const UnitTest unitTests[] = {
    &Unit::exists, &Unit::isAccelerating, &Unit::isAttacking, &Unit::isBeingConstructed, &Unit::isBeingGathered,
    &Unit::isBeingHealed, &Unit::isBlind, &Unit::isBraking, &Unit::isBurrowed, &Unit::isCarryingGas,
    &Unit::isCarryingMinerals, &Unit::isCloaked, &Unit::isCompleted, &Unit::isConstructing,
    &Unit::isDefenseMatrixed, &Unit::isDetected, &Unit::isEnsnared, &Unit::isFollowing, &Unit::isGatheringGas,
    &Unit::isGatheringMinerals, &Unit::isHallucination, &Unit::isHoldingPosition, &Unit::isIdle,
    &Unit::isInterruptible, &Unit::isIrradiated, &Unit::isLifted, &Unit::isLoaded, &Unit::isLockedDown,
    &Unit::isMaelstrommed, &Unit::isMorphing, &Unit::isMoving, &Unit::isParasited, &Unit::isPatrolling,
    &Unit::isPlagued, &Unit::isRepairing, &Unit::isResearching, &Unit::isSelected, &Unit::isSieged,
    &Unit::isStartingAttack, &Unit::isStasised, &Unit::isStimmed, &Unit::isStuck, &Unit::isTraining,
    &Unit::isUnderStorm, &Unit::isUnpowered, &Unit::isUpgrading, static_cast<UnitTest>(&Unit::isVisible)};

// Filters 48 to 78.
const TypeTest typeTests[] = {
    &UnitType::canProduce, &UnitType::canAttack, &UnitType::canMove, &UnitType::isFlyer, &UnitType::regeneratesHP,
    &UnitType::isSpellcaster, &UnitType::hasPermanentCloak, &UnitType::isInvincible, &UnitType::isOrganic,
    &UnitType::isMechanical, &UnitType::isRobotic, &UnitType::isDetector, &UnitType::isResourceContainer,
    &UnitType::isResourceDepot, &UnitType::isRefinery, &UnitType::isWorker, &UnitType::requiresPsi,
    &UnitType::requiresCreep, &UnitType::isTwoUnitsWide, &UnitType::isBurrowable, &UnitType::isCloakable,
    &UnitType::isBuilding, &UnitType::isAddon, &UnitType::isFlyingBuilding, &UnitType::isNeutral, &UnitType::isHero,
    &UnitType::isPowerup, &UnitType::isBeacon, &UnitType::isFlagBeacon, &UnitType::isSpecialBuilding,
    &UnitType::isSpell};

// Filters 79 to 257: the unit's type is one of the two (the same type twice for most).
struct TypeMatch
{
  // Two places let one number cover a unit that changes type with its mode: 85 matches the Siege
  // Tank in either mode, and 97 does the same for its hero version. A row with one type repeats
  // it, so that the lookup needs no special case for an empty second place.
  UnitType first, second;
};
// The row's position decides its number; the numbers behind the rows are only a reading aid. Row 0
// is filter 79, so filter 85 is row 6. A row inserted or removed in the middle would renumber all
// rows after it and change what callers' existing numbers mean. Mineral field types 2 and 3 have
// no row, so 238 finds only the first type, and property filter 77 is the one that keeps all
// three.
const TypeMatch typeMatches[] = {
    {UnitTypes::Terran_Firebat, UnitTypes::Terran_Firebat}, // 79
    {UnitTypes::Terran_Ghost, UnitTypes::Terran_Ghost}, // 80
    {UnitTypes::Terran_Goliath, UnitTypes::Terran_Goliath}, // 81
    {UnitTypes::Terran_Marine, UnitTypes::Terran_Marine}, // 82
    {UnitTypes::Terran_Medic, UnitTypes::Terran_Medic}, // 83
    {UnitTypes::Terran_SCV, UnitTypes::Terran_SCV}, // 84
    {UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Siege_Tank_Siege_Mode}, // 85
    {UnitTypes::Terran_Vulture, UnitTypes::Terran_Vulture}, // 86
    {UnitTypes::Terran_Vulture_Spider_Mine, UnitTypes::Terran_Vulture_Spider_Mine}, // 87
    {UnitTypes::Terran_Battlecruiser, UnitTypes::Terran_Battlecruiser}, // 88
    {UnitTypes::Terran_Dropship, UnitTypes::Terran_Dropship}, // 89
    {UnitTypes::Terran_Nuclear_Missile, UnitTypes::Terran_Nuclear_Missile}, // 90
    {UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Science_Vessel}, // 91
    {UnitTypes::Terran_Valkyrie, UnitTypes::Terran_Valkyrie}, // 92
    {UnitTypes::Terran_Wraith, UnitTypes::Terran_Wraith}, // 93
    {UnitTypes::Hero_Alan_Schezar, UnitTypes::Hero_Alan_Schezar}, // 94
    {UnitTypes::Hero_Alexei_Stukov, UnitTypes::Hero_Alexei_Stukov}, // 95
    {UnitTypes::Hero_Arcturus_Mengsk, UnitTypes::Hero_Arcturus_Mengsk}, // 96
    {UnitTypes::Hero_Edmund_Duke_Siege_Mode, UnitTypes::Hero_Edmund_Duke_Tank_Mode}, // 97
    {UnitTypes::Hero_Gerard_DuGalle, UnitTypes::Hero_Gerard_DuGalle}, // 98
    {UnitTypes::Hero_Gui_Montag, UnitTypes::Hero_Gui_Montag}, // 99
    {UnitTypes::Hero_Hyperion, UnitTypes::Hero_Hyperion}, // 100
    {UnitTypes::Hero_Jim_Raynor_Marine, UnitTypes::Hero_Jim_Raynor_Marine}, // 101
    {UnitTypes::Hero_Jim_Raynor_Vulture, UnitTypes::Hero_Jim_Raynor_Vulture}, // 102
    {UnitTypes::Hero_Magellan, UnitTypes::Hero_Magellan}, // 103
    {UnitTypes::Hero_Norad_II, UnitTypes::Hero_Norad_II}, // 104
    {UnitTypes::Hero_Samir_Duran, UnitTypes::Hero_Samir_Duran}, // 105
    {UnitTypes::Hero_Sarah_Kerrigan, UnitTypes::Hero_Sarah_Kerrigan}, // 106
    {UnitTypes::Hero_Tom_Kazansky, UnitTypes::Hero_Tom_Kazansky}, // 107
    {UnitTypes::Terran_Civilian, UnitTypes::Terran_Civilian}, // 108
    {UnitTypes::Terran_Academy, UnitTypes::Terran_Academy}, // 109
    {UnitTypes::Terran_Armory, UnitTypes::Terran_Armory}, // 110
    {UnitTypes::Terran_Barracks, UnitTypes::Terran_Barracks}, // 111
    {UnitTypes::Terran_Bunker, UnitTypes::Terran_Bunker}, // 112
    {UnitTypes::Terran_Command_Center, UnitTypes::Terran_Command_Center}, // 113
    {UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Engineering_Bay}, // 114
    {UnitTypes::Terran_Factory, UnitTypes::Terran_Factory}, // 115
    {UnitTypes::Terran_Missile_Turret, UnitTypes::Terran_Missile_Turret}, // 116
    {UnitTypes::Terran_Refinery, UnitTypes::Terran_Refinery}, // 117
    {UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Science_Facility}, // 118
    {UnitTypes::Terran_Starport, UnitTypes::Terran_Starport}, // 119
    {UnitTypes::Terran_Supply_Depot, UnitTypes::Terran_Supply_Depot}, // 120
    {UnitTypes::Terran_Comsat_Station, UnitTypes::Terran_Comsat_Station}, // 121
    {UnitTypes::Terran_Control_Tower, UnitTypes::Terran_Control_Tower}, // 122
    {UnitTypes::Terran_Covert_Ops, UnitTypes::Terran_Covert_Ops}, // 123
    {UnitTypes::Terran_Machine_Shop, UnitTypes::Terran_Machine_Shop}, // 124
    {UnitTypes::Terran_Nuclear_Silo, UnitTypes::Terran_Nuclear_Silo}, // 125
    {UnitTypes::Terran_Physics_Lab, UnitTypes::Terran_Physics_Lab}, // 126
    {UnitTypes::Special_Crashed_Norad_II, UnitTypes::Special_Crashed_Norad_II}, // 127
    {UnitTypes::Special_Ion_Cannon, UnitTypes::Special_Ion_Cannon}, // 128
    {UnitTypes::Special_Power_Generator, UnitTypes::Special_Power_Generator}, // 129
    {UnitTypes::Special_Psi_Disrupter, UnitTypes::Special_Psi_Disrupter}, // 130
    {UnitTypes::Protoss_Archon, UnitTypes::Protoss_Archon}, // 131
    {UnitTypes::Protoss_Dark_Archon, UnitTypes::Protoss_Dark_Archon}, // 132
    {UnitTypes::Protoss_Dark_Templar, UnitTypes::Protoss_Dark_Templar}, // 133
    {UnitTypes::Protoss_Dragoon, UnitTypes::Protoss_Dragoon}, // 134
    {UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_High_Templar}, // 135
    {UnitTypes::Protoss_Probe, UnitTypes::Protoss_Probe}, // 136
    {UnitTypes::Protoss_Reaver, UnitTypes::Protoss_Reaver}, // 137
    {UnitTypes::Protoss_Scarab, UnitTypes::Protoss_Scarab}, // 138
    {UnitTypes::Protoss_Zealot, UnitTypes::Protoss_Zealot}, // 139
    {UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_Arbiter}, // 140
    {UnitTypes::Protoss_Carrier, UnitTypes::Protoss_Carrier}, // 141
    {UnitTypes::Protoss_Corsair, UnitTypes::Protoss_Corsair}, // 142
    {UnitTypes::Protoss_Interceptor, UnitTypes::Protoss_Interceptor}, // 143
    {UnitTypes::Protoss_Observer, UnitTypes::Protoss_Observer}, // 144
    {UnitTypes::Protoss_Scout, UnitTypes::Protoss_Scout}, // 145
    {UnitTypes::Protoss_Shuttle, UnitTypes::Protoss_Shuttle}, // 146
    {UnitTypes::Hero_Aldaris, UnitTypes::Hero_Aldaris}, // 147
    {UnitTypes::Hero_Artanis, UnitTypes::Hero_Artanis}, // 148
    {UnitTypes::Hero_Danimoth, UnitTypes::Hero_Danimoth}, // 149
    {UnitTypes::Hero_Dark_Templar, UnitTypes::Hero_Dark_Templar}, // 150
    {UnitTypes::Hero_Fenix_Dragoon, UnitTypes::Hero_Fenix_Dragoon}, // 151
    {UnitTypes::Hero_Fenix_Zealot, UnitTypes::Hero_Fenix_Zealot}, // 152
    {UnitTypes::Hero_Gantrithor, UnitTypes::Hero_Gantrithor}, // 153
    {UnitTypes::Hero_Mojo, UnitTypes::Hero_Mojo}, // 154
    {UnitTypes::Hero_Raszagal, UnitTypes::Hero_Raszagal}, // 155
    {UnitTypes::Hero_Tassadar, UnitTypes::Hero_Tassadar}, // 156
    {UnitTypes::Hero_Tassadar_Zeratul_Archon, UnitTypes::Hero_Tassadar_Zeratul_Archon}, // 157
    {UnitTypes::Hero_Warbringer, UnitTypes::Hero_Warbringer}, // 158
    {UnitTypes::Hero_Zeratul, UnitTypes::Hero_Zeratul}, // 159
    {UnitTypes::Protoss_Arbiter_Tribunal, UnitTypes::Protoss_Arbiter_Tribunal}, // 160
    {UnitTypes::Protoss_Assimilator, UnitTypes::Protoss_Assimilator}, // 161
    {UnitTypes::Protoss_Citadel_of_Adun, UnitTypes::Protoss_Citadel_of_Adun}, // 162
    {UnitTypes::Protoss_Cybernetics_Core, UnitTypes::Protoss_Cybernetics_Core}, // 163
    {UnitTypes::Protoss_Fleet_Beacon, UnitTypes::Protoss_Fleet_Beacon}, // 164
    {UnitTypes::Protoss_Forge, UnitTypes::Protoss_Forge}, // 165
    {UnitTypes::Protoss_Gateway, UnitTypes::Protoss_Gateway}, // 166
    {UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Nexus}, // 167
    {UnitTypes::Protoss_Observatory, UnitTypes::Protoss_Observatory}, // 168
    {UnitTypes::Protoss_Photon_Cannon, UnitTypes::Protoss_Photon_Cannon}, // 169
    {UnitTypes::Protoss_Pylon, UnitTypes::Protoss_Pylon}, // 170
    {UnitTypes::Protoss_Robotics_Facility, UnitTypes::Protoss_Robotics_Facility}, // 171
    {UnitTypes::Protoss_Robotics_Support_Bay, UnitTypes::Protoss_Robotics_Support_Bay}, // 172
    {UnitTypes::Protoss_Shield_Battery, UnitTypes::Protoss_Shield_Battery}, // 173
    {UnitTypes::Protoss_Stargate, UnitTypes::Protoss_Stargate}, // 174
    {UnitTypes::Protoss_Templar_Archives, UnitTypes::Protoss_Templar_Archives}, // 175
    {UnitTypes::Special_Khaydarin_Crystal_Form, UnitTypes::Special_Khaydarin_Crystal_Form}, // 176
    {UnitTypes::Special_Protoss_Temple, UnitTypes::Special_Protoss_Temple}, // 177
    {UnitTypes::Special_Stasis_Cell_Prison, UnitTypes::Special_Stasis_Cell_Prison}, // 178
    {UnitTypes::Special_Warp_Gate, UnitTypes::Special_Warp_Gate}, // 179
    {UnitTypes::Special_XelNaga_Temple, UnitTypes::Special_XelNaga_Temple}, // 180
    {UnitTypes::Zerg_Broodling, UnitTypes::Zerg_Broodling}, // 181
    {UnitTypes::Zerg_Defiler, UnitTypes::Zerg_Defiler}, // 182
    {UnitTypes::Zerg_Drone, UnitTypes::Zerg_Drone}, // 183
    {UnitTypes::Zerg_Egg, UnitTypes::Zerg_Egg}, // 184
    {UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Hydralisk}, // 185
    {UnitTypes::Zerg_Infested_Terran, UnitTypes::Zerg_Infested_Terran}, // 186
    {UnitTypes::Zerg_Larva, UnitTypes::Zerg_Larva}, // 187
    {UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Lurker}, // 188
    {UnitTypes::Zerg_Lurker_Egg, UnitTypes::Zerg_Lurker_Egg}, // 189
    {UnitTypes::Zerg_Ultralisk, UnitTypes::Zerg_Ultralisk}, // 190
    {UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Zergling}, // 191
    {UnitTypes::Zerg_Cocoon, UnitTypes::Zerg_Cocoon}, // 192
    {UnitTypes::Zerg_Devourer, UnitTypes::Zerg_Devourer}, // 193
    {UnitTypes::Zerg_Guardian, UnitTypes::Zerg_Guardian}, // 194
    {UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Mutalisk}, // 195
    {UnitTypes::Zerg_Overlord, UnitTypes::Zerg_Overlord}, // 196
    {UnitTypes::Zerg_Queen, UnitTypes::Zerg_Queen}, // 197
    {UnitTypes::Zerg_Scourge, UnitTypes::Zerg_Scourge}, // 198
    {UnitTypes::Hero_Devouring_One, UnitTypes::Hero_Devouring_One}, // 199
    {UnitTypes::Hero_Hunter_Killer, UnitTypes::Hero_Hunter_Killer}, // 200
    {UnitTypes::Hero_Infested_Duran, UnitTypes::Hero_Infested_Duran}, // 201
    {UnitTypes::Hero_Infested_Kerrigan, UnitTypes::Hero_Infested_Kerrigan}, // 202
    {UnitTypes::Hero_Kukulza_Guardian, UnitTypes::Hero_Kukulza_Guardian}, // 203
    {UnitTypes::Hero_Kukulza_Mutalisk, UnitTypes::Hero_Kukulza_Mutalisk}, // 204
    {UnitTypes::Hero_Matriarch, UnitTypes::Hero_Matriarch}, // 205
    {UnitTypes::Hero_Torrasque, UnitTypes::Hero_Torrasque}, // 206
    {UnitTypes::Hero_Unclean_One, UnitTypes::Hero_Unclean_One}, // 207
    {UnitTypes::Hero_Yggdrasill, UnitTypes::Hero_Yggdrasill}, // 208
    {UnitTypes::Zerg_Creep_Colony, UnitTypes::Zerg_Creep_Colony}, // 209
    {UnitTypes::Zerg_Defiler_Mound, UnitTypes::Zerg_Defiler_Mound}, // 210
    {UnitTypes::Zerg_Evolution_Chamber, UnitTypes::Zerg_Evolution_Chamber}, // 211
    {UnitTypes::Zerg_Extractor, UnitTypes::Zerg_Extractor}, // 212
    {UnitTypes::Zerg_Greater_Spire, UnitTypes::Zerg_Greater_Spire}, // 213
    {UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Hatchery}, // 214
    {UnitTypes::Zerg_Hive, UnitTypes::Zerg_Hive}, // 215
    {UnitTypes::Zerg_Hydralisk_Den, UnitTypes::Zerg_Hydralisk_Den}, // 216
    {UnitTypes::Zerg_Infested_Command_Center, UnitTypes::Zerg_Infested_Command_Center}, // 217
    {UnitTypes::Zerg_Lair, UnitTypes::Zerg_Lair}, // 218
    {UnitTypes::Zerg_Nydus_Canal, UnitTypes::Zerg_Nydus_Canal}, // 219
    {UnitTypes::Zerg_Queens_Nest, UnitTypes::Zerg_Queens_Nest}, // 220
    {UnitTypes::Zerg_Spawning_Pool, UnitTypes::Zerg_Spawning_Pool}, // 221
    {UnitTypes::Zerg_Spire, UnitTypes::Zerg_Spire}, // 222
    {UnitTypes::Zerg_Spore_Colony, UnitTypes::Zerg_Spore_Colony}, // 223
    {UnitTypes::Zerg_Sunken_Colony, UnitTypes::Zerg_Sunken_Colony}, // 224
    {UnitTypes::Zerg_Ultralisk_Cavern, UnitTypes::Zerg_Ultralisk_Cavern}, // 225
    {UnitTypes::Special_Cerebrate, UnitTypes::Special_Cerebrate}, // 226
    {UnitTypes::Special_Cerebrate_Daggoth, UnitTypes::Special_Cerebrate_Daggoth}, // 227
    {UnitTypes::Special_Mature_Chrysalis, UnitTypes::Special_Mature_Chrysalis}, // 228
    {UnitTypes::Special_Overmind, UnitTypes::Special_Overmind}, // 229
    {UnitTypes::Special_Overmind_Cocoon, UnitTypes::Special_Overmind_Cocoon}, // 230
    {UnitTypes::Special_Overmind_With_Shell, UnitTypes::Special_Overmind_With_Shell}, // 231
    {UnitTypes::Critter_Bengalaas, UnitTypes::Critter_Bengalaas}, // 232
    {UnitTypes::Critter_Kakaru, UnitTypes::Critter_Kakaru}, // 233
    {UnitTypes::Critter_Ragnasaur, UnitTypes::Critter_Ragnasaur}, // 234
    {UnitTypes::Critter_Rhynadon, UnitTypes::Critter_Rhynadon}, // 235
    {UnitTypes::Critter_Scantid, UnitTypes::Critter_Scantid}, // 236
    {UnitTypes::Critter_Ursadon, UnitTypes::Critter_Ursadon}, // 237
    {UnitTypes::Resource_Mineral_Field, UnitTypes::Resource_Mineral_Field}, // 238
    {UnitTypes::Resource_Vespene_Geyser, UnitTypes::Resource_Vespene_Geyser}, // 239
    {UnitTypes::Spell_Dark_Swarm, UnitTypes::Spell_Dark_Swarm}, // 240
    {UnitTypes::Spell_Disruption_Web, UnitTypes::Spell_Disruption_Web}, // 241
    {UnitTypes::Spell_Scanner_Sweep, UnitTypes::Spell_Scanner_Sweep}, // 242
    {UnitTypes::Special_Protoss_Beacon, UnitTypes::Special_Protoss_Beacon}, // 243
    {UnitTypes::Special_Protoss_Flag_Beacon, UnitTypes::Special_Protoss_Flag_Beacon}, // 244
    {UnitTypes::Special_Terran_Beacon, UnitTypes::Special_Terran_Beacon}, // 245
    {UnitTypes::Special_Terran_Flag_Beacon, UnitTypes::Special_Terran_Flag_Beacon}, // 246
    {UnitTypes::Special_Zerg_Beacon, UnitTypes::Special_Zerg_Beacon}, // 247
    {UnitTypes::Special_Zerg_Flag_Beacon, UnitTypes::Special_Zerg_Flag_Beacon}, // 248
    {UnitTypes::Powerup_Data_Disk, UnitTypes::Powerup_Data_Disk}, // 249
    {UnitTypes::Powerup_Flag, UnitTypes::Powerup_Flag}, // 250
    {UnitTypes::Powerup_Khalis_Crystal, UnitTypes::Powerup_Khalis_Crystal}, // 251
    {UnitTypes::Powerup_Khaydarin_Crystal, UnitTypes::Powerup_Khaydarin_Crystal}, // 252
    {UnitTypes::Powerup_Psi_Emitter, UnitTypes::Powerup_Psi_Emitter}, // 253
    {UnitTypes::Powerup_Uraj_Crystal, UnitTypes::Powerup_Uraj_Crystal}, // 254
    {UnitTypes::Powerup_Young_Chrysalis, UnitTypes::Powerup_Young_Chrysalis}, // 255
    {UnitTypes::None, UnitTypes::None}, // 256
    {UnitTypes::Unknown, UnitTypes::Unknown}, // 257
};

// The two limits below build on this one. It is also the offset that passesFilter subtracts for
// the second table, so it must equal the size of the first.
const int lastUnitTest = 47;
// 47 + 31 = 78, the number of the last type property.
const int lastTypeTest = lastUnitTest + static_cast<int>(sizeof typeTests / sizeof typeTests[0]);
// 78 + 179 = 257, the highest valid filter number. Rows appended to the last table raise it
// without a change to passesFilter, though the size check below has to be adjusted with them.
const int lastTypeMatch = lastTypeTest + static_cast<int>(sizeof typeMatches / sizeof typeMatches[0]);
// These three checks stop the build when an entry is added or lost, which would shift the numbers
// behind it. They compare sizes only: two entries that swapped places would still compile, and
// their numbers would silently trade meanings.
static_assert(sizeof unitTests / sizeof unitTests[0] == 47, "filters 1 to 47 are unit states");
static_assert(sizeof typeTests / sizeof typeTests[0] == 31, "filters 48 to 78 are type properties");
static_assert(sizeof typeMatches / sizeof typeMatches[0] == 179, "filters 79 to 257 are unit types");

// Shared loop of the selecting methods: keep is called once for each unit and decides whether its
// pointer is copied. An empty group gives an empty result. The tests passed in below use the
// pointer without a null check, so a group must not contain null.
template <class Keep>
UnitGroup select(const UnitGroup& group, Keep keep)
{
  UnitGroup result;
  // The set is walked in ascending order, so each kept unit belongs behind those already in the
  // result. The end hint passed to insert is therefore right each time, and building the result
  // takes linear time instead of a search per unit.
  for (Unit* unit : group)
    if (keep(unit))
      result.insert(result.end(), unit);
  return result;
}
} // namespace

// Decides one unit against one filter number. It uses nothing of the group, and the lambdas below
// call it without capturing one. A negative number gives the opposite of its positive counterpart,
// so -13 passes units that are not completed.
bool UnitGroup::passesFilter(Unit* unit, int filter)
{
  // Handled before the range check, so the negation also applies to numbers beyond the tables: 258
  // passes no unit, and -258 therefore passes every unit. Zero has no negative form and falls
  // through to the next check.
  if (filter < 0)
    return !passesFilter(unit, -filter);
  // Has to come before the lookups: the index is the number less an offset, so 0 would read in
  // front of the first table and 258 behind the last one.
  if (filter == 0 || filter > lastTypeMatch)
    return false;
  // Numbers start at 1 and indexes at 0: filter 1 reads entry 0, exists, and filter 47 reads entry
  // 46, isVisible.
  if (filter <= lastUnitTest)
    return (unit->*unitTests[filter - 1])();
  // Fetched only here, because the state filters above do not need the type. The two remaining
  // tables both work on it.
  const UnitType type = unit->getType();
  // Filter 48 gives index 48 - 47 - 1 = 0, canProduce, and filter 78 gives 30, isSpell, the last
  // entry.
  if (filter <= lastTypeTest)
    return (type.*typeTests[filter - lastUnitTest - 1])();
  // The earlier checks leave only 79 to 257 here, so the index runs from 0 to 178. Filter 85 gives
  // 85 - 78 - 1 = 6, the Siege Tank row.
  const TypeMatch& match = typeMatches[filter - lastTypeTest - 1];
  // Either place is enough: a sieged tank fails the first comparison of row 6 and passes the
  // second. In rows that repeat one type, the second comparison cannot change the answer.
  return type == match.first || type == match.second;
}

// Keeps the units that pass. Because the result is again a group, calls can follow one another and
// narrow it step by step: group(1)(26) holds the units that exist and are lifted. A number outside
// the tables gives an empty group and no error, so a mistyped filter looks like having no such
// units.
UnitGroup UnitGroup::operator()(int filter) const
{
  return select(*this, [filter](Unit* unit) { return passesFilter(unit, filter); });
}

// Keeps exactly the units the call operator leaves out for the same number, so the two results
// split the group without overlap. For a number in the tables this equals the negative filter:
// exclude(13) and (-13) agree. They part at 0, where exclude(0) returns the whole group while the
// call operator returns none, there being no negative zero.
UnitGroup UnitGroup::exclude(int filter) const
{
  return select(*this, [filter](Unit* unit) { return !passesFilter(unit, filter); });
}

// Owners are compared by pointer, so it takes the very Player object the game hands out. This
// overload is picked by the argument's type; an int variable goes to the numbered filters instead.
UnitGroup UnitGroup::operator()(Player* player) const
{
  return select(*this, [player](Unit* unit) { return unit->getPlayer() == player; });
}

// The complement of the selection by owner. Leaving out one player keeps everyone else's units, so
// neutral and allied ones remain along with the enemy's; a caller after enemies has to narrow the
// result further.
UnitGroup UnitGroup::notOwnedBy(Player* player) const
{
  return select(*this, [player](Unit* unit) { return unit->getPlayer() != player; });
}

// Looks only at the addon link and not at the type, so a unit that cannot have an addon passes as
// well. To find Factories that still lack one, select the type first: group(115).withoutAddon().
UnitGroup UnitGroup::withoutAddon() const
{
  return select(*this, [](Unit* unit) { return unit->getAddon() == nullptr; });
}

// Keeps the units that carry nothing and are not at work on gas. The two resources are treated
// differently: a worker gathering gas is left out even with empty hands, while one gathering
// minerals is left out only once it carries them.
UnitGroup UnitGroup::withoutCargo() const
{
  return select(*this, [](Unit* unit) {
    // All three must be false; one of them is enough to drop the unit.
    return !unit->isCarryingMinerals() && !unit->isCarryingGas() && !unit->isGatheringGas();
  });
}

// Union of the two groups as a new one; neither operand changes. Units in both appear once, so a
// group plus itself equals itself, and two units plus one different unit make three.
UnitGroup UnitGroup::operator+(const UnitGroup& other) const
{
  UnitGroup result(*this);
  // Inserting into a set skips pointers that are already there, which is what keeps shared units
  // from being doubled.
  result.insert(other.begin(), other.end());
  return result;
}

// Gives each unit the order to attack towards a position and reports whether all accepted. False
// does not mean that nothing happened: the units that accepted have their order and keep it. An
// empty group returns true, as there was no one to refuse.
bool UnitGroup::attack(Position target) const
{
  bool all = true;
  // The order call stands left of && on purpose of the rule that every unit is commanded: with all
  // on the left, the first refusal would short-circuit the calls after it. If the second of three
  // units refuses, all goes true, false, false, and the third still gets its order.
  for (Unit* unit : *this)
    all = unit->attack(target) && all;
  return all;
}

// The same for a single unit as the target, with the same result rule. The target is passed on to
// each unit unchecked, and it may itself be a member of the group, as in the tests, in which case
// it is ordered to attack itself.
bool UnitGroup::attack(Unit* target) const
{
  bool all = true;
  // Here too the call comes before all in the condition, so a refusal does not keep the remaining
  // units from being commanded.
  for (Unit* unit : *this)
    all = unit->attack(target) && all;
  return all;
}
