#ifndef TORVA_SIMULATOR_ARRAYS_H
#define TORVA_SIMULATOR_ARRAYS_H

#include <string>
#include <vector>

#include "CAPEOPEN100.hh"

// Conversions between the CAPE-OPEN sequences and standard containers, for
// the simulator stand-ins. A null string reads as empty.
class SimulatorArrays {
public:
  static std::string text(const char* p_szText);
  static std::vector<std::string> strings(const CAPEOPEN100::Common::Types::CapeArrayString& p_a);
  static std::vector<double> doubles(const CAPEOPEN100::Common::Types::CapeArrayDouble& p_a);
  // A value for a call record: a number, a text, true or false; "?" for
  // anything else.
  static std::string anyText(const CORBA::Any& p_value);
  // New sequences the caller owns.
  static CAPEOPEN100::Common::Types::CapeArrayString* stringArray(
      const std::vector<std::string>& p_a);
  static CAPEOPEN100::Common::Types::CapeArrayDouble* doubleArray(const std::vector<double>& p_a);
};

#endif
