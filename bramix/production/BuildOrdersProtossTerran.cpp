// The openings against one Protoss (or any race handled as Protoss) and one Terran enemy.
#include "production/BuildOrders.h"

using namespace BWAPI;

// A Mecha opening that works from one Factory with a Machine Shop and a first tank towards six
// Factories. A single gate holds back the first Starport, which the rows ask for only at 39.
BuildOrder orderTvP2()
{
  // Starts from the struct's defaults: no title, style None and both transport fields at -1.
  // Whatever is not assigned below keeps its default, and for the transport fields that means they
  // are left untouched.
  BuildOrder order;
  order.style = ArmyStyle::Mecha;
  order.performUnitsDropTime = 13000;
  // Zero is a value that gets written, unlike the default -1, which would leave the transport
  // manager's field as it was.
  order.unitsDropEarly = 0;
  // Each pair names a GameState field and the value to write, and a field missing from the list is
  // not written by this order. The strengths keep prepare below attack, 14 before 17 and 20 before
  // 22, with the all-in at 34. expansionPriority is 48, a level no row below uses, so it falls
  // between the siege research at 49 and the second tank at 47.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 360}, {&GameState::armyStrengthL1, 1},
      {&GameState::armyStrengthL2Prepare, 14}, {&GameState::armyStrengthL3Prepare, 20},
      {&GameState::armyStrengthL2Attack, 17}, {&GameState::armyStrengthL3Attack, 22},
      {&GameState::armyStrengthL3AllIn, 34}, {&GameState::tankPush, 1}, {&GameState::goNuclear, 1},
      {&GameState::rush, 0}, {&GameState::postRushMarines, 1}, {&GameState::buildTerranWall, 0},
      {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 1}, {&GameState::useScoutBuildingEarly, 1},
      {&GameState::expansionFrame, 8000}, {&GameState::expansionPriority, 48}
  };
  // The FirstUnit family covers a type not owned yet, so these thresholds of 350 minerals, 150 gas
  // and army size 70 concern the first Starport and not later ones.
  order.gates = {
      gate(GateFamily::FirstUnit, UnitTypes::Terran_Starport, 350, 150, 70)
  };
  // The last number is the priority level. Rows sharing a level are not planned in the order
  // written: the replan takes research first, then buildings, then costly units, then the rest. At
  // 43 the turrets therefore come before the 8 tanks, and the tanks before the Vultures and
  // Goliaths. The add rows sum up over the list, with 11, 2, 7, 11 and 5 making 36 SCVs. Vehicle
  // Weapons goes from a row for level 1 to one for level 3, which pruneLevel keeps until the
  // planned level reaches 3, so level 2 needs no row.
  order.rows = {
      add(11, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_SCV, 58),
      total(1, UnitTypes::Terran_Refinery, 57),
      add(7, UnitTypes::Terran_SCV, 56),
      add(2, UnitTypes::Terran_Marine, 55),
      add(11, UnitTypes::Terran_SCV, 54),
      add(1, UnitTypes::Terran_Factory, 53),
      add(5, UnitTypes::Terran_SCV, 52),
      add(1, UnitTypes::Terran_Machine_Shop, 51),
      add(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 50),
      research(TechTypes::Tank_Siege_Mode, 49),
      add(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 47),
      total(1, UnitTypes::Terran_Engineering_Bay, 47),
      add(2, UnitTypes::Terran_Vulture, 47),
      total(1, UnitTypes::Terran_Academy, 46),
      only(1, UnitTypes::Terran_Bunker, 46),
      total(1, UnitTypes::Terran_Missile_Turret, 46),
      add(1, UnitTypes::Terran_Factory, 45),
      research(TechTypes::Spider_Mines, 45),
      add(3, UnitTypes::Terran_Vulture, 44),
      total(1, UnitTypes::Terran_Missile_Turret, 44),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 44),
      add(1, UnitTypes::Terran_Machine_Shop, 44),
      add(14, UnitTypes::Terran_Vulture, 43),
      add(4, UnitTypes::Terran_Goliath, 43),
      add(8, UnitTypes::Terran_Siege_Tank_Tank_Mode, 43),
      total(2, UnitTypes::Terran_Missile_Turret, 43),
      add(1, UnitTypes::Terran_Armory, 42),
      add(1, UnitTypes::Terran_Factory, 42),
      add(5, UnitTypes::Terran_Vulture, 42),
      add(1, UnitTypes::Terran_Missile_Turret, 42),
      add(4, UnitTypes::Terran_Missile_Turret, 41),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 41),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 41),
      add(15, UnitTypes::Terran_Vulture, 41),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 41),
      add(2, UnitTypes::Terran_Factory, 41),
      total(3, UnitTypes::Terran_Machine_Shop, 41),
      add(1, UnitTypes::Terran_Armory, 41),
      total(1, UnitTypes::Terran_Science_Facility, 40),
      total(4, UnitTypes::Terran_Machine_Shop, 40),
      add(5, UnitTypes::Terran_Goliath, 40),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 1, 40),
      add(3, UnitTypes::Terran_Ghost, 39),
      add(1, UnitTypes::Terran_Starport, 39),
      add(2, UnitTypes::Terran_Science_Vessel, 39),
      research(TechTypes::Lockdown, 39),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 39),
      research(TechTypes::EMP_Shockwave, 39),
      add(3, UnitTypes::Terran_Science_Vessel, 38),
      add(7, UnitTypes::Terran_Ghost, 38),
      research(TechTypes::Personnel_Cloaking, 38),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 38),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 38),
      upgrade(UpgradeTypes::U_238_Shells, 1, 38),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 38),
      add(1, UnitTypes::Terran_Factory, 38),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 38),
      add(15, UnitTypes::Terran_Vulture, 38),
      add(9, UnitTypes::Terran_Siege_Tank_Tank_Mode, 38),
      add(9, UnitTypes::Terran_Goliath, 38),
      add(2, UnitTypes::Terran_Marine, 37),
      research(TechTypes::Irradiate, 37)
  };
  return order;
}

