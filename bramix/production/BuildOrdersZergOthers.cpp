// The openings against one Zerg, against several enemies and against an enemy of unknown race.
#include "production/BuildOrders.h"

using namespace BWAPI;

// Builds opening plans as plain values: a function fills a BuildOrder with an army style, a drop
// time, GameState settings and production rows, then returns it. Settings pair a pointer to a
// GameState member with a number, so running these functions changes no GameState; the values wait
// in the returned order. Two plans are derived instead of written out: orderTvZ3 edits the result
// of orderTvZ1 by row position, and orderTvZ4 relabels the result of orderTvUnknown1. A change to
// either base therefore reaches its derived plan too. Within each list the last number of a row
// never rises from one row to the next.
BuildOrder orderTvZ1()
{
  // Title, gates and unitsDropEarly are not assigned in this plan, so they keep what a fresh
  // BuildOrder holds. orderTvZ3 inherits that state and then sets only unitsDropEarly itself.
  BuildOrder order;
  order.style = ArmyStyle::Mecha;
  order.performUnitsDropTime = 12000;
  // The strength thresholds form a ladder although they are listed out of order: L2 prepare 6, L2
  // attack 10, L3 prepare 16, L3 attack 18, all-in 25. Keep each prepare value below its attack
  // value when tuning. There is no chokeSCVs entry here, which lets orderTvZ3 append one without
  // creating a duplicate.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 0}, {&GameState::armyStrengthL1, 0},
      {&GameState::armyStrengthL2Prepare, 6}, {&GameState::armyStrengthL3Prepare, 16},
      {&GameState::armyStrengthL2Attack, 10}, {&GameState::armyStrengthL3Attack, 18},
      {&GameState::armyStrengthL3AllIn, 25}, {&GameState::tankPush, 1}, {&GameState::goNuclear, 1},
      {&GameState::rush, 0}, {&GameState::postRushMarines, 2}, {&GameState::buildTerranWall, 0},
      {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 1}, {&GameState::useScoutBuildingEarly, 1},
      {&GameState::expansionFrame, 7500}
  };
  // orderTvZ3 addresses this list by index: row 0 must stay the 3 SCVs at 100 and row 9 the 2
  // Vultures at 69. Inserting or removing a row among the first ten means adjusting the indices
  // there. Some rows also follow StarCraft's tech tree: the Armory at 63 stands ahead of the
  // Goliaths and Charon Boosters that need it, and the Science Facility at 61 ahead of Irradiate
  // at 60 and the level 3 vehicle upgrades at 57.
  order.rows = {
      add(3, UnitTypes::Terran_SCV, 100),
      total(1, UnitTypes::Terran_Barracks, 98),
      add(2, UnitTypes::Terran_Marine, 96),
      add(8, UnitTypes::Terran_SCV, 94),
      add(2, UnitTypes::Terran_SCV, 92),
      add(14, UnitTypes::Terran_SCV, 79),
      total(1, UnitTypes::Terran_Refinery, 79),
      add(1, UnitTypes::Terran_Factory, 76),
      add(5, UnitTypes::Terran_SCV, 69),
      add(2, UnitTypes::Terran_Vulture, 69),
      research(TechTypes::Tank_Siege_Mode, 65),
      add(3, UnitTypes::Terran_Siege_Tank_Tank_Mode, 65),
      add(1, UnitTypes::Terran_Factory, 64),
      total(2, UnitTypes::Terran_Machine_Shop, 64),
      total(1, UnitTypes::Terran_Engineering_Bay, 64),
      total(1, UnitTypes::Terran_Missile_Turret, 64),
      total(1, UnitTypes::Terran_Academy, 63),
      only(1, UnitTypes::Terran_Bunker, 63),
      add(1, UnitTypes::Terran_Missile_Turret, 63),
      add(1, UnitTypes::Terran_Factory, 63),
      add(1, UnitTypes::Terran_Armory, 63),
      add(2, UnitTypes::Terran_Goliath, 63),
      add(1, UnitTypes::Terran_Missile_Turret, 62),
      research(TechTypes::Spider_Mines, 62),
      add(2, UnitTypes::Terran_Vulture, 62),
      add(3, UnitTypes::Terran_Goliath, 62),
      add(2, UnitTypes::Terran_Siege_Tank_Tank_Mode, 62),
      add(1, UnitTypes::Terran_Missile_Turret, 61),
      upgrade(UpgradeTypes::Ion_Thrusters, 1, 61),
      upgrade(UpgradeTypes::Charon_Boosters, 1, 61),
      total(1, UnitTypes::Terran_Science_Facility, 61),
      add(2, UnitTypes::Terran_Science_Vessel, 61),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 1, 61),
      add(5, UnitTypes::Terran_Vulture, 60),
      add(2, UnitTypes::Terran_Factory, 60),
      total(4, UnitTypes::Terran_Machine_Shop, 60),
      add(1, UnitTypes::Terran_Armory, 60),
      add(4, UnitTypes::Terran_Science_Vessel, 60),
      add(5, UnitTypes::Terran_Goliath, 60),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 1, 60),
      research(TechTypes::Irradiate, 60),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 60),
      upgrade(UpgradeTypes::U_238_Shells, 1, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 57),
      add(1, UnitTypes::Terran_Factory, 57),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 57),
      add(3, UnitTypes::Terran_Goliath, 57)
  };
  return order;
}

