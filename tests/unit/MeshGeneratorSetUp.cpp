/*
 * Lays out, inside a temporary folder, a solver installation holding two journal templates and a
 * generator home whose tolvar.exe links to the file named by TORVA_TOLVAR_STANDIN. environment()
 * points KIRVEN_INC and KIRVEN6_HOME at those folders, rules() gives the solver's answers for a
 * remesh, and requestRemesh adds the three parameters a case needs to ask for one.
 */
#include "MeshGeneratorSetUp.h"

#include <filesystem>

#include "UnitCase.h"

namespace {

const char kInstallation[] = "install";
const char kHome[] = "home";

}  // namespace

MeshGeneratorSetUp::MeshGeneratorSetUp() {
  // The folder versions must agree with the rest: 6.3.26 is what the getversion rule answers, and
  // 2.4.6 is the generator version requestRemesh names.
  const std::string templates = std::string(kInstallation) + "/kirven6.3.26/addons/corba/lib";
  std::filesystem::create_directories(m_dir.file(templates));
  m_dir.write(templates + "/master_journal.jou", "/ master journal\n");
  m_dir.write(templates + "/kirven_journal.jou", "/ solver journal\n");
  const std::string generator = m_dir.file(std::string(kHome) + "/tolvar2.4.6/ntx86");
  std::filesystem::create_directories(generator);
  std::filesystem::create_symlink(TORVA_TOLVAR_STANDIN, generator + "/tolvar.exe");
}

std::map<std::string, std::string> MeshGeneratorSetUp::environment() const {
  return {{"KIRVEN_INC", m_dir.file(kInstallation)}, {"KIRVEN6_HOME", m_dir.file(kHome)}};
}

std::string MeshGeneratorSetUp::rules() {
  return "menu exact (getversion)\nanswer 6.3.26\\n\nend\n"
         "menu prefix file write-bc \nend\n"
         "menu prefix file interpolate write-data \nend\n";
}

void MeshGeneratorSetUp::requestRemesh(UnitCase& p_case) {
  p_case.addParameter("geometry-parameterization", "integer", "1");
  p_case.addParameter("geometry-model-name", "option", "\"pipe\"");
  p_case.addParameter("geometry-tolvar-version", "option", "\"2.4.6\"");
}