// A Mecha opening with an early Dropship and no production gates. Its rows ask for 69 Vultures, 27
// tanks and 20 Goliaths, against 54, 24 and 18 in orderTvP2.
BuildOrder orderTvP3()
{
  BuildOrder order;
  order.style = ArmyStyle::Mecha;
  // The drop time is the lowest of the six orders here, and this is the only one that sets the
  // early flag to 1. The Dropship row at 69 belongs with both.
  order.performUnitsDropTime = 8000;
  order.unitsDropEarly = 1;
  // Both attack thresholds sit two above their prepare values, 18 to 20 and 22 to 24. Unlike
  // orderTvP2, this list does not write rush, useScoutEngBay, useScoutBuildingEarly or
  // expansionPriority, so those fields keep whatever they held before the order was applied.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 450}, {&GameState::armyStrengthL1, 0},
      {&GameState::armyStrengthL2Prepare, 18}, {&GameState::armyStrengthL3Prepare, 22},
      {&GameState::armyStrengthL2Attack, 20}, {&GameState::armyStrengthL3Attack, 24},
      {&GameState::armyStrengthL3AllIn, 34}, {&GameState::tankPush, 1}, {&GameState::goNuclear, 0},
      {&GameState::postRushMarines, 1}, {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 1},
      {&GameState::expansionFrame, 8500}
  };
  // Priorities run from 100 down to 56 here, not from 60, so a level from another order cannot be
  // carried over as it stands. The Dropship at 69 comes well ahead of the only Starport row at 58:
  // with the dependency resolver on, planUnits requests a missing Starport and Control Tower at 69
  // itself. Without it, the Dropship has to wait for them. The Machine Shop at 67 is placed above
  // the two tanks at 66 because a Factory cannot make tanks until it has one.
  order.rows = {
      add(6, UnitTypes::Terran_SCV, 100),
      total(1, UnitTypes::Terran_Barracks, 98),
      add(2, UnitTypes::Terran_SCV, 97),
      add(1, UnitTypes::Terran_Marine, 96),
      add(8, UnitTypes::Terran_SCV, 94),
      add(2, UnitTypes::Terran_SCV, 92),
      add(14, UnitTypes::Terran_SCV, 79),
      total(1, UnitTypes::Terran_Refinery, 79),
      add(1, UnitTypes::Terran_Factory, 76),
      add(5, UnitTypes::Terran_SCV, 69),
      add(4, UnitTypes::Terran_Vulture, 69),
      total(1, UnitTypes::Terran_Dropship, 69),
      add(1, UnitTypes::Terran_Machine_Shop, 67),
      add(1, UnitTypes::Terran_Factory, 66),
      add(2, UnitTypes::Terran_Siege_Tank_Tank_Mode, 66),
      add(1, UnitTypes::Terran_Machine_Shop, 65),
      research(TechTypes::Tank_Siege_Mode, 65),
      research(TechTypes::Spider_Mines, 65),
      add(4, UnitTypes::Terran_Vulture, 65),
      add(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 64),
      total(1, UnitTypes::Terran_Engineering_Bay, 64),
      total(2, UnitTypes::Terran_Missile_Turret, 64),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 64),
      add(1, UnitTypes::Terran_Vulture, 64),
      total(1, UnitTypes::Terran_Academy, 63),
      add(22, UnitTypes::Terran_Vulture, 62),
      add(6, UnitTypes::Terran_Goliath, 62),
      add(10, UnitTypes::Terran_Siege_Tank_Tank_Mode, 62),
      add(2, UnitTypes::Terran_Missile_Turret, 62),
      add(1, UnitTypes::Terran_Armory, 61),
      add(1, UnitTypes::Terran_Factory, 61),
      add(5, UnitTypes::Terran_Vulture, 61),
      add(1, UnitTypes::Terran_Missile_Turret, 61),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 60),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 60),
      add(18, UnitTypes::Terran_Vulture, 60),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 60),
      add(2, UnitTypes::Terran_Factory, 60),
      total(3, UnitTypes::Terran_Machine_Shop, 60),
      add(1, UnitTypes::Terran_Armory, 60),
      total(1, UnitTypes::Terran_Science_Facility, 59),
      total(4, UnitTypes::Terran_Machine_Shop, 59),
      add(5, UnitTypes::Terran_Goliath, 59),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 1, 59),
      add(3, UnitTypes::Terran_Ghost, 58),
      add(1, UnitTypes::Terran_Starport, 58),
      add(2, UnitTypes::Terran_Science_Vessel, 58),
      research(TechTypes::Lockdown, 58),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 58),
      research(TechTypes::EMP_Shockwave, 58),
      add(3, UnitTypes::Terran_Science_Vessel, 57),
      add(6, UnitTypes::Terran_Ghost, 57),
      research(TechTypes::Personnel_Cloaking, 57),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 57),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 57),
      upgrade(UpgradeTypes::U_238_Shells, 1, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 57),
      add(1, UnitTypes::Terran_Factory, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 57),
      add(15, UnitTypes::Terran_Vulture, 57),
      add(9, UnitTypes::Terran_Siege_Tank_Tank_Mode, 57),
      add(9, UnitTypes::Terran_Goliath, 57),
      research(TechTypes::Irradiate, 56)
  };
  return order;
}

