#ifndef TORVA_ICAPE_UNIT_IMPL_H
#define TORVA_ICAPE_UNIT_IMPL_H

#include <string>
#include <vector>

#include "CAPEOPEN100.hh"
#include "CKeptFiles.h"
#include "CScopeGuard.h"
#include "CVelocityDirections.h"
#include "FlowBalanceList.h"
#include "ICapeUnitImplGeneric.h"
#include "PropertyTable2D.h"
#include "TimeAverageStore.h"

class CModelDatabase;
class CStorageString;
class ICapeUnitReportImpl;

// The CAPE-OPEN unit over the solver case: restore and save, calculation,
// boundary-condition and property transfer, convergence, time averaging
// and reactions. The definitions are spread over one source file per
// topic (ICapeUnitImpl<Topic>.cpp).
class ICapeUnitImpl : public ICapeUnitImplGeneric {
public:
  typedef CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitPort_ptr ICapeUnitPortPtr;
  typedef CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject_ptr
      MaterialObjectPtr;
  typedef CAPEOPEN100::Common::Types::CapeArrayString CapeArrayString;
  typedef CAPEOPEN100::Common::Types::CapeArrayDouble CapeArrayDouble;

  // Creates the empty collections and publishes the unit's reference.
  explicit ICapeUnitImpl(const char* p_szName);
  // Ends the solver and the communication environment.
  ~ICapeUnitImpl() override;

  // ---- Frame, lifecycle and validation ----------------------------------
  // ICapeUtilities.
  void Initialize() override;
  void Terminate() override;
  // Both texts of the same length and equal once lower-cased.
  static bool isEqualNoCase(const char* p_szA, const char* p_szB);

  // ---- Restore, Save and the model database -----------------------------
  void Restore(const char* p_szStorage) override;
  void Save(const char* p_szStorage) override;
  // The case and data file names of a local case path; false when it names
  // no ".cas" file. Restore takes them on once the case is loaded.
  bool generateStorageFileNames(const std::string& p_stringCasePath, StorageFileNames& p_names);
  // Heap copies of the model database's administrator and solver accounts
  // (each a setting, or the build's default when unset), freed with
  // freeVKRCredentials (either may be null).
  static char* getVKRAdminUser();
  static char* getVKRAdminPassword();
  static char* getVKRSolverUser();
  static char* getVKRSolverPassword();
  static void freeVKRCredentials(char* p_szUser, char* p_szPassword);

  // ---- Calculate ----------------------------------------------------------
  void Calculate() override;
  void setMaterialNames();
  bool remeshGeometry();

  // ---- Inlets, model ports and flow splitters ----------------------------
  void setInletBoundaryConds();
  void setInletBoundaryConds(ICapeUnitPortPtr p_pPort, const char* p_szDomain);
  void setModelPortInletBoundaryConds(ICapeUnitPortPtr p_pPort, double p_dPressure,
                                      double p_dTemperature, double p_dMassFlow,
                                      float* p_pfMassFractions, int p_iCount);
  void setVelocityInletBC(ICapeUnitPortPtr p_pPort, double p_dMassFlow, double p_dTemperature);
  void setPressureInletBC(const char* p_szZone, double p_dTemperature, double p_dPressure);
  void setMassFlowInletBC(const char* p_szZone, double p_dMassFlow, double p_dTemperature,
                          double p_dPressure);
  void setMolecularWeights(MaterialObjectPtr p_pMaterial, const CapeArrayString& p_astringComponentIds);
  bool isAModelPort(const char* p_szName);
  bool isAFlowSplitter(const char* p_szName);

  // ---- Eulerian multiphase inlets ----------------------------------------
  void setMultiphaseInletBoundaryConds(ICapeUnitPortPtr p_pPort, const char* p_szDomain);

  // ---- Material property transfer ----------------------------------------
  void transferMaterialProperties();

  // ---- PDF look-up table ---------------------------------------------------
  void createPDFLookUpTable();
  void createPDFLookUpTableSecondaryStream();

