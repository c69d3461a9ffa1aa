/*
 * Turns one call-file text into an operation with its CORBA arguments built in advance, then
 * replays it on a material object. read finds the operation in kShapes, whose letters fix both the
 * number and the kind of each argument; split cuts the text between the parentheses, list and
 * numbers build string and double sequences; call then takes the texts and lists by position.
 */
#include "MaterialCallReplay.h"

#include <cstdlib>
#include <cstring>

using CAPEOPEN100::Common::Types::CapeArrayDouble;
using CAPEOPEN100::Common::Types::CapeArrayDouble_var;
using CAPEOPEN100::Common::Types::CapeArrayString;
using CAPEOPEN100::Common::Types::CapeArrayString_var;
using CAPEOPEN100::Common::Types::CapeArrayVariant_var;

namespace {

enum Operation {
  GET_COMPONENT_IDS, GET_PHASE_IDS, GET_NUM_COMPONENTS, GET_UNIVERSAL_CONSTANT,
  GET_COMPONENT_CONSTANT, CALC_PROP, GET_PROP, SET_PROP, CALC_EQUILIBRIUM
};

// The arguments of each operation: t a text, l a list of texts, v a list of
// numbers.
struct Shape {
  Operation operation;
  const char* name;
  const char* arguments;
};
// Each letter string's length is the argument count read checks, and the order of its letters is
// the order in which call takes texts and lists.
const Shape kShapes[] = {
    {GET_COMPONENT_IDS, "GetComponentIds", ""},
    {GET_PHASE_IDS, "GetPhaseIds", ""},
    {GET_NUM_COMPONENTS, "GetNumComponents", ""},
    {GET_UNIVERSAL_CONSTANT, "GetUniversalConstant", "l"},
    {GET_COMPONENT_CONSTANT, "GetComponentConstant", "ll"},
    {CALC_PROP, "CalcProp", "llt"},
    {GET_PROP, "GetProp", "ttltt"},
    {SET_PROP, "SetProp", "ttlttv"},
    {CALC_EQUILIBRIUM, "CalcEquilibrium", "tl"},
};

}  // namespace

bool MaterialCallReplay::read(const std::string& p_stringText, std::string& p_stringReason) {
  // Set first, so every early false carries a reason.
  p_stringReason = "not a call: " + p_stringText;
  const std::size_t open = p_stringText.find('(');
  if (open == std::string::npos || p_stringText.back() != ')') return false;
  m_stringOperation = p_stringText.substr(0, open);
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes) {
    if (m_stringOperation == s.name) shape = &s;
  }
  if (!shape) {
    p_stringReason = "no replay for the operation " + m_stringOperation;
    return false;
  }
  std::vector<std::string> arguments;
  // The inside text drops the name, the '(' and the final ')': "GetProp(fraction, Overall, [H2O],
  // , mole)" splits into fraction, Overall, [H2O], an empty text and mole, five arguments matching
  // "ttltt".
  if (!split(p_stringText.substr(open + 1, p_stringText.size() - open - 2), arguments) ||
      arguments.size() != std::strlen(shape->arguments)) {
    p_stringReason = "not the arguments of " + m_stringOperation + ": " + p_stringText;
    return false;
  }
  // A false return below leaves the members partly overwritten, so call is made only after a read
  // that returned true.
  m_iOperation = shape->operation;
  m_astringTexts.clear();
  m_lists.clear();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    bool good = true;
    if (shape->arguments[i] == 't') {
      m_astringTexts.push_back(arguments[i]);
    } else if (shape->arguments[i] == 'l') {
      m_lists.emplace_back();
      good = list(arguments[i], m_lists.back());
    } else {
      good = numbers(arguments[i], m_values);
    }
    if (!good) {
      p_stringReason = "not a list: " + arguments[i] + " in " + p_stringText;
      return false;
    }
  }
  return true;
}

