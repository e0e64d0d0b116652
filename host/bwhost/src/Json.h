#pragma once
// A small streaming JSON writer: objects, arrays, strings (escaped as RFC 8259 asks; every byte
// that is not part of well-formed UTF-8 becomes U+FFFD, so the text is always valid), whole
// numbers, fixed-point decimals, booleans and null. Two-space indentation, keys in call order,
// so the same values always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace bwhost
{
class JsonWriter
{
public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // Inside an object: the key of the next value.
  JsonWriter& key(const std::string& name);
  JsonWriter& value(const std::string& text);
  JsonWriter& value(const char* text) { return value(std::string(text)); }
  JsonWriter& value(long long number);
  JsonWriter& value(int number) { return value(static_cast<long long>(number)); }
  JsonWriter& value(uint32_t number) { return value(static_cast<long long>(number)); }
  // A decimal with `decimals` digits after the point; never exponent notation.
  JsonWriter& value(double number, int decimals);
  JsonWriter& value(bool flag);
  JsonWriter& null();

  const std::string& text() const { return out_; }

private:
  void beforeValue();
  void newline();

  std::string out_;
  std::vector<bool> hasItems_;  // per open container
  bool afterKey_ = false;
};

std::string jsonEscape(const std::string& text);
}  // namespace bwhost
