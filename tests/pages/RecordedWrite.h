#pragma once
#include <cstdint>
#include <ostream>
#include <vector>

// A parameter write of a page, as the page tests record it.
struct Write {
  int id;
  std::int32_t value;
  bool operator==(const Write&) const = default;
};

inline void PrintTo(const Write& write, std::ostream* out) { *out << write.id << "=" << write.value; }

// A page whose writes are recorded, then made as usual.
template <typename Page>
class RecordingWrites : public Page {
 public:
  using Page::Page;
  std::vector<Write> writes;

 protected:
  void writeParam(int id, std::int32_t value) override {
    writes.push_back({id, value});
    Page::writeParam(id, value);
  }
};
