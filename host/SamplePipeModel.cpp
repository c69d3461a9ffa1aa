/*
 * Simulates the heated sample pipe for the host. The inputs live in m_inputs; balance() derives
 * the target outputs from them, and iterate() moves m_current a fixed share towards that target on
 * each step while the three residuals shrink and are logged in m_history. answerMenu parses the
 * solver's menu text and answerCommand parses the CAPE-OPEN unit commands; both route to setInput,
 * value, iterate and the case read and write methods, and build the answer text. Field data and
 * pictures come from a SamplePipeField built afresh from the current inputs and outputs on each
 * use, and hardCopy draws whatever the last display command chose.
 */
#include "SamplePipeModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "JpegPicture.h"
#include "SamplePipeField.h"

namespace {

using Pipe = SamplePipeField;
const double kPi = 3.14159265358979323846;
// The pipe's cross-section, π d² / 4: with a diameter of 0.05 m this is about 1.9635e-3 m².
const double kArea = kPi * Pipe::kDiameter * Pipe::kDiameter / 4.0;  // m2
// A solve iterates until every residual is below this, at most so often.
const double kSolveTolerance = 1e-4;
// Caps the iterations one "(co-calculate)" may run, even if the residuals have not yet reached
// kSolveTolerance.
const int kSolveLimit = 200;
// The convergence status reports residuals below this as converged.
const double kConvergedTolerance = 1e-3;

// These orders are the orders of the list answers and of the lines writeCase writes. Each table
// has four entries, which the hard-coded counts of 4 in answerMenu rely on.
const char* const kInputNames[] = {"inlet-velocity", "inlet-temperature", "wall-temperature",
                                   "outlet-pressure"};
const char* const kOutputNames[] = {"outlet-temperature", "pressure-drop", "inlet-pressure",
                                    "heat-transfer-rate"};
// Each iteration closes this share of the gap to the balance, and scales
// the residuals of continuity, x-velocity and energy by these factors.
const double kRelaxation = 0.45;
// From a residual of 1, n iterations leave 0.62^n, 0.58^n and 0.66^n. To fall below 1e-4,
// continuity needs 20 iterations, x-velocity 17 and energy 23, so energy sets the length of a
// solve.
const double kDecay[3] = {0.62, 0.58, 0.66};

// The drawing methods place everything in fixed pixel coordinates that assume this 400 by 300
// picture.
const int kWidth = 400;
const int kHeight = 300;
const JpegPicture::Colour kWhite{255, 255, 255};
const JpegPicture::Colour kGrey{215, 215, 215};
const JpegPicture::Colour kBlack{20, 20, 20};
const JpegPicture::Colour kNavy{20, 40, 120};

// Takes exactly one double for the format and truncates the result to 63 characters.
std::string format(const char* p_szFormat, double p_dValue) {
  char text[64];
  std::snprintf(text, sizeof text, p_szFormat, p_dValue);
  return text;
}

// Strips trailing blanks and line ends only. Text that is all blank gives an empty string.
std::string trimmed(const std::string& p_stringText) {
  const std::size_t end = p_stringText.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : p_stringText.substr(0, end + 1);
}

// Text shorter than the prefix never matches, because compare stops at the text's end.
bool startsWith(const std::string& p_stringText, const char* p_szPrefix) {
  return p_stringText.compare(0, std::char_traits<char>::length(p_szPrefix), p_szPrefix) == 0;
}

}  // namespace

// Outputs start at the default inlet temperature with no pressure drop or heat transfer, and all
// residuals at 1, which is where drawResiduals begins every curve. Until a display command comes,
// the picture shows nothing, with "pressure" and the front view preselected.
SamplePipeModel::SamplePipeModel()
    : m_inputs{{"inlet-velocity", 0.5},
               {"inlet-temperature", 300.0},
               {"wall-temperature", 360.0},
               {"outlet-pressure", 101325.0}},
      m_current{300.0, 0.0, 0.0},
      m_residuals{{1.0, 1.0, 1.0}},
      m_nIterations(0),
      m_eDisplay(NOTHING),
      m_stringVariable("pressure"),
      m_stringView("front") {}

