#pragma once
// A judgement of a unit by its agent; unit groups drop the units it answers true for.
class IUnitAgent;

class IFilterUnitAgent
{
public:
  virtual ~IFilterUnitAgent() = default;
  virtual bool operator()(IUnitAgent* agent) = 0;
};
