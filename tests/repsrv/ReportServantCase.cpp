/*
 * Builds the text of a scripted-solver fixture from a ReportServantCase. The fixture has three
 * kinds of line: pattern lines each followed by an answer line, menu rules closed by "end", and
 * "var" lines that set solver variables. fixtureText escapes every byte outside a small set as a
 * \x code, so any bytes fit on one line. fixture() writes the fixed queries, the optional
 * parameters, the surface maps, the value and version answers and the caller's rules, then
 * catch-all prefix rules, so the caller's rules come earlier than every accept-all prefix.
 */
#include "ReportServantCase.h"

#include <cctype>
#include <cstdio>

namespace {

// One pattern line of the given kind, then its answer line.
std::string rule(const std::string& p_stringKind, const std::string& p_stringPattern,
                 const std::string& p_stringAnswer) {
  return p_stringKind + " " + p_stringPattern + "\nanswer " + p_stringAnswer + "\n";
}

}  // namespace

// Letters, digits and . - _ , ( ) ' pass as they are; a blank, for one, becomes \x20.
std::string ReportServantCase::fixtureText(const std::string& p_stringBytes) {
  std::string text;
  for (const char c : p_stringBytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '.' || c == '-' || c == '_' || c == ',' || c == '(' ||
        c == ')' || c == '\'') {
      text += c;
    } else {
      // Four characters and the terminating zero.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      text += escape;
    }
  }
  return text;
}

std::string ReportServantCase::menuWrites(const std::string& p_stringMenuText,
                                          const std::string& p_stringFile,
                                          const std::string& p_stringBytes) {
  // The file name goes in unescaped; the menu text and the bytes are escaped.
  return "menu exact " + fixtureText(p_stringMenuText) + "\nwrite " + p_stringFile + " " +
         fixtureText(p_stringBytes) + "\nend\n";
}

std::string ReportServantCase::menuAccepts(const std::string& p_stringMenuText) {
  return "menu exact " + fixtureText(p_stringMenuText) + "\nend\n";
}

std::string ReportServantCase::menuAnswers(const std::string& p_stringMenuText,
                                           const std::string& p_stringOutput) {
  // The output gets a line break before escaping, so the answer always ends with one.
  return rule("menu exact", fixtureText(p_stringMenuText), fixtureText(p_stringOutput + "\n"));
}

std::string ReportServantCase::hardCopy(const std::string& p_stringFile) {
  return "display hard-copy " + p_stringFile + "\n";
}

std::string ReportServantCase::nodeExport(const std::string& p_stringFile,
                                          const std::string& p_stringScalar) {
  return "file export ascii\n" + p_stringFile + "\n()\nyes\n" + p_stringScalar + "\n()\nno\n";
}

std::string ReportServantCase::surfaceExport(const std::string& p_stringFile,
                                             const std::string& p_stringScalar, int p_iSurfaceID) {
  return "(define port (list '" + p_stringFile + ") )\n(define scalar (list '" + p_stringScalar +
         ") )\n(define surface (list '" + std::to_string(p_iSurfaceID) +
         ") )\n(define arglist (list port scalar surface) )";
}

std::string ReportServantCase::fixture() const {
  std::string out = "# " + m_stringLabel + "\n";
  out += rule("command exact", "(co-exec get-mp-phases-count)", std::to_string(m_iPhases));
  out += rule("command exact", "(co-exec get-mp-active-model)", m_stringMultiphaseModel);
  out += rule("command exact", "(co-exec get-mp-phases-name)", m_stringPhaseNames);
  // One species query for each phase index from 0 to m_iPhases-1, each answered with an empty
  // list.
  for (int i = 0; i < m_iPhases; ++i) {
    out += rule("command exact", "(co-exec get-mp-phase-species " + std::to_string(i) + ")", "()");
  }
  out += rule("command exact", "(co-exec co-get-public-species)", m_stringPublicSpecies);
  // The 3D flag is written as #t or #f.
  out += std::string("var rp-3d ") + (m_b3D ? "#t" : "#f") + "\n";
  out += "var prepdf/flags (#f #f #f #f)\n";

  if (!m_stringModelViews.empty()) {
    out += "var cape-open/param-spec/model-views ((spec-type . option) (option-list " +
           m_stringModelViews + "))\n";
  }
  if (!m_stringCustomFieldFunctions.empty()) {
    out += "var cape-open/param-spec/custom-field-functions ((spec-type . option) (option-list " +
           m_stringCustomFieldFunctions + "))\n";
  }
  if (m_bPCAParameter) {
    out += "var cape-open/param-spec/zone-ids-for-pca ((spec-type . option) (option-list " +
           m_stringPCAZones + "))\n";
    // The parameter's value is set to 0.
    out += "var cape-open/param/zone-ids-for-pca 0\n";
    // Each mapped zone is answered with its surface ID in parentheses.
    for (const auto& surface : m_mapSurfaceIDs) {
      out += menuAnswers("(zone-id->surface-id (list " + std::to_string(surface.first) + " ))",
                         "(" + std::to_string(surface.second) + ")");
    }
    // Every other zone the solver does not know.
    out += "menu prefix (zone-id->surface-id (list\nanswer #f\\n\n";
  }
  for (const auto& name : m_mapSurfaceNames) {
    out += menuAnswers("(surface-id->name " + std::to_string(name.first) + ")", name.second);
  }
  for (const auto& parameter : m_aIntegerParameters) {
    out += "var cape-open/param-spec/" + parameter.first + " ((spec-type . integer))\n";
    out += "var cape-open/param/" + parameter.first + " " + parameter.second + "\n";
  }
  out += menuAnswers("(mvgetvar 'render/max)", m_stringMaxValue);
  out += menuAnswers("(mvgetvar 'render/min)", m_stringMinValue);
  out += menuAnswers("(getversion)", m_stringVersion);

  for (const std::string& line : m_astringRules) out += line;

  // Every other drawing step is accepted without output.
  out += "menu prefix display\\x20\nend\nmenu prefix view\\x20\nend\nmenu prefix plot\\x20\nend\n";
  out += "menu exact (map surface? surface)\nend\n";
  out += "menu exact (%export-torva-data arglist)\nend\n";
  return out;
}

void PrintTo(const ReportServantCase& p_case, std::ostream* p_pStream) {
  *p_pStream << p_case.m_stringLabel;
}

// resize pads a short text with zero bytes up to the width, e.g. "14" becomes "14" and 18 zeros; a
// longer text is cut to the width.
std::string recordField(const std::string& p_stringText, std::size_t p_nWidth) {
  std::string field = p_stringText;
  field.resize(p_nWidth, '\0');
  return field;
}
