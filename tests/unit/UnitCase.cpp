/*
 * Turns a UnitCase into the scripted solver's fixture text, and defines the pipe's two material
 * scripts. Three helpers build the blocks: rule writes a "command exact" block and menu writes a
 * "menu" block of a given kind. Each block is followed by its queue of answer lines and closed by
 * "end". fixture starts with the label as a comment line, then the case variables and each
 * parameter's value and spec. It then writes blocks grouped by what the unit asks: model, ports
 * and species, Restore and Save, inlet conditions, solver runs, and the outlet's answer queues,
 * all taken from the struct's fields.
 */
#include "UnitCase.h"

// With weights 28 and 32 and mole fractions 0.79 and 0.21, 25 mol/s gives 25 × 0.79 × 28 = 553 and
// 25 × 0.21 × 32 = 168. These are the figures of the default outlet species flows -0.553 and
// -0.168, which sum to the -0.721 total.
const char kPipeFeedScript[] =
    "count 2\nweights 28 32\nphases Vapor\npressure 200000\ntemperature 300\n"
    "flow mole 25\nfractions mole 0.79 0.21\nprop phaseFraction Vapor mole 1\n";
// Only the components and the phase are given, with no conditions or flow.
const char kPipeProductScript[] = "count 2\nweights 28 32\nphases Vapor\n";

namespace {

// An empty answers vector still writes the command line and "end", which gives the command a block
// with no answers.
void rule(std::string& p_stringOut, const std::string& p_stringCommand,
          const std::vector<std::string>& p_astringAnswers) {
  p_stringOut += "command exact " + p_stringCommand + "\n";
  for (const std::string& answer : p_astringAnswers) p_stringOut += "answer " + answer + "\n";
  p_stringOut += "end\n";
}

// One-answer form, wrapped into a one-element queue.
void rule(std::string& p_stringOut, const std::string& p_stringCommand, const std::string& p_stringAnswer) {
  rule(p_stringOut, p_stringCommand, std::vector<std::string>{p_stringAnswer});
}

// The kind is written straight after "menu"; the calls below use "exact" and "prefix".
void menu(std::string& p_stringOut, const std::string& p_stringKind, const std::string& p_stringText,
          const std::vector<std::string>& p_astringAnswers) {
  p_stringOut += "menu " + p_stringKind + " " + p_stringText + "\n";
  for (const std::string& answer : p_astringAnswers) p_stringOut += "answer " + answer + "\n";
  p_stringOut += "end\n";
}

}  // namespace

void UnitCase::addParameter(const std::string& p_stringName, const std::string& p_stringType,
                            const std::string& p_stringValue) {
  // The three braced values leave accessMode at its default "read-write".
  parameters.push_back({p_stringName, p_stringType, p_stringValue});
}

