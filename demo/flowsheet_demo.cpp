// A process simulator's side of a flowsheet in which the sample pipe case is
// one CAPE-OPEN unit: it serves the feed and product streams and a logger
// (the simulator stand-ins of host/simulator), walks the unit that the
// stand-in host published as a simulator does, and prints one line for each
// step. Exit status 0 only when every step worked.
//
//   torva_flowsheet_demo <variable dump of the host> <folder for the reports> <storage>
//
// The storage names the stored instance to restore, as
// "M1/M2/M3/SOLVER/N:case file"; the unit saves the result as a new
// instance of the same model.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>

#include "CAPEOPEN100.hh"
#include "DemoClient.h"
#include "SimulatorLogger.h"
#include "SimulatorMaterialObject.h"

namespace {

using namespace CAPEOPEN100;
using Business::UnitOp::Unit::CapeArrayOctet_var;
using Business::UnitOp::Unit::ICapeUnit;
using Business::UnitOp::Unit::ICapeUnit_ptr;
using Business::UnitOp::Unit::ICapeUnit_var;
using Business::UnitOp::Unit::ICapeUnitPort;
using Business::UnitOp::Unit::ICapeUnitPort_var;
using Business::UnitOp::Unit::ICapeUnitReport_var;
using Common::Collection::ICapeCollection_var;
using Common::Identification::ICapeIdentification;
using Common::Identification::ICapeIdentification_var;
using Common::Parameter::ICapeParameter;
using Common::Parameter::ICapeParameter_ptr;
using Common::Parameter::ICapeParameter_var;
using Common::Parameter::ICapeParameterSpec_var;

// The dump variable that must hold the unit's IOR.
const char kIorVariable[] = "co-simulation/ior_ICapeUnit";
// Looked up by name in the unit's port collection.
const char kFeedPort[] = "inlet";
const char kProductPort[] = "outlet";
// Set once before the calculations. 370 K is also the upper limit for the product's temperature.
const char kInputParameter[] = "wall-temperature";
const double kWallTemperature = 370.0;
// One Calculate runs per entry, and each result after the first is compared with the one before
// it.
const double kFeedTemperatures[] = {295.0, 325.0};

// The simulator's streams: water, 1 kg/s at 2 bar.
const char kFeedScript[] =
    "components H2O\nweights 18.015\nphases Liquid Vapor\ntemperature 295\npressure 200000\n"
    "flow mole 55.50930\nfractions mole 1\n";
// Only components, weights and phases are loaded; the product's state comes from the unit when it
// calculates.
const char kProductScript[] = "components H2O\nweights 18.015\nphases Liquid Vapor\n";

void check(bool p_bOk, const std::string& p_stringWhat) { DemoClient::check(p_bOk, p_stringWhat); }

// Succeeds only when the exception is of type E. It fills the text as name, code,
// interface::operation and description.
template <class E>
bool capeErrorText(CORBA::UserException& p_error, std::string& p_stringText) {
  const E* error = E::_downcast(&p_error);
  if (error == nullptr) return false;
  p_stringText = std::string(error->_name()) + " (code " + std::to_string(error->code) + ", " +
                 error->interfaceName.in() + "::" + error->operation.in() + "): " + error->description.in();
  return true;
}

// A CAPE-OPEN error with its name, code, interface, operation and
// description (which says why), as a simulator shows it; another user
// exception by its name.
std::string errorText(CORBA::UserException& p_error) {
  using namespace Common::Error;
  // Each CAPE-OPEN error type is tried in turn, and short-circuit || stops at the first match. A
  // user exception of none of these types is shown by its name alone.
  std::string text;
  if (capeErrorText<ECapeUnknown>(p_error, text) || capeErrorText<ECapeSolvingError>(p_error, text) ||
      capeErrorText<ECapeFailedInitialisation>(p_error, text) ||
      capeErrorText<ECapeInvalidArgument>(p_error, text) || capeErrorText<ECapeBadInvOrder>(p_error, text) ||
      capeErrorText<ECapeNoImpl>(p_error, text) || capeErrorText<ECapeTimeOut>(p_error, text) ||
      capeErrorText<ECapeOutOfResources>(p_error, text) || capeErrorText<ECapeLicenceError>(p_error, text)) {
    return text;
  }
  return p_error._name();
}

// One step: its line, then the call; a CAPE-OPEN error is printed with its
// members and counts as a failure.
template <class Call>
bool step(const std::string& p_stringWhat, Call p_call) {
  // The heading prints before the call, so a failure line follows it. Either exception kind is
  // counted, and false lets the caller skip steps that depend on this one.
  std::cout << "== " << p_stringWhat << '\n';
  try {
    p_call();
    return true;
  } catch (const CORBA::SystemException& e) {
    DemoClient::fail(std::string(e._name()) + " (minor " + std::to_string(e.minor()) + ")");
  } catch (CORBA::UserException& e) {
    DemoClient::fail(errorText(e));
  }
  return false;
}

// A null pointer becomes an empty string.
std::string text(const char* p_szText) { return p_szText ? p_szText : ""; }

// A component without identification prints as "?".
std::string nameOf(CORBA::Object_ptr p_pObject) {
  ICapeIdentification_var identified = ICapeIdentification::_narrow(p_pObject);
  if (CORBA::is_nil(identified.in())) return "?";
  CORBA::String_var name = identified->GetComponentName();
  return name.in();
}

// An Any extraction matches only the exact stored type, so the value is tried as double, long,
// string and boolean in that order, else shown as "(empty)".
std::string valueText(const CORBA::Any& p_value) {
  CORBA::Double number = 0;
  if (p_value >>= number) return SimulatorCall::number(number);
  CORBA::Long whole = 0;
  if (p_value >>= whole) return std::to_string(whole);
  const char* words = nullptr;
  if (p_value >>= words) return std::string("\"") + words + "\"";
  CORBA::Boolean flag = false;
  // to_boolean is needed because the C++ mapping gives Boolean the same type as Octet, so a plain
  // extraction could not tell them apart.
  if (p_value >>= CORBA::Any::to_boolean(flag)) return flag ? "true" : "false";
  return "(empty)";
}

ICapeParameter_var parameter(ICapeUnit_ptr p_unit, const char* p_szName) {
  ICapeCollection_var parameters = p_unit->GetParameters();
  CORBA::Object_var item = parameters->ItemByName(p_szName);
  return ICapeParameter::_narrow(item.in());
}

// "real, input, 360 (273 .. 500)" and the like.
std::string describe(ICapeParameter_ptr p_pParameter) {
  using namespace Common::Parameter;
  // Both tables are indexed by the enum values the unit returns, so their order follows those
  // enumerations.
  static const char* const kModes[] = {"input", "output", "input-output"};
  static const char* const kTypes[] = {"real", "integer", "option", "boolean", "array"};
  std::string line;
  ICapeParameterSpec_var spec = p_pParameter->GetSpecification();
  // Without a specification the type falls back to CAPE_ARRAY, which none of the branches below
  // handle. Only mode and value are printed then.
  const CapeParamType type = CORBA::is_nil(spec.in()) ? CAPE_ARRAY : spec->GetType();
  line += CORBA::is_nil(spec.in()) ? "no specification" : kTypes[type];
  line += std::string(", ") + kModes[p_pParameter->GetMode()];
  CORBA::Any_var value = p_pParameter->GetValue();
  line += ", " + valueText(value.in());
  // Real and integer specs add their bounds, and option specs add their number of choices. A spec
  // that fails to narrow adds nothing.
  if (type == CAPE_REAL) {
    ICapeRealParameterSpec_var real = ICapeRealParameterSpec::_narrow(spec.in());
    if (!CORBA::is_nil(real.in()))
      line += " (" + SimulatorCall::number(real->GetLowerBound()) + " .. " +
              SimulatorCall::number(real->GetUpperBound()) + ")";
  } else if (type == CAPE_INT) {
    ICapeIntegerParameterSpec_var whole = ICapeIntegerParameterSpec::_narrow(spec.in());
    if (!CORBA::is_nil(whole.in()))
      line += " (" + std::to_string(whole->GetLowerBound()) + " .. " +
              std::to_string(whole->GetUpperBound()) + ")";
  } else if (type == CAPE_OPTION) {
    ICapeOptionParameterSpec_var option = ICapeOptionParameterSpec::_narrow(spec.in());
    if (!CORBA::is_nil(option.in())) {
      Common::Types::CapeArrayString_var options = option->GetOptionList();
      line += ", " + std::to_string(options->length()) + " options";
    }
  }
  return line;
}

// The product's state as the unit left it.
struct Stream {
  // NAN marks a value the product did not report, so it prints as nan and every comparison with it
  // is false.
  double temperature = NAN;
  double pressure = NAN;
  double molarFlow = NAN;
  double massFlow = NAN;
};

Stream productState(const SimulatorMaterialObject& p_product) {
  // Reads the overall phase, with an empty basis for temperature and pressure and mole or mass for
  // the two flows. An empty result becomes NAN.
  const auto first = [&p_product](const char* p_szProperty, const char* p_szBasis) {
    const std::vector<double> values = p_product.value(p_szProperty, "Overall", p_szBasis);
    return values.empty() ? NAN : values[0];
  };
  Stream state;
  state.temperature = first("temperature", "");
  state.pressure = first("pressure", "");
  state.molarFlow = first("totalFlow", "mole");
  state.massFlow = first("totalFlow", "mass");
  return state;
}

// The fixed-width text field at the offset of a report record.
std::string field(const Business::UnitOp::Unit::CapeArrayOctet& p_bytes, std::size_t p_nOffset,
                  std::size_t p_nWidth = 20) {
  // Reads at most p_nWidth bytes and stops at a zero byte or at the end of the buffer.
  std::string value;
  for (std::size_t i = p_nOffset; i < p_nOffset + p_nWidth && i < p_bytes.length(); ++i) {
    if (p_bytes[static_cast<CORBA::ULong>(i)] == 0) break;
    value += static_cast<char>(p_bytes[static_cast<CORBA::ULong>(i)]);
  }
  return value;
}

// Slashes, spaces and colons become dashes, e.g. "M1/run 2:plot" gives "M1-run-2-plot".
std::string fileNameFor(const std::string& p_stringReport) {
  std::string name;
  for (char c : p_stringReport) name += (c == '/' || c == ' ' || c == ':') ? '-' : c;
  return name;
}

bool writeBytes(const std::string& p_stringPath, const Business::UnitOp::Unit::CapeArrayOctet& p_bytes,
                std::size_t p_nOffset, std::size_t p_nSize) {
  // A range past the buffer's end is refused before any file is opened. Success means the stream
  // is still good after writing.
  if (p_nOffset + p_nSize > p_bytes.length()) return false;
  std::ofstream out(p_stringPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(p_bytes.get_buffer()) + p_nOffset,
            static_cast<std::streamsize>(p_nSize));
  return static_cast<bool>(out);
}

// Needs more than two bytes from the offset, with FF D8 at the offset.
bool isJpeg(const Business::UnitOp::Unit::CapeArrayOctet& p_bytes, std::size_t p_nOffset) {
  return p_bytes.length() > p_nOffset + 2 && p_bytes[static_cast<CORBA::ULong>(p_nOffset)] == 0xFF &&
         p_bytes[static_cast<CORBA::ULong>(p_nOffset + 1)] == 0xD8;
}

// Writes the files of one report record; one line of what it holds.
void saveReport(const std::string& p_stringName, const Business::UnitOp::Unit::CapeArrayOctet& p_bytes,
                const std::string& p_stringFolder) {
  // Each record starts with a 20-byte kind field. Sizes are decimal text in 20-byte fields, read
  // by size.
  const std::string kind = field(p_bytes, 0);
  const std::string base = p_stringFolder + "/" + fileNameFor(p_stringName);
  const auto size = [&p_bytes](std::size_t p_nOffset) {
    return static_cast<std::size_t>(std::strtoul(field(p_bytes, p_nOffset).c_str(), nullptr, 10));
  };
  // Plot record: size at 20, image from 40. The JPEG test runs first, so a record without a JPEG
  // writes no file.
  if (kind == "TORVA_Report_0") {
    const std::size_t bytes = size(20);
    const bool ok = isJpeg(p_bytes, 40) && writeBytes(base + ".jpg", p_bytes, 40, bytes);
    std::printf("  %-60s residual plot, %zu bytes -> %s.jpg\n", p_stringName.c_str(), bytes,
                base.c_str());
    check(ok, "the residual plot of " + p_stringName);
  } else if (kind == "TORVA_Report_1") {
    // Image record: two range texts at 20 and 40, image size at 60, scale size at 80, and the
    // image from 100 with the scale right after it. For example, a 5000-byte image puts the scale
    // at 5100.
    const std::size_t image = size(60);
    const std::size_t scale = size(80);
    const bool ok = isJpeg(p_bytes, 100) && isJpeg(p_bytes, 100 + image) &&
                    writeBytes(base + ".jpg", p_bytes, 100, image) &&
                    writeBytes(base + "-scale.jpg", p_bytes, 100 + image, scale);
    std::printf("  %-60s image %s .. %s, %zu bytes -> %s.jpg (+ scale)\n", p_stringName.c_str(),
                field(p_bytes, 20).c_str(), field(p_bytes, 40).c_str(), image, base.c_str());
    check(ok, "the image of " + p_stringName);
  } else if (kind == "TORVA_Report_2") {
    // Data record: size at 20, text from 40. A zero size counts as a failure.
    const std::size_t bytes = size(20);
    const bool ok = bytes > 0 && writeBytes(base + ".txt", p_bytes, 40, bytes);
    std::printf("  %-60s data, %zu bytes -> %s.txt\n", p_stringName.c_str(), bytes, base.c_str());
    check(ok, "the data of " + p_stringName);
  } else {
    std::printf("  %-60s %s\n", p_stringName.c_str(), kind.c_str());
    check(false, "the report " + p_stringName);
  }
}

// Owns the two stream servants and the logger servant and walks one unit through its life. The
// destructor deactivates the servants, so the object must be destroyed while the POA is alive.
class Walk {
public:
  // The ORB and POA references are duplicated so that the _var members own their own. Each stream
  // loads its script before it is activated.
  Walk(CORBA::ORB_ptr p_orb, PortableServer::POA_ptr p_poa, const std::string& p_stringFolder,
       const std::string& p_stringStorage)
      : m_orb(CORBA::ORB::_duplicate(p_orb)), m_poa(PortableServer::POA::_duplicate(p_poa)),
        m_stringFolder(p_stringFolder), m_stringStorage(p_stringStorage) {
    m_feed = new SimulatorMaterialObject("feed");
    m_feed->load(kFeedScript);
    m_product = new SimulatorMaterialObject("product");
    m_product->load(kProductScript);
    m_logger = new SimulatorLogger("logger");
    m_feedReference = m_feed->activate(p_poa);
    m_productReference = m_product->activate(p_poa);
    m_loggerReference = m_logger->activate(p_poa);
  }