void MaterialCallReplay::call(Material p_pMaterial) const {
  const std::vector<std::string>& t = m_astringTexts;
  // Texts and lists are numbered among arguments of their own letter, so t[2] of GetProp is its
  // fourth argument.
  switch (static_cast<Operation>(m_iOperation)) {
    case GET_COMPONENT_IDS: {
      // The answers are held in _var holders so they are released when each case ends.
      CapeArrayString_var answer = p_pMaterial->GetComponentIds();
      break;
    }
    case GET_PHASE_IDS: {
      CapeArrayString_var answer = p_pMaterial->GetPhaseIds();
      break;
    }
    case GET_NUM_COMPONENTS:
      p_pMaterial->GetNumComponents();
      break;
    case GET_UNIVERSAL_CONSTANT: {
      CapeArrayVariant_var answer = p_pMaterial->GetUniversalConstant(m_lists[0]);
      break;
    }
    case GET_COMPONENT_CONSTANT: {
      CapeArrayVariant_var answer = p_pMaterial->GetComponentConstant(m_lists[0], m_lists[1]);
      break;
    }
    case CALC_PROP:
      p_pMaterial->CalcProp(m_lists[0], m_lists[1], t[0].c_str());
      break;
    case GET_PROP: {
      CapeArrayDouble_var answer =
          p_pMaterial->GetProp(t[0].c_str(), t[1].c_str(), m_lists[0], t[2].c_str(), t[3].c_str());
      break;
    }
    case SET_PROP:
      p_pMaterial->SetProp(t[0].c_str(), t[1].c_str(), m_lists[0], t[2].c_str(), t[3].c_str(),
                           m_values);
      break;
    case CALC_EQUILIBRIUM:
      p_pMaterial->CalcEquilibrium(t[0].c_str(), m_lists[0]);
      break;
  }
}

bool MaterialCallReplay::split(const std::string& p_stringArguments,
                               std::vector<std::string>& p_astringOut) {
  p_astringOut.clear();
  // Nothing between the parentheses means no arguments, as for GetComponentIds(); any other text
  // gives at least one, possibly empty.
  if (p_stringArguments.empty()) return true;
  std::string current;
  int depth = 0;
  for (std::size_t i = 0; i < p_stringArguments.size(); ++i) {
    const char c = p_stringArguments[i];
    if (c == '[') ++depth;
    if (c == ']' && --depth < 0) return false;
    // Only a comma followed by a blank at bracket depth 0 separates, and that blank is skipped:
    // "[a b], , mole" gives [a b], an empty argument and mole.
    if (c == ',' && depth == 0 && i + 1 < p_stringArguments.size() &&
        p_stringArguments[i + 1] == ' ') {
      p_astringOut.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    current += c;
  }
  p_astringOut.push_back(current);
  // A ']' without its '[' fails at once; a '[' left open fails here.
  return depth == 0;
}

bool MaterialCallReplay::list(const std::string& p_stringArgument, CapeArrayString& p_out) {
  if (p_stringArgument.size() < 2 || p_stringArgument.front() != '[' ||
      p_stringArgument.back() != ']')
    return false;
  const std::string items = p_stringArgument.substr(1, p_stringArgument.size() - 2);
  std::vector<std::string> words;
  // Items are cut at every single blank: "[]" gives no items, "[H2O]" one, and two blanks in a row
  // give an empty item.
  for (std::size_t start = 0; !items.empty();) {
    const std::size_t blank = items.find(' ', start);
    words.push_back(items.substr(start, blank == std::string::npos ? blank : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  p_out.length(static_cast<CORBA::ULong>(words.size()));
  for (CORBA::ULong i = 0; i < p_out.length(); ++i) p_out[i] = words[i].c_str();
  return true;
}

bool MaterialCallReplay::numbers(const std::string& p_stringArgument, CapeArrayDouble& p_out) {
  CapeArrayString words;
  if (!list(p_stringArgument, words)) return false;
  p_out.length(words.length());
  for (CORBA::ULong i = 0; i < words.length(); ++i) {
    char* end = nullptr;
    p_out[i] = std::strtod(words[i].in(), &end);
    // The whole item must parse: "300" gives 300, while an empty item or "300K" fails.
    if (end == words[i].in() || *end != '\0') return false;
  }
  return true;
}
