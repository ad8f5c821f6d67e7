#pragma once
#include <cstdint>
#include <ostream>

// A parameter write of a page, as the page tests record it.
struct Write {
  int id;
  std::int32_t value;
  bool operator==(const Write&) const = default;
};

inline void PrintTo(const Write& write, std::ostream* out) { *out << write.id << "=" << write.value; }