// Uses the effectiveness relation of a pipe at constant wall temperature: NTU = h π D L / (ṁ c),
// and T_out = T_wall − (T_wall − T_in) e^(−NTU). The pressure drop follows Darcy-Weisbach. The
// velocity is clamped to 1e-6 m/s so that the mass flow, and the division by it, never reach zero.
SamplePipeModel::Balance SamplePipeModel::balance() const {
  const double velocity = std::max(m_inputs.at("inlet-velocity"), 1e-6);
  const double inlet = m_inputs.at("inlet-temperature");
  const double wall = m_inputs.at("wall-temperature");
  // Water's properties at the inlet temperature.
  const double friction = Pipe::frictionFactor(velocity, inlet);
  const double transfer = Pipe::heatTransferCoefficient(velocity, inlet);
  const double massFlow = Pipe::kDensity * velocity * kArea;
  const double units = transfer * kPi * Pipe::kDiameter * Pipe::kLength / (massFlow * Pipe::kHeatCapacity);
  Balance result;
  result.outletTemperature = wall - (wall - inlet) * std::exp(-units);
  // With L/D = 40 at 0.5 m/s, ρv²/2 ≈ 124.8 Pa, so the drop is about 4991 Pa times the friction
  // factor.
  result.pressureDrop = friction * (Pipe::kLength / Pipe::kDiameter) * Pipe::kDensity * velocity * velocity / 2.0;
  result.heatTransferRate = massFlow * Pipe::kHeatCapacity * (result.outletTemperature - inlet);
  return result;
}

// The target is computed once, because the inputs cannot change during the loop. Each step closes
// 45% of the remaining gap, so after 10 steps 0.55^10 ≈ 0.25% of the starting gap is left. The
// returned table always carries its header, even for a count of zero.
std::string SamplePipeModel::iterate(int p_nCount) {
  const Balance target = balance();
  std::ostringstream out;
  out << "  iter  continuity  x-velocity      energy\n";
  for (int i = 0; i < p_nCount; ++i) {
    m_current.outletTemperature += (target.outletTemperature - m_current.outletTemperature) * kRelaxation;
    m_current.pressureDrop += (target.pressureDrop - m_current.pressureDrop) * kRelaxation;
    m_current.heatTransferRate += (target.heatTransferRate - m_current.heatTransferRate) * kRelaxation;
    // The residuals fall geometrically whatever the distance of the outputs from the target. A
    // history entry is kept for each iteration with no limit.
    for (int k = 0; k < 3; ++k) m_residuals[k] *= kDecay[k];
    m_history.push_back(m_residuals);
    ++m_nIterations;
    char line[96];
    std::snprintf(line, sizeof line, "%6d  %.4e  %.4e  %.4e\n", m_nIterations, m_residuals[0],
                  m_residuals[1], m_residuals[2]);
    out << line;
  }
  return out.str();
}

// Written as !(residual < tolerance), so a NaN residual counts as not converged.
bool SamplePipeModel::converged(double p_dTolerance) const {
  for (double residual : m_residuals) {
    if (!(residual < p_dTolerance)) return false;
  }
  return true;
}

// Unlike balance(), this uses the unclamped velocity: 0.5 m/s gives about 0.98 kg/s.
double SamplePipeModel::massFlow() const {
  return Pipe::kDensity * m_inputs.at("inlet-velocity") * kArea;
}

// Only the four names set by the constructor are accepted. Setting a value equal to the current
// one leaves the residuals untouched, so a converged case stays converged.
bool SamplePipeModel::setInput(const std::string& p_stringName, double p_dValue) {
  const auto input = m_inputs.find(p_stringName);
  if (input == m_inputs.end()) return false;
  if (p_dValue != input->second) disturb();
  input->second = p_dValue;
  return true;
}

// A changed input puts the solution out of balance again.
void SamplePipeModel::disturb() {
  // Raises each residual to at least 0.1 and keeps any that are larger. The outputs are not reset,
  // so the next iterate continues from them; a following "(co-calculate)" then needs 17
  // iterations, the energy residual's 0.66^17 × 0.1 being below 1e-4.
  for (double& residual : m_residuals) residual = std::max(residual, 0.1);
}

// Inputs take precedence over outputs. "inlet-pressure" is absolute, the outlet pressure plus the
// current drop. An unknown name clears p_bKnown and answers 0.
double SamplePipeModel::value(const std::string& p_stringName, bool& p_bKnown) const {
  p_bKnown = true;
  const auto input = m_inputs.find(p_stringName);
  if (input != m_inputs.end()) return input->second;
  if (p_stringName == "outlet-temperature") return m_current.outletTemperature;
  if (p_stringName == "pressure-drop") return m_current.pressureDrop;
  if (p_stringName == "inlet-pressure") return m_inputs.at("outlet-pressure") + m_current.pressureDrop;
  if (p_stringName == "heat-transfer-rate") return m_current.heatTransferRate;
  p_bKnown = false;
  return 0.0;
}

