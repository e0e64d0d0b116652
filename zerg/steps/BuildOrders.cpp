/*
 * Holds the build orders as data: each table row says what to produce, how many, how urgently and
 * where. B and the Make functions create the step objects while the library loads, MakeStepList
 * turns each table into a list, and SelectBuildOrder picks a list by the enemy's race. In the
 * longer tables the order of rows carries the dependencies: a building is listed before the things
 * it unlocks, and further Drones follow the buildings that used some up. Every row creates its own
 * step object, so running down the counts of one table leaves the others as they were.
 */
#include "steps/BuildOrders.h"

#include "steps/BuildOrderStep.h"
#include "steps/StrategySteps.h"

using namespace BWAPI;

// Built in this order when the library loads, destroyed in the reverse order. The steps copy
// the game's type constants, which are constant-initialised and so ready before any of this.
namespace
{
// Plain int copies keep the table rows short; they turn into the priority and placement classes
// when B hands them on.
const int Low = EStepPriority::Low;
const int Normal = EStepPriority::Normal;
const int High = EStepPriority::High;

const int Default = EBuildPlacement::Default;
const int Expansion = EBuildPlacement::Expansion;
const int NearStart = EBuildPlacement::NearStart;
// Placement values are flags joined by a bitwise or, so one argument can ask for an expansion and
// a preference for gas together.
const int ExpansionGas = EBuildPlacement::Expansion | EBuildPlacement::PreferGas;
const int ExpansionGasAway = ExpansionGas | EBuildPlacement::AwayFromEnemy;
const int ExpansionAwayNearOwn = EBuildPlacement::Expansion | EBuildPlacement::AwayFromEnemy | EBuildPlacement::NearOwn;

// Takes priority before placement, while MakeBuildStep takes placement before priority, so the two
// are swapped in the call. Both are int here, which means that a row with them in the wrong order
// still compiles; check the order when adding one.
StepPtr B(UnitType type, int count, int priority, int placement, std::initializer_list<StepPtr> followUps = {})
{
  return MakeBuildStep(type, count, placement, priority, followUps);
}

// Only the end marker, which makes a list without steps.
StepPtr EmptyBuildOrderSteps[] = {MakeEmptyStep()};
} // namespace

StepList EmptyBuildOrder = MakeStepList(EmptyBuildOrderSteps);

namespace
{
// From the four Drones of a standard start, one more makes five, the Spawning Pool uses one, and
// two more make six. Three Zergling eggs add three supply, which fills the nine that a Hatchery
// and an Overlord provide, so an Overlord comes next at High. The -1 row never finishes; the
// Hatchery after it is also Low.
StepPtr DefaultBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Drone, 1, Normal, Default),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 2, Normal, Default),
  B(UnitTypes::Zerg_Zergling, 3, High, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Zergling, -1, Low, Default),
  B(UnitTypes::Zerg_Hatchery, 1, Low, Expansion),
  MakeEmptyStep()};
} // namespace
// Reads the table above while the library loads, so it has to stay below that table; the same
// holds for the other pairs.
StepList DefaultBuildOrder = MakeStepList(DefaultBuildOrderSteps);

namespace
{
// Four starting Drones plus five fill the nine supply, so the Overlord follows; three more make
// twelve before the expansion. The Lair precedes the Spire, which needs it, and the Spire precedes
// the Mutalisks. Two Overlords add 16 supply, of which seven Mutalisks take 14. The row of three
// Creep Colonies has a Sunken Colony count of 1, because each construction order carries its own
// copy of the step and its follow-ups. A repeated upgrade row stands for the next level, since an
// upgrade step has a count of 1.
StepPtr MutaliskBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, ExpansionGas),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Lair, 1, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 1, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Spire, 1, Normal, NearStart),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 8, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 3, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Overlord, 2, Normal, Default),
  B(UnitTypes::Zerg_Mutalisk, 7, Normal, Default),
  MakeUpgradeStep(UpgradeTypes::Metabolic_Boost, Low),
  MakeResourceConditionStep(0, 100, true, {
    B(UnitTypes::Zerg_Mutalisk, 1, Normal, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Zergling, -1, Low, Default),
  B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
    MakeSaturateStep(1.3, Low),
    B(UnitTypes::Zerg_Extractor, 1, Low, Default),
    MakeUpgradeStep(UpgradeTypes::Zerg_Flyer_Attacks, Low),
    MakeUpgradeStep(UpgradeTypes::Zerg_Flyer_Attacks, Low),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Evolution_Chamber, 1, Low, Default, {
      MakeUpgradeStep(UpgradeTypes::Zerg_Carapace, Low),
      MakeUpgradeStep(UpgradeTypes::Zerg_Carapace, Low),
      MakeEmptyStep()}),
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      MakeSaturateStep(1.3, Low),
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeEmptyStep()}),
  MakeResourceConditionStep(800, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      MakeSaturateStep(1.3, Low),
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeUpgradeStep(UpgradeTypes::Pneumatized_Carapace, Low),
    MakeEmptyStep()}),
  MakeResourceConditionStep(1000, 0, true, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeEmptyStep()};
} // namespace
StepList MutaliskBuildOrder = MakeStepList(MutaliskBuildOrderSteps);

