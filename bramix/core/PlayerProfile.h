#pragma once
// The module's record of its own player: who it is, its resources and research as read once a
// frame, the size of its army and whether the match is lost.
#include "core/Declarations.h"
#include "core/CommonManager.h"

#include <BWAPI.h>

#include <map>

class IPlayerProfile : public virtual ICommonManager
{
public:
  virtual BWAPI::Race getRace() = 0;
  virtual BWAPI::Player* getPlayer() = 0;
  virtual BWAPI::UnitType getWorkerType() = 0;
  virtual int getMinerals() = 0;
  virtual int getGas() = 0;
  virtual int getSupplyUsed() = 0;
  virtual int getOwnArmySize() = 0;
  virtual bool hasResearched(BWAPI::TechType tech) = 0;
  virtual int getUpgradeLevel(BWAPI::UpgradeType upgrade) = 0;
  virtual bool isGameLost() = 0;
};

class PlayerProfile : public virtual IPlayerProfile, public CommonManager
{
public:
  explicit PlayerProfile(GameState* gameState);
  ~PlayerProfile() override;

  void onStart() override;
  void onFrame() override;

  BWAPI::Race getRace() override;
  BWAPI::Player* getPlayer() override;
  BWAPI::UnitType getWorkerType() override;
  int getMinerals() override;
  int getGas() override;
  int getSupplyUsed() override;
  int getOwnArmySize() override;
  bool hasResearched(BWAPI::TechType tech) override;
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) override;
  bool isGameLost() override;

  // The tracked research and upgrades caught up with the game.
  void refreshResearch();

private:
  GameState* gameState;
  std::map<BWAPI::TechType, bool> researchedTechs;
  std::map<BWAPI::UpgradeType, int> upgradeLevels;
  BWAPI::Race race;
  BWAPI::Player* player;
  int minerals = 0;
  int gas = 0;
  int supplyUsed = 0;
};

extern IPlayerProfile* playerProfile;
