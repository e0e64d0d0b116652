/*
 * Holds the names and the empty default reactions that managers inherit.
 */
#include "core/CommonManager.h"

#include <utility>

CommonManager::CommonManager()
{
  setName("Common Manager");
}

void CommonManager::setName(std::string newName)
{
  name = std::move(newName);
}

std::string CommonManager::getName() const
{
  return name;
}

std::string CommonManager::getShortName() const
{
  return shortName;
}

void CommonManager::onStart() {}

void CommonManager::onUnitComplete(BWAPI::Unit*) {}

void CommonManager::onUnitShow(BWAPI::Unit*) {}

void CommonManager::onUnitHide(BWAPI::Unit*) {}

void CommonManager::onUnitDestroy(BWAPI::Unit*) {}

MacroManager::MacroManager()
{
  // The CommonManager constructor has already run and set this same name; a derived manager's
  // constructor runs later and can replace it.
  setName("Common Manager");
}