// TvZ1 with a drop: twice the first SCVs, four Vultures and a Dropship at 69, an early drop.
BuildOrder orderTvZ3()
{
  // This is a fresh local object, so the edits below never leak into a later orderTvZ1 call.
  // Style, the inherited settings and all rows not touched here follow that function
  // automatically.
  BuildOrder order = orderTvZ1();
  // Replaces the 12000 set by orderTvZ1; the other plans that start from scratch use 130000.
  order.performUnitsDropTime = 8000;
  order.unitsDropEarly = 1;
  // Appending is enough because orderTvZ1 has no chokeSCVs entry. If one were added there, the
  // list would name the same member twice, with this entry last.
  order.settings.push_back({&GameState::chokeSCVs, -1});
  // Row 0 is the opening SCV row, whose count goes from 3 to 6. Its priority of 100 stays as it
  // was.
  order.rows[0].count = 6;
  // Row 9 is the first Vulture row, raised from 2 to 4. The later Vulture rows at 62 and 60 keep
  // their counts.
  order.rows[9].count = 4;
  // Position 10 is directly after the Vultures at 69 and before Siege Mode at 65, so a Dropship at
  // 69 keeps the numbers in falling order. The insertion shifts every row from index 10 on by one,
  // while rows 0 and 9 edited above keep their places. Any further edit by index after this line
  // has to count the new row.
  order.rows.insert(order.rows.begin() + 10, total(1, UnitTypes::Terran_Dropship, 69));
  return order;
}

// TvUnknown1 under its own title, writing the default chokeSCVs as well.
BuildOrder orderTvZ4()
{
  // Takes everything from the plan for an unknown race, including its gates, expansionFrame 3200
  // and expansionPriority 54. Tuning that plan therefore changes this one as well.
  BuildOrder order = orderTvUnknown1();
  // The base plan sets its own title, so this has to come after the copy to win.
  order.title = "T v Z 4 (MMs - normal build)";
  // orderTvUnknown1 does not list chokeSCVs, so this adds a new entry and duplicates none.
  order.settings.push_back({&GameState::chokeSCVs, -1});
  return order;
}

