#ifndef TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H
#define TORVA_TESTS_STAND_IN_MATERIAL_OBJECT_H

#include <atomic>

#include "CAPEOPEN100.hh"

// A process simulator's material object, as far as a port asks it: the
// number of components, or, when built with a negative count, the failure
// kFailure. Every other operation raises ECapeNoImpl. Activated in the
// ORB's root POA, so that it answers while this process waits in a call.
class StandInMaterialObject
    : public POA_CAPEOPEN100::Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject {
 public:
  static const CAPEOPEN100::Common::Error::ECapeComputation kFailure;

  explicit StandInMaterialObject(int p_iComponents) : m_iComponents(p_iComponents) {}

  int numComponentsCalls() const { return m_iCalls.load(); }

  CAPEOPEN100::Common::Types::CapeLong GetNumComponents() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetComponentIds() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetPhaseIds() override;
  CAPEOPEN100::Common::Types::CapeArrayVariant* GetUniversalConstant(
      const CAPEOPEN100::Common::Types::CapeArrayString& p_props) override;
  CAPEOPEN100::Common::Types::CapeArrayVariant* GetComponentConstant(
      const CAPEOPEN100::Common::Types::CapeArrayString& p_props,
      const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds) override;
  void CalcProp(const CAPEOPEN100::Common::Types::CapeArrayString& p_props,
                const CAPEOPEN100::Common::Types::CapeArrayString& p_phases,
                const char* p_szCalcType) override;
  CAPEOPEN100::Common::Types::CapeArrayDouble* GetProp(
      const char* p_szProperty, const char* p_szPhase,
      const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds, const char* p_szCalcType,
      const char* p_szBasis) override;
  void SetProp(const char* p_szProperty, const char* p_szPhase,
               const CAPEOPEN100::Common::Types::CapeArrayString& p_compIds,
               const char* p_szCalcType, const char* p_szBasis,
               const CAPEOPEN100::Common::Types::CapeArrayDouble& p_values) override;
  void CalcEquilibrium(const char* p_szFlashType,
                       const CAPEOPEN100::Common::Types::CapeArrayString& p_props) override;

 private:
  [[noreturn]] static void notImplemented(const char* p_szOperation);

  int m_iComponents;
  std::atomic<int> m_iCalls{0};
};

#endif
