/*
 * Holds the codes a parameter may take and answers whether a code fits and how the range reads. A
 * range is either spans of codes or a count of binary-coded decimal digits. The default range is
 * one span covering every 16-bit code. decimalDigits builds a range with no spans, and contains()
 * then checks digits instead of spans.
 */
#include "link/protocol/ParamRange.h"

#include <algorithm>

namespace {
constexpr std::int64_t CODE_MAX = 0xFFFF;
constexpr int BITS_PER_DIGIT = 4;
constexpr std::int64_t DIGIT_MAX = 9;
}  // namespace

ParamRange::ParamRange() : m_spans{{0, CODE_MAX}} {}

ParamRange::ParamRange(std::initializer_list<Span> spans) : ParamRange(std::vector<Span>(spans)) {}

// The spans are sorted by their low end so that text() and spans() list them lowest first. They
// are not merged, so spans that overlap stay as given.
ParamRange::ParamRange(std::vector<Span> spans) : m_spans(std::move(spans)) { std::ranges::sort(m_spans, {}, &Span::low); }

ParamRange ParamRange::decimalDigits(int digits) {
  ParamRange range(std::vector<Span>{});
  range.m_decimalDigits = digits;
  return range;
}

bool ParamRange::contains(std::int64_t code) const {
  if (m_decimalDigits == 0) return std::ranges::any_of(m_spans, [code](const Span& span) { return code >= span.low && code <= span.high; });
  if (code < 0) return false;
  // Each pass checks the lowest four bits and shifts them away. With 4 digits, 0x1234 passes all
  // four digits and leaves 0, so it is contained. 0x12345 leaves 1 after four shifts, so it is
  // refused. 0x00A0 fails at its second digit.
  for (int digit = 0; digit < m_decimalDigits; ++digit, code >>= BITS_PER_DIGIT) {
    if ((code & 0xF) > DIGIT_MAX) return false;
  }
  return code == 0;
}

std::string ParamRange::text() const {
  // A four-digit range reads "BCD 0000..9999".
  if (m_decimalDigits > 0) return "BCD " + std::string(static_cast<std::size_t>(m_decimalDigits), '0') + ".." + std::string(static_cast<std::size_t>(m_decimalDigits), '9');
  std::string text;
  for (const Span& span : m_spans) {
    if (!text.empty()) text += ", ";
    text += std::to_string(span.low);
    if (span.high != span.low) text += ".." + std::to_string(span.high);
  }
  return text;
}