  // Runs Initialize, logger, Restore, ports, parameters, connections, the input, one Calculate per
  // feed temperature, reports, Save and Terminate. Only a failed Restore ends the walk early;
  // other failed steps are counted and the walk goes on.
  void run(const std::string& p_stringReference) {
    CORBA::Object_var object = m_orb->string_to_object(p_stringReference.c_str());
    m_unit = ICapeUnit::_narrow(object.in());
    check(!CORBA::is_nil(m_unit.in()), "the reference names a CAPE-OPEN unit");
    if (CORBA::is_nil(m_unit.in())) return;

    step("Initialize", [this] { m_unit->Initialize(); });
    // The logger reaches the unit as the string form of its reference, written into a parameter.
    step("Attaching the simulator's logger through TorvaSolver_LoggerIOR", [this] {
      CORBA::String_var ior = m_orb->object_to_string(m_loggerReference.in());
      CORBA::Any value;
      value <<= ior.in();
      parameter(m_unit.in(), "TorvaSolver_LoggerIOR")->SetValue(value);
    });
    if (!step("Restore " + m_stringStorage, [this] { m_unit->Restore(m_stringStorage.c_str()); }))
      return;
    CORBA::String_var name = m_unit->GetComponentName();
    CORBA::String_var description = m_unit->GetComponentDescription();
    std::cout << "  the unit is \"" << name.in() << "\": " << description.in() << '\n';

    listPorts();
    listParameters();
    connect();
    setParameter();
    // NAN seeds the comparison, so the first pass skips it. A failed Calculate leaves the default
    // NAN product, so the pass after it skips the comparison too.
    double previousTemperature = NAN;
    double previousPressure = NAN;
    for (double feedTemperature : kFeedTemperatures) {
      Stream product;
      const bool ok = calculate(feedTemperature, product);
      if (ok && !std::isnan(previousTemperature)) {
        check(product.temperature != previousTemperature && product.pressure != previousPressure,
              "the product followed the feed temperature");
      }
      previousTemperature = product.temperature;
      previousPressure = product.pressure;
    }
    reports();
    save();
    step("Terminate", [this] { m_unit->Terminate(); });
    std::cout << "  the logger took " << m_logger->messages().size() << " lines\n";
    check(!m_logger->messages().empty(), "the unit logged to the simulator's logger");
  }

