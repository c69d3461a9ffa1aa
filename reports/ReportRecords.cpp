#include "ReportRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <linux/mman.h>
#include <sys/mman.h>
#include <unistd.h>

#include "ReportFailure.h"
#include "ReportFile.h"

const char ReportRecords::kErrorName[] = "TORVA_Report_Error";
const char ReportRecords::kResidualsName[] = "TORVA_Report_0";
const char ReportRecords::kImageName[] = "TORVA_Report_1";
const char ReportRecords::kDataName[] = "TORVA_Report_2";
const char ReportRecords::kMultiSurfaceName[] = "TORVA_Report_3";

namespace {

typedef ReportRecords::CapeArrayOctet CapeArrayOctet;

// Sizes are added up in 64 bits and checked against what one sequence can
// hold before anything is allocated.
std::uint64_t checkedTotal(std::uint64_t p_nTotal) {
  if (p_nTotal > std::numeric_limits<CORBA::ULong>::max()) {
    throw ReportFailure("ERROR:  The report is too large for one answer");
  }
  return p_nTotal;
}

// Fills a buffer of a size fixed in advance, field by field.
class RecordBuffer {
public:
  explicit RecordBuffer(std::uint64_t p_nSize)
      : m_nSize(static_cast<CORBA::ULong>(checkedTotal(p_nSize))), m_nUsed(0),
        m_pBuffer(nullptr, &CapeArrayOctet::freebuf) {
    try {
      m_pBuffer.reset(CapeArrayOctet::allocbuf(m_nSize));
    } catch (const std::bad_alloc&) {
      throw ReportFailure("ERROR:  There is not enough memory for the report");
    }
    if (!m_pBuffer && m_nSize > 0) throw ReportFailure("ERROR:  There is not enough memory for the report");
  }

  void field(const std::string& p_stringText, std::size_t p_nWidth) {
    fieldAt(claim(p_nWidth), p_stringText, p_nWidth);
  }

  // A field in bytes claimed earlier.
  static void fieldAt(CORBA::Octet* p_pTarget, const std::string& p_stringText, std::size_t p_nWidth) {
    // The reader stops at the first zero byte: a text must hold none, and
    // must leave room for its terminator.
    if (p_stringText.size() >= p_nWidth || p_stringText.find('\0') != std::string::npos) {
      throw ReportFailure("ERROR:  The text does not fit its report field:  " + p_stringText);
    }
    std::memset(p_pTarget, 0, p_nWidth);
    std::memcpy(p_pTarget, p_stringText.data(), p_stringText.size());
  }

  void file(ReportFile& p_file) { p_file.readInto(claim(p_file.size())); }

  CORBA::Octet* claim(std::size_t p_nBytes) {
    if (p_nBytes > m_nSize - m_nUsed) throw ReportFailure("ERROR:  The report records overrun the answer");
    CORBA::Octet* at = m_pBuffer.get() + m_nUsed;
    m_nUsed += static_cast<CORBA::ULong>(p_nBytes);
    return at;
  }

  // Gives back the end of the last claim that was not used.
  void unclaim(std::size_t p_nBytes) { m_nUsed -= static_cast<CORBA::ULong>(p_nBytes); }

  CapeArrayOctet* release() {
    if (m_nUsed != m_nSize) throw ReportFailure("ERROR:  The report records do not fill the answer");
    return releaseClaimed();
  }

  // The bytes claimed so far; the maximum stays the whole buffer.
  CapeArrayOctet* releaseClaimed() {
    CapeArrayOctet* answer = new CapeArrayOctet(m_nSize, m_nUsed, m_pBuffer.get(), true);
    m_pBuffer.release();
    return answer;
  }

private:
  CORBA::ULong m_nSize;
  CORBA::ULong m_nUsed;
  std::unique_ptr<CORBA::Octet, void (*)(CORBA::Octet*)> m_pBuffer;
};

const std::uint64_t kWidth = ReportRecords::kFieldWidth;

// The room of a large rewrite is written front to back, page after page:
// asking for large pages there spares a fault per small page, which on a
// virtual machine can cost more than the rewrite itself. Only rooms this
// large get the advice; the allocator gives them a mapping of their own,
// so it touches no other memory. The advice may be refused: it is a hint.
const std::size_t kLargeRoom = std::size_t(64) << 20;
const std::uintptr_t kLargePage = std::uintptr_t(2) << 20;

std::uintptr_t smallPage() { return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)); }

std::string decimal(std::size_t p_nValue) { return std::to_string(p_nValue); }

}  // namespace

CapeArrayOctet* ReportRecords::error() {
  RecordBuffer buffer(kWidth);
  buffer.field(kErrorName, kFieldWidth);
  return buffer.release();
}

