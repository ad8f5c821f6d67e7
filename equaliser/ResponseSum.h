#pragma once
#include <optional>
#include <span>
#include <vector>

#include "equaliser/ScopeResponse.h"

// The summed response of an equaliser's sections: at one frequency, or over every column of a plot
// axis. The graph, the import report and the fitting all sum with these.

// The sum of multiplier x log10 |H| over the sections at the frequency, in double precision.
double SummedGainDb(std::span<const Section> sections, double frequency);

// Adds each section's column values (ScopeAxis::sample with the scale) to out, which holds
// axis.width() values.
void AddSampledSections(const ScopeAxis& axis, std::span<const Section> sections, double scale, std::span<double> out);

// One row of column values per element (a filter or a band) of a plot, kept so that a change of one
// element samples only its row; the sum is that of the elements included.
class ResponseRows {
 public:
  // Elements of no section, all included, over the axis's columns.
  void reset(int elements, int width);
  int width() const { return m_width; }
  // The element's row sampled from its section; none leaves the row flat.
  void sample(int element, const std::optional<Section>& section, const ScopeAxis& axis, double scale);
  void include(int element, bool included);
  bool isIncluded(int element) const { return m_included[static_cast<std::size_t>(element)]; }
  std::span<const double> row(int element) const;
  // Adds the included rows of the given elements (all when none are named) to out.
  void addIncluded(std::span<double> out) const;
  void addIncluded(std::span<double> out, std::span<const int> elements) const;

 private:
  int m_width = 0;
  std::vector<double> m_rows;
  std::vector<char> m_included;
};