  // For each servant: deactivate it, ignoring any error, then drop the reference taken by new.
  ~Walk() {
    for (PortableServer::ServantBase* servant :
         std::initializer_list<PortableServer::ServantBase*>{m_feed, m_product, m_logger}) {
      try {
        PortableServer::ObjectId_var id = m_poa->servant_to_id(servant);
        m_poa->deactivate_object(id.in());
      } catch (const CORBA::Exception&) {
      }
      servant->_remove_ref();
    }
  }

private:
  void listPorts() {
    step("Ports", [this] {
      using namespace Business::UnitOp::Unit;
      // Indexed by the port type and direction enum values.
      static const char* const kTypes[] = {"material", "energy", "information", "any"};
      static const char* const kDirections[] = {"inlet", "outlet", "inlet-outlet"};
      ICapeCollection_var ports = m_unit->GetPorts();
      const CORBA::Long count = ports->Count();
      for (CORBA::Long i = 0; i < count; ++i) {
        CORBA::Object_var item = ports->ItemByIndex(i);
        ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
        std::cout << "  " << nameOf(port.in()) << ": " << kTypes[port->GetType()] << ", "
                  << kDirections[port->GetDirection()] << '\n';
      }
      // The unit must expose exactly its inlet and its outlet.
      check(count == 2, "two ports");
    });
  }