CapeArrayOctet* ReportRecords::file(const char* p_szName, ReportFile& p_file) {
  RecordBuffer buffer(2 * kWidth + p_file.size());
  buffer.field(p_szName, kFieldWidth);
  buffer.field(decimal(p_file.size()), kFieldWidth);
  buffer.file(p_file);
  return buffer.release();
}

CapeArrayOctet* ReportRecords::image(const std::string& p_stringMinimum,
                                     const std::string& p_stringMaximum, ReportFile& p_image,
                                     ReportFile& p_scale) {
  RecordBuffer buffer(5 * kWidth + static_cast<std::uint64_t>(p_image.size()) + p_scale.size());
  buffer.field(kImageName, kFieldWidth);
  buffer.field(p_stringMinimum, kFieldWidth);
  buffer.field(p_stringMaximum, kFieldWidth);
  buffer.field(decimal(p_image.size()), kFieldWidth);
  buffer.field(decimal(p_scale.size()), kFieldWidth);
  buffer.file(p_image);
  buffer.file(p_scale);
  return buffer.release();
}

std::size_t ReportRecords::rewriteRoom(std::size_t p_nExportSize) {
  std::uint64_t room = ReportExportRewriter::capacityFor(p_nExportSize);
  // A large record, with a small page for the allocator's own header, is
  // rounded up to whole large pages: a mapping of such a length begins on a
  // large-page boundary, so that the record's first bytes, which the
  // rewrite writes first, may take a large page too. Only address space
  // is added; the rest of the room is never touched.
  if (room >= kLargeRoom) {
    const std::uint64_t page = smallPage();
    const std::uint64_t whole = (2 * kWidth + room + page + kLargePage - 1) & ~std::uint64_t(kLargePage - 1);
    room = whole - page - 2 * kWidth;
  }
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(room, std::numeric_limits<CORBA::ULong>::max() - 2 * kWidth));
}

void ReportRecords::adviseLargePages(char* p_pRoom, std::size_t p_nSize) {
  if (p_nSize < kLargeRoom) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p_pRoom);
  const std::uintptr_t to = (start + p_nSize) & ~(kLargePage - 1);
  // The large page the room begins in is the room's mapping's when its
  // boundary lies in the room's first small page, which is mapped whole
  // (see rewriteRoom). The allocator has written its header there already,
  // as a small page, which would keep the rest of that large page small
  // (a fault per small page): it is made one large page at once.
  const std::uintptr_t head = start & ~(kLargePage - 1);
  if (start - head < smallPage() && to > head) {
    ::madvise(reinterpret_cast<void*>(head), to - head, MADV_HUGEPAGE);
#ifdef MADV_COLLAPSE
    ::madvise(reinterpret_cast<void*>(head), kLargePage, MADV_COLLAPSE);
#endif
    return;
  }
  const std::uintptr_t from = head + kLargePage;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

CapeArrayOctet* ReportRecords::rewrittenData(ReportFile& p_export, bool p_b3D,
                                             ReportExportRewriter::Form p_eForm,
                                             const std::string& p_stringOutput) {
  // Only what the rewrite writes becomes resident; the rest of the room is
  // never touched. An answer one sequence cannot hold fails as it overruns.
  const std::size_t room = rewriteRoom(p_export.size());
  RecordBuffer buffer(2 * kWidth + room);
  CORBA::Octet* head = buffer.claim(2 * kWidth);
  char* text = reinterpret_cast<char*>(buffer.claim(room));
  adviseLargePages(text, room);
  ReportExportRewriter rewriter(p_b3D, p_eForm, text, room);
  p_export.readInPieces(
      [&rewriter](const char* p_pData, std::size_t p_nSize) { rewriter.feed(p_pData, p_nSize); });
  p_export.close();
  const std::size_t size = rewriter.finish();
  buffer.unclaim(room - size);
  RecordBuffer::fieldAt(head, kDataName, kFieldWidth);
  RecordBuffer::fieldAt(head + kWidth, decimal(size), kFieldWidth);
  if (!ReportExportRewriter::writeWhole(p_stringOutput, text, size)) {
    throw ReportFailure("ERROR:  The file could not be written:  " + p_stringOutput);
  }
  return buffer.releaseClaimed();
}

CapeArrayOctet* ReportRecords::multiSurface(const std::string& p_stringCount,
                                            const std::string& p_stringNames,
                                            const std::vector<ReportFile*>& p_apFiles) {
  std::uint64_t total = 2 * kWidth + kSurfaceNamesWidth;
  for (const ReportFile* file : p_apFiles) total += 2 * kWidth + file->size();
  RecordBuffer buffer(total);
  buffer.field(kMultiSurfaceName, kFieldWidth);
  buffer.field(p_stringCount, kFieldWidth);
  buffer.field(p_stringNames, kSurfaceNamesWidth);
  for (ReportFile* file : p_apFiles) {
    buffer.field(kDataName, kFieldWidth);
    buffer.field(decimal(file->size()), kFieldWidth);
    buffer.file(*file);
  }
  return buffer.release();
}
