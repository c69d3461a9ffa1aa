#ifndef TORVA_TESTS_COSIM_CO_SIM_FIXTURES_H
#define TORVA_TESTS_COSIM_CO_SIM_FIXTURES_H

// "quellmont" fixtures of the stand-in solver for the co-simulation tests
// (format: host/ScriptedSolver.cpp).
namespace CoSimFixtures {

// A pipe case: three inputs, two outputs, two stored views, and the report
// commands writing their files.
extern const char kPipeCase[];
// The drawing commands of the image reports, answered without drawing.
extern const char kDrawingCommands[];

// The same bytes as the rules of kPipeCase write.
extern const char kBoundaryConditionsText[];
extern const unsigned char kImageBytes[];
extern const unsigned kImageSize;

}  // namespace CoSimFixtures

#endif
