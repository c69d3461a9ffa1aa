#include "ReportExportRewriter.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "ReportFailure.h"

namespace {

struct SeparatorTable {
  bool m_abSeparator[256] = {};
  SeparatorTable() {
    for (unsigned char c : {' ', '\t', '\r', '\n', ','}) m_abSeparator[c] = true;
  }
};

const SeparatorTable kSeparators;

inline bool isSeparator(unsigned char c) { return kSeparators.m_abSeparator[c]; }

}  // namespace

std::size_t ReportExportRewriter::capacityFor(std::size_t p_nExportSize) {
  // A record of 5 tokens takes at least 10 bytes of the export (each token
  // one byte after at least one separator) and its first-column line is at
  // most 4 bytes longer than that; an incomplete last record at most 6.
  return kCountRoom + p_nExportSize + (2 * (p_nExportSize / 5) + 2) + 8;
}

ReportExportRewriter::ReportExportRewriter(bool p_b3D, Form p_eForm, char* p_pOut,
                                           std::size_t p_nCapacity)
    : m_nWidth(p_b3D ? 5 : 4),
      m_eForm(p_eForm),
      m_nFirstKept(p_eForm == VALUES ? m_nWidth - 1 : p_eForm == POSITIONS_TWO_COLUMNS ? 1 : 0),
      m_pOut(p_pOut),
      m_nCapacity(p_nCapacity) {
  if (m_nCapacity < kCountRoom) throw ReportFailure("ERROR:  There is no room for the rewritten export");
}

bool ReportExportRewriter::keeps(std::size_t p_nToken) const {
  switch (m_eForm) {
    case VALUES:
      return p_nToken == m_nWidth - 1;
    case POSITIONS_WITH_FIRST_COLUMN:
      return p_nToken + 1 < m_nWidth;
    case POSITIONS_TWO_COLUMNS:
      return p_nToken == 1 || p_nToken == 2;
  }
  return false;
}

void ReportExportRewriter::put(const char* p_pData, std::size_t p_nSize) {
  // capacityFor makes this impossible; a text that would overrun fails.
  if (p_nSize > m_nCapacity - m_nUsed) {
    throw ReportFailure("ERROR:  The rewritten export does not fit the room kept for it");
  }
  std::memcpy(m_pOut + m_nUsed, p_pData, p_nSize);
  m_nUsed += p_nSize;
}

void ReportExportRewriter::endToken() {
  m_bInToken = false;
  if (++m_nToken < m_nWidth) return;
  put("\n", 1);
  ++m_nRecords;
  m_nRecordStart = m_nUsed;
  m_nToken = 0;
}

void ReportExportRewriter::feed(const char* p_pData, std::size_t p_nSize) {
  const char* at = p_pData;
  const char* const end = p_pData + p_nSize;
  if (m_bHeader) {
    while (at < end && *at != '\r' && *at != '\n') ++at;
    if (at == end) return;
    m_bHeader = false;
  }
  while (at < end) {
    if (!m_bInToken) {
      while (at < end && isSeparator(static_cast<unsigned char>(*at))) ++at;
      if (at == end) return;
      m_bInToken = true;
      m_bKeep = keeps(m_nToken);
      if (m_bKeep && m_nToken > m_nFirstKept) put("   ", 3);
    }
    // A token may go on in the next piece.
    const char* const start = at;
    while (at < end && !isSeparator(static_cast<unsigned char>(*at))) ++at;
    if (m_bKeep) put(start, static_cast<std::size_t>(at - start));
    if (at < end) endToken();
  }
}

std::size_t ReportExportRewriter::finish() {
  // A token that runs to the end of the export is whole.
  if (m_bInToken) endToken();
  m_nUsed = m_nRecordStart;
  const std::string count = std::to_string(m_nRecords) + "\n";
  const std::size_t lines = m_nUsed - kCountRoom;
  std::memmove(m_pOut + count.size(), m_pOut + kCountRoom, lines);
  std::memcpy(m_pOut, count.data(), count.size());
  return count.size() + lines;
}

std::string ReportExportRewriter::rewrite(const std::string& p_stringExport, bool p_b3D, Form p_eForm) {
  std::string text(capacityFor(p_stringExport.size()), '\0');
  ReportExportRewriter rewriter(p_b3D, p_eForm, &text[0], text.size());
  rewriter.feed(p_stringExport.data(), p_stringExport.size());
  text.resize(rewriter.finish());
  return text;
}

bool ReportExportRewriter::writeWhole(const std::string& p_stringPath, const char* p_pData,
                                      std::size_t p_nSize) {
  std::FILE* file = std::fopen(p_stringPath.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(p_pData, 1, p_nSize, file) == p_nSize;
  if (std::fclose(file) != 0) ok = false;
  // Half a report must not pass for a whole one.
  if (!ok) ::unlink(p_stringPath.c_str());
  return ok;
}