// A Mecha opening that expands early: only the first tank and the siege research rank above the
// expansion's level, while the second tank ranks below it. It asks for just 20 SCVs in its rows,
// against 36 in orderTvP2, and for seven Factories.
BuildOrder orderTvP4()
{
  BuildOrder order;
  // One of the two orders in this group with a title; the other four leave it null and so have no
  // trace line.
  order.title = "T v P 4 (1 STank cc)";
  order.style = ArmyStyle::Mecha;
  order.performUnitsDropTime = 16000;
  order.unitsDropEarly = 0;
  // expansionPriority 50 matches a gap in the rows, between the siege research at 51 and the
  // second tank at 49; a row added at 50 would compete with the expansion. Compared with
  // orderTvP2, the second attack stage is raised to 30 and 32 with the all-in at 36, and this list
  // also writes chokeSCVs and autoMaintainWorkerCountStartTime.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 360}, {&GameState::armyStrengthL1, 1},
      {&GameState::armyStrengthL2Prepare, 14}, {&GameState::armyStrengthL3Prepare, 30},
      {&GameState::armyStrengthL2Attack, 17}, {&GameState::armyStrengthL3Attack, 32},
      {&GameState::armyStrengthL3AllIn, 36}, {&GameState::tankPush, 1}, {&GameState::goNuclear, 1},
      {&GameState::rush, 0}, {&GameState::postRushMarines, 2}, {&GameState::chokeSCVs, 0},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 1},
      {&GameState::useScoutBuildingEarly, 1}, {&GameState::autoMaintainWorkerCountStartTime, 9500},
      {&GameState::expansionFrame, 4500}, {&GameState::expansionPriority, 50}
  };
  // Both upgrades have the same money thresholds, but plating opens at army size 45 and weapons at
  // 50. That agrees with the rows, where plating level 1 stands at 42 and weapons level 1 at 40.
  order.gates = {
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Weapons, 300, 200, 50),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Plating, 300, 200, 45)
  };
  // The Armory at 43 ranks above the first vehicle upgrade at 42, which is done there. Machine
  // Shops come from two add rows and then from total rows naming 3 and 4, so the later rows state
  // a target and not an increase. No row asks for a Covert Ops, although Lockdown and the Ghosts
  // at 39 need one: planResearch and planUnits request it only when the dependency resolver is on.
  // The Science Facility at 40 has to stay above the level 3 upgrades at 38, which cannot go past
  // level 1 without it.
  order.rows = {
      add(11, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_SCV, 58),
      add(4, UnitTypes::Terran_Marine, 57),
      add(7, UnitTypes::Terran_SCV, 56),
      total(1, UnitTypes::Terran_Refinery, 55),
      add(1, UnitTypes::Terran_Factory, 54),
      only(1, UnitTypes::Terran_Bunker, 54),
      add(1, UnitTypes::Terran_Machine_Shop, 53),
      add(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 52),
      research(TechTypes::Tank_Siege_Mode, 51),
      add(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 49),
      total(1, UnitTypes::Terran_Engineering_Bay, 49),
      add(2, UnitTypes::Terran_Vulture, 49),
      add(1, UnitTypes::Terran_Factory, 48),
      research(TechTypes::Spider_Mines, 48),
      total(1, UnitTypes::Terran_Academy, 47),
      total(1, UnitTypes::Terran_Missile_Turret, 47),
      add(3, UnitTypes::Terran_Vulture, 46),
      total(1, UnitTypes::Terran_Missile_Turret, 46),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 46),
      add(1, UnitTypes::Terran_Machine_Shop, 46),
      add(12, UnitTypes::Terran_Vulture, 45),
      add(4, UnitTypes::Terran_Siege_Tank_Tank_Mode, 45),
      total(2, UnitTypes::Terran_Missile_Turret, 45),
      add(1, UnitTypes::Terran_Factory, 45),
      add(1, UnitTypes::Terran_Factory, 44),
      add(4, UnitTypes::Terran_Vulture, 44),
      add(1, UnitTypes::Terran_Armory, 43),
      add(7, UnitTypes::Terran_Vulture, 43),
      add(1, UnitTypes::Terran_Missile_Turret, 43),
      add(4, UnitTypes::Terran_Missile_Turret, 42),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 1, 42),
      add(15, UnitTypes::Terran_Vulture, 42),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 42),
      add(2, UnitTypes::Terran_Factory, 42),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 41),
      add(4, UnitTypes::Terran_Goliath, 41),
      total(3, UnitTypes::Terran_Machine_Shop, 41),
      add(1, UnitTypes::Terran_Armory, 41),
      total(1, UnitTypes::Terran_Science_Facility, 40),
      total(4, UnitTypes::Terran_Machine_Shop, 40),
      add(5, UnitTypes::Terran_Goliath, 40),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 40),
      add(3, UnitTypes::Terran_Ghost, 39),
      add(1, UnitTypes::Terran_Starport, 39),
      add(2, UnitTypes::Terran_Science_Vessel, 39),
      research(TechTypes::Lockdown, 39),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 39),
      research(TechTypes::EMP_Shockwave, 39),
      add(3, UnitTypes::Terran_Science_Vessel, 38),
      add(7, UnitTypes::Terran_Ghost, 38),
      research(TechTypes::Personnel_Cloaking, 38),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 38),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 38),
      upgrade(UpgradeTypes::U_238_Shells, 1, 38),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 38),
      add(1, UnitTypes::Terran_Factory, 38),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 38),
      add(15, UnitTypes::Terran_Vulture, 38),
      add(9, UnitTypes::Terran_Siege_Tank_Tank_Mode, 38),
      add(9, UnitTypes::Terran_Goliath, 38),
      add(2, UnitTypes::Terran_Marine, 37),
      research(TechTypes::Irradiate, 37)
  };
  return order;
}

