/*
 * Separates the interface that other code reaches through the global playerProfileExt from the
 * class that implements it. The getters return stored fields without recomputing, so their answers
 * are as recent as the last refreshHome that got past its early return. The BWTA and unit pointers
 * are borrowed, and nothing here deletes them.
 */
#pragma once
// Where the module lives: its home base and position, the regions and chokepoints around it,
// its natural expansion, the point by its mineral line and the seed of building placement.
#include "core/Declarations.h"
#include "core/CommonManager.h"

#include <BWAPI.h>

class IPlayerProfileExt : public virtual ICommonManager
{
public:
  // Cheap to call at any time while the home depot stands, since it then returns without touching
  // the stored results.
  virtual void refreshHome() = 0;
  virtual BWAPI::Position getMineralLinePosition() = 0;
  virtual void setStartLocation(BWTA::BaseLocation* location) = 0;
  virtual BWTA::BaseLocation* getStartLocation() = 0;
  virtual BWTA::BaseLocation* getNaturalExpansion() = 0;
  virtual BWTA::Chokepoint* getNaturalChokepoint() = 0;
  // Replaces the computed chokepoint until refreshHome next searches for a home.
  virtual void setHomeChokepoint(BWTA::Chokepoint* chokepoint) = 0;
  virtual BWTA::Chokepoint* getHomeChokepoint() = 0;
  virtual BWAPI::Position getHomePosition() = 0;
  virtual BWAPI::TilePosition getHomeTilePosition() = 0;
  virtual bool isBaseInHomeRegion(BWTA::BaseLocation* location) = 0;
  virtual bool isNearbyExpansion(BWTA::BaseLocation* location) = 0;
  virtual BWTA::Region* getHomeRegion() = 0;
  virtual void setOuterRegion(BWTA::Region* region) = 0;
  virtual BWTA::Region* getOuterRegion() = 0;
  virtual BWTA::Region* getExtraRegion() = 0;
  // Without force the answer can be up to 239 frames old; force recomputes at once and starts a
  // new period.
  virtual BWAPI::TilePosition findBuildLocation(bool force) = 0;
};

class PlayerProfileExt : public virtual IPlayerProfileExt, public CommonManager
{
public:
  PlayerProfileExt(int* walkabilityGrid, IPlayerProfile* profile);

  void onStart() override;
  void onFrame() override;

  void refreshHome() override;
  BWAPI::Position getMineralLinePosition() override;
  void setStartLocation(BWTA::BaseLocation* location) override;
  BWTA::BaseLocation* getStartLocation() override;
  BWTA::BaseLocation* getNaturalExpansion() override;
  BWTA::Chokepoint* getNaturalChokepoint() override;
  void setHomeChokepoint(BWTA::Chokepoint* chokepoint) override;
  BWTA::Chokepoint* getHomeChokepoint() override;
  BWAPI::Position getHomePosition() override;
  BWAPI::TilePosition getHomeTilePosition() override;
  bool isBaseInHomeRegion(BWTA::BaseLocation* location) override;
  bool isNearbyExpansion(BWTA::BaseLocation* location) override;
  BWTA::Region* getHomeRegion() override;
  void setOuterRegion(BWTA::Region* region) override;
  BWTA::Region* getOuterRegion() override;
  BWTA::Region* getExtraRegion() override;
  BWAPI::TilePosition findBuildLocation(bool force) override;

private:
  void findNaturalExpansion();
  void findMineralLine();

  IPlayerProfile* profile;
  int* walkabilityGrid;
  // Null while there is no home or the home rests on an ordinary building, which makes refreshHome
  // search again.
  BWAPI::Unit* homeDepot = nullptr;
  BWTA::BaseLocation* startLocation = nullptr;
  BWTA::BaseLocation* naturalExpansion = nullptr;
  // Null without a home, and assigned together with homeTilePosition and homeChokepoint so that
  // the three describe the same place.
  BWTA::Region* homeRegion = nullptr;
  BWTA::Region* outerRegion = nullptr;
  BWTA::Region* extraRegion = nullptr;
  // None marks a missing home and is what refreshHome tests before it derives anything from the
  // position.
  BWAPI::Position homePosition = BWAPI::Positions::None;
  BWAPI::TilePosition homeTilePosition = BWAPI::TilePosition(0, 0);
  BWAPI::Position mineralLinePosition = BWAPI::Position(0, 0);
  BWTA::Chokepoint* homeChokepoint = nullptr;
  BWTA::Chokepoint* naturalChokepoint = nullptr;
  BWAPI::TilePosition buildLocation = BWAPI::TilePosition(0, 0);
  // The frame at which buildLocation was last worked out, forced or not.
  int buildLocationFrame = 0;
};

// Null until an instance is assigned to it.
extern IPlayerProfileExt* playerProfileExt;
