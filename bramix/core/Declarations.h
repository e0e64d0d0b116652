#pragma once
// The module's classes, declared for the headers that only point at them: the managers and
// records of all three parts call each other both ways.
namespace BWTA
{
class BaseLocation;
class Chokepoint;
class Region;
}  // namespace BWTA

class AdhocBuildOrderManager;
class AllyChat;
class BaseManager;
class BorderManager;
class BuildingPlacer;
class BuildManager;
class BuildOrderManager;
class BunkerManager;
class ConstructionManager;
class DefenseManager;
class ExpansionManager;
class GameState;
class GroundDistanceCache;
class IAutoObs;
class ICache;
class IEnemyProfile;
class IEnemyWarManagerStrategy;
class IMainManager;
class IPlayerProfile;
class IPlayerProfileExt;
class IPlayerProfileResources;
class IUnitAgentType;
class IWarManager;
class IWarManagerStrategy;
class IWorkerProducer;
class MicroManager;
class MorphManager;
class ProductionManager;
class RepairerManager;
class RequestedTypes;
class ScoutManager;
class StrategyManager;
class SupplyManager;
class SweepScanManager;
class TechManager;
class TransportManager;
class UnitGroup;
class UnitListRegistry;
class UpgradeManager;
class VultureManager;
class WorkerManager;
