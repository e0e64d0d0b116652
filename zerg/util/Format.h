#pragma once
// The "{N}" formatter. Arguments are gathered into a chain of links on the caller's stack,
// each referring to its value, so a chain lives only inside the Format call that consumes it:
//   Format("Supply at {0} need: {1}", Args() << total << need)
#include <BWAPI/Order.h>
#include <BWAPI/Position.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitType.h>

#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

class IArgument
{
public:
  virtual std::string ToString() const = 0;
  virtual const IArgument* Previous() const = 0;

protected:
  ~IArgument() = default;
};

class ArgStart : public IArgument
{
public:
  std::string ToString() const override { return ""; }
  const IArgument* Previous() const override { return nullptr; }
};

// How one value is written. The module's own forms for game values; the stream for the rest.
void RenderValue(std::ostream& out, const BWAPI::UnitType& value);
void RenderValue(std::ostream& out, const BWAPI::Position& value);
void RenderValue(std::ostream& out, const BWAPI::TilePosition& value);
void RenderValue(std::ostream& out, const BWAPI::Order& value);
template <class T>
void RenderValue(std::ostream& out, const T& value)
{
  out << value;
}

// The text of one value, as RenderValue writes it to a stream with boolalpha set. The kinds
// the module formats in every frame (its unit trace lines) are written without a stream.
std::string ValueText(const BWAPI::UnitType& value);
std::string ValueText(const BWAPI::Position& value);
std::string ValueText(const BWAPI::TilePosition& value);
std::string ValueText(const BWAPI::Order& value);
inline std::string ValueText(const std::string& value) { return value; }
inline std::string ValueText(const char* value) { return value; }
inline std::string ValueText(bool value) { return value ? "true" : "false"; }
template <class T>
std::string ValueText(const T& value)
{
  if constexpr (std::is_integral<T>::value && !std::is_same<T, char>::value && !std::is_same<T, signed char>::value &&
                !std::is_same<T, unsigned char>::value && !std::is_same<T, bool>::value)
    return std::to_string(value);
  else
  {
    std::ostringstream out;
    out.setf(std::ios::boolalpha);
    RenderValue(out, value);
    return out.str();
  }
}

template <class TPrevious, class TValue>
class LinkBase : public IArgument
{
public:
  LinkBase(const TPrevious& previous, TValue& value) : Prior(previous), Value(value) {}

  std::string ToString() const override { return ValueText(Value); }
  const IArgument* Previous() const override { return &Prior; }

private:
  TPrevious Prior;
  TValue& Value;
};

// A link for a temporary or read-only expression.
template <class TPrevious, class TValue>
class Argument : public LinkBase<TPrevious, const TValue>
{
public:
  Argument(const TPrevious& previous, const TValue& value) : LinkBase<TPrevious, const TValue>(previous, value) {}
};

// A link for a named variable; TValue carries the variable's constness.
template <class TPrevious, class TValue>
class RefArgument : public LinkBase<TPrevious, TValue>
{
public:
  RefArgument(const TPrevious& previous, TValue& value) : LinkBase<TPrevious, TValue>(previous, value) {}
};

inline ArgStart Args() { return ArgStart(); }

template <class TLink, class T>
using IfLink = typename std::enable_if<std::is_base_of<IArgument, TLink>::value, int>::type;

template <class TLink, class T, IfLink<TLink, T> = 0>
RefArgument<TLink, T> operator<<(const TLink& previous, T& value)
{
  return RefArgument<TLink, T>(previous, value);
}

// Temporaries and results of calls: the value lives to the end of the full expression.
template <class TLink, class T, IfLink<TLink, T> = 0>
Argument<TLink, T> operator<<(const TLink& previous, T&& value)
{
  return Argument<TLink, T>(previous, value);
}

// Replaces every well-formed "{N}" ("{}" is index 0) by argument N's text; other braces stay.
// Throws std::runtime_error("Argument out of range") for an index beyond the arguments.
std::string Format(std::string text, const IArgument& arguments);

