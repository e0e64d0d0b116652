#pragma once
// Steps that steer the rest of the module (strategy values), branch on the economy
// (resource conditions) or top the Drones up to the mined bases (saturation).
#include "steps/CustomStep.h"

#include <initializer_list>
#include <vector>

// Writes Strategy::GasLimit.
class GasLimitStep : public CustomStep
{
public:
  GasLimitStep(int limit, EnumClass<EStepPriority> priority) : CustomStep(priority), Limit(limit) {}
  StepPtr Clone() const override { return StepPtr(new GasLimitStep(*this)); }
  bool IsFinished() const override { return true; }
  void Done() override {}
  bool Execute() override;

  int Limit;
};

// Writes Strategy::ResourceRatio, the mineral to gas worker ratio.
class ResourceRatioStep : public CustomStep
{
public:
  ResourceRatioStep(double ratio, EnumClass<EStepPriority> priority) : CustomStep(priority), Ratio(ratio) {}
  StepPtr Clone() const override { return StepPtr(new ResourceRatioStep(*this)); }
  bool IsFinished() const override { return true; }
  void Done() override {}
  bool Execute() override;

  double Ratio;
};

// Writes Strategy::Aggressivity.
class AggresivityStep : public CustomStep
{
public:
  AggresivityStep(double value, EnumClass<EStepPriority> priority) : CustomStep(priority), Value(value) {}
  StepPtr Clone() const override { return StepPtr(new AggresivityStep(*this)); }
  bool IsFinished() const override { return true; }
  void Done() override {}
  bool Execute() override;

  double Value;
};

// Queues one Drone step for the Drones the mined fields (and Extractors) still lack.
class SaturateStep : public CustomStep
{
public:
  SaturateStep(double factor, bool countExtractors, EnumClass<EStepPriority> priority)
      : CustomStep(priority), Factor(factor), CountExtractors(countExtractors)
  {
  }
  StepPtr Clone() const override { return StepPtr(new SaturateStep(*this)); }
  bool IsFinished() const override { return true; }
  void Done() override {}
  bool Execute() override;

  // The Drones wanted: fields x factor (+ 3 per Extractor), at most 70.
  static int Target(int fields, double factor, int extractors);

  double Factor;
  bool CountExtractors;
};

// Queues clones of its children while the thresholds hold: 0 is not tested, a positive
// threshold asks for at least that much, a negative one for less than its absolute value.
class ResourceConditionStep : public CustomStep
{
public:
  ResourceConditionStep(int minerals, int gas, bool repeat, std::vector<StepPtr> children)
      : CustomStep(EStepPriority::Low), Minerals(minerals), Gas(gas), Repeat(repeat), Children(std::move(children))
  {
  }
  StepPtr Clone() const override { return StepPtr(new ResourceConditionStep(*this)); }
  bool IsFinished() const override { return Fired && !Repeat; }
  void Done() override {}
  // A repeating condition answers false even when it fires, so the walk goes on past it.
  bool Execute() override;

  // Whether the thresholds hold for these amounts.
  bool Holds(int minerals, int gas) const;

  int Minerals;
  int Gas;
  bool Repeat;
  bool Fired = false;
  std::vector<StepPtr> Children;
};

StepPtr MakeGasLimitStep(EnumClass<EStepPriority> priority);
StepPtr MakeResourceRatioStep(double ratio, EnumClass<EStepPriority> priority);
StepPtr MakeAggresivityStep(double value, EnumClass<EStepPriority> priority);
StepPtr MakeSaturateStep(double factor, EnumClass<EStepPriority> priority);
// Children end at their first empty pointer.
StepPtr MakeResourceConditionStep(int minerals, int gas, bool repeat, std::initializer_list<StepPtr> children);
