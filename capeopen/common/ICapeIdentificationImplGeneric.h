#ifndef TORVA_ICAPE_IDENTIFICATION_IMPL_GENERIC_H
#define TORVA_ICAPE_IDENTIFICATION_IMPL_GENERIC_H

#include <cstring>
#include <string>

#include "CAPEOPEN100.hh"
#include "CInvalidArgument.h"
#include "CServantLogRouter.h"
#include "CSharedLogger.h"
#include "CTorvaCorbaServer.h"
#include "Mirvak.h"
#include "TORVA.hh"

// The layer every CAPE-OPEN servant stands on: component name and
// description, and the two log operations. T is the generated skeleton of
// the servant's interface; the interface's other operations stay pure here.
//
// A log line goes to the remote logger when one is attached (only the unit
// and its two collections ever get one), else to the trace file. A logger
// that fails is dropped everywhere it was handed (CServantLogRouter), so a
// log line never fails the operation that writes it.
template <class T>
class ICapeIdentificationImplGeneric : public CTorvaCorbaServer<T> {
 public:
  explicit ICapeIdentificationImplGeneric(const char* p_szComponentName) {
    // The layer's own setters, whatever a derived class makes of them later.
    ICapeIdentificationImplGeneric::SetComponentName(p_szComponentName);
    ICapeIdentificationImplGeneric::SetComponentDescription("No Description");
  }

  ~ICapeIdentificationImplGeneric() override = default;

  ICapeIdentificationImplGeneric(const ICapeIdentificationImplGeneric&) = delete;
  ICapeIdentificationImplGeneric& operator=(const ICapeIdentificationImplGeneric&) = delete;

  // False when a line of that level would go nowhere: a text composed only
  // for such a line (numbers formatted, names joined) is better not composed.
  bool logs(int p_iLevel) const { return CServantLogRouter::isTaken(m_pLogger, p_iLevel); }

  // Joins text and detail, with nothing between them; either may be null.
  virtual void logDetail(int p_iLevel, const char* p_szText, const char* p_szDetail) {
    if (!logs(p_iLevel)) return;
    std::string message;
    if (p_szText) message += p_szText;
    if (p_szDetail) message += p_szDetail;
    log(p_iLevel, message.c_str());
  }

  virtual void log(int p_iLevel, const char* p_szText) {
    CORBA::String_var name;
    if (!m_pLogger.isNil()) name = this->GetComponentName();
    CServantLogRouter::route(m_pLogger, name.in(), p_iLevel, p_szText);
  }

  char* GetComponentName() override { return CORBA::string_dup(m_szComponentName.in()); }

  void SetComponentName(const char* p_szName) override {
    m_szComponentName = CORBA::string_dup(p_szName ? p_szName : "No Name");
  }

  char* GetComponentDescription() override {
    return CORBA::string_dup(m_szComponentDescription.in());
  }

  void SetComponentDescription(const char* p_szDescription) override {
    m_szComponentDescription =
        CORBA::string_dup(p_szDescription ? p_szDescription : "No Description");
  }

  // Takes over the caller's reference; the previous logger's is released.
  void setLoggingObject(TORVA::ILogger_ptr p_pLogger) { setLoggingObject(CSharedLogger(p_pLogger)); }

  // Shares the logger with its other holders: dropped once, it is gone for
  // all of them.
  void setLoggingObject(const CSharedLogger& p_logger) {
    log(3, "Entering setLoggingObject in ICapeIdentificationImplGeneric.");
    m_pLogger = p_logger;
    log(3, "TorvaLogger attached.");
  }

  bool nameEquals(const char* p_szText) const {
    return p_szText != nullptr && std::strcmp(m_szComponentName.in(), p_szText) == 0;
  }

  bool nameStartsWith(const char* p_szPrefix) const {
    if (p_szPrefix == nullptr) return true;
    return std::strncmp(m_szComponentName.in(), p_szPrefix, std::strlen(p_szPrefix)) == 0;
  }

 protected:
  // Servants whose name travels into solver commands as a Scheme symbol
  // refuse, in SetComponentName, a name that could not: it would never
  // reach the solver safely. The null name of the library stays allowed.
  void refuseUnlessSchemeName(const char* p_szName) {
    if (p_szName == nullptr || Mirvak::isSchemeSymbol(p_szName)) return;
    const std::string message =
        std::string("ERROR:  Not a valid KIRVEN name, the component keeps its name:  ") + p_szName;
    log(0, message.c_str());
    throw CInvalidArgument::make(message, "ICapeIdentification", "SetComponentName");
  }

  // For destructors, which must not throw whatever happens.
  void logQuietly(int p_iLevel, const char* p_szText) noexcept {
    try {
      log(p_iLevel, p_szText);
    } catch (...) {
    }
  }

  CORBA::String_var m_szComponentName;
  CORBA::String_var m_szComponentDescription;
  CSharedLogger m_pLogger;
};

#endif