// The one order here that combines Wraiths and cloaking with ground units: a Starport, its Control
// Tower and Cloaking Field rank above the first siege research. It has no gates.
BuildOrder orderTvT1()
{
  // No style is assigned, so it stays ArmyStyle::None, unlike the other five orders, which all
  // choose Mecha. unitsDropEarly is not set either and remains -1, so only the drop time is
  // written.
  BuildOrder order;
  order.performUnitsDropTime = 12000;
  // The first stage prepares at 4 and attacks at 10, a wider gap than the 16 to 18 of the second.
  // expansionPriority is not listed, so only the expansion frame, 10000, is set from here.
  order.settings = {
      {&GameState::armyStrengthL1, 1}, {&GameState::armyStrengthL2Prepare, 4},
      {&GameState::armyStrengthL3Prepare, 16}, {&GameState::armyStrengthL2Attack, 10},
      {&GameState::armyStrengthL3Attack, 18}, {&GameState::armyStrengthL3AllIn, 25}, {&GameState::tankPush, 0},
      {&GameState::goNuclear, 1}, {&GameState::postRushMarines, 1}, {&GameState::chokeSCVs, 0},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 1},
      {&GameState::expansionFrame, 10000}
  };
  // The rows are not in priority order: the Starport at 74, the Control Tower at 72 and Cloaking
  // Field at 70 are written after rows at 69, yet the replan reaches them first. Two separate rows
  // add 5 SCVs at 69, making 10 at that level. Charon Boosters level 1 appears at 63 and again at
  // 61; once the planned level is 1, pruneLevel drops whichever entry is left. The ship upgrades
  // at 47 name level 3 directly, and one such row stays queued through levels 1, 2 and 3.
  order.rows = {
      add(11, UnitTypes::Terran_SCV, 100),
      add(1, UnitTypes::Terran_Barracks, 98),
      add(2, UnitTypes::Terran_SCV, 96),
      add(8, UnitTypes::Terran_SCV, 94),
      total(1, UnitTypes::Terran_Refinery, 94),
      add(2, UnitTypes::Terran_Marine, 92),
      add(10, UnitTypes::Terran_SCV, 89),
      add(1, UnitTypes::Terran_Factory, 86),
      add(5, UnitTypes::Terran_SCV, 69),
      add(2, UnitTypes::Terran_Vulture, 69),
      add(1, UnitTypes::Terran_Starport, 74),
      add(1, UnitTypes::Terran_Control_Tower, 72),
      research(TechTypes::Cloaking_Field, 70),
      add(5, UnitTypes::Terran_SCV, 69),
      add(1, UnitTypes::Terran_Starport, 68),
      add(5, UnitTypes::Terran_Vulture, 66),
      add(5, UnitTypes::Terran_Wraith, 66),
      research(TechTypes::Tank_Siege_Mode, 65),
      add(4, UnitTypes::Terran_Siege_Tank_Tank_Mode, 65),
      add(1, UnitTypes::Terran_Vulture, 65),
      add(1, UnitTypes::Terran_Factory, 65),
      total(2, UnitTypes::Terran_Machine_Shop, 65),
      total(1, UnitTypes::Terran_Engineering_Bay, 64),
      total(2, UnitTypes::Terran_Missile_Turret, 64),
      add(1, UnitTypes::Terran_Factory, 63),
      add(1, UnitTypes::Terran_Armory, 63),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 63),
      add(10, UnitTypes::Terran_Vulture, 63),
      add(6, UnitTypes::Terran_Goliath, 63),
      add(10, UnitTypes::Terran_Siege_Tank_Tank_Mode, 63),
      total(1, UnitTypes::Terran_Missile_Turret, 63),
      total(1, UnitTypes::Terran_Academy, 62),
      total(1, UnitTypes::Terran_Missile_Turret, 62),
      research(TechTypes::Spider_Mines, 61),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 61),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 61),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 2, 61),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 61),
      add(2, UnitTypes::Terran_Science_Vessel, 61),
      add(3, UnitTypes::Terran_Ghost, 61),
      add(10, UnitTypes::Terran_Vulture, 60),
      add(8, UnitTypes::Terran_Goliath, 60),
      add(2, UnitTypes::Terran_Factory, 60),
      total(4, UnitTypes::Terran_Machine_Shop, 60),
      add(1, UnitTypes::Terran_Armory, 60),
      add(2, UnitTypes::Terran_Science_Vessel, 60),
      add(7, UnitTypes::Terran_Ghost, 60),
      research(TechTypes::Lockdown, 60),
      research(TechTypes::Personnel_Cloaking, 60),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 60),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 60),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 60),
      upgrade(UpgradeTypes::U_238_Shells, 1, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 57),
      add(1, UnitTypes::Terran_Factory, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 57),
      add(10, UnitTypes::Terran_Vulture, 57),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 57),
      add(15, UnitTypes::Terran_Goliath, 57),
      research(TechTypes::Yamato_Gun, 54),
      research(TechTypes::Irradiate, 54),
      research(TechTypes::EMP_Shockwave, 54),
      upgrade(UpgradeTypes::Terran_Ship_Weapons, 3, 47),
      upgrade(UpgradeTypes::Terran_Ship_Plating, 3, 47)
  };
  return order;
}

