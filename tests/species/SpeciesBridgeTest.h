#ifndef TORVA_TEST_SPECIES_BRIDGE_TEST_H
#define TORVA_TEST_SPECIES_BRIDGE_TEST_H

#include <functional>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CAPEOPEN100.hh"

// Bridge tests of the species, composition and PDF methods: every test
// starts with the case caches of the bridge forgotten.
class SpeciesBridgeTest : public BridgeTest {
protected:
  void SetUp() override;

  // The commands the solver received, in order.
  std::vector<std::string> commands() { return solver().commands(); }
  // Level-0 lines without the bridge's prefix.
  std::vector<std::string> errors() const;
  // Every line without the bridge's prefix.
  std::vector<std::string> lines() const;

  // Runs the call and checks the CAPE-OPEN exception it must raise.
  template <class E>
  void expectCapeError(const std::function<void()>& call, long code,
                       const std::string& description, const std::string& interfaceName,
                       const std::string& operation) {
    try {
      call();
      ADD_FAILURE() << "no exception raised";
    } catch (const E& e) {
      EXPECT_EQ(code, e.code);
      EXPECT_EQ(description, std::string(e.description.in()));
      EXPECT_EQ(interfaceName, std::string(e.interfaceName.in()));
      EXPECT_EQ(operation, std::string(e.operation.in()));
      EXPECT_EQ("", std::string(e.scope.in()));
      EXPECT_EQ("", std::string(e.moreInfo.in()));
    }
  }

  // Species A (public), B (private, folded onto A), D (public).
  static const char kThreeSpecies[];
  // Species A, D and the no private species.
  static const char kPublicOnly[];
};

// Owns what the bridge hands out.
std::vector<std::string> takeList(char** list);
std::string takeText(char* text);
std::vector<float> takeFloats(float* values, int count);
template <class T>
std::vector<T> takeMatrix(T* values, std::size_t size) {
  std::vector<T> copy(values, values + size);
  delete[] values;
  return copy;
}

#endif
