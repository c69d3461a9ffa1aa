#ifndef TORVA_ICAPE_OPTION_PARAMETER_SPEC_IMPL_H
#define TORVA_ICAPE_OPTION_PARAMETER_SPEC_IMPL_H

#include <string>
#include <vector>

#include "ICapeOptionParameterSpecImplGeneric.h"

// The option specification of a case parameter and of the library's own
// option parameters. Everything but the three lists below is asked of the
// solver again on every call. The lists are filled by the parameter that
// owns the specification, right after it has built it.
class ICapeOptionParameterSpecImpl : public ICapeOptionParameterSpecImplGeneric {
 public:
  explicit ICapeOptionParameterSpecImpl(const char* p_szName);

  char* GetComponentDescription() override;
  CORBA::Any* GetDimensionality() override;
  char* GetDefaultValue() override;
  CAPEOPEN100::Common::Types::CapeArrayString* GetOptionList() override;
  CORBA::Boolean RestrictedToList() override;

  // The report names of "TorvaSolver_AvailableReports".
  void setAvailableReportList(const std::vector<std::string>& p_astringList);
  // The lines of "TorvaSolver_PCAAvailableReportsMap".
  void setPCAAvailableReportsMap(const std::vector<std::string>& p_astringList);
  // The lines of "velocity-components"; the first is also the default
  // ("" for no line).
  void setVelocityComponentsMap(const std::vector<std::string>& p_astringList);

 private:
  // Keeps the text as the last default answered and answers a copy.
  char* answerDefault(const std::string& p_stringDefault);

  std::vector<std::string> m_astringAvailableReportList;
  std::vector<std::string> m_astringPCAAvailableReportsMap;
  std::vector<std::string> m_astringVelocityComponentsMap;
};

#endif