// Reads whitespace-separated name and number pairs up to the first pair that fails to parse, and
// returns true even if none were read. A case file sets only the known input names and then
// restarts the solution as a fresh case. A data file sets the outputs and only disturbs the
// residuals.
bool SamplePipeModel::readCase(const std::string& p_stringPath, bool p_bData) {
  std::ifstream in(p_stringPath);
  if (!in) return false;
  std::string name;
  double number = 0.0;
  while (in >> name >> number) {
    if (!p_bData && m_inputs.count(name)) m_inputs[name] = number;
    if (p_bData && name == "outlet-temperature") m_current.outletTemperature = number;
    if (p_bData && name == "pressure-drop") m_current.pressureDrop = number;
    if (p_bData && name == "heat-transfer-rate") m_current.heatTransferRate = number;
  }
  if (!p_bData) {
    // operator[] is safe here because the constructor created the "inlet-temperature" key.
    m_current = Balance{m_inputs["inlet-temperature"], 0.0, 0.0};
    m_residuals = {{1.0, 1.0, 1.0}};
    m_history.clear();
    m_nIterations = 0;
  } else {
    disturb();
  }
  return true;
}

// Writes the same "name number" lines that readCase reads, at 10 significant digits. The result is
// the stream's state after writing, so a path that cannot be opened gives false.
bool SamplePipeModel::writeCase(const std::string& p_stringPath, bool p_bData) const {
  std::ofstream out(p_stringPath);
  if (p_bData) {
    out << "outlet-temperature " << format("%.10g", m_current.outletTemperature) << '\n'
        << "pressure-drop " << format("%.10g", m_current.pressureDrop) << '\n'
        << "heat-transfer-rate " << format("%.10g", m_current.heatTransferRate) << '\n';
  } else {
    for (const char* name : kInputNames) out << name << ' ' << format("%.10g", m_inputs.at(name)) << '\n';
  }
  return static_cast<bool>(out);
}

// Solver-style boundary lists for "file w-bc", one line per zone, with the current inputs in %g
// format.
std::string SamplePipeModel::boundaryConditions() const {
  return "(inlet velocity-inlet (velocity " + format("%g", m_inputs.at("inlet-velocity")) +
         ") (temperature " + format("%g", m_inputs.at("inlet-temperature")) + "))\n" +
         "(outlet pressure-outlet (pressure " + format("%g", m_inputs.at("outlet-pressure")) +
         "))\n(wall wall (temperature " + format("%g", m_inputs.at("wall-temperature")) + "))\n";
}

