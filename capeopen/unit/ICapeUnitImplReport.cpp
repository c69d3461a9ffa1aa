// The unit's report object.
#include <new>

#include "CapeErrors.h"
#include "ICapeUnitImpl.h"
#include "ICapeUnitReportImpl.h"

using CAPEOPEN100::Common::Error::ECapeOutOfResources;

// Connects the logger on first use, creates the report only if none exists, and returns a new
// reference to that one object, so every caller gets the same report.
CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr ICapeUnitImpl::GetReportObject() {
  log(3, "Entering ICapeUnitImpl::GetReportObject");
  if (!m_bLoggerConnected) {
    log(3, "Calling attemptTorvaLoggerConnection in ICapeUnitImpl::GetReportObject");
    m_bLoggerConnected = attemptTorvaLoggerConnection();
  }
  makeReportObject();
  return CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport::_duplicate(m_pCapeUnitReport.in());
}

void ICapeUnitImpl::createReportObject() {
  log(3, "Entering ICapeUnitImpl::createReportObject");
  makeReportObject();
}

void ICapeUnitImpl::makeReportObject() {
  if (!CORBA::is_nil(m_pCapeUnitReport)) return;
  ICapeUnitReportImpl* report = nullptr;
  try {
    report = new ICapeUnitReportImpl("Report Object");
  } catch (const std::bad_alloc&) {
    log(0, "ERROR:  Memory allocation failure in creating the report object.");
    // An allocation failure reaches the simulator as ECapeOutOfResources with code 9. It is named
    // under GetReportObject even when createReportObject was the caller.
    throw CapeErrors::make<ECapeOutOfResources>(9, "Memory allocation failure in creating the report object.",
                                                "ICapeUnit", "GetReportObject");
  }
  // The POA owns the servant from here on.
  PortableServer::ServantBase_var owner(report);
  // The report keeps a pointer to the unit's file names, so it sees the names a later Restore
  // assigns.
  report->setStorageFileNames(&m_storageFileNames);
  m_pCapeUnitReport = report->_this();
}

// Returns an empty holder when no report exists or its servant is of another type, and callers
// test for null.
PortableServer::Servant_var<ICapeUnitReportImpl> ICapeUnitImpl::reportServant() {
  PortableServer::Servant_var<ICapeUnitReportImpl> held;
  if (CORBA::is_nil(m_pCapeUnitReport)) return held;
  // The simulator keeps the reference it was given: the same object must
  // follow the unit. Its servant lives in this unit's POA.
  PortableServer::POA_var poa = _default_POA();
  PortableServer::ServantBase_var servant = poa->reference_to_servant(m_pCapeUnitReport.in());
  ICapeUnitReportImpl* report = dynamic_cast<ICapeUnitReportImpl*>(servant.in());
  if (report == nullptr) {
    log(0, "ERROR:  The report object is not this unit's own.");
    return held;
  }
  // Assigning a raw pointer to a Servant_var adds no reference, so one is added here for the
  // holder to release.
  report->_add_ref();
  held = report;
  return held;
}

void ICapeUnitImpl::refreshReportObject() {
  PortableServer::Servant_var<ICapeUnitReportImpl> report = reportServant();
  // Without a report nothing happens, as on a first Restore, which creates the report only
  // afterwards.
  if (report.in() != nullptr) report->refreshCase();
}

void ICapeUnitImpl::forgetReportVerdict() {
  PortableServer::Servant_var<ICapeUnitReportImpl> report = reportServant();
  if (report.in() != nullptr) report->forgetVerdict();
}
