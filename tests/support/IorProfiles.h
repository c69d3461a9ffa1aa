#ifndef TORVA_TEST_IOR_PROFILES_H
#define TORVA_TEST_IOR_PROFILES_H

#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

// What a stringified object reference publishes, read as a client's ORB
// reads it.
class IorProfiles {
public:
  // Its IIOP profiles; none when the text is no "IOR:" reference.
  static std::vector<IIOP::ProfileBody> iiop(const std::string& p_stringIor);
};

#endif