// An infantry plan written out in full instead of derived from another one. It shares its gates
// and strength thresholds with orderTvMany and orderTvUnknown1 by repetition, so a change meant
// for all three has to be made in each.
BuildOrder orderTvZ5()
{
  BuildOrder order;
  order.title = "T v Z 5 (MMs - FE)";
  order.style = ArmyStyle::Bionic;
  order.performUnitsDropTime = 130000;
  order.unitsDropEarly = 0;
  // The thresholds climb in the order L2 prepare 16, L2 attack 20, L3 prepare 22, L3 attack 26,
  // all-in 32. The expansionPriority of 53 falls in a gap in the rows below, between the second
  // Barracks at 54 and the Refinery at 52; moving those rows changes where it sits among their
  // numbers.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 160}, {&GameState::armyStrengthL1, 1},
      {&GameState::armyStrengthL2Prepare, 16}, {&GameState::armyStrengthL3Prepare, 22},
      {&GameState::armyStrengthL2Attack, 20}, {&GameState::armyStrengthL3Attack, 26},
      {&GameState::armyStrengthL3AllIn, 32}, {&GameState::aggressiveBunkers, 1}, {&GameState::tankPush, 1},
      {&GameState::goNuclear, 1}, {&GameState::rush, 0}, {&GameState::postRushMarines, 4},
      {&GameState::chokeSCVs, -1}, {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 0},
      {&GameState::useScoutEngBay, 0}, {&GameState::useScoutBuildingEarly, 0}, {&GameState::expansionFrame, 3200},
      {&GameState::expansionPriority, 53}
  };
  // The family in each entry has to agree with the kind of type beside it: Tech with a TechType,
  // Upgrade with an UpgradeType, Unit with a UnitType. Gates and rows do not match one to one:
  // EMP_Shockwave has a gate but no research row, and Tank_Siege_Mode has a research row but no
  // gate.
  order.gates = {
      gate(GateFamily::Tech, TechTypes::Stim_Packs, 150, 130, 22),
      gate(GateFamily::Upgrade, UpgradeTypes::U_238_Shells, 160, 140, 26),
      gate(GateFamily::Tech, TechTypes::Irradiate, 200, 200, 62),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Weapons, 200, 140, 48),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Armor, 190, 130, 42),
      gate(GateFamily::Tech, TechTypes::Optical_Flare, 400, 300, 68),
      gate(GateFamily::Tech, TechTypes::EMP_Shockwave, 1100, 500, 90),
      gate(GateFamily::Unit, UnitTypes::Terran_Engineering_Bay, 500, 200, 50)
  };
  // Infantry weapons and armor go from a level 1 row straight to a level 3 row. StarCraft asks for
  // a Science Facility beyond level 1, so that building at 39 stands ahead of the level 3 rows at
  // 38. The closing rows at 36 are open-ended: 220 Marines, 40 Medics and 30 Firebats would take
  // 290 supply, more than the cap of 200 allows at once, so they cannot all be alive together.
  order.rows = {
      add(8, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_Marine, 58),
      add(8, UnitTypes::Terran_SCV, 57),
      add(2, UnitTypes::Terran_SCV, 56),
      add(6, UnitTypes::Terran_Marine, 56),
      add(10, UnitTypes::Terran_SCV, 55),
      add(1, UnitTypes::Terran_Barracks, 54),
      total(1, UnitTypes::Terran_Refinery, 52),
      total(1, UnitTypes::Terran_Academy, 51),
      add(2, UnitTypes::Terran_Medic, 50),
      add(1, UnitTypes::Terran_Firebat, 50),
      add(1, UnitTypes::Terran_Marine, 50),
      research(TechTypes::Stim_Packs, 50),
      add(3, UnitTypes::Terran_SCV, 49),
      add(1, UnitTypes::Terran_Marine, 48),
      add(2, UnitTypes::Terran_Medic, 48),
      add(1, UnitTypes::Terran_Firebat, 48),
      add(1, UnitTypes::Terran_Engineering_Bay, 48),
      add(2, UnitTypes::Terran_SCV, 48),
      upgrade(UpgradeTypes::U_238_Shells, 1, 47),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 1, 46),
      add(3, UnitTypes::Terran_Marine, 46),
      add(9, UnitTypes::Terran_Marine, 45),
      add(2, UnitTypes::Terran_Firebat, 45),
      add(1, UnitTypes::Terran_Barracks, 45),
      add(2, UnitTypes::Terran_Medic, 44),
      add(4, UnitTypes::Terran_Marine, 44),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 1, 43),
      add(1, UnitTypes::Terran_Factory, 42),
      add(8, UnitTypes::Terran_Marine, 42),
      add(3, UnitTypes::Terran_Medic, 42),
      total(1, UnitTypes::Terran_Machine_Shop, 42),
      research(TechTypes::Tank_Siege_Mode, 42),
      add(3, UnitTypes::Terran_Siege_Tank_Tank_Mode, 42),
      add(1, UnitTypes::Terran_Barracks, 42),
      add(20, UnitTypes::Terran_Marine, 41),
      add(10, UnitTypes::Terran_Medic, 41),
      add(3, UnitTypes::Terran_Firebat, 41),
      add(1, UnitTypes::Terran_Barracks, 41),
      add(1, UnitTypes::Terran_Engineering_Bay, 41),
      total(2, UnitTypes::Terran_Missile_Turret, 40),
      total(1, UnitTypes::Terran_Science_Facility, 39),
      add(5, UnitTypes::Terran_Marine, 39),
      research(TechTypes::Optical_Flare, 39),
      add(2, UnitTypes::Terran_Science_Vessel, 39),
      research(TechTypes::Irradiate, 39),
      add(1, UnitTypes::Terran_Barracks, 39),
      upgrade(UpgradeTypes::Caduceus_Reactor, 1, 38),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 3, 38),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 3, 38),
      add(1, UnitTypes::Terran_Factory, 38),
      add(2, UnitTypes::Terran_Machine_Shop, 38),
      total(2, UnitTypes::Terran_Missile_Turret, 38),
      add(1, UnitTypes::Terran_Barracks, 38),
      only(1, UnitTypes::Terran_Bunker, 37),
      add(220, UnitTypes::Terran_Marine, 36),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 36),
      add(40, UnitTypes::Terran_Medic, 36),
      add(30, UnitTypes::Terran_Firebat, 36),
      add(4, UnitTypes::Terran_Barracks, 36),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 36),
      add(4, UnitTypes::Terran_Factory, 36),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 36)
  };
  return order;
}

