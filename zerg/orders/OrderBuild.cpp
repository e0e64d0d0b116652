/*
 * Makes one unit put up a building: it hands in carried minerals, approaches the site, issues the
 * build command and watches for construction to begin. Execute advances the state once a frame,
 * and Issue is entered again until the command takes or the attempts run out. An order that does
 * not reach Started returns its reserved price, site and step through GiveBack, while a started
 * one queues the step's follow-ups when it is destroyed.
 */
#include "orders/OrderBuild.h"

#include "module/Global.h"
#include "steps/BuildOrderStep.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

OrderBuild::OrderBuild(BWAPI::UnitType type, BWAPI::TilePosition location, boost::shared_ptr<BuildOrderStep> step)
    : BuildType(type), Location(location), Step(std::move(step))
{
}

OrderBuild::~OrderBuild()
{
  // A prototype has no owner and must give nothing back, or destroying it would release what its
  // clone still needs.
  if (Owner == nullptr || TheGlobal == nullptr || TheGlobal->ShuttingDown)
    return;
  if (State == EOrderBuildState::Started)
  {
    // The price is spent and the footprint is released when the building shows up.
    if (Step)
      Step->QueueFollowUps();
    return;
  }
  GiveBack();
  Log() << Format("Removed OrderBuild for {0} with id={1} for {2} at {3} with state={4}",
                  Args() << Owner->getType() << Owner->getID() << BuildType << Location << State.Value)
        << std::endl;
}

std::string OrderBuild::ToString() const
{
  return ":OrderBuild\n" + Format(" position: {0}\n", Args() << Location) + Format(" state: {0}", Args() << State.Value);
}

void OrderBuild::OwnerInitialize()
{
  Log() << Format("Assigned OrderBuild for {0} with id={1} for {2} at {3}",
                  Args() << Owner->getType() << Owner->getID() << BuildType << Location)
        << std::endl;
}

void OrderBuild::Execute()
{
  const BWAPI::Order order = Owner->getOrder();
  // Has to precede the early return below, which would otherwise leave a Started order idle
  // although its unit is no longer building.
  if (State == EOrderBuildState::Started && (order == Orders::ResetCollision || order == Orders::Guard))
    State = EOrderBuildState::Issue;
  if (State == EOrderBuildState::Started || State == EOrderBuildState::Failed)
    return;
  // The centre of the footprint in pixels: a 3x2 building at tile (10,5) gives (368,192).
  const Position site(32 * Location.x() + 16 * BuildType.tileWidth(), 32 * Location.y() + 16 * BuildType.tileHeight());
  switch (State.Value)
  {
  case EOrderBuildState::Start:
    Attempts = 0;
    State = Owner->isCarryingMinerals() ? EOrderBuildState::ReturnCargo : EOrderBuildState::Issue;
    break;
  case EOrderBuildState::Issue: Issue(site); break;
  case EOrderBuildState::Placing:
    // IncompleteBuilding shows that construction has begun. Any order other than that and
    // PlaceBuilding means the command was dropped, so it is issued again.
    if (order == Orders::IncompleteBuilding)
    {
      Log() << Format("Started building {0} at {1}, id={2}", Args() << BuildType << Location << Owner->getID())
            << std::endl;
      State = EOrderBuildState::Started;
    }
    else if (order != Orders::PlaceBuilding)
      State = EOrderBuildState::Issue;
    break;
  case EOrderBuildState::ReturnCargo:
    if (!Owner->isCarryingMinerals())
      State = EOrderBuildState::Issue;
    else if (order != Orders::ReturnMinerals)
      Owner->returnCargo();
    break;
  default: break;
  }
}

void OrderBuild::Issue(BWAPI::Position site)
{
  if (Wait.IsRunning())
    return;
  const double approach = BuildType == UnitTypes::Zerg_Extractor ? 150 : 40;
  const BWAPI::Order order = Owner->getOrder();
  // An idle unit skips the move and tries to build from where it stands, so one that cannot get
  // closer still uses up its attempts instead of walking forever.
  if (Owner->getDistance(site) >= approach && order != Orders::Guard && order != Orders::PlayerGuard)
  {
    Owner->move(site);
    Wait.Start(20);
    return;
  }
  const bool ok = Owner->build(Location, BuildType);
  Log() << Format("Build attempt {0} at {1}, id={2}: success={3}", Args() << BuildType << Location << Owner->getID() << ok)
        << std::endl;
  // The unit's own order counts as success too, even when the call returned false.
  if (ok || Owner->getOrder() == Orders::PlaceBuilding)
  {
    State = EOrderBuildState::Placing;
    Wait.Stop();
  }
  else if (Attempts < 20 && !IsSiteBlocked())
  {
    // Only the Start state resets the count, so falling back from Placing does not renew it.
    // Twenty failures are retried; the next one gives up, as does any failure with a larva or egg
    // on the site.
    Attempts += 1;
    Wait.Start(10);
  }
  else
  {
    Log() << Format("Failed building {0} at {1}, id={2}, order={3}",
                    Args() << BuildType << Location << Owner->getID() << Owner->getOrder())
          << std::endl;
    GiveBack();
    Owner->stop();
    State = EOrderBuildState::Failed;
    Wait.Stop();
  }
}

void OrderBuild::GiveBack()
{
  // A failed order has already been through here when its destructor calls again; without the flag
  // the price would be subtracted and the step queued twice.
  if (GivenBack)
    return;
  GivenBack = true;
  Global& global = *TheGlobal;
  global.Map.Unreserve(Location, BuildType);
  global.Economy.ReservedMinerals -= BuildType.mineralPrice();
  global.Economy.ReservedGas -= BuildType.gasPrice();
  if (!Step)
    return;
  // The step drops the released site and goes to the front, ahead of everything else in the build
  // order.
  Step->Location = TilePosition(-1, -1);
  global.BuildOrder.push_front(Step);
}

bool OrderBuild::IsSiteBlocked() const
{
  for (int y = Location.y(); y < Location.y() + BuildType.tileHeight(); ++y)
    for (int x = Location.x(); x < Location.x() + BuildType.tileWidth(); ++x)
      for (BWAPI::Unit* unit : Broodwar->getUnitsOnTile(x, y))
      {
        const UnitType type = unit->getType();
        if (type == UnitTypes::Zerg_Larva || type == UnitTypes::Zerg_Egg || type == UnitTypes::Zerg_Lurker_Egg)
          return true;
      }
  return false;
}
