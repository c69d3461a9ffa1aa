#ifndef TORVA_C_MODEL_DATABASE_ENDPOINT_H
#define TORVA_C_MODEL_DATABASE_ENDPOINT_H

#include <string>

// Where the model database is, as MODELDATABASE_HOME tells it: an HTTP URL
// of at most 1023 characters ending in "/vkr/services/IngressBinding", or
// the name of a regular file whose first word is that URL (a value that
// begins with a scheme, "https://" say, is a URL and never a file name).
// Only reported to the user; the database client finds its server itself.
class CModelDatabaseEndpoint {
public:
  // The host and port of the URL, read afresh; empty when the setting is
  // unset, the file unreadable, or the text no such URL. Never holds an "@"
  // nor what stood before one: that may be a user name and password.
  static std::string getModelDatabaseUrl();

  // The line of the database-location report: the host and port, or why
  // there are none, naming the setting and the value it refused. The line
  // reaches the simulator's user: it shows nothing of a value before its
  // last "@" nor a query or fragment (and says so), and never quotes a
  // file's content.
  static std::string describeLocation();

private:
  CModelDatabaseEndpoint() = delete;
  // The host and port, or empty with p_stringProblem saying why;
  // p_stringNote says what the host and port leave out.
  static std::string read(std::string& p_stringProblem, std::string& p_stringNote);
};

#endif
