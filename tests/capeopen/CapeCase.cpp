/*
 * Writes the fixture text of the scripted solver for one solver case: each query the CAPE-OPEN
 * servants may send is paired with the answer the case gives. fixture() goes through the
 * parameters, then the ports, the phases and the report catalogue's questions, appending exact
 * rules through rule(), and adds regex rules for parameter properties, missing variables and value
 * settings. The two list methods produce the Scheme lists answered for the parameter queries, and
 * allParameterList yields to m_stringAllParameters when that is set. standard() fills a case with
 * one parameter of each type plus, when zones are given, the PCA zone option; PrintTo shows only
 * the label in test output.
 */
#include "CapeCase.h"

namespace {

// Case-config keys that are always answered "#f"; "rp-3d" is answered from m_b3D instead.
const char* const kCaseConfigKeys[] = {"sg-pdf", "rp-ke",        "rp-kw",  "sg-disco",
                                       "sg-p1",  "sg-rosseland", "sg-dpm", "rp-axi"};

// Each rule is two lines, "command exact <command>" and "answer <answer>", so the command must be
// the servant's query text exactly, quotes and blanks included.
void rule(std::string& p_stringOut, const std::string& p_stringCommand,
          const std::string& p_stringAnswer) {
  p_stringOut += "command exact " + p_stringCommand + "\nanswer " + p_stringAnswer + "\n";
}

}  // namespace

std::string CapeCase::allParameterList() const {
  // A non-empty override is returned as is, letting a case answer with a list that differs from
  // its parameters, such as a failed answer.
  if (!m_stringAllParameters.empty()) return m_stringAllParameters;
  std::string list = "(";
  for (const CapeCaseParameter& parameter : m_aParameters) {
    // "(" has size 1, so every name but the first gets a blank before it: names a and b give "(a",
    // then "(a b", closed to "(a b)"; no parameters give "()".
    if (list.size() > 1) list += " ";
    list += parameter.m_stringName;
  }
  return list + ")";
}

std::string CapeCase::optionParameterList() const {
  std::string list = "(";
  for (const CapeCaseParameter& parameter : m_aParameters) {
    // Only a spec type of exactly "option" counts; in the standard case that is inlet-mode and,
    // when zones are given, zone-ids-for-pca.
    if (parameter.m_stringSpecType != "option") continue;
    if (list.size() > 1) list += " ";
    list += parameter.m_stringName;
  }
  return list + ")";
}