// A Mecha opening with an early expansion and no air rows before the Science Vessels at 46. Most
// of its later rows are repeated in orderTvT3 one level higher, so a change to the shared part
// usually belongs in both.
BuildOrder orderTvT2()
{
  BuildOrder order;
  order.style = ArmyStyle::Mecha;
  // Only the drop time is set; unitsDropEarly stays at -1 and the transport manager keeps its own
  // value.
  order.performUnitsDropTime = 12000;
  // expansionPriority 51 falls in the gap between the siege research and first four tanks at 52
  // and the second Factory at 50. The expansion therefore ranks behind those tanks but ahead of
  // more production buildings.
  order.settings = {
      {&GameState::armyStrengthL1, 2}, {&GameState::armyStrengthL2Prepare, 6},
      {&GameState::armyStrengthL3Prepare, 16}, {&GameState::armyStrengthL2Attack, 10},
      {&GameState::armyStrengthL3Attack, 18}, {&GameState::armyStrengthL3AllIn, 25}, {&GameState::tankPush, 0},
      {&GameState::goNuclear, 1}, {&GameState::postRushMarines, 1}, {&GameState::chokeSCVs, 0},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 1}, {&GameState::useScoutBuildingEarly, 1},
      {&GameState::expansionFrame, 4500}, {&GameState::expansionPriority, 51}
  };
  // These are the same thresholds as in orderTvP4, with plating again opening at a smaller army
  // than weapons, 45 against 50.
  order.gates = {
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Weapons, 300, 200, 50),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Plating, 300, 200, 45)
  };
  // Tanks and siege research stand at 52 but the Machine Shop row only at 50. With the dependency
  // resolver on, a missing shop is requested at 52, and since buildings are simulated before
  // units, it gets the Factory ahead of the tanks. Starport and Science Facility have no row at
  // all: the Science Vessels and Vehicle Plating level 2 at 46 depend on the same resolver to
  // request them. The total rows put the Machine Shops at 2 and later at 4, while the Factories
  // add up to 6.
  order.rows = {
      add(11, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_SCV, 58),
      add(8, UnitTypes::Terran_SCV, 57),
      total(1, UnitTypes::Terran_Refinery, 57),
      add(2, UnitTypes::Terran_Marine, 56),
      add(10, UnitTypes::Terran_SCV, 55),
      add(1, UnitTypes::Terran_Factory, 54),
      add(5, UnitTypes::Terran_SCV, 53),
      add(2, UnitTypes::Terran_Vulture, 53),
      research(TechTypes::Tank_Siege_Mode, 52),
      add(4, UnitTypes::Terran_Siege_Tank_Tank_Mode, 52),
      add(1, UnitTypes::Terran_Vulture, 52),
      add(1, UnitTypes::Terran_Factory, 50),
      total(2, UnitTypes::Terran_Machine_Shop, 50),
      total(1, UnitTypes::Terran_Engineering_Bay, 49),
      total(2, UnitTypes::Terran_Missile_Turret, 49),
      add(1, UnitTypes::Terran_Factory, 48),
      add(1, UnitTypes::Terran_Armory, 48),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 48),
      add(10, UnitTypes::Terran_Vulture, 48),
      add(6, UnitTypes::Terran_Goliath, 48),
      add(10, UnitTypes::Terran_Siege_Tank_Tank_Mode, 48),
      total(1, UnitTypes::Terran_Missile_Turret, 48),
      total(1, UnitTypes::Terran_Academy, 47),
      total(1, UnitTypes::Terran_Missile_Turret, 47),
      research(TechTypes::Spider_Mines, 46),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 46),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 46),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 2, 46),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 46),
      add(2, UnitTypes::Terran_Science_Vessel, 46),
      add(3, UnitTypes::Terran_Ghost, 46),
      add(10, UnitTypes::Terran_Vulture, 45),
      add(8, UnitTypes::Terran_Goliath, 45),
      add(2, UnitTypes::Terran_Factory, 45),
      total(4, UnitTypes::Terran_Machine_Shop, 45),
      add(1, UnitTypes::Terran_Armory, 45),
      add(2, UnitTypes::Terran_Science_Vessel, 45),
      add(3, UnitTypes::Terran_Ghost, 44),
      research(TechTypes::Lockdown, 44),
      research(TechTypes::Personnel_Cloaking, 44),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 44),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 44),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 44),
      upgrade(UpgradeTypes::U_238_Shells, 1, 43),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 43),
      add(1, UnitTypes::Terran_Factory, 43),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 43),
      add(10, UnitTypes::Terran_Vulture, 43),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 43),
      add(15, UnitTypes::Terran_Goliath, 43)
  };
  return order;
}

