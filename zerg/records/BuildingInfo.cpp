/*
 * Carries one production command through by watching the building itself, not any answer to the
 * command. Command files an item, and OnFrame issues it, waits while the building works and then
 * decides from the elapsed time and the resulting type whether to issue it again or to accept the
 * next one.
 */
#include "records/BuildingInfo.h"

#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

std::string BuildingInfo::ToString() const { return Format("BuildingInfo: state={0}", Args() << State.Value); }

bool IsBuildingBusy(BWAPI::Unit* unit) { return unit->isMorphing() || unit->isUpgrading() || unit->isResearching(); }

bool BuildingInfo::Command(const BuildItem& item)
{
  // Refusing here keeps the item under way from being overwritten, as retries issue it again from
  // Item.
  if (State != EBuildingCommandState::Idle)
    return false;
  Item = item;
  State = EBuildingCommandState::Commanded;
  return true;
}

void BuildingInfo::OnFrame()
{
  // Runs before the step below, so a change made there is logged on the next call.
  if (LoggedState != State)
  {
    Log() << Format("Building type={0}, id={1}, state({2}->{3}), busy={4}, completed={5}, morphing={6}, order={7}, "
                    "build-type={8}, upgrade={9}, research={10}, remaining-buildtime={11}",
                    Args() << Unit->getType() << Unit->getID() << LoggedState.Value << State.Value << IsBuildingBusy(Unit)
                           << Unit->isCompleted() << Unit->isMorphing() << Unit->getOrder().getName() << Unit->getBuildType()
                           << Unit->getUpgrade().getName() << Unit->getTech().getName()
                           << Unit->getRemainingBuildTime())
          << std::endl;
    LoggedState = State;
  }
  switch (State.Value)
  {
  case EBuildingCommandState::Commanded:
    if (IsBuildingBusy(Unit))
      State = EBuildingCommandState::Busy;
    else
    {
      // Renewed with each attempt, so the Busy state measures from the last command sent.
      CommandFrame = Broodwar->getFrameCount();
      Item.IssueTo(Unit);
    }
    break;
  case EBuildingCommandState::Busy:
    if (IsBuildingBusy(Unit))
      break;
    // Work that ends within 20 frames of the command counts as not done: sent at frame 1000 and
    // over at 1015, it is sent again. After that, a unit item must also have turned the building
    // into the ordered type, or it is repeated too.
    if (Broodwar->getFrameCount() - CommandFrame < 20)
      State = EBuildingCommandState::Commanded;
    else if (Item.Kind == EItemType::Unit && Unit->getType() != Item.UnitType)
      State = EBuildingCommandState::Commanded;
    else
    {
      Log() << Format("Building type={0}, id={1}, state(->IDLE), busy={2}, completed={3}, morphing={4}, order={5}, "
                      "build-type={6}, upgrade={7}, research={8}, remaining-buildtime={9}",
                      Args() << Unit->getType() << Unit->getID() << IsBuildingBusy(Unit) << Unit->isCompleted()
                             << Unit->isMorphing() << Unit->getOrder().getName() << Unit->getBuildType()
                             << Unit->getUpgrade().getName() << Unit->getTech().getName()
                             << Unit->getRemainingBuildTime())
            << std::endl;
      State = EBuildingCommandState::Idle;
    }
    break;
  default: break;
  }
}
