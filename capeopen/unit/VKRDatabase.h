#ifndef TORVA_VKR_DATABASE_H
#define TORVA_VKR_DATABASE_H

#include "CLocalVKRDatabase.h"

// The three versions of the model-database client, as the unit knows
// them; each speaks its own protocol version over the local repository.
namespace VKR_120 {
class CVKRDatabase : public CLocalVKRDatabase {
public:
  CVKRDatabase() : CLocalVKRDatabase(1) {}
};
}  // namespace VKR_120

namespace VKR_121 {
class CVKRDatabase : public CLocalVKRDatabase {
public:
  CVKRDatabase() : CLocalVKRDatabase(2) {}
};
}  // namespace VKR_121

namespace VKR_200 {
class CVKRDatabase : public CLocalVKRDatabase {
public:
  CVKRDatabase() : CLocalVKRDatabase(3) {}
  // The protocol version of the server; 0 while not open.
  int getVKRServerVersion() const { return serverVersion(); }
};
}  // namespace VKR_200

#endif
