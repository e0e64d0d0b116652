#pragma once
// The agent of a Vulture, with its Spider Mines.
#include "military/UnitAgent.h"

class IUnitAgentVulture : public virtual IUnitAgent
{
public:
  virtual void stopPlacingMine() = 0;
  virtual bool isPlacingMine() = 0;
  virtual bool hasSpiderMines() = 0;
  // 0 until Spider Mines are researched.
  virtual int getSpiderMineCount() = 0;
};

class UnitAgentVulture : public virtual IUnitAgentVulture, public UnitAgent
{
public:
  explicit UnitAgentVulture(BWAPI::Unit* unit);

  void stopPlacingMine() override;
  bool isPlacingMine() override;
  bool hasSpiderMines() override;
  int getSpiderMineCount() override;
};
