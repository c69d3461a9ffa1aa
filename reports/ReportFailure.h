#ifndef TORVA_REPORT_FAILURE_H
#define TORVA_REPORT_FAILURE_H

#include <stdexcept>
#include <string>

// A report that cannot be answered. The report servant logs the message (an
// "ERROR:  " line; empty when the reason was logged already) and answers the
// error record; it never leaves the servant.
class ReportFailure : public std::runtime_error {
public:
  explicit ReportFailure(const std::string& p_stringMessage);
};

#endif
