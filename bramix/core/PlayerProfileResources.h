#pragma once
// The resource questions of the production and military rules: what the own player has
// collected, and whether its minerals or gas lie above or below fixed thresholds.
#include "core/Declarations.h"

class IPlayerProfileResources
{
public:
  virtual ~IPlayerProfileResources() = default;
  virtual int getMineralsTotal() = 0;
  virtual int getGasTotal() = 0;
  virtual bool hasMineralsOver(double factor) = 0;
  virtual bool hasMineralsUnder(double factor) = 0;
  virtual bool hasGasOver(double factor) = 0;
  virtual bool isLowOnGas() = 0;
};

class PlayerProfileResources : public virtual IPlayerProfileResources
{
public:
  explicit PlayerProfileResources(IPlayerProfile* profile);

  int getMineralsTotal() override;
  int getGasTotal() override;
  bool hasMineralsOver(double factor) override;
  bool hasMineralsUnder(double factor) override;
  bool hasGasOver(double factor) override;
  bool isLowOnGas() override;

private:
  IPlayerProfile* profile;
};
