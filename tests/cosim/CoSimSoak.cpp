/*
 * Drives one unit from several threads at once, then audits the lines its logger received. run
 * starts one thread per client; each thread does m_iPerClient operations whose kind is (client +
 * index) % 5, and stops at its first CORBA exception, writing it to its own slot of a vector sized
 * beforehand. check rebuilds the expected count of each kind from the same formula and compares it
 * with the lines it classifies. It also tracks the description markers per client, checking for
 * repeats and order.
 */
#include "CoSimSoak.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace {

const char kMarker[] = "KIRVEN description has been set to soak ";
const char kDescriptionIs[] = "KIRVEN description is ";
const char kCount[] = "Request for number of input parameters received";
const char kValue[] = "Request for output parameter value received";
const char kName[] = "Request for output parameter name received";
const char kCalculate[] = "ICoKirvenUnit::calculate invoked. Solving for 10 iterations";

bool startsWith(const std::string& p_stringText, const char* p_szPrefix) {
  return p_stringText.compare(0, std::char_traits<char>::length(p_szPrefix), p_szPrefix) == 0;
}

// The text after the unit's prefix "KIRVEN(<name>):".
std::string textOf(const std::string& p_stringLine) {
  // Cuts at the first "):", so "KIRVEN(Pipe):KIRVEN name is Pipe" gives "KIRVEN name is Pipe"; a
  // line without "):" is returned whole.
  const std::size_t end = p_stringLine.find("):");
  return end == std::string::npos ? p_stringLine : p_stringLine.substr(end + 2);
}

}  // namespace

// Integer division drops the remainder: 4 clients and 10 operations run 2 each, so operations()
// gives 8.
CoSimSoak::CoSimSoak(int p_iClients, int p_iOperations)
    : m_iClients(p_iClients), m_iPerClient(p_iOperations / p_iClients) {}

bool CoSimSoak::run(TORVA::ICoKirvenUnit_ptr p_pUnit, std::string* p_pError) const {
  std::vector<std::string> errors(static_cast<std::size_t>(m_iClients));
  std::vector<std::thread> clients;
  for (int client = 0; client < m_iClients; ++client) {
    clients.emplace_back(&CoSimSoak::runClient, this, p_pUnit, client,
                         &errors[static_cast<std::size_t>(client)]);
  }
  for (std::thread& client : clients) client.join();
  // The first error in client order is reported, not the first in time.
  for (const std::string& error : errors) {
    if (!error.empty()) {
      *p_pError = error;
      return false;
    }
  }
  return true;
}

void CoSimSoak::runClient(TORVA::ICoKirvenUnit_ptr p_pUnit, int p_iClient,
                          std::string* p_pError) const {
  for (int i = 0; i < m_iPerClient; ++i) {
    try {
      switch (kindOf(p_iClient, i)) {
        case 0: {
          // The text is unique per client and index, so check can read both back from the logged
          // line.
          const std::string text = "soak " + std::to_string(p_iClient) + " " + std::to_string(i);
          p_pUnit->setComponentDescription(text.c_str());
          break;
        }
        case 1:
          p_pUnit->getNrInputParameters();
          break;
        case 2:
          p_pUnit->getOutputParameterValueByIndex(0);
          break;
        case 3:
          p_pUnit->calculate();
          break;
        default: {
          CORBA::String_var description = p_pUnit->getComponentDescription();
          break;
        }
      }
    } catch (const CORBA::Exception& e) {
      *p_pError = "client " + std::to_string(p_iClient) + ", operation " + std::to_string(i) +
                  ": " + e._name();
      return;
    }
  }
}

std::vector<std::string> CoSimSoak::check(const std::vector<Line>& p_lines) const {
  std::vector<std::string> faults;
  // For 4 clients of 50 operations each, 50 being a multiple of 5, every kind is expected 40
  // times.
  std::map<int, int> expected;  // kind -> operations
  for (int client = 0; client < m_iClients; ++client) {
    for (int i = 0; i < m_iPerClient; ++i) ++expected[kindOf(client, i)];
  }
  std::map<int, int> seen;
  std::map<int, int> lastMarker;  // client -> operation
  std::map<std::pair<int, int>, int> markers;
  for (std::size_t n = 0; n < p_lines.size(); ++n) {
    const std::string text = textOf(p_lines[n].second);
    if (p_lines[n].first != 10) faults.push_back("level " + std::to_string(p_lines[n].first) + ": " + text);
    if (startsWith(text, kMarker)) {
      int client = -1, operation = -1;
      // sizeof kMarker - 1 skips the prefix without its terminating zero.
      if (std::sscanf(text.c_str() + sizeof kMarker - 1, "%d %d", &client, &operation) != 2) {
        faults.push_back("unreadable marker: " + text);
        continue;
      }
      if (++markers[{client, operation}] > 1) faults.push_back("repeated: " + text);
      const auto last = lastMarker.find(client);
      // One thread issues its operations in rising index order, so a client's markers must rise
      // too.
      if (last != lastMarker.end() && last->second >= operation) {
        faults.push_back("out of order: " + text);
      }
      lastMarker[client] = operation;
      ++seen[0];
    } else if (text == kCount) {
      ++seen[1];
    } else if (text == kName) {
      // An output read by index logs value, name, value, in one run.
      if (n == 0 || n + 1 >= p_lines.size() || textOf(p_lines[n - 1].second) != kValue ||
          textOf(p_lines[n + 1].second) != kValue) {
        faults.push_back("a name line outside its operation at " + std::to_string(n));
      }
      ++seen[2];
    } else if (text == kValue) {
      ++seen[5];
    } else if (text == kCalculate) {
      ++seen[3];
    } else if (startsWith(text, kDescriptionIs)) {
      ++seen[4];
    } else {
      faults.push_back("foreign: " + p_lines[n].second);
    }
  }
  // Value lines come only from output reads, two for each read: 40 reads expect 80.
  expected[5] = 2 * expected[2];
  static const char* const kKinds[] = {"description set", "input count", "output read",
                                       "calculate",       "description read", "output value"};
  for (int kind = 0; kind < 6; ++kind) {
    if (seen[kind] != expected[kind]) {
      faults.push_back(std::string(kKinds[kind]) + ": " + std::to_string(seen[kind]) +
                       " lines, expected " + std::to_string(expected[kind]));
    }
  }
  return faults;
}
