#ifndef TORVA_SPECIES_SUPPORT_H
#define TORVA_SPECIES_SUPPORT_H

#include <cstddef>
#include <string>
#include <vector>

// Helpers shared by the species, composition and PDF methods of the bridge.
namespace SpeciesSupport {

// The answer as a string of its own, safe from the next command.
std::string copyAnswer(const char* p_szAnswer);

// Leading decimal integer of an answer, 0 when there is none; out-of-range
// values are clamped instead of overflowing.
int parseCount(const char* p_szAnswer);

// Leading decimal number of a text in the "C" locale, 0 when there is none.
double parseNumber(const char* p_szText);

// Parses a Scheme list of numbers.
std::vector<float> parseFloats(const char* p_szText);

// Releases a heap text of the bridge and returns its content; a null text
// gives false and leaves p_strOut empty.
bool takeText(char* p_szText, std::string& p_strOut);

// ECapeSolvingError, code 12, "ICapeUnit", "Calculate", after logging.
[[noreturn]] void failCalculate(const std::string& p_strMessage);

// The case's species data disagree with each other (counts, list lengths);
// logs what disagrees and raises as failCalculate does.
[[noreturn]] void failMismatch(const std::string& p_strWhat);

// Raises through failMismatch for a negative species count; otherwise the
// number of species of the case, nPub + nPriv.
std::size_t checkCounts(int p_nPublic, int p_nPrivate);

// Name checks for commands: log an error line naming the refused text and
// answer false.
bool checkSymbol(const char* p_szName);
bool escapeOrLog(const char* p_szText, std::string& p_strOut);
bool checkFinite(const float* p_pfValues, int p_nCount);

// Fraction floor: a mass fraction below 1e-20 is written as 0.
float floorFraction(float p_fValue);

// A flow read from the solver counts as 0 when it enters and by its size
// when it leaves (outflow is negative).
float clipFlow(float p_fValue);

}  // namespace SpeciesSupport

#endif
