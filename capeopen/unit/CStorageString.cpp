/*
 * Splits a storage string at its first colon into an instance part and a local path. It then
 * splits the instance part on slashes into three model segments, a solver name and the instance
 * text, all stored once for the accessors. hasPlainSegments() vets the pieces that modelPath()
 * joins, and localPathStaysInWorkingDirectory() checks the local path against the file system.
 */
#include "CStorageString.h"

#include <cstdlib>
#include <filesystem>

namespace {

const char kModelRoot[] = "/Repository/torvadb/";

}  // namespace

CStorageString::CStorageString(const std::string& p_stringStorage)
    : m_stringStorage(p_stringStorage), m_iColon(-1) {
  const std::string::size_type colon = m_stringStorage.find(':');
  if (colon == std::string::npos) {
    m_stringInstancePart = m_stringStorage;
  } else {
    m_iColon = static_cast<int>(colon);
    m_stringInstancePart = m_stringStorage.substr(0, colon);
    m_stringLocalPath = m_stringStorage.substr(colon + 1);
  }

  // Four segments each up to the next "/", the instance number the rest.
  std::string* segments[] = {&m_astringModel[0], &m_astringModel[1], &m_astringModel[2],
                             &m_stringSolver};
  // Example: "m1/m2/m3/solver/7" gives m1, m2, m3, solver and instance text "7"; "m1/m2" stops
  // after m2, leaving the rest empty.
  std::string::size_type start = 0;
  for (std::string* segment : segments) {
    if (start > m_stringInstancePart.size()) break;
    const std::string::size_type slash = m_stringInstancePart.find('/', start);
    if (slash == std::string::npos) {
      *segment = m_stringInstancePart.substr(start);
      // Moving start past the end records that no instance text follows.
      start = m_stringInstancePart.size() + 1;
      break;
    }
    *segment = m_stringInstancePart.substr(start, slash - start);
    start = slash + 1;
  }
  if (start <= m_stringInstancePart.size()) m_stringInstance = m_stringInstancePart.substr(start);
}

bool CStorageString::namesInstance() const {
  const std::string::size_type last = m_stringStorage.rfind(':');
  // A path such as "C:\cases\a.cas" has its last colon at index 1 and names no instance.
  return last != std::string::npos && last != 1;
}

std::string CStorageString::modelPath() const {
  return kModelRoot + m_astringModel[0] + "/" + m_astringModel[1] + "/" + m_astringModel[2];
}

// Empty or non-numeric instance text gives 0.
int CStorageString::instanceNumber() const { return std::atoi(m_stringInstance.c_str()); }

bool CStorageString::hasPlainSegments() const {
  return isPlainSegment(m_astringModel[0]) && isPlainSegment(m_astringModel[1]) &&
         isPlainSegment(m_astringModel[2]) && isPlainSegment(m_stringSolver);
}

bool CStorageString::isPlainSegment(const std::string& p_stringSegment) {
  if (p_stringSegment.empty() || p_stringSegment == "." || p_stringSegment == "..") return false;
  for (const char c : p_stringSegment) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return false;
    }
  }
  return true;
}

bool CStorageString::localPathStaysInWorkingDirectory() const {
  namespace fs = std::filesystem;
  const std::string& path = m_stringLocalPath;
  if (path.empty()) return false;
  // A backslash separates folders where the simulator runs.
  for (const char c : path) {
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  std::error_code error;
  const fs::path directory = fs::current_path(error);
  if (error) return false;
  const fs::path resolved = fs::weakly_canonical(directory / path, error);
  if (error || !resolved.has_filename()) return false;
  // The working directory is made canonical the same way, so links in its own path do not spoil
  // the comparison with the parent.
  const fs::path here = fs::weakly_canonical(directory, error);
  if (error) return false;
  const std::string name = resolved.filename().string();
  return name != "." && name != ".." && resolved.parent_path() == here;
}