  // ---- Outlets, flow balance and convergence ------------------------------
  void setOutletBoundaryConds();
  void setOutletBoundaryConds(ICapeUnitPortPtr p_pPort);
  void updateMassFlowOutletsFromKirven();
  // "#t" or "#f" as a heap text, freed with Mirvak::freeString.
  char* getConvergenceStatus();

  // ---- Kinetic reactions ----------------------------------------------------
  void SetReactionObject(CORBA::Object_ptr p_pReactionObject) override;
  void setStreamReactions();
  void setConcExponents(CAPEOPEN100::Common::Collection::ICapeCollection_ptr p_pParameters,
                        int p_iCount);
  double getReactionParameter(const char* p_szName);

  // ---- Unit report object ---------------------------------------------------
  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_ptr GetReportObject() override;
  void createReportObject();

  // ---- Eulerian multiphase outlets -----------------------------------------
  void setMultiphaseOutletBoundaryConds(ICapeUnitPortPtr p_pPort);

  // ---- Multiphase material property transfer ------------------------------
  void transferMultiphaseMaterialProperties();

  // ---- Time averaging ---------------------------------------------------------
  void getCurrentOutputs(TimeAverageStore& p_sample);
  void timeAverageResults();

protected:
  // Restore and Save.
  // The local path and the model segments of an instance's storage string.
  void checkInstanceStorage(const CStorageString& p_storage);
  // Downloads the stored instance into the working directory; raises, the
  // directory unchanged, unless its case file arrived under the local name.
  // Answers whether its data file arrived too.
  bool restoreFromInstance(const CStorageString& p_storage, const StorageFileNames& p_names);
  // Files the case and data files just saved as a new instance.
  void uploadToInstance(const CStorageString& p_storage);
  // Names what Saves that failed or were cut short left of the pair, as the
  // operation leaves the pair (p_bSavedNow: it has just saved both).
  void logLeftCopies(const StorageFileNames& p_names, bool p_bSavedNow = false);
  // The case file exists and its names can go into the read commands.
  void requireLoadableCase(const StorageFileNames& p_names);
  // The login steps shared by Restore and Save; false (the client then
  // closed) when the unit cannot log in or the database is not set up,
  // with why in p_pReason when given: the lines logged for it.
  bool logIntoModelDatabase(CModelDatabase& p_database, std::string* p_pReason = nullptr);
  // Logs where the unit looks for the database; answers the lines logged.
  std::string reportDatabaseLocation();
  // Loads the case, and its data unless p_bWithData is false, and takes on
  // their names. A read the solver refuses raises ECapeUnknown.
  void loadRestoredCase(const std::string& p_stringStorage, const StorageFileNames& p_names,
                        bool p_bFromInstance, bool p_bWithData);
  // After a refused case read: the unit stays as it was when the solver
  // still holds the case it had, and takes the incomplete-Restore mark
  // otherwise; raises ECapeUnknown, saying why.
  // p_stringMark is what the case held published while the read lasted;
  // p_stringRefusal what the bridge told of the refusal.
  [[noreturn]] void refuseCaseRead(const std::string& p_stringStorage, const std::string& p_stringMark,
                                   const std::string& p_stringRefusal);
  // Raises ECapeUnknown for the operation while a Restore that failed after
  // the solver had loaded its case is the last one.
  void requireCompleteRestore(const char* p_szOperation);
  void setInstanceKey(int p_iInstance);

