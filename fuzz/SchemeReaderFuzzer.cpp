// The stand-in's Scheme reader: any text is read or refused, and what it
// reads prints as text that reads back to the same datum.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SchemeReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SchemeDatum datum;
  if (!SchemeReader::readOne(text, datum)) return 0;
  const std::string printed = datum.print();
  SchemeDatum again;
  if (!SchemeReader::readOne(printed, again)) std::abort();
  if (again.print() != printed) std::abort();
  return 0;
}