namespace
{
// Opens like the Mutalisk table up to the first Sunken Colony, then takes a Hydralisk Den instead
// of a Spire. The research row needs both the Den and a completed Lair, so it comes after them.
// Seven Hydralisks are listed before the unlimited Lurker row because a Lurker is morphed from a
// Hydralisk; the unlimited Hydralisk row after it supplies more of them. The Carapace upgrades are
// nested under the Evolution Chamber that makes them.
StepPtr VersusTerranBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, ExpansionGas),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Lair, 1, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 1, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Hydralisk_Den, 1, Normal, NearStart),
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  MakeResearchStep(Normal),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 10, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 2, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Overlord, 2, Normal, Default),
  B(UnitTypes::Zerg_Hydralisk, 7, Normal, Default),
  B(UnitTypes::Zerg_Lurker, -1, Low, Default),
  B(UnitTypes::Zerg_Hydralisk, -1, Low, Default),
  MakeUpgradeStep(UpgradeTypes::Metabolic_Boost, Low),
  MakeResourceConditionStep(0, -100, true, {
    B(UnitTypes::Zerg_Zergling, 1, Normal, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
    MakeSaturateStep(1.3, Low),
    B(UnitTypes::Zerg_Extractor, 1, Low, Default),
    B(UnitTypes::Zerg_Evolution_Chamber, 1, Low, NearStart, {
      MakeUpgradeStep(UpgradeTypes::Zerg_Carapace, Low),
      MakeUpgradeStep(UpgradeTypes::Zerg_Carapace, Low),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      MakeSaturateStep(1.3, Low),
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeEmptyStep()}),
  MakeResourceConditionStep(800, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      MakeSaturateStep(1.3, Low),
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeUpgradeStep(UpgradeTypes::Pneumatized_Carapace, Low),
    MakeEmptyStep()}),
  MakeResourceConditionStep(1000, 0, true, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeEmptyStep()};
} // namespace
StepList VersusTerranBuildOrder = MakeStepList(VersusTerranBuildOrderSteps);

namespace
{
// Here the Sunken Colonies are rows of their own instead of follow-ups, so each group of four
// needs four completed Creep Colonies listed before it. Without losses there are 17 Drones before
// the first group; four become colonies, leaving 13, and the next row of four restores 17. The
// second group repeats this, and the last row brings the number to 37. Morphing a colony into a
// Sunken Colony uses no Drone, so only the Creep Colony rows have to be made up for.
StepPtr SunkenDefenceBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, Expansion),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Creep_Colony, 4, Normal, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Sunken_Colony, 4, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 4, Normal, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Sunken_Colony, 4, Normal, Default),
  B(UnitTypes::Zerg_Drone, 20, Normal, Default),
  MakeEmptyStep()};
} // namespace
StepList SunkenDefenceBuildOrder = MakeStepList(SunkenDefenceBuildOrderSteps);

namespace
{
// A single row that never finishes. It lists no Hydralisks, Hydralisk Den or research, so it
// depends on those being there already; until then its Execute returns false.
StepPtr LurkerOnlyBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Lurker, -1, Low, Default),
  MakeEmptyStep()};
} // namespace
StepList LurkerOnlyBuildOrder = MakeStepList(LurkerOnlyBuildOrderSteps);

