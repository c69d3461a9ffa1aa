#ifndef TORVA_ICAPE_PARAMETER_IMPL_H
#define TORVA_ICAPE_PARAMETER_IMPL_H

#include "ICapeParameterImplGeneric.h"

class ICapeOptionParameterSpecImpl;

// A parameter of the unit as the collection builds it:
// - public (the case defines it): value and mode live in the case and are
//   read on every GetValue and GetMode, written on every SetValue;
// - private (prefix "TorvaSolver_"): value and mode live in the servant;
// - computed ("defined-eulerian-phases", "velocity-components"): worked out
//   once when built, written to the case but never read back.
// SetValue ignores the mode (the unit sets its output "converged" through
// it) but refuses a value of the wrong type.
class ICapeParameterImpl : public ICapeParameterImplGeneric {
 public:
  // A parameter the case lists: description and specification from the case.
  explicit ICapeParameterImpl(const char* p_szName);
  // One of the library's own parameters.
  ICapeParameterImpl(const char* p_szName, CapeParamType p_eType, const char* p_szDescription);

  CORBA::Any* GetValue() override;
  void SetValue(const CORBA::Any& p_anyValue) override;
  CapeParamMode GetMode() override;
  void Reset() override;

  // The specification of a case parameter, by name and the case's spec-type.
  void creatParameterSpec();
  // The specification of the given type for a public name.
  void createParameterSpec(CapeParamType p_eType);
  // The specification of the given type for a private name.
  void createPrivateParameterSpec(CapeParamType p_eType);

 private:
  // The option lines and first values of the computed and report
  // parameters, from a report catalogue built for the purpose.
  void buildVelocityComponentLines(ICapeOptionParameterSpecImpl* p_pSpecification);
  void buildAvailableReportList(ICapeOptionParameterSpecImpl* p_pSpecification);
  void buildPCAAvailableReportsMap(ICapeOptionParameterSpecImpl* p_pSpecification);
  // The specification servant of the type, adopted; the option one returned.
  ICapeOptionParameterSpecImpl* adoptSpecificationOfType(CapeParamType p_eType);
  // Writes a value text to the case, unless the parameter is private. A
  // computed parameter's text goes only where the case takes it as a
  // string (an option parameter): it is never evaluated. False when the
  // bridge refused the name or the text and nothing was written.
  bool writeToHost(const std::string& p_stringText);
  [[noreturn]] void refuseValue(const std::string& p_stringReason);
  // The default of the specification as the case's text; false for none.
  bool defaultValueText(CapeParamType p_eType, std::string& p_stringText);
};

#endif