  void listParameters() {
    step("Parameters", [this] {
      ICapeCollection_var parameters = m_unit->GetParameters();
      const CORBA::Long count = parameters->Count();
      for (CORBA::Long i = 0; i < count; ++i) {
        CORBA::Object_var item = parameters->ItemByIndex(i);
        ICapeParameter_var parameter = ICapeParameter::_narrow(item.in());
        std::string line = describe(parameter.in());
        // Long lines are cut to 87 characters plus "...", 90 in all.
        if (line.size() > 90) line = line.substr(0, 87) + "...";
        std::cout << "  " << nameOf(parameter.in()) << ": " << line << '\n';
      }
    });
  }

  void connect() {
    step(std::string("Connecting the feed to ") + kFeedPort + " and the product to " + kProductPort,
         [this] {
           ICapeCollection_var ports = m_unit->GetPorts();
           using Business::PhyProp::Thrm::Cose::ICapeThermoMaterialObject;
           // Each stream reference is narrowed to the thermo material interface before Connect.
           // The GetNumComponents calls each stream recorded show how often the unit queried it.
           const auto attach = [&ports](const char* p_szPort, CORBA::Object_ptr p_pMaterial) {
             CORBA::Object_var item = ports->ItemByName(p_szPort);
             ICapeUnitPort_var port = ICapeUnitPort::_narrow(item.in());
             ICapeThermoMaterialObject::_var_type material =
                 ICapeThermoMaterialObject::_narrow(p_pMaterial);
             port->Connect(material.in());
           };
           attach(kFeedPort, m_feedReference.in());
           attach(kProductPort, m_productReference.in());
           std::cout << "  the unit asked each stream for its components: "
                     << m_feed->calls("GetNumComponents").size() << " and "
                     << m_product->calls("GetNumComponents").size() << " call\n";
         });
  }

