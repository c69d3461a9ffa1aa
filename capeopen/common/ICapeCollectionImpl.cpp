/*
 * Fills the unit's collection servant from the solver's case. createParameters turns each case
 * parameter into a parameter servant and adds the library's own output parameters. createPorts
 * turns the case's inlet, outlet, unique multiphase and model port lists into port servants. Both
 * first clear what a previously restored case left, and Mirvak's answers decide which optional
 * parameters exist.
 */
#include "ICapeCollectionImpl.h"

#include "CHostAnswer.h"
#include "CParameterNames.h"
#include "ICapeParameterImpl.h"
#include "ICapeUnitPortImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Parameter;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_INLET;
using CAPEOPEN100::Business::UnitOp::Unit::CAPE_OUTLET;
using CAPEOPEN100::Common::Error::ECapeFailedInitialisation;

ICapeCollectionImpl::ICapeCollectionImpl(const char* p_szName)
    : ICapeCollectionImplGeneric(p_szName) {}

void ICapeCollectionImpl::createParameters() {
  log(3, "Entering ICapeCollectionImpl::createParameters");
  // The parameters of the case restored before go; the logger's reference,
  // which no case gives, stays.
  dropItemsExcept(CParameterNames::kLoggerIOR);
  for (const std::string& name : CHostAnswer::takeList(Mirvak::getParameters(4))) {
    // Servant_var gives up this function's reference at the end of each pass; the servant lives on
    // through whatever addParameter keeps.
    PortableServer::Servant_var<ICapeParameterImpl> parameter =
        new ICapeParameterImpl(name.c_str());
    addParameter(name, parameter.in());
  }

  CORBA::Any noInstance;
  // The cast makes the Any hold a CORBA long, the type CAPE_INT is read as; -1 stands for no
  // instance.
  noInstance <<= static_cast<CORBA::Long>(-1);
  addOwnParameter(CParameterNames::kInstance, CAPE_INT, "Instance Key in VKR", &noInstance);
  addOwnParameter(CParameterNames::kAvailableReports, CAPE_OPTION,
                  "Available graphic and data reports");
  if (Mirvak::countMultiphasePhases() > 1) {
    addOwnParameter(CParameterNames::kDefinedEulerianPhases, CAPE_OPTION,
                    "Names of Eulerian phases in the KIRVEN case");
  }
  // A case that is not 3D always gets both; a 3D case gets them only when it has at least one PCA
  // zone.
  if (!Mirvak::isKirvenCase3D() || countPCAZones() > 0) {
    addOwnParameter(CParameterNames::kVelocityComponents, CAPE_OPTION,
                    "Data reports corresponding to velocity components");
    addOwnParameter(CParameterNames::kPCAAvailableReportsMap, CAPE_OPTION,
                    "Mapping from Data Report to Viewer Report");
  }
}

void ICapeCollectionImpl::addOwnParameter(const char* p_szName, CapeParamType p_eType,
                                          const char* p_szDescription, const CORBA::Any* p_pValue) {
  PortableServer::Servant_var<ICapeParameterImpl> parameter =
      new ICapeParameterImpl(p_szName, p_eType, p_szDescription);
  // Every library parameter is an output; a value, when given, is set only once the parameter is
  // in the collection.
  parameter->SetMode(CAPE_OUTPUT);
  addParameter(p_szName, parameter.in());
  if (p_pValue != nullptr) parameter->SetValue(*p_pValue);
}

int ICapeCollectionImpl::countPCAZones() {
  int count = 0;
  // The count is zero when no zone-ids-for-pca parameter is listed, and the length of its option
  // list otherwise.
  for (const std::string& name : CHostAnswer::takeList(Mirvak::getParameters(2))) {
    if (name == CParameterNames::kZoneIdsForPCA) {
      count = static_cast<int>(CHostAnswer::listProperty(name.c_str(), "option-list").size());
    }
  }
  return count;
}

void ICapeCollectionImpl::createPorts() {
  log(3, "Entering ICapeCollectionImpl::createPorts");
  // The ports of the case restored before go.
  dropItemsExcept(nullptr);
  // These are asked before the try, so a failure of these calls is not rewrapped.
  const bool uniqueInlets = Mirvak::doUniquePortsExist(0);
  const bool uniqueOutlets = Mirvak::doUniquePortsExist(1);
  try {
    addPorts(CHostAnswer::takeList(Mirvak::getPorts(0)), CAPE_INLET, false);
    addPorts(CHostAnswer::takeList(Mirvak::getPorts(1)), CAPE_OUTLET, false);
    if (uniqueInlets)
      addPorts(CHostAnswer::takeList(Mirvak::getUniqueMultiphasePorts(0)), CAPE_INLET, false);
    if (uniqueOutlets) {
      addPorts(CHostAnswer::takeList(Mirvak::getUniqueMultiphasePorts(1)), CAPE_OUTLET, false);
    }
  } catch (const ECapeFailedInitialisation&) {
    // This exception passes unchanged; any other failure is logged at level 0 and rewrapped as
    // ECapeFailedInitialisation.
    throw;
  } catch (...) {
    log(0, "ERROR:  Unable to create ports collection.");
    throw ECapeFailedInitialisation(1, "Unable to create ports collection.", " ", "ICapeCollection",
                                    "createPorts", "Solver unable to create ports collection.");
  }
  // Model ports are added outside the try, after all other ports, and their failures reach the
  // caller unwrapped.
  createModelPorts();
}

void ICapeCollectionImpl::createModelPorts() {
  log(3, "Entering ICapeCollectionImpl::createModelPorts");
  addPorts(CHostAnswer::takeList(Mirvak::getModelPorts(0)), CAPE_INLET, true);
  addPorts(CHostAnswer::takeList(Mirvak::getModelPorts(1)), CAPE_OUTLET, true);
}

void ICapeCollectionImpl::addPorts(
    const std::vector<std::string>& p_astringNames,
    CAPEOPEN100::Business::UnitOp::Unit::CapePortDirection p_eDirection, bool p_bModelPorts) {
  for (const std::string& name : p_astringNames) {
    ICapeUnitPortImpl* port = new ICapeUnitPortImpl(name.c_str(), p_eDirection);
    port->setModelPort(p_bModelPorts);
    addPort(name, port);
  }
}
