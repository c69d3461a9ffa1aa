/*
 * Derives, from one case path, the case and data names that the solver's read and write commands
 * take, and checks that a write produced its file. A caller takes now() before posting a write
 * command. It then passes that reading to isCaseWrittenSince or isDataWrittenSince, which compare
 * it with the file's modification time.
 */
#include "CaseFileNames.h"

#include <sys/stat.h>

#include "CommandText.h"

namespace {

bool endsWith(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool hasCaseSuffix(const std::string& name) {
  return endsWith(name, ".cas") || endsWith(name, ".cas.gz") || endsWith(name, ".cas.GZ");
}

bool hasDataSuffix(const std::string& name) {
  return endsWith(name, ".dat") || endsWith(name, ".dat.gz") || endsWith(name, ".dat.GZ");
}

}  // namespace

std::string CaseFileNames::caseName(const std::string& p_sCasePath) {
  // For example "run.cas" gives "run", while "run.cas.gz" is returned whole.
  if (endsWith(p_sCasePath, ".cas")) return p_sCasePath.substr(0, p_sCasePath.size() - 4);
  return p_sCasePath;
}

std::string CaseFileNames::dataName(const std::string& p_sCasePath) {
  const std::size_t size = p_sCasePath.size();
  // For example "run.cas.gz" becomes "run.dat.gz"; a path with none of the case suffixes comes
  // back unchanged.
  if (endsWith(p_sCasePath, ".cas.gz")) return p_sCasePath.substr(0, size - 7) + ".dat.gz";
  if (endsWith(p_sCasePath, ".cas.GZ")) return p_sCasePath.substr(0, size - 7) + ".dat.GZ";
  if (endsWith(p_sCasePath, ".cas")) return p_sCasePath.substr(0, size - 4) + ".dat";
  return p_sCasePath;
}

bool CaseFileNames::canBeSent(const std::string& p_sCasePath) {
  std::string escaped;
  for (const std::string& name : {caseName(p_sCasePath), dataName(p_sCasePath)}) {
    if (name.empty() || !CommandText::escapeForMenuString(name.c_str(), escaped)) return false;
  }
  return true;
}

bool CaseFileNames::isCaseWrittenSince(const std::string& p_sCaseName, const timespec& p_since) {
  if (hasCaseSuffix(p_sCaseName)) return isWrittenSince(p_sCaseName, p_since);
  // For "run" the solver may have written "run.cas", so that is tried first, then "run" itself.
  return isWrittenSince(p_sCaseName + ".cas", p_since) || isWrittenSince(p_sCaseName, p_since);
}

bool CaseFileNames::isDataWrittenSince(const std::string& p_sDataName, const timespec& p_since) {
  if (hasDataSuffix(p_sDataName)) return isWrittenSince(p_sDataName, p_since);
  return isWrittenSince(p_sDataName + ".dat", p_since) || isWrittenSince(p_sDataName, p_since);
}

timespec CaseFileNames::now() {
  // File times are stamped from the coarse clock; a finer reading taken
  // before a write could be later than the stamp the write gets.
  timespec time{};
  clock_gettime(CLOCK_REALTIME_COARSE, &time);
  return time;
}

bool CaseFileNames::isWrittenSince(const std::string& p_sFile, const timespec& p_since) {
  struct stat info {};
  if (stat(p_sFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const timespec& modified = info.st_mtim;
  // Different seconds decide alone. Within one second an equal stamp counts as written, since a
  // write in the same coarse tick as now() may get exactly that time.
  if (modified.tv_sec != p_since.tv_sec) return modified.tv_sec > p_since.tv_sec;
  return modified.tv_nsec >= p_since.tv_nsec;
}