  void setParameter() {
    step(std::string("Setting ") + kInputParameter + " to " + SimulatorCall::number(kWallTemperature) +
             " K",
         [this] {
           ICapeParameter_var wall = parameter(m_unit.in(), kInputParameter);
           // The value is read before and after setting it, and the check needs an exact match of
           // the double read back.
           CORBA::Any_var before = wall->GetValue();
           CORBA::Any value;
           value <<= kWallTemperature;
           wall->SetValue(value);
           CORBA::Any_var after = wall->GetValue();
           std::cout << "  " << kInputParameter << ": " << valueText(before.in()) << " -> "
                     << valueText(after.in()) << '\n';
           CORBA::Double number = 0;
           check((after.in() >>= number) && number == kWallTemperature, "the parameter took the value");
         });
  }

  bool calculate(double p_dFeedTemperature, Stream& p_product) {
    // The feed's temperature changes before Calculate so that the unit reads the new value from
    // the connected stream.
    m_feed->setProp("temperature", "Overall", "", {p_dFeedTemperature});
    const bool ok = step("Calculate with the feed at " + SimulatorCall::number(p_dFeedTemperature) +
                             " K, 2 bar, 1 kg/s",
                         [this] { m_unit->Calculate(); });
    if (!ok) return false;
    p_product = productState(*m_product);
    // The printed flash is the last one the product recorded, or "none" if it recorded none.
    CORBA::Any_var converged = parameter(m_unit.in(), "converged")->GetValue();
    std::printf("  product: %.2f K, %.1f Pa, %.4f mol/s (%.4f kg/s); flash %s; converged = %s\n",
                p_product.temperature, p_product.pressure, p_product.molarFlow, p_product.massFlow,
                m_product->flashes().empty() ? "none" : m_product->flashes().back().c_str(),
                valueText(converged.in()).c_str());
    // For the 295 K feed, the product must lie between 295 and 370 K. Its pressure must lie
    // between 101325 Pa and the feed's 200000 Pa.
    check(p_product.temperature > p_dFeedTemperature && p_product.temperature < kWallTemperature,
          "the product is warmer than the feed and cooler than the wall");
    check(p_product.pressure > 101325 && p_product.pressure < 200000,
          "the product lost pressure on the way");
    // The feed's 55.50930 mol/s at 18.015 g/mol is 1000.0 g/s, so the product must carry 1 kg/s
    // within 0.001.
    check(std::fabs(p_product.massFlow - 1.0) < 1e-3, "the product carries the feed's flow");
    return true;
  }

