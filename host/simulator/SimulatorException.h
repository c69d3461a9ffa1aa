#ifndef TORVA_SIMULATOR_EXCEPTION_H
#define TORVA_SIMULATOR_EXCEPTION_H

#include <string>
#include <vector>

// An exception a simulator stand-in raises on request. The kind is the
// exception's own name: one of the CAPE-OPEN user exceptions
// ("ECapeUnknown", "ECapeSolvingError", "ECapeInvalidArgument", ... every
// one of the IDL), "ETorvaUnknown", or a CORBA system exception
// ("BAD_PARAM", "NO_RESOURCES", "COMM_FAILURE", "TRANSIENT", "UNKNOWN",
// "OBJECT_NOT_EXIST", "NO_IMPLEMENT", "TIMEOUT", "INTERNAL", "MARSHAL",
// "NO_MEMORY", "NO_PERMISSION", "BAD_OPERATION", "BAD_INV_ORDER",
// "IMP_LIMIT", "INV_OBJREF", "DATA_CONVERSION"). A user exception carries
// the members given here; those not given are empty or 0, the interface
// and operation members default to the stand-in's interface and the
// operation called. A system exception takes the code as its minor code and
// the completion status given (COMPLETED_NO unless completed= says yes or
// maybe), as a peer that failed after it did the work, or may have, says.
//
// Script form (key=value words, quoted when they hold blanks):
//   KIND [code=N] [completed=no|yes|maybe] [description=TEXT] [scope=TEXT]
//        [interface=TEXT] [operation=TEXT] [moreinfo=TEXT]
struct SimulatorException {
  enum Completion { NO, YES, MAYBE };

  std::string m_stringKind;
  long m_lCode = 0;
  Completion m_eCompleted = NO;
  std::string m_stringDescription;
  std::string m_stringScope;
  std::string m_stringInterface;  // empty: the stand-in's
  std::string m_stringOperation;  // empty: the operation called
  std::string m_stringMoreInfo;

  static bool isKnownKind(const std::string& p_stringKind);
  static std::vector<std::string> kinds();

  // Throws the exception.
  [[noreturn]] void raise(const std::string& p_stringInterface,
                          const std::string& p_stringOperation) const;
};

#endif
