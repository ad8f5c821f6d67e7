#pragma once
#include <QImage>
#include <map>

// Pictures that many controls draw alike, each made once and handed out as a copy that shares its
// pixels: a page full of band cells holds one skin picture, not one each. A picture that no holder
// keeps any more is dropped at the next look-up. For the GUI thread.
template <typename Key>
class SharedPictures {
 public:
  template <typename Make>
  QImage get(const Key& key, Make make) {
    std::erase_if(m_pictures, [](const auto& entry) { return entry.second.isDetached(); });
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) found = m_pictures.emplace(key, make()).first;
    return found->second;
  }

 private:
  std::map<Key, QImage> m_pictures;
};