  void reports() {
    std::vector<std::string> names;
    // Report names come from this parameter's option list. If the step fails, names stays empty
    // and nothing is fetched.
    step("Reports listed in TorvaSolver_AvailableReports", [this, &names] {
      ICapeParameter_var available = parameter(m_unit.in(), "TorvaSolver_AvailableReports");
      ICapeParameterSpec_var spec = available->GetSpecification();
      Common::Parameter::ICapeOptionParameterSpec_var option =
          Common::Parameter::ICapeOptionParameterSpec::_narrow(spec.in());
      Common::Types::CapeArrayString_var list = option->GetOptionList();
      for (CORBA::ULong i = 0; i < list->length(); ++i) names.push_back(text(list[i]));
      std::cout << "  " << names.size() << " reports\n";
      check(!names.empty(), "the unit lists its reports");
    });
    mkdir(m_stringFolder.c_str(), 0755);
    ICapeUnitReport_var report;
    // Without the report object nothing can be fetched, so the method ends here.
    if (!step("GetReportObject", [this, &report] { report = m_unit->GetReportObject(); })) return;
    std::cout << "== Fetching every report through the report object into " << m_stringFolder << '\n';
    for (const std::string& name : names) {
      // Each fetch has its own try, so one failure is counted and the rest still run.
      try {
        CapeArrayOctet_var bytes = report->GetImageReport(name.c_str());
        saveReport(name, bytes.in(), m_stringFolder);
      } catch (const CORBA::Exception& e) {
        std::printf("  %s\n", name.c_str());
        DemoClient::fail(e._name());
      }
    }
  }

  void save() {
    // After Save, TorvaSolver_Instance must hold a positive long, the number of the new instance.
    step("Save " + m_stringStorage + " as a new instance", [this] {
      m_unit->Save(m_stringStorage.c_str());
      CORBA::Any_var instance = parameter(m_unit.in(), "TorvaSolver_Instance")->GetValue();
      std::cout << "  TorvaSolver_Instance = " << valueText(instance.in()) << '\n';
      CORBA::Long number = -1;
      check((instance.in() >>= number) && number > 0, "the unit filed a new instance");
    });
  }

  CORBA::ORB_var m_orb;
  PortableServer::POA_var m_poa;
  std::string m_stringFolder;
  std::string m_stringStorage;
  // Heap servants created in the constructor and released in the destructor; the unit is given the
  // references beside them.
  SimulatorMaterialObject* m_feed;
  SimulatorMaterialObject* m_product;
  SimulatorLogger* m_logger;
  CORBA::Object_var m_feedReference;
  CORBA::Object_var m_productReference;
  CORBA::Object_var m_loggerReference;
  // Stays nil until run narrows the reference.
  ICapeUnit_var m_unit;
};

}  // namespace

// Returns 2 on a wrong argument count, otherwise the status from DemoClient::run.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: torva_flowsheet_demo HOST_VARIABLE_DUMP REPORT_FOLDER STORAGE\n";
    return 2;
  }
  const std::string folder = argv[2];
  const std::string storage = argv[3];
  return DemoClient::run(
      argv[0], argv[1], kIorVariable,
      [&folder, &storage](CORBA::ORB_ptr p_orb, PortableServer::POA_ptr p_poa,
                          const std::string& p_stringReference) {
        // The walk lives only inside the lambda, so its destructor deactivates the servants before
        // run destroys the ORB.
        Walk walk(p_orb, p_poa, folder, storage);
        walk.run(p_stringReference);
      },
      "Flowsheet demo");
}
