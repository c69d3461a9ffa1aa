// The bridge's readers of Scheme list text: any answer of the solver gives
// arrays of one length, ended as the callers expect.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Mirvak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  char** strings = Mirvak::schemeListToStringArray(text.c_str());
  int count = 0;
  while (strings[count]) ++count;
  int* integers = nullptr;
  float* floats = nullptr;
  const int integerCount = Mirvak::schemeListToIntArray(text.c_str(), &integers);
  const int floatCount = Mirvak::schemeListToFloatArray(text.c_str(), &floats);
  if (integerCount != count || floatCount != count || integers[count] != 0 || floats[count] != 0.0f) {
    std::abort();
  }
  if (Mirvak::deleteStringArray(strings) != count) std::abort();
  delete[] integers;
  delete[] floats;
  return 0;
}
