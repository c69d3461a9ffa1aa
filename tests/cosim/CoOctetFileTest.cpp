// Whole files moved for the co-simulation client: an upload that fails
// keeps the earlier file, and a download reads to the end.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "CCoOctetFile.h"
#include "CoSimErrors.h"
#include "TempDir.h"

namespace {

TORVA::CoOctetBuffer bufferOf(const std::string& p_stringBytes) {
  TORVA::CoOctetBuffer buffer;
  buffer.length(static_cast<CORBA::ULong>(p_stringBytes.size()));
  for (CORBA::ULong i = 0; i < buffer.length(); ++i) {
    buffer[i] = static_cast<CORBA::Octet>(p_stringBytes[i]);
  }
  return buffer;
}

std::string bytesOf(const TORVA::CoOctetBuffer& p_buffer) {
  return std::string(reinterpret_cast<const char*>(p_buffer.get_buffer()), p_buffer.length());
}

std::size_t entriesIn(const std::string& p_stringFolder) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(p_stringFolder)) {
    (void)entry;
    ++count;
  }
  return count;
}

// Writes beyond the limit fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t p_nBytes) {
    getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    limit.rlim_cur = p_nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    signal(SIGXFSZ, m_previousHandler);
  }

private:
  rlimit m_previous;
  sighandler_t m_previousHandler;
};

TEST(CoOctetFile, AnUploadThatFailsKeepsTheEarlierFileWhole) {
  TempDir dir;
  const std::string target = dir.write("case.dat", "the earlier file");
  ASSERT_EQ(0, chmod(target.c_str(), 0640));
  try {
    FileSizeLimit limit(4096);
    CCoOctetFile::write(target.c_str(), bufferOf(std::string(8192, 'x')));
    ADD_FAILURE() << "the write did not fail";
  } catch (const CORBA::PERSIST_STORE& e) {
    EXPECT_EQ(CoSimErrors::FILE_WRITE, e.minor());
  }
  EXPECT_EQ("the earlier file", dir.read("case.dat"));
  EXPECT_EQ(1u, entriesIn(dir.path())) << "a partial file was left";

  // The next upload replaces it whole, with the permissions it had; a link
  // to it stays a link.
  const std::string link = dir.file("link.dat");
  std::filesystem::create_symlink(target, link);
  CCoOctetFile::write(link.c_str(), bufferOf(std::string("new\0bytes", 9)));
  EXPECT_EQ(std::string("new\0bytes", 9), dir.read("case.dat"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat status;
  ASSERT_EQ(0, stat(target.c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
  EXPECT_EQ(2u, entriesIn(dir.path()));
}

// Files under /proc tell the size 0 and hold text.
TEST(CoOctetFile, ADownloadReadsToTheEndWhateverSizeTheFileTells) {
  TORVA::CoOctetBuffer_var status = CCoOctetFile::read("/proc/self/status");
  const std::string text = bytesOf(status.in());
  EXPECT_EQ(0u, text.find("Name:\t"));
  EXPECT_NE(std::string::npos, text.find("\nPid:\t" + std::to_string(getpid()) + "\n"));
  EXPECT_EQ('\n', text.back());

  TempDir dir;
  for (const std::string& content : {std::string(), std::string("x"), std::string(70000, 'y')}) {
    dir.write("f.bin", content);
    TORVA::CoOctetBuffer_var back = CCoOctetFile::read(dir.file("f.bin").c_str());
    EXPECT_EQ(content, bytesOf(back.in())) << content.size();
  }
}

}  // namespace
