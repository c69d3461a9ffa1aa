// The library's dynamic symbol table: the host may find exactly Run and
// NextEvent in it, and nothing else of the library is exported.
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestPaths.h"

namespace {

// The names the object defines and exports (global or weak, not hidden).
bool exportedNames(const std::string& p_stringPath, std::vector<std::string>& p_astringNames,
                   std::string& p_stringError) {
  // Opened at the end so tellg gives the file size; if the open fails, the image stays empty and
  // the size check below rejects it.
  std::ifstream in(p_stringPath, std::ios::binary | std::ios::ate);
  std::string image(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(&image[0], static_cast<std::streamsize>(image.size()));
  // An object shorter than an ELF header, without the ELF magic or not of 64-bit class is refused
  // before any header field is read.
  if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, 4, ELFMAG) != 0 ||
      image[EI_CLASS] != ELFCLASS64) {
    p_stringError = "not a 64-bit ELF object";
    return false;
  }
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  // Copies section header p_nIndex, refusing an index past e_shnum, a header running past the
  // image or a section body running past it.
  auto section = [&](std::size_t p_nIndex, Elf64_Shdr& p_section) {
    const std::size_t offset = header.e_shoff + p_nIndex * header.e_shentsize;
    if (p_nIndex >= header.e_shnum || offset + sizeof p_section > image.size()) return false;
    std::memcpy(&p_section, image.data() + offset, sizeof p_section);
    return p_section.sh_offset + p_section.sh_size <= image.size();
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr symbols;
    Elf64_Shdr strings;
    if (!section(i, symbols) || symbols.sh_type != SHT_DYNSYM) continue;
    // sh_link of the dynamic symbol table indexes its string table.
    if (!section(symbols.sh_link, strings)) break;
    for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size;
         offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, image.data() + symbols.sh_offset + offset, sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      // Imports, unnamed symbols, local symbols, hidden or protected ones and names whose offset
      // lies outside the string table are skipped.
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 ||
          (binding != STB_GLOBAL && binding != STB_WEAK) ||
          ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT || symbol.st_name >= strings.sh_size) {
        continue;
      }
      p_astringNames.emplace_back(image.c_str() + strings.sh_offset + symbol.st_name);
    }
    // Sorted so the caller can compare against a fixed order; only the first dynamic symbol table
    // found is read.
    std::sort(p_astringNames.begin(), p_astringNames.end());
    return true;
  }
  p_stringError = "no dynamic symbol table";
  return false;
}

TEST(ExportedNames, TheLibraryExportsOnlyRunAndNextEvent) {
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(exportedNames(TestPaths::solverLibrary(), names, error)) << error;
  EXPECT_EQ((std::vector<std::string>{"NextEvent", "Run"}), names);
}

}  // namespace