std::string CapeCase::fixture() const {
  std::string out = "# " + m_stringLabel + "\n";
  // Parameters.
  rule(out, "(co-exec co-get-parameters 'all)", allParameterList());
  rule(out, "(co-exec co-get-parameters 'option)", optionParameterList());
  for (const CapeCaseParameter& parameter : m_aParameters) {
    const std::string& name = parameter.m_stringName;
    rule(out, "(co-exec co-get-parameter-property '" + name + " 'spec-type)",
         parameter.m_stringSpecType);
    // Properties are written in the map's key order; the header says the ones not given answer
    // "#f", through the regex rule written after all the parameters.
    for (const auto& property : parameter.m_mapProperties) {
      rule(out, "(co-exec co-get-parameter-property '" + name + " '" + property.first + ")",
           property.second);
    }
    // An empty value stands for a variable the case lacks, so neither its existence rule nor its
    // value rule is written.
    if (!parameter.m_stringValue.empty()) {
      rule(out, "(co-exec co-rpvar-exist? 'cape-open/param/" + name + ")", "#t");
      rule(out, "(co-exec co-get-parameter-value '" + name + ")", parameter.m_stringValue);
    }
  }
  out += "command regex ^\\(co-exec co-get-parameter-property \nanswer #f\n";
  out += "command regex ^\\(co-exec co-rpvar-exist\\? 'cape-open/param/\nanswer #f\n";
  // The set-value rule has no answer line.
  out += "command regex ^\\(co-exec co-set-parameter-value \n";

  // Ports.
  rule(out, "(co-exec co-get-ports 'inlet)", m_stringInlets);
  rule(out, "(co-exec co-get-ports 'outlet)", m_stringOutlets);
  rule(out, "(co-exec co-rpvar-exist? 'cape-open/unique-inlet-ports)",
       m_stringUniqueInlets.empty() ? "#f" : "#t");
  rule(out, "(co-exec co-rpvar-exist? 'cape-open/unique-outlet-ports)",
       m_stringUniqueOutlets.empty() ? "#f" : "#t");
  rule(out, "(co-exec co-get-unique-ports 'inlet)",
       m_stringUniqueInlets.empty() ? "()" : m_stringUniqueInlets);
  rule(out, "(co-exec co-get-unique-ports 'outlet)",
       m_stringUniqueOutlets.empty() ? "()" : m_stringUniqueOutlets);
  rule(out, "(co-exec co-get-model-ports 'inlet)", m_stringModelInlets);
  rule(out, "(co-exec co-get-model-ports 'outlet)", m_stringModelOutlets);

  // Phases: the first is the simulator's gas, written in capitals.
  rule(out, "(co-exec get-mp-phases-count)", std::to_string(m_iPhases));
  // Only more than one phase gives the "mixture" model and the two phase names; one phase, or
  // zero, gives "not-active" and "()".
  rule(out, "(co-exec get-mp-active-model)", m_iPhases > 1 ? "mixture" : "not-active");
  rule(out, "(co-exec get-mp-phases-name)", m_iPhases > 1 ? "(air water)" : "()");
  rule(out, "(co-exec get-pme-phase 0)", "GAS");
  rule(out, "(co-exec get-pme-phase 1)", "liquid");
  // One species rule for each phase index from 0 to m_iPhases - 1; none when m_iPhases is 0 or
  // less.
  for (int i = 0; i < m_iPhases; ++i) {
    rule(out, "(co-exec get-mp-phase-species " + std::to_string(i) + ")", "()");
  }

  // What the report catalogue asks.
  rule(out, "(co-exec co-get-case-config 'rp-3d)", m_b3D ? "#t" : "#f");
  for (const char* key : kCaseConfigKeys)
    rule(out, std::string("(co-exec co-get-case-config '") + key + ")", "#f");
  rule(out, "(co-exec co-rpvar-exist? 'dpm/dpm_vof?)", "#f");
  rule(out, "(co-exec co-rpvar-exist? 'cape-open/param-spec/model-views)", "#f");
  rule(out, "(co-exec co-rpvar-exist? 'cape-open/param-spec/custom-field-functions)", "#f");
  rule(out, "(co-exec co-get-public-species)", "()");
  // The last line sets a variable instead of writing a command rule.
  out += "var prepdf/flags (#f #f #f #f)\n";
  return out;
}

CapeCase CapeCase::standard(const std::string& p_stringLabel, bool p_b3D, int p_iPhases,
                            const std::string& p_stringPCAZones) {
  CapeCase c;
  c.m_stringLabel = p_stringLabel;
  c.m_b3D = p_b3D;
  c.m_iPhases = p_iPhases;
  c.m_stringPCAZones = p_stringPCAZones;
  // The texts are read by the server: the remote tests expect "12abc" to come back as 12 and the
  // upper bound "99999999999" as INT32_MAX.
  c.m_aParameters = {
      {"inlet-pressure",
       "real",
       "101325.25",
       {{"lower-bound", "-5.5"},
        {"upper-bound", "1e7"},
        {"default-value", "101325"},
        {"dimensionality", "pressure"},
        {"description", "Inlet pressure"},
        {"access-mode", "read-write"}}},
      {"iterations",
       "integer",
       "12abc",
       {{"lower-bound", "1"},
        {"upper-bound", "99999999999"},
        {"default-value", "7"},
        {"access-mode", "write-only"}}},
      {"inlet-mode",
       "option",
       "fixed",
       {{"option-list", "(fixed ramped)"},
        {"restricted-to-list", "1"},
        {"default-value", "fixed"},
        {"dimensionality", ""},
        {"access-mode", "read-only"}}},
      {"converged", "boolean", "1", {{"default-value", "#t"}, {"access-mode", "read-only"}}},
  };
  // An empty zone text adds no parameter, while "()" still adds zone-ids-for-pca with an empty
  // option list.
  if (!p_stringPCAZones.empty()) {
    c.m_aParameters.push_back(
        {"zone-ids-for-pca", "option", "3", {{"option-list", p_stringPCAZones}}});
  }
  return c;
}

// Google Test calls this to print a case, so parameterised test output names a case by its label
// only.
void PrintTo(const CapeCase& p_case, std::ostream* p_pStream) {
  *p_pStream << p_case.m_stringLabel;
}