// A variant of the orderTvZ5 plan, kept as a separate copy. The first eight rows are the same;
// from the Refinery on, most things carry a slightly higher number, Medics come in more slowly,
// and the closing rows add heavy vehicles.
BuildOrder orderTvMany()
{
  // No title is assigned, so the order keeps the one a fresh BuildOrder has.
  BuildOrder order;
  order.style = ArmyStyle::Bionic;
  order.performUnitsDropTime = 130000;
  order.unitsDropEarly = 0;
  // Strength thresholds and postRushMarines equal those of orderTvZ5. Unlike there, chokeSCVs,
  // expansionFrame and expansionPriority are absent, so this order carries no value for them.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 160}, {&GameState::armyStrengthL1, 1},
      {&GameState::armyStrengthL2Prepare, 16}, {&GameState::armyStrengthL3Prepare, 22},
      {&GameState::armyStrengthL2Attack, 20}, {&GameState::armyStrengthL3Attack, 26},
      {&GameState::armyStrengthL3AllIn, 32}, {&GameState::aggressiveBunkers, 1}, {&GameState::tankPush, 1},
      {&GameState::goNuclear, 1}, {&GameState::rush, 0}, {&GameState::postRushMarines, 4},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 0},
      {&GameState::useScoutBuildingEarly, 0}
  };
  // Same eight gates, with the same numbers, as in orderTvZ5 and orderTvUnknown1.
  order.gates = {
      gate(GateFamily::Tech, TechTypes::Stim_Packs, 150, 130, 22),
      gate(GateFamily::Upgrade, UpgradeTypes::U_238_Shells, 160, 140, 26),
      gate(GateFamily::Tech, TechTypes::Irradiate, 200, 200, 62),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Weapons, 200, 140, 48),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Armor, 190, 130, 42),
      gate(GateFamily::Tech, TechTypes::Optical_Flare, 400, 300, 68),
      gate(GateFamily::Tech, TechTypes::EMP_Shockwave, 1100, 500, 90),
      gate(GateFamily::Unit, UnitTypes::Terran_Engineering_Bay, 500, 200, 50)
  };
  // Before the closing rows, the Medic rows sum to 2+1+1+1+1+4 = 10, against 2+2+2+3+10 = 19 in
  // orderTvZ5. The rows at 37 also ask for 30 Siege Tanks and 40 Goliaths. At 2 supply each those
  // take 140 on top of 290 for the infantry, far beyond the cap of 200, so what is really fielded
  // depends on how production is shared among these rows.
  order.rows = {
      add(8, UnitTypes::Terran_SCV, 60),
      add(1, UnitTypes::Terran_Barracks, 59),
      add(2, UnitTypes::Terran_Marine, 58),
      add(8, UnitTypes::Terran_SCV, 57),
      add(2, UnitTypes::Terran_SCV, 56),
      add(6, UnitTypes::Terran_Marine, 56),
      add(10, UnitTypes::Terran_SCV, 55),
      add(1, UnitTypes::Terran_Barracks, 54),
      total(1, UnitTypes::Terran_Refinery, 53),
      total(1, UnitTypes::Terran_Academy, 52),
      add(2, UnitTypes::Terran_Medic, 51),
      add(1, UnitTypes::Terran_Firebat, 51),
      add(1, UnitTypes::Terran_Marine, 51),
      research(TechTypes::Stim_Packs, 51),
      add(3, UnitTypes::Terran_SCV, 50),
      add(1, UnitTypes::Terran_Marine, 49),
      add(1, UnitTypes::Terran_Medic, 49),
      add(1, UnitTypes::Terran_Firebat, 49),
      add(1, UnitTypes::Terran_Engineering_Bay, 49),
      add(2, UnitTypes::Terran_SCV, 49),
      upgrade(UpgradeTypes::U_238_Shells, 1, 48),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 1, 48),
      add(3, UnitTypes::Terran_Marine, 48),
      add(9, UnitTypes::Terran_Marine, 47),
      add(2, UnitTypes::Terran_Firebat, 47),
      add(1, UnitTypes::Terran_Barracks, 47),
      add(1, UnitTypes::Terran_Medic, 46),
      add(4, UnitTypes::Terran_Marine, 46),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 1, 45),
      add(1, UnitTypes::Terran_Factory, 44),
      add(3, UnitTypes::Terran_Marine, 44),
      add(1, UnitTypes::Terran_Medic, 44),
      total(1, UnitTypes::Terran_Machine_Shop, 43),
      add(5, UnitTypes::Terran_Marine, 43),
      research(TechTypes::Tank_Siege_Mode, 43),
      add(3, UnitTypes::Terran_Siege_Tank_Tank_Mode, 43),
      add(1, UnitTypes::Terran_Medic, 43),
      add(1, UnitTypes::Terran_Barracks, 43),
      add(20, UnitTypes::Terran_Marine, 42),
      add(4, UnitTypes::Terran_Medic, 42),
      add(3, UnitTypes::Terran_Firebat, 42),
      add(1, UnitTypes::Terran_Barracks, 42),
      add(1, UnitTypes::Terran_Engineering_Bay, 42),
      total(2, UnitTypes::Terran_Missile_Turret, 41),
      total(1, UnitTypes::Terran_Science_Facility, 40),
      add(5, UnitTypes::Terran_Marine, 40),
      research(TechTypes::Optical_Flare, 40),
      add(2, UnitTypes::Terran_Science_Vessel, 40),
      research(TechTypes::Irradiate, 40),
      add(1, UnitTypes::Terran_Barracks, 40),
      upgrade(UpgradeTypes::Caduceus_Reactor, 1, 39),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 3, 39),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 3, 39),
      add(2, UnitTypes::Terran_Factory, 39),
      add(2, UnitTypes::Terran_Machine_Shop, 39),
      total(2, UnitTypes::Terran_Missile_Turret, 39),
      add(1, UnitTypes::Terran_Barracks, 39),
      only(1, UnitTypes::Terran_Bunker, 38),
      add(220, UnitTypes::Terran_Marine, 37),
      add(30, UnitTypes::Terran_Siege_Tank_Tank_Mode, 37),
      add(40, UnitTypes::Terran_Goliath, 37),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 37),
      add(40, UnitTypes::Terran_Medic, 37),
      add(30, UnitTypes::Terran_Firebat, 37),
      add(4, UnitTypes::Terran_Barracks, 37),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 37),
      add(4, UnitTypes::Terran_Factory, 37),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 37)
  };
  return order;
}

