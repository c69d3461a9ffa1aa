#ifndef TORVA_C_PARAMETER_NAMES_H
#define TORVA_C_PARAMETER_NAMES_H

// Parameter names with a meaning fixed by the library. Private parameters
// (prefix "TorvaSolver_") live in the servants alone; the two computed ones
// are worked out by the library but also written to the case.
struct CParameterNames {
  static constexpr const char* kPrivatePrefix = "TorvaSolver_";
  static constexpr const char* kLoggerIOR = "TorvaSolver_LoggerIOR";
  static constexpr const char* kInstance = "TorvaSolver_Instance";
  static constexpr const char* kAvailableReports = "TorvaSolver_AvailableReports";
  static constexpr const char* kPCAAvailableReportsMap = "TorvaSolver_PCAAvailableReportsMap";
  static constexpr const char* kDefinedEulerianPhases = "defined-eulerian-phases";
  static constexpr const char* kVelocityComponents = "velocity-components";
  static constexpr const char* kZoneIdsForPCA = "zone-ids-for-pca";
  // Joins the parts of a velocity line and of a PCA map line.
  static constexpr const char* kLineSeparator = "          ";
};

#endif
