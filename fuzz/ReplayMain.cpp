// Runs a fuzz target once over every file of the folders (or the files)
// named on its command line, without the fuzzing engine: the ordinary test
// build keeps each target building and passing over its corpus and its
// regression inputs.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void collect(const std::string& p_stringPath, std::vector<std::string>& p_astringFiles) {
  struct stat status;
  if (stat(p_stringPath.c_str(), &status) != 0) return;
  if (!S_ISDIR(status.st_mode)) {
    p_astringFiles.push_back(p_stringPath);
    return;
  }
  DIR* folder = opendir(p_stringPath.c_str());
  if (!folder) return;
  while (dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") collect(p_stringPath + "/" + name, p_astringFiles);
  }
  closedir(folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) collect(argv[i], files);
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 1;
  }
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs ran\n", files.size());
  return 0;
}
