#ifndef TORVA_ICAPE_COLLECTION_IMPL_GENERIC_H
#define TORVA_ICAPE_COLLECTION_IMPL_GENERIC_H

#include <map>
#include <string>

#include "ICapeIdentificationImplGeneric.h"

class ICapeParameterImplGeneric;
class ICapeUnitPortImpl;

// A collection of the unit's ports or parameters, which it creates and
// holds by reference in one map ordered byte-wise by name; that order is
// the index order. The port collection also holds a servant reference to
// each port, so that the unit can reach a port's own methods.
class ICapeCollectionImplGeneric
    : public ICapeIdentificationImplGeneric<POA_CAPEOPEN100::Common::Collection::ICapeCollection> {
 public:
  explicit ICapeCollectionImplGeneric(const char* p_szName);
  // Releases every item reference and gives up every port servant.
  ~ICapeCollectionImplGeneric() override;

  virtual void createPorts() = 0;
  virtual void createParameters() = 0;

  // The standard's accessor: a whole number is a position counted from 1, a
  // text a name; nil for a position or name without an item. Any other
  // value raises ECapeInvalidArgument.
  CORBA::Object_ptr Item(const CORBA::Any& p_anyId) override;
  CORBA::Long Count() override;
  // Nil for an index outside 0 .. Count - 1.
  CORBA::Object_ptr ItemByIndex(CORBA::Long p_lIndex) override;
  // Exact, case-sensitive; nil for a name without an item.
  CORBA::Object_ptr ItemByName(const char* p_szName) override;

  // The port servant of that name, null when none; the caller gets no
  // reference of its own.
  ICapeUnitPortImpl* getPortImpl(const char* p_szName);
  // The parameter servant of that name, null when none; the caller gets no
  // reference of its own.
  ICapeParameterImplGeneric* getParameterImpl(const char* p_szName);
  // Adds "TorvaSolver_LoggerIOR" with the value "-1".
  void createTorvaSolverLoggerIorParameter();

 protected:
  // Activates the parameter and holds its reference under the name; the
  // caller keeps (and gives up) its own servant reference. A parameter it
  // replaces is deactivated.
  void addParameter(const std::string& p_stringName, ICapeParameterImplGeneric* p_pParameter);
  // Drops every item but the one of that name (every item for null): each
  // is deactivated, so that a reference a client still holds answers
  // OBJECT_NOT_EXIST, as for a released object.
  void dropItemsExcept(const char* p_szKeep);
  // Activates the port and holds it by reference and by servant, taking over
  // the creator's servant reference.
  void addPort(const std::string& p_stringName, ICapeUnitPortImpl* p_pPort);

  std::map<std::string, CORBA::Object_var> m_mapItems;
  std::map<std::string, ICapeUnitPortImpl*> m_mapPortImpls;

 private:
  // New references; nil when there is no such item.
  CORBA::Object_ptr itemAt(CORBA::LongLong p_llIndex) const;
  CORBA::Object_ptr itemNamed(const char* p_szName) const;
  // A port replaced under its name: no client can reach it any more, and
  // the collection's servant reference goes.
  static void retirePort(ICapeUnitPortImpl* p_pPort);
  // A parameter, which the POA owns, dropped from the collection: it and
  // its specification are deactivated.
  void retireParameter(CORBA::Object_ptr p_pParameter);
  // The servant behind an item, with a reference of the caller's own; null
  // for an item that is no active parameter of this POA.
  PortableServer::Servant_var<ICapeParameterImplGeneric> parameterServant(
      CORBA::Object_ptr p_pItem);
};

#endif
