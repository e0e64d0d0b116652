#pragma once
// One Drone builds one building at a chosen tile: it walks there, issues the build command,
// retries, and watches the construction start. Dropped or failed before that, it gives the
// site, the price and its step back; once construction started it queues the follow-ups.
#include "orders/CustomOrder.h"
#include "util/Enums.h"

#include <BWAPI.h>

#include <boost/shared_ptr.hpp>

class BuildOrderStep;

class OrderBuild : public CustomOrder
{
public:
  OrderBuild(BWAPI::UnitType type, BWAPI::TilePosition location, boost::shared_ptr<BuildOrderStep> step);
  OrderBuild(const OrderBuild& other) = default;
  ~OrderBuild() override;

  CustomOrder* Clone() const override { return new OrderBuild(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderBuildState::Failed; }
  std::string ToString() const override;
  void OwnerInitialize() override;

  // Frees the footprint and the price and puts the step back in front; once only.
  void GiveBack();
  // A larva, egg or lurker egg stands on the footprint.
  bool IsSiteBlocked() const;

  BWAPI::UnitType BuildType;
  BWAPI::TilePosition Location;
  int Attempts = 0;
  EnumClass<EOrderBuildState> State = EOrderBuildState::Start;
  FrameTimer Wait;
  boost::shared_ptr<BuildOrderStep> Step;
  bool GivenBack = false;

private:
  void Issue(BWAPI::Position site);
};