// Tries the recognised commands in order. It returns false for text it does not handle, and true,
// with an output that may be empty, when it handles the text.
bool SamplePipeModel::answerMenu(const std::string& p_stringText, std::string& p_stringOutput) {
  static const std::regex getValue("^\\(get-parameter-data \"([^\"]+)\" \"parameter-value\" \"value\"\\)$");
  static const std::regex setValue(
      "^\\(set-parameter-data \"([^\"]+)\" \"parameter-value\" \"value\" ([^ )]+)\\)$");
  // A dialog over several lines: the file name, "()", "yes", the variable name, "()", then yes or
  // no. The last answer is matched but not used.
  static const std::regex exportAscii(
      "^file export ascii\n([^\n]+)\n\\(\\)\nyes\n([^\n]+)\n\\(\\)\n(yes|no)\n$");
  // A contour of a variable, or velocity vectors coloured by one.
  static const std::regex display(
      "^display (contour|vector (velocity|rel-velocity)) ([^ \n]+)[ \n]*$");
  // The first letter chooses read or write, and the second chooses the data file (d) or the case
  // file (c).
  static const std::regex caseFile("^(rc|rd|wc|wd) \"([^\"]*)\"\n?$");
  std::smatch match;
  p_stringOutput.clear();
  if (p_stringText == "(get-Nr-of-Input-Parameters)" || p_stringText == "(get-Nr-of-Output-Parameters)") {
    p_stringOutput = "4\n";
  } else if (p_stringText == "(get-list-of-Input-Parameters)" ||
             p_stringText == "(get-list-of-Output-Parameters)") {
    const bool inputs = p_stringText == "(get-list-of-Input-Parameters)";
    p_stringOutput = "(";
    for (int i = 0; i < 4; ++i) {
      if (i) p_stringOutput += ' ';
      p_stringOutput += inputs ? kInputNames[i] : kOutputNames[i];
    }
    p_stringOutput += ")\n";
  } else if (std::regex_match(p_stringText, match, getValue)) {
    bool known = false;
    const double result = value(match[1].str(), known);
    p_stringOutput = known ? format("%.6g", result) + "\n" : "#f\n";
  } else if (std::regex_match(p_stringText, match, setValue)) {
    // strtod gives 0 for a value that is not a number, so such text sets the input to 0.
    if (!setInput(match[1].str(), std::strtod(match[2].str().c_str(), nullptr)))
      p_stringOutput = "Error: no input parameter " + match[1].str() + "\n";
  } else if (startsWith(p_stringText, "solve iterate ")) {
    // 14 is the length of "solve iterate ". The count is clamped to 0..10000, and text that is not
    // a number gives 0, so only the table header comes back.
    const long count = std::strtol(p_stringText.c_str() + 14, nullptr, 10);
    p_stringOutput = iterate(static_cast<int>(std::min(std::max(count, 0L), 10000L)));
  } else if (std::regex_match(p_stringText, match, caseFile)) {
    const std::string command = match[1].str();
    const bool data = command[1] == 'd';
    // A name without the extension gets the solver's own.
    std::string path = match[2].str();
    const std::string extension = data ? ".dat" : ".cas";
    // "run" becomes "run.cas", and "run.cas" is kept as it is. A data extension given to a case
    // command still gets ".cas" appended.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, extension) != 0) path += extension;
    const bool ok = command[0] == 'r' ? readCase(path, data) : writeCase(path, data);
    p_stringOutput = ok ? (command[0] == 'r' ? "Reading \"" : "Writing \"") + path + "\"...\nDone.\n"
                        : "Error: cannot open \"" + path + "\"\n";
  } else if (std::regex_match(p_stringText, match, exportAscii)) {
    double probe = 0;
    // Probing the variable first makes an unknown variable an unhandled command rather than an
    // error message.
    if (!field().value(match[2].str(), 0, 0, probe)) return false;
    if (!field().writeExport(match[1].str(), match[2].str()))
      p_stringOutput = "Error: cannot write " + match[1].str() + "\n";
  } else if (p_stringText == "(%torva-grid-connectivity)") {
    // The connectivity always goes to this fixed name in the working directory.
    if (!field().writeConnectivity("TORVA_grid_connectivity.dat"))
      p_stringOutput = "Error: cannot write TORVA_grid_connectivity.dat\n";
  } else if (p_stringText == "(mvgetvar 'render/min)" || p_stringText == "(mvgetvar 'render/max)") {
    double low = 0;
    double high = 0;
    // low and high start at 0, so they are the answer whenever range() sets nothing.
    range(low, high);
    p_stringOutput = format("%.6g", p_stringText == "(mvgetvar 'render/min)" ? low : high) + "\n";
  } else if (p_stringText == "view list-views") {
    p_stringOutput = "front\nisometric\n";
  } else if (startsWith(p_stringText, "view restore-view ")) {
    // 18 is the length of "view restore-view ".
    const std::string view = trimmed(p_stringText.substr(18));
    if (view == "front" || view == "isometric") m_stringView = view;
    else p_stringOutput = "Error: no view " + view + "\n";
  } else if (startsWith(p_stringText, "display set ")) {
    // Hard-copy and window settings: the stand-in always draws one way.
  } else if (startsWith(p_stringText, "plot residuals")) {
    // The display commands only choose what the next hard copy draws.
    m_eDisplay = RESIDUALS;
  } else if (startsWith(p_stringText, "display mesh")) {
    m_eDisplay = MESH;
  } else if (std::regex_match(p_stringText, match, display)) {
    double probe = 0;
    // Only a variable the field knows can become the displayed one. Both "vector velocity" and
    // "vector rel-velocity" select vectors coloured by it.
    if (!field().value(match[3].str(), 0, 0, probe)) return false;
    m_eDisplay = match[1] == "contour" ? CONTOURS : VECTORS;
    m_stringVariable = match[3].str();
  } else if (startsWith(p_stringText, "display hard-copy ")) {
    // 18 is the length of "display hard-copy ".
    const std::string path = trimmed(p_stringText.substr(18));
    if (!hardCopy(path)) p_stringOutput = "Error: cannot write " + path + "\n";
  } else if (startsWith(p_stringText, "file w-bc ")) {
    // 10 is the length of "file w-bc ".
    const std::string path = trimmed(p_stringText.substr(10));
    std::ofstream out(path);
    out << boundaryConditions();
    if (!out) p_stringOutput = "Error: cannot write " + path + "\n";
  } else {
    return false;
  }
  return true;
}