  // Calculate.
  // How a run of unsteady commands treats the time averages.
  enum UnsteadyAveraging {
    AVERAGE_AFTER_SKIPPED_STEPS,  // the ordinary solve: each step after the skipped ones
    AVERAGE_NEVER,                // the flow pass of the pollutant solve
    AVERAGE_AFTER_RUN             // the pollutant pass: once, after the last step
  };
  // What one calculation leaves behind: every flag the set-up derives from
  // the case, the flow balance, the time-average store. Never fails.
  void resetCalculationState();
  void setUpCalculation();
  void switchTimeAveraging();
  void runOrdinarySolve(char*& p_szAnswer, bool p_bWriteBackAverages);
  void runPollutantSolve(char*& p_szAnswer);
  // The steady solve, or the unsteady run when the case allows it.
  void runSolverCommands(char*& p_szAnswer, const char* p_szSteadyTrace,
                         UnsteadyAveraging p_eAveraging);
  void runSteadyWithRetry(char*& p_szAnswer);
  void runUnsteadyCommand(char*& p_szAnswer);
  void runTimeAveragedSteps(char*& p_szAnswer, UnsteadyAveraging p_eAveraging);
  void resetDataSampling();
  void writeBackAveragedParameters();
  void switchTransportEquations(const std::vector<std::string>& p_astringEquations,
                                bool p_bPollutantsOn);
  void switchTransportEquationsOn(const std::vector<std::string>& p_astringEquations);
  // Logs a solver setting that a guard could not switch back.
  CScopeGuard::FailureLog settingFailureLog();
  void setConvergedParameter(const std::string& p_stringStatus);
  // "converged" at its not-converged value and no verdict in the report
  // object, as after a calculation that did not complete.
  void withdrawVerdict();

  // Report object: creates it unless the unit has one.
  void makeReportObject();
  // A report object made earlier reads the case loaded now (restored, or
  // with a new mesh).
  void refreshReportObject();
  // The report object holds no verdict of a calculation that did not complete.
  void forgetReportVerdict();
  // The unit's own report servant, held for the caller; null when there is
  // no report object (or, logged, when it is not the unit's own).
  PortableServer::Servant_var<ICapeUnitReportImpl> reportServant();

  // Time averaging.
  void sampleOutletPort(const std::string& p_stringName, PortOutputRecord& p_record);
  // The port's own averaged record while outputs are averaged; null
  // otherwise, and, with a warning, when the port has none: it is then
  // written from the solver's current values, never from another port's
  // record.
  const PortOutputRecord* averagedRecord(const std::string& p_stringPort);

  // Inlet pressures for the pressure drop: the solver's (gauge) and the
  // inlet material objects' (absolute).
  std::vector<float> m_afKirvenInletPressures;
  std::vector<float> m_afTMOInletPressures;
  PropertyTable2D m_propertyTable;
  // Velocity-components inlets the unit zeroed in the case it holds.
  CVelocityDirections m_velocityDirections;
  bool m_bPostProcessPollutants;
  bool m_bGeometryParameterization;
  bool m_bGeometryUserJournal;
  bool m_bCalculateUserJournal;
  bool m_bEndUserJournal;
  bool m_bUnsteadyCalculateUserJournal;
  bool m_bUnsteadyEndUserJournal;
  bool m_bUnsteady;
  bool m_bTimestepDefined;
  bool m_bMaximumTimestepsDefined;
  bool m_bTimeAverageOutputs;
  bool m_bUseTimeAveragePCA;
  bool m_bTimeAverageOutputsDefined;
  bool m_bSkipInitialTimestepsDefined;
  bool m_bEulerianMultiphase;
  bool m_bReportObjectCreated;
  bool m_bRestoredFromInstance;
  bool m_bCalculatePressureDrop;
  bool m_bUsePVFFlash;
  bool m_bMolecularWeightsSet;
  bool m_bDenseDiscretePhaseModel;
  bool m_bCalculateSetUp;
  // A solver command of this calculation was refused as busy for good.
  bool m_bSolverDidNotIterate;
  CORBA::Long m_clNrComponents;
  CapeArrayString m_astringMaterialNames;
  CapeArrayDouble m_adMolecularWeights;
  CapeArrayDouble m_adConcentrationExponents;
  double m_fMolecularWeightFactor;
  double m_fMassFlowFactor;
  FlowBalanceList m_flowBalance;
  TimeAverageStore m_timeAverageStore;
  // The last Restore failed once the solver could hold its case (named by
  // the storage string): the solver's case is not the one the unit names.
  bool m_bRestoreIncomplete;
  std::string m_stringIncompleteRestore;

  // The graphics set-up runs once per process.
  static bool s_bGraphicsInitialised;
};

#endif