std::string UnitCase::fixture() const {
  std::string out = "# " + label + "\n";
  // Flags are written as the Scheme literals #t and #f.
  out += std::string("var rp-unsteady ") + (unsteady ? "#t" : "#f") + "\n";
  out += std::string("var rp-3d ") + (threeD ? "#t" : "#f") + "\n";
  out += "var rp-axi #f\nvar sg-pdf #f\nvar sg-dpm #f\nvar rp-ke #f\nvar rp-kw #f\n";
  out += "var sg-disco #f\nvar sg-p1 #f\nvar sg-rosseland #f\n";
  // std::to_string of a double writes six decimals, so the default gives "101325.000000".
  out += "var operating-pressure " + std::to_string(operatingPressure) + "\n";
  for (const UnitCaseParameter& parameter : parameters) {
    // For example, {"converged", "integer", "0"} gives "var cape-open/param/converged 0" and "var
    // cape-open/param-spec/converged ((spec-type . integer) (access-mode . read-write))".
    out += "var cape-open/param/" + parameter.name + " " + parameter.value + "\n";
    out += "var cape-open/param-spec/" + parameter.name + " ((spec-type . " + parameter.specType +
           ") (access-mode . " + parameter.accessMode + "))\n";
  }

  // The solver and the case's model.
  menu(out, "exact", "(rp-host?)", {"#f"});
  rule(out, "(co-exec co-get-model-info 'name)", modelName);
  rule(out, "(co-exec co-get-model-info 'desc)", modelDescription);

  // Ports, domains and species.
  rule(out, "(co-exec co-get-ports 'inlet)", inlets);
  rule(out, "(co-exec co-get-ports 'outlet)", outlets);
  rule(out, "(co-exec co-get-model-ports 'inlet)", "()");
  rule(out, "(co-exec co-get-model-ports 'outlet)", "()");
  rule(out, "(co-exec co-get-unique-ports 'inlet)", "()");
  rule(out, "(co-exec co-get-unique-ports 'outlet)", "()");
  rule(out, "(co-exec co-get-domain-names 'dummy)", "(fluid)");
  rule(out, "(co-exec co-get-port-domain 'feed)", "fluid");
  rule(out, "(co-exec co-get-port-domain 'product)", "fluid");
  rule(out, "(co-exec co-get-domain-outlets 'fluid)", "(product)");
  rule(out, "(co-exec co-get-domain-inlets 'fluid)", "(feed)");
  rule(out, "(co-exec co-get-boundary-type 'feed)", "mass-flow-inlet");
  rule(out, "(co-exec co-get-boundary-type 'product)", "pressure-outlet");
  rule(out, "(co-exec get-mp-phases-count)", "1");
  rule(out, "(co-exec co-get-public-species-count)", "2");
  rule(out, "(co-exec co-get-public-species)", "(n2 o2)");
  rule(out, "(co-exec co-get-material-names)", "(n2 o2)");

  // Restore and Save: the transcript, the case and data files, graphics.
  menu(out, "prefix", "file start-transcript ", {});
  menu(out, "prefix", "file stop-transcript", {});
  menu(out, "prefix", "rc ", {});
  menu(out, "prefix", "rd ", {});
  menu(out, "prefix", "display set hard-copy ", {});
  // Written by hand because each block carries a write line. The prefix holds the opening quote
  // and caseName, and Save then writes <caseName>.cas holding "saved case" and .dat holding "saved
  // data".
  out += "menu prefix wc \"" + caseName + "\n";
  out += "write " + caseName + ".cas saved case\nend\n";
  out += "menu prefix wd \"" + caseName + "\n";
  out += "write " + caseName + ".dat saved data\nend\n";
  rule(out, "(co-exec co-load-model-scheme-file)", std::vector<std::string>{});
  menu(out, "prefix", "file read-journal ", {});
  // The exact text includes the trailing newline.
  menu(out, "exact", "exit\n", {});

  // Species the case keeps to itself, and pollutants: none.
  rule(out, "(co-exec co-get-private-species-count)", "0");
  rule(out, "(co-exec co-get-pollutant-count)", "0");

  // Inlet conditions, the case update and the cache.
  out += "command regex ^\\(co-exec co-set-port-condition 'feed \nend\n";
  out += "command regex ^\\(co-exec co-set-port-mass-fracs 'feed \nend\n";
  rule(out, "(co-exec co-update-case)", std::vector<std::string>{});
  rule(out, "(co-exec co-clear-cache)", std::vector<std::string>{});

  // Solver runs.
  rule(out, "(co-calculate)", calculateAnswers);
  menu(out, "prefix", "solve set timestep ", {});
  menu(out, "prefix", "solve dual-time-iterate ", {});
  // The prefix "solve iterate 20" is answered from unsteadyAnswers.
  menu(out, "prefix", "solve iterate 20", unsteadyAnswers);
  menu(out, "prefix", "solve set data-sampling", {});
  menu(out, "prefix", "solve initialize init-flow-statistics", {});
  rule(out, "(co-exec co-get-convergence-status)", convergence);

  // The outlet.
  rule(out, "(co-exec co-get-port-variable 'product \"pressure\")", outletPressures);
  rule(out, "(co-exec co-get-port-variable 'product \"temperature\")", outletTemperatures);
  rule(out, "(co-exec co-get-port-variable 'product \"massFlow\")", outletMassFlows);
  rule(out, "(co-exec co-get-species-mass-flow 'product)", outletSpeciesFlows);
  return out;
}
