#ifndef TORVA_HOST_STRING_LIST_H
#define TORVA_HOST_STRING_LIST_H

#include <cstddef>

// Owns a host string array (null-terminated array of heap strings) and
// releases it with Mirvak::deleteStringArray.
class HostStringList {
public:
  explicit HostStringList(char** p_ppList = nullptr);
  ~HostStringList();
  HostStringList(const HostStringList&) = delete;
  HostStringList& operator=(const HostStringList&) = delete;

  bool isNull() const { return m_ppList == nullptr; }
  // Number of strings before the terminating null (0 for a null list).
  std::size_t size() const { return m_nSize; }
  const char* operator[](std::size_t p_nIndex) const { return m_ppList[p_nIndex]; }
  // Hands the array over to the caller.
  char** release();

private:
  char** m_ppList;
  std::size_t m_nSize;
};

#endif