namespace
{
// Muscular Augments and Grooved Spines are both made at the Hydralisk Den, which works on one
// upgrade at a time, so other rows stand between them. Pneumatized Carapace needs the Lair and is
// listed after it. Six more Hydralisks follow the first two, and then the row without a limit. In
// the expansion's follow-ups the Evolution Chamber stands before Missile Attacks, because it is
// the building that makes the upgrade.
StepPtr VersusProtossBuildOrderSteps[] = {
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, ExpansionGas),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 3, Normal, Default),
  B(UnitTypes::Zerg_Hatchery, 1, High, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 1, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 4, Normal, Default),
  B(UnitTypes::Zerg_Hydralisk_Den, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 2, Normal, Default),
  MakeUpgradeStep(UpgradeTypes::Muscular_Augments, Normal),
  B(UnitTypes::Zerg_Drone, 2, Normal, Default),
  B(UnitTypes::Zerg_Lair, 1, Normal, Default),
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Creep_Colony, 2, Normal, Default, {
    B(UnitTypes::Zerg_Sunken_Colony, 1, Low, Default),
    MakeEmptyStep()}),
  MakeUpgradeStep(UpgradeTypes::Grooved_Spines, Normal),
  B(UnitTypes::Zerg_Hydralisk, 2, Normal, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  MakeUpgradeStep(UpgradeTypes::Pneumatized_Carapace, Normal),
  B(UnitTypes::Zerg_Hydralisk, 6, Normal, Default),
  B(UnitTypes::Zerg_Hydralisk, -1, Low, Default),
  B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionAwayNearOwn, {
    MakeSaturateStep(1.5, Low),
    B(UnitTypes::Zerg_Extractor, 1, Low, Default),
    B(UnitTypes::Zerg_Evolution_Chamber, 1, Low, Default),
    MakeUpgradeStep(UpgradeTypes::Zerg_Missile_Attacks, Low),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, ExpansionGasAway, {
      MakeSaturateStep(1.3, Low),
      B(UnitTypes::Zerg_Extractor, 1, Low, Default),
      MakeEmptyStep()}),
    MakeEmptyStep()}),
  MakeResourceConditionStep(500, 0, false, {
    B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
    MakeEmptyStep()}),
  MakeEmptyStep()};
} // namespace
StepList VersusProtossBuildOrder = MakeStepList(VersusProtossBuildOrderSteps);

namespace
{
// Stays on one base until the Low rows at the end. Five Drones bring the starting four to nine;
// the Pool leaves eight, one more makes nine, the Extractor leaves eight, two more make ten and
// the Evolution Chamber leaves nine. The gas for both upgrades comes from that Extractor, so it is
// listed before them. The five Zergling eggs ahead of the unlimited row hatch ten Zerglings. The
// last Hatchery brings three Drones as a follow-up for the new base.
StepPtr VersusZergBuildOrderSteps[] = {
  MakeResourceRatioStep(2.0, Normal),
  B(UnitTypes::Zerg_Drone, 5, Normal, Default),
  B(UnitTypes::Zerg_Overlord, 1, High, Default),
  B(UnitTypes::Zerg_Spawning_Pool, 1, High, Default),
  B(UnitTypes::Zerg_Drone, 1, Normal, Default),
  B(UnitTypes::Zerg_Extractor, 1, Normal, Default),
  MakeGasLimitStep(Normal),
  B(UnitTypes::Zerg_Drone, 2, Normal, Default),
  B(UnitTypes::Zerg_Evolution_Chamber, 1, Normal, Default),
  B(UnitTypes::Zerg_Zergling, 3, Normal, Default),
  MakeUpgradeStep(UpgradeTypes::Zerg_Melee_Attacks, Normal),
  B(UnitTypes::Zerg_Zergling, 2, Normal, Default),
  MakeUpgradeStep(UpgradeTypes::Metabolic_Boost, Normal),
  MakeAggresivityStep(1.3, Normal),
  B(UnitTypes::Zerg_Zergling, -1, Low, Default),
  B(UnitTypes::Zerg_Hatchery, 1, Low, Default),
  B(UnitTypes::Zerg_Hatchery, 1, Low, Expansion, {
    B(UnitTypes::Zerg_Drone, 3, Normal, Default),
    MakeEmptyStep()}),
  MakeEmptyStep()};
} // namespace
StepList VersusZergBuildOrder = MakeStepList(VersusZergBuildOrderSteps);

// Returns a reference to the global list itself, so no step is created or copied here. Four of the
// eight lists can be returned; the empty, Mutalisk, Sunken Colony and Lurker lists are not chosen
// by race and have to be named directly.
const StepList& SelectBuildOrder(BWAPI::Race enemyRace)
{
  if (enemyRace == Races::Zerg)
    return VersusZergBuildOrder;
  if (enemyRace == Races::Terran)
    return VersusTerranBuildOrder;
  if (enemyRace == Races::Protoss)
    return VersusProtossBuildOrder;
  // Also reached while the enemy's race is still reported as unknown, as for a random opponent not
  // yet seen.
  return DefaultBuildOrder;
}
