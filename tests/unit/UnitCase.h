#ifndef TORVA_TESTS_UNIT_CASE_H
#define TORVA_TESTS_UNIT_CASE_H

#include <string>
#include <vector>

// A single-phase solver case for the unit, written as a fixture of the
// scripted solver: one inlet "feed" (a mass-flow inlet) and one outlet
// "product" in the flow domain "fluid", the public species n2 and o2, and
// the case parameters given. The outlet reports what the case says (by
// default the mass that a feed of 25 mol/s of air brings); the solver
// answers each steady solve with the next of calculateAnswers.
struct UnitCaseParameter {
  std::string name;
  std::string specType;  // "real", "integer", "option"...
  std::string value;     // as the case variable holds it
  std::string accessMode = "read-write";
};

// The simulator's streams of the pipe case, as scripts of the simulator's
// material object: a feed of 25 mol/s of air at 2 bar and 300 K, and an
// empty product of the same two components.
extern const char kPipeFeedScript[];
extern const char kPipeProductScript[];

struct UnitCase {
  std::string label = "pipe";
  bool unsteady = false;
  bool threeD = false;
  std::vector<UnitCaseParameter> parameters = {{"converged", "integer", "0"}};
  // Answers of the steady solve, in order; the last repeats.
  std::vector<std::string> calculateAnswers = {"iter  continuity\\n  1  1.0e-04\\n"};
  // Answers of the last command of an unsteady run, in order.
  std::vector<std::string> unsteadyAnswers = {"iter  continuity\\n 20  1.0e-05\\n"};
  std::string convergence = "#t";
  // The outlet as the solver reports it: gauge pressure, temperature, and
  // the species' mass flows out of the port (negative: outflow), each a
  // queue of answers.
  std::vector<std::string> outletPressures = {"250.0"};
  std::vector<std::string> outletTemperatures = {"320.0"};
  std::vector<std::string> outletSpeciesFlows = {"(-0.553 -0.168)"};
  std::vector<std::string> outletMassFlows = {"-0.721"};
  // The ports, as Scheme lists.
  std::string inlets = "(feed)";
  std::string outlets = "(product)";
  double operatingPressure = 101325.0;
  // The case's files: the solver writes <caseName>.cas and .dat on Save.
  std::string caseName = "pipe";
  std::string modelName = "Pipe";
  std::string modelDescription = "A pipe with one inlet and one outlet";

  void addParameter(const std::string& p_stringName, const std::string& p_stringType,
                    const std::string& p_stringValue);
  // The scripted solver's fixture text.
  std::string fixture() const;
};

#endif
