#pragma once
// Keeps SCVs in the production queue: a top-up rule that can be switched, and an automatic
// rule that from a configured frame keeps a total by the number of bases.
#include "core/Declarations.h"
#include "core/CommonManager.h"

class IWorkerProducer : public virtual ICommonManager
{
public:
  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual void setPriority(int priority) = 0;
};

class WorkerProducer : public virtual IWorkerProducer, public CommonManager
{
public:
  WorkerProducer(GameState* gameState, IPlayerProfileResources* playerProfileResources, BaseManager* baseManager,
                 WorkerManager* workerManager, BuildOrderManager* buildOrderManager);

  void onFrame() override;
  void enable() override;
  void disable() override;
  void setPriority(int newPriority) override;

  GameState* gameState;
  IPlayerProfileResources* playerProfileResources;
  BaseManager* baseManager;
  WorkerManager* workerManager;
  BuildOrderManager* buildOrderManager;
  bool enabled = false;
  int priority = 80;
};
