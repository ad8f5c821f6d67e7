#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The codes a parameter may hold: what the pages' controls can give it. Either spans of codes, in
// ascending order
// ("260..620", "8, 20, 26", "0..100, 500..600"), or a number of binary-coded decimal digits, four
// bits each (the passwords).
class ParamRange {
 public:
  struct Span {
    std::int64_t low;
    std::int64_t high;
  };

  // Every 16-bit code.
  ParamRange();
  ParamRange(std::initializer_list<Span> spans);
  explicit ParamRange(std::vector<Span> spans);
  static ParamRange decimalDigits(int digits);

  bool contains(std::int64_t code) const;
  std::string text() const;
  // The spans, lowest first; none for decimal digits.
  const std::vector<Span>& spans() const { return m_spans; }

 private:
  std::vector<Span> m_spans;
  int m_decimalDigits = 0;
};