// The same army as orderTvT2 with the expansion moved further forward. The unit totals are equal,
// at 36 SCVs, 33 Vultures, 19 tanks and 29 Goliaths; what differs is the order of the early rows,
// the gates and the title.
BuildOrder orderTvT3()
{
  BuildOrder order;
  order.title = "T v T 3 (mecha heavy - FE)";
  order.style = ArmyStyle::Mecha;
  order.performUnitsDropTime = 12000;
  // Every value equals the one in orderTvT2 except expansionPriority, which is 53 instead of 51.
  // That level is free between the first Factory at 54 and the Vultures at 52, so the expansion
  // ranks ahead of all Vultures and tanks.
  order.settings = {
      {&GameState::armyStrengthL1, 2}, {&GameState::armyStrengthL2Prepare, 6},
      {&GameState::armyStrengthL3Prepare, 16}, {&GameState::armyStrengthL2Attack, 10},
      {&GameState::armyStrengthL3Attack, 18}, {&GameState::armyStrengthL3AllIn, 25}, {&GameState::tankPush, 0},
      {&GameState::goNuclear, 1}, {&GameState::postRushMarines, 1}, {&GameState::chokeSCVs, 0},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 1}, {&GameState::useScoutBuildingEarly, 1},
      {&GameState::expansionFrame, 4500}, {&GameState::expansionPriority, 53}
  };
  // Lower than in orderTvT2 in all three numbers, so the vehicle upgrades may start with less in
  // the bank and a smaller army: weapons at 210/210 and 45, plating at 200/200 and 40.
  order.gates = {
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Weapons, 210, 210, 45),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Vehicle_Plating, 200, 200, 40)
  };
  // From the Engineering Bay on, the rows are those of orderTvT2 with each priority raised by one,
  // so 49 there is 50 here. The early part differs: the Machine Shops at 52 come before the siege
  // research and tanks at 51, which need them, and the last 5 SCVs drop from 53 to 51, behind the
  // expansion's level. As in orderTvT2, Starport, Science Facility and Covert Ops are not listed
  // and are left to the dependency resolver.
  order.rows = {
      add(11, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_SCV, 58),
      add(8, UnitTypes::Terran_SCV, 57),
      total(1, UnitTypes::Terran_Refinery, 57),
      add(2, UnitTypes::Terran_Marine, 56),
      add(10, UnitTypes::Terran_SCV, 55),
      add(1, UnitTypes::Terran_Factory, 54),
      add(2, UnitTypes::Terran_Vulture, 52),
      total(2, UnitTypes::Terran_Machine_Shop, 52),
      research(TechTypes::Tank_Siege_Mode, 51),
      add(1, UnitTypes::Terran_Factory, 51),
      add(4, UnitTypes::Terran_Siege_Tank_Tank_Mode, 51),
      add(1, UnitTypes::Terran_Vulture, 51),
      add(5, UnitTypes::Terran_SCV, 51),
      total(1, UnitTypes::Terran_Engineering_Bay, 50),
      total(2, UnitTypes::Terran_Missile_Turret, 50),
      add(1, UnitTypes::Terran_Factory, 49),
      add(1, UnitTypes::Terran_Armory, 49),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 49),
      add(10, UnitTypes::Terran_Vulture, 49),
      add(6, UnitTypes::Terran_Goliath, 49),
      add(10, UnitTypes::Terran_Siege_Tank_Tank_Mode, 49),
      total(1, UnitTypes::Terran_Missile_Turret, 49),
      total(1, UnitTypes::Terran_Academy, 48),
      total(1, UnitTypes::Terran_Missile_Turret, 48),
      research(TechTypes::Spider_Mines, 47),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 47),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 47),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 2, 47),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 47),
      add(2, UnitTypes::Terran_Science_Vessel, 47),
      add(3, UnitTypes::Terran_Ghost, 47),
      add(10, UnitTypes::Terran_Vulture, 46),
      add(8, UnitTypes::Terran_Goliath, 46),
      add(2, UnitTypes::Terran_Factory, 46),
      total(4, UnitTypes::Terran_Machine_Shop, 46),
      add(1, UnitTypes::Terran_Armory, 46),
      add(2, UnitTypes::Terran_Science_Vessel, 46),
      add(3, UnitTypes::Terran_Ghost, 45),
      research(TechTypes::Lockdown, 45),
      research(TechTypes::Personnel_Cloaking, 45),
      upgrade(UpgradeTypes::Ocular_Implants, 1, 45),
      upgrade(UpgradeTypes::Moebius_Reactor, 1, 45),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 45),
      upgrade(UpgradeTypes::U_238_Shells, 1, 44),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 44),
      add(1, UnitTypes::Terran_Factory, 44),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 44),
      add(10, UnitTypes::Terran_Vulture, 44),
      add(5, UnitTypes::Terran_Siege_Tank_Tank_Mode, 44),
      add(15, UnitTypes::Terran_Goliath, 44)
  };
  return order;
}
