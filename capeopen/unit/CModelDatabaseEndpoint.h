#ifndef TORVA_C_MODEL_DATABASE_ENDPOINT_H
#define TORVA_C_MODEL_DATABASE_ENDPOINT_H

#include <string>

// Where the model database is, as MODELDATABASE_HOME tells it: an HTTP URL
// ending in "/vkr/services/IngressBinding", or the name of a file whose
// first word is that URL. Only reported to the user; the database client
// finds its server itself.
class CModelDatabaseEndpoint {
public:
  // The host and port of the URL, read afresh; empty when the setting is
  // unset, the file unreadable, or the text no such URL.
  static std::string getModelDatabaseUrl();

private:
  CModelDatabaseEndpoint() = delete;
};

#endif
