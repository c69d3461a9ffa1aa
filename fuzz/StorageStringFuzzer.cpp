// The storage string of Restore and Save: any text splits into parts that
// lie inside it, and the checks on its segments and local path answer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CStorageString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CStorageString storage(text);
  const int colon = storage.colonPosition();
  if (colon < -1 || colon >= storage.length()) std::abort();
  if (storage.instancePart().size() + storage.localCasePath().size() > text.size()) std::abort();
  storage.namesInstance();
  storage.modelPath();
  storage.instanceNumber();
  // A path that may leave the repository never passes for plain: the model
  // path is then exactly five segments, none of them "." or "..", and the
  // solver one more.
  if (storage.hasPlainSegments()) {
    const std::string path = storage.modelPath() + "/" + storage.solver();
    std::size_t segments = 0;
    for (std::size_t start = 1; start <= path.size();) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string segment = path.substr(start, end - start);
      if (segment.empty() || segment == "." || segment == "..") std::abort();
      ++segments;
      start = end + 1;
    }
    if (path[0] != '/' || segments != 6) std::abort();
  }
  storage.localPathStaysInWorkingDirectory();
  return 0;
}
