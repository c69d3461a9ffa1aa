/*
 * Returns a new SamplePipeModel for "pipe" and null for any other name.
 */
#include "CaseModel.h"

#include "SamplePipeModel.h"

std::unique_ptr<CaseModel> CaseModel::create(const std::string& p_stringName) {
  if (p_stringName == "pipe") return std::unique_ptr<CaseModel>(new SamplePipeModel());
  return nullptr;
}