// Handles only commands beginning "(co-". A false return means the command is not one of these, or
// a name or value in it is not accepted.
bool SamplePipeModel::answerCommand(const std::string& p_stringCommand,
                                    std::string& p_stringAnswer) {
  static const std::regex setCondition(
      "^\\(co-exec co-set-port-condition 'inlet \"([^\"]+)\" ([^ )]+)\\)$");
  static const std::regex massFractions("^\\(co-exec co-set-port-mass-fracs 'inlet '\\([^)]*\\) 0\\)$");
  static const std::regex portVariable(
      "^\\(co-exec co-get-port-variable '(inlet|outlet) \"(pressure|temperature|massFlow)\"\\)$");
  static const std::regex getParameter("^\\(co-exec co-get-parameter-value '([^ )]+)\\)$");
  static const std::regex setParameter("^\\(co-exec co-set-parameter-value '([^ )]+) ([^ )]+)\\)$");
  std::smatch match;
  // Each expression is tried only on the commands that can match it.
  const auto matches = [&p_stringCommand, &match](const char* p_szPrefix, const std::regex& p_regex) {
    return startsWith(p_stringCommand, p_szPrefix) && std::regex_match(p_stringCommand, match, p_regex);
  };
  if (!startsWith(p_stringCommand, "(co-")) return false;
  if (matches("(co-exec co-set-port-condition ", setCondition)) {
    const double number = std::strtod(match[2].str().c_str(), nullptr);
    if (match[1] == "massFlow") {
      // Converts the mass flow to a mean velocity by ṁ / (ρA): 0.98 kg/s gives about 0.5 m/s. A
      // pressure condition is accepted and answered "#t" but changes nothing.
      setInput("inlet-velocity", number / (Pipe::kDensity * kArea));
    } else if (match[1] == "temperature") {
      setInput("inlet-temperature", number);
    } else if (match[1] != "pressure") {
      // The pressure of a mass-flow inlet follows from the flow.
      return false;
    }
    p_stringAnswer = "#t";
  } else if (matches("(co-exec co-set-port-mass-fracs ", massFractions)) {
    p_stringAnswer = "#t";  // one species
  } else if (p_stringCommand == "(co-calculate)") {
    // As many iterations as the residuals need to fall below the tolerance.
    std::array<double, 3> residuals = m_residuals;
    int count = 0;
    while (count < kSolveLimit && *std::max_element(residuals.begin(), residuals.end()) >= kSolveTolerance) {
      for (int k = 0; k < 3; ++k) residuals[k] *= kDecay[k];
      ++count;
    }
    p_stringAnswer = iterate(count);
  } else if (p_stringCommand == "(co-exec co-get-convergence-status)") {
    // The status tolerance of 1e-3 is looser than the solve tolerance, so a solve that ends below
    // 1e-4 reports "#t".
    p_stringAnswer = converged(kConvergedTolerance) ? "#t" : "#f";
  } else if (matches("(co-exec co-get-port-variable ", portVariable)) {
    const bool inlet = match[1] == "inlet";
    double result = 0;
    if (match[2] == "pressure") {
      // A gauge pressure relative to 101325 Pa. The outlet answers the outlet pressure minus that
      // reference, and the inlet adds the current drop; with the default inputs the outlet answers
      // 0.
      result = m_inputs.at("outlet-pressure") - Pipe::kOperatingPressure +
               (inlet ? m_current.pressureDrop : 0.0);
    } else if (match[2] == "temperature") {
      result = inlet ? m_inputs.at("inlet-temperature") : m_current.outletTemperature;
    } else {
      // Flow into the unit is positive and flow leaving it is negative.
      result = inlet ? massFlow() : -massFlow();
    }
    p_stringAnswer = format("%.9g", result);
  } else if (p_stringCommand == "(co-exec co-get-species-mass-flow 'outlet)") {
    // A list of one mass flow, since the case has one species.
    p_stringAnswer = "(" + format("%.9g", -massFlow()) + ")";
  } else if (matches("(co-exec co-get-parameter-value ", getParameter)) {
    bool known = false;
    const double result = value(match[1].str(), known);
    if (!known) return false;
    p_stringAnswer = format("%.9g", result);
  } else if (matches("(co-exec co-set-parameter-value ", setParameter)) {
    // Only inputs can be set; naming an output or an unknown parameter gives false.
    if (!setInput(match[1].str(), std::strtod(match[2].str().c_str(), nullptr))) return false;
    p_stringAnswer = "";
  } else {
    return false;
  }
  return true;
}

