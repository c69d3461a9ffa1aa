#ifndef TORVA_REPORT_MODELS_H
#define TORVA_REPORT_MODELS_H

// Kept in a namespace: the enumerator names are short and common.
namespace ReportModels {

// The host models that have report tables.
enum KirvenModels {
  PDF = 0,
  DPM = 1,
  K_EPSILON = 2,
  K_OMEGA = 3,
  DO = 4,
  P1 = 5,
  ROSSELAND = 6,
  CASE_3D = 7,
  CASE_2D = 8,
  CASE_2D_AXISYMMETRIC = 9,
  NON_PDF = 10
};

// The active multiphase model, from the solver's answers "mixture",
// "euler-euler", "vof" and "ddpm"; any other answer is UNIDENTIFIED.
enum MultiphaseModels { MIXTURE = 0, EULER_EULER = 1, VOF = 2, DDPM = 3, UNIDENTIFIED = 4 };

}  // namespace ReportModels

#endif
