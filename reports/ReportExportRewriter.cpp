#include "ReportExportRewriter.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "ReportExportTokens.h"
#include "ReportFailure.h"

std::size_t ReportExportRewriter::capacityFor(std::size_t p_nExportSize) {
  // A record of 5 tokens takes at least 10 bytes of the export (each token
  // one byte after at least one separator) and its first-column line is at
  // most 4 bytes longer than that; an incomplete last record at most 6.
  return kCountRoom + p_nExportSize + (2 * (p_nExportSize / 5) + 2) + 8;
}

ReportExportRewriter::Layout::Layout(bool p_b3D, Form p_eForm)
    : m_nWidth(p_b3D ? 5 : 4),
      m_nFirstKept(p_eForm == VALUES ? m_nWidth - 1 : p_eForm == POSITIONS_TWO_COLUMNS ? 1 : 0),
      m_nLastKept(p_eForm == POSITIONS_WITH_FIRST_COLUMN ? m_nWidth - 2
                  : p_eForm == POSITIONS_TWO_COLUMNS     ? 2
                                                         : m_nWidth - 1) {
  for (std::size_t token = 0; token < m_nWidth; ++token) {
    m_aUnseen[token] = token < m_nFirstKept                           ? m_nFirstKept - token
                       : token <= m_nLastKept || token == m_nWidth - 1 ? 0
                                                                       : m_nWidth - 1 - token;
  }
}

ReportExportRewriter::ReportExportRewriter(bool p_b3D, Form p_eForm, char* p_pOut,
                                           std::size_t p_nCapacity)
    : m_layout(p_b3D, p_eForm), m_pOut(p_pOut), m_nCapacity(p_nCapacity) {
  if (m_nCapacity < kCountRoom) throw ReportFailure("ERROR:  There is no room for the rewritten export");
}

// capacityFor makes an overrun impossible; a text that would overrun fails.
void ReportExportRewriter::overrun() {
  throw ReportFailure("ERROR:  The rewritten export does not fit the room kept for it");
}

// The text of the tokens of one piece. It works on a copy of the cursor,
// which the compiler keeps in registers: the output's bytes could alias any
// member of the rewriter, not a local.
class ReportExportRewriter::Writer {
public:
  Writer(const ReportExportRewriter& p_rewriter, const char* p_pPieceEnd)
      : m_rewriter(p_rewriter), m_cursor(p_rewriter.m_cursor), m_pPieceEnd(p_pPieceEnd) {}

  Cursor& cursor() { return m_cursor; }

  void start(const char* p_pAt) {
    const std::size_t token = m_cursor.m_nToken;
    const Layout& layout = m_rewriter.m_layout;
    m_cursor.m_bKeep = token >= layout.m_nFirstKept && token <= layout.m_nLastKept;
    if (!m_cursor.m_bKeep) return;
    if (token > layout.m_nFirstKept) put("   ", 3);
    m_cursor.m_pKeptFrom = p_pAt;
  }

  void end(const char* p_pAt) {
    if (m_cursor.m_bKeep) {
      putToken(m_cursor.m_pKeptFrom, static_cast<std::size_t>(p_pAt - m_cursor.m_pKeptFrom));
    }
    count();
  }

  std::size_t unseen() const { return m_rewriter.m_layout.m_aUnseen[m_cursor.m_nToken]; }

  // Never the last token of a record: that one is always seen.
  void passed(std::size_t p_nTokens) {
    m_cursor.m_nToken += p_nTokens;
    m_cursor.m_bKeep = false;
  }

  // A token has ended; the record with it.
  void count() {
    if (++m_cursor.m_nToken < m_rewriter.m_layout.m_nWidth) return;
    put("\n", 1);
    ++m_cursor.m_nRecords;
    m_cursor.m_nRecordStart = m_cursor.m_nUsed;
    m_cursor.m_nToken = 0;
  }

  void put(const char* p_pData, std::size_t p_nSize) {
    if (p_nSize > m_rewriter.m_nCapacity - m_cursor.m_nUsed) overrun();
    std::memcpy(m_rewriter.m_pOut + m_cursor.m_nUsed, p_pData, p_nSize);
    m_cursor.m_nUsed += p_nSize;
  }

private:
  // Tokens are short: one move of a fixed 16 bytes, the bytes beyond the
  // token overwritten by the next text, spares a call per token.
  void putToken(const char* p_pData, std::size_t p_nSize) {
    if (p_nSize <= kShortToken && m_pPieceEnd - p_pData >= static_cast<std::ptrdiff_t>(kShortToken) &&
        m_rewriter.m_nCapacity - m_cursor.m_nUsed >= kShortToken) {
      std::memcpy(m_rewriter.m_pOut + m_cursor.m_nUsed, p_pData, kShortToken);
      m_cursor.m_nUsed += p_nSize;
      return;
    }
    put(p_pData, p_nSize);
  }

  const ReportExportRewriter& m_rewriter;
  Cursor m_cursor;
  const char* m_pPieceEnd;
};

void ReportExportRewriter::feed(const char* p_pData, std::size_t p_nSize) {
  const char* at = p_pData;
  const char* const end = p_pData + p_nSize;
  if (!ReportExportTokens::passHeader(m_bHeader, at, end)) return;
  Writer writer(*this, end);
  Cursor& cursor = writer.cursor();
  // A kept token that went on from the last piece goes on here.
  if (m_bInToken) cursor.m_pKeptFrom = at;
  m_layout.walk(at, end, m_bInToken, writer);
  // Its part in this piece is kept before the piece goes.
  if (m_bInToken && cursor.m_bKeep) {
    writer.put(cursor.m_pKeptFrom, static_cast<std::size_t>(end - cursor.m_pKeptFrom));
  }
  cursor.m_pKeptFrom = nullptr;
  m_cursor = cursor;
}

std::size_t ReportExportRewriter::finish() {
  // A token that runs to the end of the export is whole; the last piece
  // kept its text.
  if (m_bInToken) {
    m_bInToken = false;
    Writer writer(*this, nullptr);
    writer.count();
    m_cursor = writer.cursor();
  }
  const std::string count = std::to_string(m_cursor.m_nRecords) + "\n";
  const std::size_t lines = m_cursor.m_nRecordStart - kCountRoom;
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
  // Written over and then cut to size, not emptied first: the pages the
  // file has in the cache (the export itself when it is rewritten in place,
  // or the last answer) are written again instead of being given up and
  // taken anew.
  const int file = ::open(p_stringPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < p_nSize;) {
    const ssize_t written = ::write(file, p_pData + done, p_nSize - done);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  if (ok && ::ftruncate(file, static_cast<off_t>(p_nSize)) != 0) ok = false;
  if (::close(file) != 0) ok = false;
  // Half a report must not pass for a whole one.
  if (!ok) ::unlink(p_stringPath.c_str());
  return ok;
}
