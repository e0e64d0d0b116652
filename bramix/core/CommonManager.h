#pragma once
// The life cycle every manager and profile presents to MainManager: a start, a frame step, four
// unit events and two names. Each manager's own interface derives from ICommonManager
// virtually, so a manager object holds exactly one, through which MainManager calls and
// deletes it.
#include <string>

namespace BWAPI
{
class Unit;
}

class ICommonManager
{
public:
  virtual ~ICommonManager() {}
  virtual void onStart() = 0;
  virtual void onFrame() = 0;
  virtual void onUnitComplete(BWAPI::Unit* unit) = 0;
  virtual void onUnitShow(BWAPI::Unit* unit) = 0;
  virtual void onUnitHide(BWAPI::Unit* unit) = 0;
  virtual void onUnitDestroy(BWAPI::Unit* unit) = 0;
  virtual std::string getName() const = 0;
  virtual std::string getShortName() const = 0;
};

// Keeps the manager's name ("Common Manager" until the manager sets its own); the short name
// stays empty. Many managers have nothing to do on start or on some unit events: they share
// these empty bodies and override only what they use. The frame step is each manager's own.
class CommonManager : public virtual ICommonManager
{
public:
  CommonManager();
  void setName(std::string newName);
  std::string getName() const override;
  std::string getShortName() const override;
  void onStart() override;
  void onUnitComplete(BWAPI::Unit* unit) override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitHide(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;

private:
  std::string name;
  std::string shortName;
};

// The base of the managers that plan on their own: no operations of its own.
class IMacroManager : public virtual ICommonManager
{
};

class MacroManager : public CommonManager, public virtual IMacroManager
{
public:
  MacroManager();
};
