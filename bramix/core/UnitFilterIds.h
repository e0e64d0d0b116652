#pragma once
// The numbers of the unit filters (UnitGroup::passesFilter) that the managers
// ask for by name.
constexpr int LiftedFilter = 40;
constexpr int LoadedFilter = 41;
constexpr int CanAttackFilter = 66;
constexpr int FlyerFilter = 69;
constexpr int BuildingFilter = 86;
constexpr int MarineFilter = 90;
constexpr int VultureFilter = 92;
constexpr int SiegeTankFilter = 94;
constexpr int FirebatFilter = 102;
constexpr int MedicFilter = 104;
constexpr int ValkyrieFilter = 119;
constexpr int CommandCenterFilter = 147;
constexpr int BarracksFilter = 152;
constexpr int AcademyFilter = 153;
constexpr int FactoryFilter = 154;
constexpr int ControlTowerFilter = 156;
constexpr int ArmoryFilter = 162;
constexpr int BunkerFilter = 164;
