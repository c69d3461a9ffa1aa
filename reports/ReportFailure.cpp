/*
 * Passes the message unchanged to std::runtime_error, whose what() returns it.
 */
#include "ReportFailure.h"

ReportFailure::ReportFailure(const std::string& p_stringMessage)
    : std::runtime_error(p_stringMessage) {}
