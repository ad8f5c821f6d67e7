#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

// How a control shows a parameter the unit reports, and the code it shows now (none for a control
// that shows what it is told without holding a code).
struct ParamBinding {
  std::function<void(std::int32_t code)> show;
  std::function<std::int32_t()> shown;
};

// The parameters a page shows, each bound by its id to the control that shows it. An id bound twice
// stays with its first control.
class ParamBindings {
 public:
  using Map = std::unordered_map<int, ParamBinding>;

  void bind(int id, ParamBinding binding) { m_bindings.try_emplace(id, std::move(binding)); }
  // The binding of an id; null for an id the page does not show. The address stays valid as more
  // ids are bound.
  const ParamBinding* find(int id) const;
  // Shows a reported code on the control bound to the id; false when no control is.
  bool show(int id, std::int32_t code) const;
  // The code the control bound to the id shows; none for an id the page does not show or a control
  // that holds no code.
  std::optional<std::int32_t> shown(int id) const;

  Map::const_iterator begin() const { return m_bindings.begin(); }
  Map::const_iterator end() const { return m_bindings.end(); }

 private:
  Map m_bindings;
};
