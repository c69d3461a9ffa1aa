// The unit's frame: construction, destruction and the utility operations.
#include "ICapeUnitImpl.h"

#include <cctype>
#include <cstring>

#include "CTorvaCorbaManager.h"
#include "CapeErrors.h"
#include "ICapeCollectionImpl.h"
#include "Mirvak.h"

using namespace CAPEOPEN100::Common::Error;
using CAPEOPEN100::Common::Types::CAPE_NOT_VALIDATED;

namespace {

// Shared by both collection failures below, so the log does not tell which collection failed.
const char kCollectionFailure[] =
    "ERROR:  Initialization failure in object constructor...\nUnable to create the collection of parameters.";

}  // namespace

// Shared by every unit in the process, so only the first unit's graphics set-up sees it false.
bool ICapeUnitImpl::s_bGraphicsInitialised = false;

// Every case-derived flag starts false, as `resetCalculationState` leaves it. The two factors
// start at 0.001.
ICapeUnitImpl::ICapeUnitImpl(const char* p_szName)
    : ICapeUnitImplGeneric(p_szName),
      m_bPostProcessPollutants(false),
      m_bGeometryParameterization(false),
      m_bGeometryUserJournal(false),
      m_bCalculateUserJournal(false),
      m_bEndUserJournal(false),
      m_bUnsteadyCalculateUserJournal(false),
      m_bUnsteadyEndUserJournal(false),
      m_bUnsteady(false),
      m_bTimestepDefined(false),
      m_bMaximumTimestepsDefined(false),
      m_bTimeAverageOutputs(false),
      m_bUseTimeAveragePCA(false),
      m_bTimeAverageOutputsDefined(false),
      m_bSkipInitialTimestepsDefined(false),
      m_bEulerianMultiphase(false),
      m_bReportObjectCreated(false),
      m_bRestoredFromInstance(false),
      m_bCalculatePressureDrop(false),
      m_bUsePVFFlash(false),
      m_bMolecularWeightsSet(false),
      m_bDenseDiscretePhaseModel(false),
      m_bCalculateSetUp(false),
      m_bSolverDidNotIterate(false),
      m_clNrComponents(0),
      m_fMolecularWeightFactor(0.001),
      m_fMassFlowFactor(0.001),
      m_bRestoreIncomplete(false) {
  log(3, "Entering ICapeUnitImpl Constructor");
  // No storage file names are known until a Restore takes them on.
  m_storageFileNames.m_bStorageFileNamesSet = false;
  m_eValidationStatus = CAPE_NOT_VALIDATED;

  log(3, Mirvak::isKirvenCaseParallel() ? "Running the Parallel KIRVEN solver"
                                        : "Running the Serial KIRVEN solver");
  // A failed allocation is logged and leaves the pointer null instead of failing the construction.
  // Code that uses the collections, such as `setConvergedParameter`, checks for null.
  try {
    m_pCapeCollectionPorts = new ICapeCollectionImpl("Port Collection");
  } catch (...) {
    log(0, kCollectionFailure);
    m_pCapeCollectionPorts = nullptr;
  }
  try {
    m_pCapeCollectionParameters = new ICapeCollectionImpl("Parameter Collection");
  } catch (...) {
    log(0, kCollectionFailure);
    m_pCapeCollectionParameters = nullptr;
  }
  // The logger IOR parameter can only be created inside a parameter collection that exists.
  if (m_pCapeCollectionParameters != nullptr) {
    try {
      m_pCapeCollectionParameters->createTorvaSolverLoggerIorParameter();
    } catch (...) {
      log(0,
          "ERROR:  Initialization failure in object constructor...\nUnable to create "
          "TorvaSolver_IorParameters.");
    }
  }

  // The unit's IOR is stored in slot 0 and read straight back, so the log shows what the solver
  // side holds. The read-back copy is heap text and is released with `Mirvak::freeString`.
  try {
    CORBA::String_var ior = getIORString();
    logDetail(3, "Storing the ICapeUnit IOR:   ", ior.in());
    Mirvak::setIOR(ior.in(), 0);
    char* stored = Mirvak::getIOR(0);
    logDetail(3, "Retrieving the ICapeUnit IOR:   ", stored);
    Mirvak::freeString(stored);
  } catch (...) {
    // The unit is not built: nothing else would give the collections up.
    releaseCollections();
    throw;
  }
}

