#ifndef TORVA_ICAPE_PARAMETER_IMPL_GENERIC_H
#define TORVA_ICAPE_PARAMETER_IMPL_GENERIC_H

#include <string>
#include <vector>

#include "ICapeIdentificationImplGeneric.h"

// The parameter as the standard defines it: a value in an Any, a mode, a
// validation status and a specification servant, all kept by the servant.
// Created alone only for "TorvaSolver_LoggerIOR", whose value is the
// stringified reference of a remote logger ("-1" for none).
class ICapeParameterImplGeneric
    : public ICapeIdentificationImplGeneric<POA_CAPEOPEN100::Common::Parameter::ICapeParameter> {
 public:
  typedef CAPEOPEN100::Common::Parameter::CapeParamType CapeParamType;
  typedef CAPEOPEN100::Common::Parameter::CapeParamMode CapeParamMode;

  // No specification: the derived class builds it.
  explicit ICapeParameterImplGeneric(const char* p_szName);
  // For "TorvaSolver_LoggerIOR": the given description and the generic
  // option specification. Type and description are not used for another name.
  ICapeParameterImplGeneric(const char* p_szName, CapeParamType p_eType,
                            const char* p_szDescription);

  // Refuses a name that cannot travel to the solver.
  void SetComponentName(const char* p_szName) override;

  CORBA::Any* GetValue() override;
  // For "TorvaSolver_LoggerIOR" the value must be a string; a text other than
  // "-1" must be an object reference (the ORB's exception otherwise).
  void SetValue(const CORBA::Any& p_anyValue) override;
  CAPEOPEN100::Common::Types::CapeValidationStatus GetValStatus() override;
  CapeParamMode GetMode() override;
  void SetMode(CapeParamMode p_eMode) override;
  CAPEOPEN100::Common::Parameter::ICapeParameterSpec_ptr GetSpecification() override;
  // The specification's verdict on the value. A value of the wrong type, or
  // none, is invalid: false, with the reason as the message.
  CORBA::Boolean Validate(char*& p_szMessage) override;
  void Reset() override;

  // The generic option specification (the only one this class can build).
  void createPrivateParameterSpec(CapeParamType p_eType);
  // How many values this class's SetValue has stored (the logger
  // reference's parameter is of this class), counted from 1 for the first:
  // a value set again, even the same text, is a new value.
  unsigned long valueCount() const { return m_ulValueCount; }
  // For the collection that drops this parameter: the specification goes
  // with it, so that a reference a client still holds answers
  // OBJECT_NOT_EXIST and the POA lets the servant go.
  void deactivateSpecification();

 protected:
  // Activates a new specification servant, keeps its reference as this
  // parameter's specification and leaves the servant to the POA. The
  // pointer stays valid until deactivateSpecification.
  template <class S>
  S* adoptSpecification(S* p_pSpecification) {
    PortableServer::ServantBase_var owner(p_pSpecification);
    m_specification = p_pSpecification->_this();
    return p_pSpecification;
  }
  bool hasSpecification() const { return !CORBA::is_nil(m_specification); }
  CapeParamType specificationType();
  bool isPrivate() const;
  bool isComputed() const;

  CAPEOPEN100::Common::Types::CapeValidationStatus m_eValStatus;
  CORBA::Any m_anyValue;
  CAPEOPEN100::Common::Parameter::ICapeParameterSpec_var m_specification;
  CapeParamMode m_eMode;
  std::vector<std::string> m_astringAvailableReportList;
  std::vector<std::string> m_astringPCAAvailableReportsMap;
  std::vector<std::string> m_astringVelocityComponentsMap;
  unsigned long m_ulValueCount;

 private:
  void checkLoggerReference(const CORBA::Any& p_anyValue);
  // The typed specification's verdict on a value of the right type.
  bool validateWithSpecification(CapeParamType p_eType, char*& p_szMessage);
};

#endif