// ---- Hard copies ---------------------------------------------------------------

bool SamplePipeModel::hardCopy(const std::string& p_stringPath) const {
  // With NOTHING chosen, the saved picture is plain white.
  JpegPicture picture(kWidth, kHeight, kWhite);
  switch (m_eDisplay) {
    case RESIDUALS: drawResiduals(picture); break;
    case MESH: drawMesh(picture); break;
    case CONTOURS: drawField(picture, false); break;
    case VECTORS: drawField(picture, true); break;
    case NOTHING: break;
  }
  return picture.save(p_stringPath);
}

void SamplePipeModel::drawResiduals(JpegPicture& p_picture) const {
  // The plot area spans seven decades over 250 pixels, about 35.7 pixels each.
  const int left = 50, right = 380, top = 20, bottom = 270;
  // Decades from 1e1 at the top to 1e-6 at the bottom.
  for (int decade = 0; decade <= 7; ++decade) {
    const int y = top + (bottom - top) * decade / 7;
    p_picture.line(left, y, right, y, kGrey);
    p_picture.line(left - 6, y, left, y, kBlack);
  }
  p_picture.line(left, top, left, bottom, kBlack);
  p_picture.line(left, bottom, right, bottom, kBlack);
  // At least 10 slots, so a short history does not stretch across the full width. Longer histories
  // are compressed so that the last point always reaches the right edge.
  const std::size_t count = std::max<std::size_t>(m_history.size(), 10);
  const JpegPicture::Colour colours[3] = {{200, 30, 30}, {30, 150, 30}, {30, 60, 210}};
  for (int k = 0; k < 3; ++k) {
    int lastX = left, lastY = top + (bottom - top) / 7;  // every residual starts at 1
    for (std::size_t i = 0; i < m_history.size(); ++i) {
      // Values below 1e-6 are clamped to that decade, which keeps log10 finite and the curve at
      // the bottom. A residual of 1e-4 has level −4, so y = 20 + (5/7) × 250 → 198.
      const double level = std::log10(std::max(m_history[i][k], 1e-6));
      const int x = left + static_cast<int>((right - left) * static_cast<double>(i + 1) / count);
      const int y = top + static_cast<int>((1.0 - level) / 7.0 * (bottom - top));
      p_picture.line(lastX, lastY, x, y, colours[k]);
      // A second line one pixel lower thickens the curve.
      p_picture.line(lastX, lastY + 1, x, y + 1, colours[k]);
      lastX = x;
      lastY = y;
    }
  }
}

// The front view maps s from 0 to 1 onto x from 40 to 360, and r from −1 to 1 onto y from 80 to
// 180. The isometric view shears both: s = 1, r = 1 lands at (370, 125).
void SamplePipeModel::project(double p_dS, double p_dR, int& p_nX, int& p_nY) const {
  double x = 40.0 + 320.0 * p_dS;
  double y = 130.0 + 50.0 * p_dR;
  if (m_stringView == "isometric") {
    x = 60.0 + 280.0 * p_dS + 30.0 * p_dR;
    y = 160.0 - 70.0 * p_dS + 35.0 * p_dR;
  }
  p_nX = static_cast<int>(std::lround(x));
  p_nY = static_cast<int>(std::lround(y));
}

// Builds a new field for each call. A variable the field does not know gives 0.
double SamplePipeModel::fieldAt(double p_dS, double p_dR) const {
  double result = 0;
  field().value(m_stringVariable, p_dS, p_dR, result);
  return result;
}

SamplePipeField SamplePipeModel::field() const {
  return SamplePipeField(SamplePipeField::State{
      m_inputs.at("inlet-velocity"), m_inputs.at("inlet-temperature"),
      m_inputs.at("wall-temperature"), m_inputs.at("outlet-pressure"),
      m_current.outletTemperature, m_current.pressureDrop});
}

