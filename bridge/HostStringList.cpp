/*
 * Counts a null-terminated string array once, and frees it at destruction unless release first
 * hands it to the caller.
 */
#include "HostStringList.h"

#include "Mirvak.h"

HostStringList::HostStringList(char** p_ppList) : m_ppList(p_ppList), m_nSize(0) {
  if (m_ppList) {
    while (m_ppList[m_nSize]) ++m_nSize;
  }
}

HostStringList::~HostStringList() {
  if (m_ppList) Mirvak::deleteStringArray(m_ppList);
}

char** HostStringList::release() {
  char** list = m_ppList;
  m_ppList = nullptr;
  m_nSize = 0;
  return list;
}
