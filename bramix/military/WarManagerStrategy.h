#pragma once
// How the army plays (bionic or mecha) and its reactions to the enemy's mix.
#include "core/Declarations.h"
#include <BWAPI.h>

class IWarManagerStrategy
{
public:
  virtual ~IWarManagerStrategy() = default;
  virtual void update() = 0;
  virtual void onUnitShow(BWAPI::Unit* unit) = 0;
  // Whether Ghosts count as combat units.
  virtual bool checkCounterForce() = 0;
  virtual bool isBionic(bool draw) = 0;
  virtual bool isBionicArmyReady() = 0;
  virtual bool isMecha(bool draw) = 0;
};

class WarManagerStrategy : public virtual IWarManagerStrategy
{
public:
  WarManagerStrategy(GameState* gameState, IPlayerProfileResources* playerProfileResources, IEnemyProfile* enemyProfile,
                     IPlayerProfileExt* playerProfileExt, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
                     RepairerManager* repairerManager, RequestedTypes* requestedTypes);

  void update() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  bool checkCounterForce() override;
  bool isBionic(bool draw) override;
  bool isBionicArmyReady() override;
  bool isMecha(bool draw) override;
};