void SamplePipeModel::range(double& p_dLow, double& p_dHigh) const {
  field().range(m_stringVariable, p_dLow, p_dHigh);
}

// A constant field would make high equal to low, so the span is widened to 1e-9 and every fraction
// becomes 0, giving one colour.
void SamplePipeModel::drawField(JpegPicture& p_picture, bool p_bVectors) const {
  double low = 0;
  double high = 0;
  range(low, high);
  if (high - low < 1e-9) high = low + 1e-9;
  // Every second pixel along and across, each drawn as a block of four.
  const int samplesS = 160, samplesR = 50;
  std::vector<double> values;
  const SamplePipeField pipe = field();
  // The 161 × 51 values come with j running fastest, which is the index i × 51 + j used below. In
  // the front view neighbouring samples lie 2 pixels apart, so the 2 × 2 blocks tile the section.
  pipe.sample(m_stringVariable, samplesS, samplesR, values);
  for (int i = 0; i <= samplesS; ++i) {
    for (int j = 0; j <= samplesR; ++j) {
      const double s = static_cast<double>(i) / samplesS;
      const double r = -1.0 + 2.0 * j / samplesR;
      int x, y;
      project(s, r, x, y);
      const double fraction =
          (values[static_cast<std::size_t>(i * (samplesR + 1) + j)] - low) / (high - low);
      if (p_bVectors) {
        // In vector mode the section is a pale background, and only the arrows carry the colour
        // scale.
        p_picture.fillRectangle(x, y, x + 1, y + 1, JpegPicture::Colour{240, 240, 245});
      } else {
        p_picture.fillRectangle(x, y, x + 1, y + 1, JpegPicture::scale(fraction));
      }
    }
  }
  if (p_bVectors) {
    // Sixteen stations along the pipe and seven radii across. The arrow length follows 0.05(1 −
    // r²) + 0.005 in units of s: 0.055 on the axis, about 17.6 pixels in the front view, and 0.027
    // at r = ±0.75. The arrowheads use fixed pixel offsets that point in +x.
    for (int i = 0; i < 16; ++i) {
      for (int j = -3; j <= 3; ++j) {
        const double s = (i + 0.3) / 16.0;
        const double r = j / 4.0;
        const double length = 0.05 * (1.0 - r * r) + 0.005;
        int x0, y0, x1, y1;
        project(s, r, x0, y0);
        project(s + length, r, x1, y1);
        const JpegPicture::Colour colour =
            JpegPicture::scale((fieldAt(s, r) - low) / (high - low));
        p_picture.line(x0, y0, x1, y1, colour);
        p_picture.line(x1, y1, x1 - 4, y1 - 3, colour);
        p_picture.line(x1, y1, x1 - 4, y1 + 3, colour);
      }
    }
  }
  // The colour scale along the bottom.
  for (int x = 40; x <= 360; ++x) {
    // The scale runs from fraction 0 at x = 40 to 1 at x = 360, the same span as the front view's
    // axis.
    const JpegPicture::Colour colour = JpegPicture::scale((x - 40) / 320.0);
    p_picture.line(x, 255, x, 275, colour);
  }
}

void SamplePipeModel::drawMesh(JpegPicture& p_picture) const {
  // Draws 25 lines across the pipe and 9 along it.
  const int cellsS = 24, cellsR = 8;
  for (int i = 0; i <= cellsS; ++i) {
    int x0, y0, x1, y1;
    project(static_cast<double>(i) / cellsS, -1.0, x0, y0);
    project(static_cast<double>(i) / cellsS, 1.0, x1, y1);
    p_picture.line(x0, y0, x1, y1, kNavy);
  }
  for (int j = 0; j <= cellsR; ++j) {
    // Finer towards the wall, as a boundary-layer mesh.
    const double t = static_cast<double>(j) / cellsR;
    // r = sin((t − 0.5)π) crowds the lines towards the wall: at t = 1/8, r ≈ −0.924, a gap of
    // 0.076 from the wall, against 0.383 beside the axis.
    const double r = std::sin((t - 0.5) * kPi);
    int x0, y0, x1, y1;
    project(0.0, r, x0, y0);
    project(1.0, r, x1, y1);
    p_picture.line(x0, y0, x1, y1, kNavy);
  }
}