// The base of two plans: it is returned as it stands here, and orderTvZ4 changes only the title
// and adds chokeSCVs. Rows can be reordered without breaking orderTvZ4, since it does not address
// them by index.
BuildOrder orderTvUnknown1()
{
  BuildOrder order;
  order.title = "T v Unknown 1 (MMs - normal build)";
  order.style = ArmyStyle::Bionic;
  order.performUnitsDropTime = 130000;
  order.unitsDropEarly = 0;
  // The expansionPriority of 54 lies in the gap between the two Barracks at 55 and the Refinery at
  // 53, the same place in the sequence that 53 has in orderTvZ5. Leave chokeSCVs out of this list,
  // or orderTvZ4 will hold it twice.
  order.settings = {
      {&GameState::attackOuterCheckpointTranslation, 160}, {&GameState::armyStrengthL1, 1},
      {&GameState::armyStrengthL2Prepare, 16}, {&GameState::armyStrengthL3Prepare, 22},
      {&GameState::armyStrengthL2Attack, 20}, {&GameState::armyStrengthL3Attack, 26},
      {&GameState::armyStrengthL3AllIn, 32}, {&GameState::aggressiveBunkers, 1}, {&GameState::tankPush, 1},
      {&GameState::goNuclear, 1}, {&GameState::rush, 0}, {&GameState::postRushMarines, 2},
      {&GameState::buildTerranWall, 0}, {&GameState::useScoutBarracks, 0}, {&GameState::useScoutEngBay, 0},
      {&GameState::useScoutBuildingEarly, 0}, {&GameState::expansionFrame, 3200},
      {&GameState::expansionPriority, 54}
  };
  // The Engineering Bay gate is the only one for a unit type; the others cover research and
  // upgrades. The numbers repeat those in orderTvZ5 and orderTvMany.
  order.gates = {
      gate(GateFamily::Tech, TechTypes::Stim_Packs, 150, 130, 22),
      gate(GateFamily::Upgrade, UpgradeTypes::U_238_Shells, 160, 140, 26),
      gate(GateFamily::Tech, TechTypes::Irradiate, 200, 200, 62),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Weapons, 200, 140, 48),
      gate(GateFamily::Upgrade, UpgradeTypes::Terran_Infantry_Armor, 190, 130, 42),
      gate(GateFamily::Tech, TechTypes::Optical_Flare, 400, 300, 68),
      gate(GateFamily::Tech, TechTypes::EMP_Shockwave, 1100, 500, 90),
      gate(GateFamily::Unit, UnitTypes::Terran_Engineering_Bay, 500, 200, 50)
  };
  // Both Engineering Bays are asked for in one row at 48, where orderTvZ5 leaves its second until
  // 41. A bay works on one upgrade at a time, so two of them let infantry armor at 48 and weapons
  // at 46 overlap. The Science Facility at 42 again precedes the level 3 infantry rows at 41, and
  // the large rows at 39 exceed the supply cap just as in orderTvZ5.
  order.rows = {
      add(8, UnitTypes::Terran_SCV, 60),
      add(2, UnitTypes::Terran_Marine, 59),
      add(8, UnitTypes::Terran_SCV, 58),
      add(2, UnitTypes::Terran_SCV, 57),
      add(6, UnitTypes::Terran_Marine, 57),
      add(10, UnitTypes::Terran_SCV, 56),
      add(2, UnitTypes::Terran_Barracks, 55),
      total(1, UnitTypes::Terran_Refinery, 53),
      add(3, UnitTypes::Terran_Medic, 52),
      add(5, UnitTypes::Terran_SCV, 51),
      total(1, UnitTypes::Terran_Academy, 50),
      research(TechTypes::Stim_Packs, 49),
      upgrade(UpgradeTypes::U_238_Shells, 1, 48),
      total(2, UnitTypes::Terran_Engineering_Bay, 48),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 1, 48),
      add(14, UnitTypes::Terran_Marine, 47),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 1, 46),
      add(4, UnitTypes::Terran_Medic, 46),
      add(1, UnitTypes::Terran_Factory, 45),
      add(8, UnitTypes::Terran_Marine, 45),
      total(1, UnitTypes::Terran_Machine_Shop, 45),
      research(TechTypes::Tank_Siege_Mode, 45),
      add(3, UnitTypes::Terran_Siege_Tank_Tank_Mode, 45),
      add(1, UnitTypes::Terran_Barracks, 45),
      add(20, UnitTypes::Terran_Marine, 44),
      add(10, UnitTypes::Terran_Medic, 44),
      add(3, UnitTypes::Terran_Firebat, 44),
      add(1, UnitTypes::Terran_Barracks, 44),
      total(2, UnitTypes::Terran_Missile_Turret, 43),
      total(1, UnitTypes::Terran_Science_Facility, 42),
      add(5, UnitTypes::Terran_Marine, 42),
      research(TechTypes::Optical_Flare, 42),
      add(2, UnitTypes::Terran_Science_Vessel, 42),
      research(TechTypes::Irradiate, 42),
      add(1, UnitTypes::Terran_Barracks, 42),
      upgrade(UpgradeTypes::Caduceus_Reactor, 1, 41),
      upgrade(UpgradeTypes::Terran_Infantry_Weapons, 3, 41),
      upgrade(UpgradeTypes::Terran_Infantry_Armor, 3, 41),
      add(1, UnitTypes::Terran_Factory, 41),
      add(2, UnitTypes::Terran_Machine_Shop, 41),
      total(2, UnitTypes::Terran_Missile_Turret, 41),
      add(1, UnitTypes::Terran_Barracks, 41),
      only(1, UnitTypes::Terran_Bunker, 40),
      add(220, UnitTypes::Terran_Marine, 39),
      upgrade(UpgradeTypes::Titan_Reactor, 1, 39),
      add(40, UnitTypes::Terran_Medic, 39),
      add(30, UnitTypes::Terran_Firebat, 39),
      add(4, UnitTypes::Terran_Barracks, 39),
      upgrade(UpgradeTypes::Terran_Vehicle_Weapons, 3, 39),
      add(4, UnitTypes::Terran_Factory, 39),
      upgrade(UpgradeTypes::Terran_Vehicle_Plating, 3, 39)
  };
  return order;
}