ICapeUnitImpl::~ICapeUnitImpl() {
  // The quiet variant is used here because the destructor runs during teardown.
  logQuietly(3, "Entering ICapeUnitImpl Destructor");
  // A failure to stop the solver is only logged, so no exception leaves the destructor and the
  // communication environment is still finished.
  try {
    Mirvak::exitKirven();
  } catch (...) {
    logQuietly(0, "ERROR:  The solver could not be told to exit.");
  }
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
}

// This runs from the host, from `setUpCalculation` and at the end of each `Calculate`. Each call
// clears `m_bCalculateSetUp`, so the next `Calculate` reads its set-up from the case again.
void ICapeUnitImpl::Initialize() {
  log(3, "Entering ICapeUnitImpl::Initialize");
  // One attempt per call; the next operation that needs the logger tries again.
  if (!m_bLoggerConnected) {
    log(3, "Calling attemptTorvaLoggerConnection in ICapeUnitImpl::Initialize");
    m_bLoggerConnected = attemptTorvaLoggerConnection();
  }
  resetCalculationState();
}

void ICapeUnitImpl::resetCalculationState() {
  // The component count is taken again by `setMaterialNames` during the next set-up.
  m_clNrComponents = 0;
  m_bCalculateSetUp = false;
  // Everything the set-up reads from the case is read again from the case
  // then loaded: a flag of an earlier case (its phases, journals or mesh
  // request) must not steer a calculation of the next one.
  m_bEulerianMultiphase = false;
  m_bDenseDiscretePhaseModel = false;
  m_bGeometryParameterization = false;
  m_bGeometryUserJournal = false;
  m_bCalculateUserJournal = false;
  m_bEndUserJournal = false;
  m_bUnsteadyCalculateUserJournal = false;
  m_bUnsteadyEndUserJournal = false;
  m_bUnsteady = false;
  m_bTimestepDefined = false;
  m_bMaximumTimestepsDefined = false;
  m_bTimeAverageOutputs = false;
  m_bUseTimeAveragePCA = false;
  m_bTimeAverageOutputsDefined = false;
  m_bSkipInitialTimestepsDefined = false;
  m_bPostProcessPollutants = false;
  m_bCalculatePressureDrop = false;
  m_bUsePVFFlash = false;
  m_bSolverDidNotIterate = false;
  // Read anew from the inlets of each calculation.
  m_bMolecularWeightsSet = false;
  // `clear` keeps the domain names, so the records from the last `init` stay in place until the
  // set-up calls `init` again.
  m_flowBalance.clear();
  m_timeAverageStore.reset();
}

void ICapeUnitImpl::Terminate() {
  log(3, "Entering ICapeUnitImpl::Terminate()");
  // However Terminate ends, the simulator's logger is let go of; before the
  // collections are given up, so that their destructors do not use it.
  CScopeGuard logger("the simulator's logger", [this] { letGoOfLogger(); },
                     [](const std::string&) {});
  // The transcript is stopped while the logger is still held.
  Mirvak::stopTranscript();
  // This lets go of the logger before `releaseCollections`, rather than at scope exit, so the
  // collections' destructors never reach it.
  logger.run();
  releaseCollections();
  try {
    // The argument false asks the ORB to shut down without waiting for requests in progress. Any
    // failure is logged and raised as ECapeUnknown.
    manager->getOrb()->shutdown(false);
  } catch (...) {
    log(0, "ERROR:  An unknown exception occurred in ICapeUnitImpl::Terminate ");
    throw CapeErrors::make<ECapeUnknown>(1, "An unknown exception occurred in ICapeUnitImpl::Terminate ",
                                         "ICapeUnit", "Terminate.");
  }
}

bool ICapeUnitImpl::isEqualNoCase(const char* p_szA, const char* p_szB) {
  // A null text never equals anything, not even another null.
  if (p_szA == nullptr || p_szB == nullptr) return false;
  // Comparing lengths first lets the loop walk only `p_szA` and still stop inside `p_szB`. For
  // example, "abc" against "abcd" fails here.
  if (std::strlen(p_szA) != std::strlen(p_szB)) return false;
  for (; *p_szA != '\0'; ++p_szA, ++p_szB) {
    // The cast to unsigned char keeps `tolower` defined for bytes above 127. For example,
    // "Calculate-PVF-Flash" equals "calculate-pvf-flash".
    if (std::tolower(static_cast<unsigned char>(*p_szA)) !=
        std::tolower(static_cast<unsigned char>(*p_szB))) {
      return false;
    }
  }
  return true;
}
