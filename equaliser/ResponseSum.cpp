/*
 * Sums section responses in dB, at one frequency with sectionGainDb or across a plot axis with
 * ScopeAxis::sample. ResponseRows keeps one sampled row per element in one flat array, element
 * after element, with an include flag each. After reset, sample fills an element's row, include
 * toggles it, and addIncluded adds the rows still included into a caller's buffer.
 */
#include "equaliser/ResponseSum.h"

#include <algorithm>

namespace {
// out += row, column by column (a plain loop the compiler vectorises).
void AddRow(std::span<double> out, std::span<const double> row) {
  double* sum = out.data();
  const double* add = row.data();
  // Adds only over the shorter span, so a size mismatch never reads or writes past either.
  const std::size_t count = std::min(out.size(), row.size());
  for (std::size_t i = 0; i < count; ++i) sum[i] += add[i];
}
}  // namespace

double SummedGainDb(std::span<const Section> sections, double frequency) {
  double db = 0;
  for (const Section& section : sections) db += sectionGainDb(section, frequency);
  return db;
}

void AddSampledSections(const ScopeAxis& axis, std::span<const Section> sections, double scale, std::span<double> out) {
  // One scratch row reused for every section.
  std::vector<double> row(out.size());
  for (const Section& section : sections) {
    axis.sample(section, scale, row);
    AddRow(out, row);
  }
}

void ResponseRows::reset(int elements, int width) {
  m_width = std::max(0, width);
  // Negative counts become zero; every row starts flat at 0 dB.
  m_rows.assign(static_cast<std::size_t>(std::max(0, elements)) * static_cast<std::size_t>(m_width), 0.0);
  m_included.assign(static_cast<std::size_t>(std::max(0, elements)), 1);
}

std::span<const double> ResponseRows::row(int element) const {
  // Row element takes columns element x width up to (element + 1) x width.
  return std::span(m_rows).subspan(static_cast<std::size_t>(element) * static_cast<std::size_t>(m_width), static_cast<std::size_t>(m_width));
}

void ResponseRows::sample(int element, const std::optional<Section>& section, const ScopeAxis& axis, double scale) {
  const std::span<double> row(m_rows.data() + static_cast<std::size_t>(element) * static_cast<std::size_t>(m_width), static_cast<std::size_t>(m_width));
  // Cleared first, so a missing section leaves the row flat rather than keeping an old response.
  std::ranges::fill(row, 0.0);
  if (section) axis.sample(*section, scale, row);
}

void ResponseRows::include(int element, bool included) { m_included[static_cast<std::size_t>(element)] = included ? 1 : 0; }

void ResponseRows::addIncluded(std::span<double> out) const {
  for (int element = 0; element < static_cast<int>(m_included.size()); ++element) {
    // Adds the included rows in element order into out, on top of whatever out already holds.
    if (isIncluded(element)) AddRow(out, row(element));
  }
}

void ResponseRows::addIncluded(std::span<double> out, std::span<const int> elements) const {
  for (const int element : elements) {
    if (isIncluded(element)) AddRow(out, row(element));
  }
}
