/*
 * Maps each exception kind name to a function that builds and throws that exception. raise packs
 * the configured members into Members and calls the matching entry. User exceptions get six
 * string-and-code members, and some types also have their extra members zeroed. CORBA system
 * exceptions keep only the code, as the minor code, and the completion status.
 */
#include "SimulatorException.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "CAPEOPEN100.hh"
#include "TORVA.hh"

using namespace CAPEOPEN100::Common::Error;

namespace {

// These are borrowed C strings that only need to live through the thrower's call, since throwUser
// copies them with string_dup.
struct Members {
  long m_lCode;
  CORBA::CompletionStatus m_eCompleted;
  const char* m_szDescription;
  const char* m_szScope;
  const char* m_szInterface;
  const char* m_szOperation;
  const char* m_szMoreInfo;
};

// The members beyond the common six start at zero or empty.
template <class E>
void clearExtras(E&) {}
// Overload resolution prefers these exact matches to the generic template, which does nothing.
void clearExtras(ECapeOutOfResources& p_e) {
  p_e.lowerBound = p_e.upperBound = p_e.value = 0;
  p_e.type = CORBA::string_dup("");
}
void clearExtras(ECapeOutOfBounds& p_e) {
  p_e.lowerBound = p_e.upperBound = p_e.value = 0;
  p_e.type = CORBA::string_dup("");
}
void clearExtras(ECapeBadArgument& p_e) { p_e.position = 0; }
void clearExtras(ECapeInvalidArgument& p_e) { p_e.position = 0; }
void clearExtras(ECapeBadCOParameter& p_e) { p_e.parameterName = CORBA::string_dup(""); }
void clearExtras(ECapeBadInvOrder& p_e) { p_e.requestedOperation = CORBA::string_dup(""); }

template <class E>
[[noreturn]] void throwUser(const Members& p_members) {
  E e;
  e.code = p_members.m_lCode;
  e.description = CORBA::string_dup(p_members.m_szDescription);
  e.scope = CORBA::string_dup(p_members.m_szScope);
  e.interfaceName = CORBA::string_dup(p_members.m_szInterface);
  e.operation = CORBA::string_dup(p_members.m_szOperation);
  e.moreInfo = CORBA::string_dup(p_members.m_szMoreInfo);
  clearExtras(e);
  throw e;
}

template <class E>
[[noreturn]] void throwSystem(const Members& p_members) {
  // The description, scope and names are dropped, and the code is cast to unsigned.
  throw E(static_cast<CORBA::ULong>(p_members.m_lCode), p_members.m_eCompleted);
}

typedef std::map<std::string, std::function<void(const Members&)>> Throwers;

const Throwers& throwers() {
// Each macro pairs a type's own spelling, through #, with its thrower, so every key is exactly the
// name written after raise.
#define USER(name) {#name, throwUser<name>}
#define SYSTEM(name) {#name, throwSystem<CORBA::name>}
  static const Throwers table = {
      USER(ECapeUnknown), USER(ECapeSolvingError), USER(ECapeFailedInitialisation),
      USER(ECapeOutOfResources), USER(ECapeData), USER(ECapeLicenceError),
      USER(ECapeBadCOParameter), USER(ECapeBadArgument), USER(ECapeInvalidArgument),
      USER(ECapeOutOfBounds), USER(ECapeImplementation), USER(ECapeNoImpl),
      USER(ECapeLimitedImpl), USER(ECapeComputation), USER(ECapeNoMemory), USER(ECapeTimeOut),
      USER(ECapeBadInvOrder), USER(ECapeInvalidOperation), USER(ECapePersistence),
      USER(ECapeIllegalAccess), USER(ECapePersistenceNotFound),
      USER(ECapePersistenceSystemError), USER(ECapePersistenceOverflow),
      {"ETorvaUnknown", throwUser<TORVA::ETorvaUnknown>},
      SYSTEM(BAD_PARAM), SYSTEM(NO_RESOURCES), SYSTEM(COMM_FAILURE), SYSTEM(TRANSIENT),
      SYSTEM(UNKNOWN), SYSTEM(OBJECT_NOT_EXIST), SYSTEM(NO_IMPLEMENT), SYSTEM(TIMEOUT),
      SYSTEM(INTERNAL), SYSTEM(MARSHAL), SYSTEM(NO_MEMORY), SYSTEM(NO_PERMISSION),
      SYSTEM(BAD_OPERATION), SYSTEM(BAD_INV_ORDER), SYSTEM(IMP_LIMIT), SYSTEM(INV_OBJREF),
      SYSTEM(DATA_CONVERSION)};
#undef USER
#undef SYSTEM
  return table;
}

}  // namespace

bool SimulatorException::isKnownKind(const std::string& p_stringKind) {
  return throwers().count(p_stringKind) != 0;
}

std::vector<std::string> SimulatorException::kinds() {
  std::vector<std::string> names;
  for (const auto& entry : throwers()) names.push_back(entry.first);
  return names;
}

void SimulatorException::raise(const std::string& p_stringInterface,
                               const std::string& p_stringOperation) const {
  const Members members{
      m_lCode,
      m_eCompleted == YES     ? CORBA::COMPLETED_YES
      : m_eCompleted == MAYBE ? CORBA::COMPLETED_MAYBE
                              : CORBA::COMPLETED_NO,
      m_stringDescription.c_str(),
      m_stringScope.c_str(),
      m_stringInterface.empty() ? p_stringInterface.c_str() : m_stringInterface.c_str(),
      m_stringOperation.empty() ? p_stringOperation.c_str() : m_stringOperation.c_str(),
      m_stringMoreInfo.c_str()};
  // at throws std::out_of_range for a kind not in the table.
  throwers().at(m_stringKind)(members);
  // Every thrower throws; an unknown kind was refused when configured.
  throw std::logic_error("unknown exception kind " + m_stringKind);
}
