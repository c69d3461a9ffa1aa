// A report object that cannot be allocated. This program replaces the
// global operator new so that one allocation of a chosen size fails; it is
// kept apart from the other unit tests for that reason.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "ICapeUnitReportImpl.h"
#include "UnitCase.h"
#include "UnitServantTest.h"

namespace {

// The size whose next allocation fails; 0 for none.
std::atomic<std::size_t> g_nFailingSize{0};

}  // namespace

namespace {

void* allocate(std::size_t p_nSize) {
  std::size_t armed = p_nSize;
  if (p_nSize != 0 && g_nFailingSize.compare_exchange_strong(armed, 0)) return nullptr;
  return std::malloc(p_nSize != 0 ? p_nSize : 1);
}

void* allocateOrThrow(std::size_t p_nSize) {
  if (void* memory = allocate(p_nSize)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// Every form goes to malloc and free, so that the sanitizer sees one kind
// of allocation whichever form a piece of code uses.
void* operator new(std::size_t p_nSize) { return allocateOrThrow(p_nSize); }
void* operator new[](std::size_t p_nSize) { return allocateOrThrow(p_nSize); }
void* operator new(std::size_t p_nSize, const std::nothrow_t&) noexcept { return allocate(p_nSize); }
void* operator new[](std::size_t p_nSize, const std::nothrow_t&) noexcept { return allocate(p_nSize); }
void operator delete(void* p_pMemory) noexcept { std::free(p_pMemory); }
void operator delete[](void* p_pMemory) noexcept { std::free(p_pMemory); }
void operator delete(void* p_pMemory, std::size_t) noexcept { std::free(p_pMemory); }
void operator delete[](void* p_pMemory, std::size_t) noexcept { std::free(p_pMemory); }
void operator delete(void* p_pMemory, const std::nothrow_t&) noexcept { std::free(p_pMemory); }
void operator delete[](void* p_pMemory, const std::nothrow_t&) noexcept { std::free(p_pMemory); }

using CAPEOPEN100::Common::Error::ECapeOutOfResources;

TEST_F(UnitServantTest, AReportObjectThatCannotBeAllocatedIsOutOfResourcesAndTheNextIsMade) {
  loadFixture(UnitCase().fixture());
  TestableUnit* unit = makeUnit();

  g_nFailingSize = sizeof(ICapeUnitReportImpl);
  try {
    CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var report = unit->GetReportObject();
    ADD_FAILURE() << "no ECapeOutOfResources";
  } catch (const ECapeOutOfResources& e) {
    EXPECT_EQ(9, e.code);
    EXPECT_STREQ("Memory allocation failure in creating the report object.", e.description.in());
    EXPECT_STREQ("", e.scope.in());
    EXPECT_STREQ("ICapeUnit", e.interfaceName.in());
    EXPECT_STREQ("GetReportObject", e.operation.in());
    EXPECT_STREQ("", e.moreInfo.in());
    EXPECT_EQ(0.0, e.lowerBound);
    EXPECT_EQ(0.0, e.upperBound);
    EXPECT_EQ(0.0, e.value);
    EXPECT_STREQ("", e.type.in());
  }
  // It was the report object's allocation that failed.
  EXPECT_EQ(0u, g_nFailingSize.load());
  g_nFailingSize = 0;
  EXPECT_EQ(1, traceCountStartingWith("ERROR:  Memory allocation failure in creating the report object."));

  CAPEOPEN100::Business::UnitOp::Unit::ICapeUnitReport_var report = unit->GetReportObject();
  EXPECT_FALSE(CORBA::is_nil(report.in()));
  CORBA::String_var name = report->GetComponentName();
  EXPECT_STREQ("Report Object", name.in());
}

TEST_F(UnitServantTest, ARestoreWhoseReportObjectCannotBeMadeLeavesNothingToSaveOrCalculate) {
  const char kRefusal[] =
      "The Restore of pipe.cas failed after KIRVEN had loaded its case: nothing is saved or calculated until "
      "a Restore succeeds.";
  m_directory.write("pipe.cas", "stored case");
  m_directory.write("pipe.dat", "stored data");
  loadFixture(UnitCase().fixture());
  TestableUnit* unit = makeUnit();

  // The case is loaded and named; its report object is not made.
  g_nFailingSize = sizeof(ICapeUnitReportImpl);
  EXPECT_THROW(unit->Restore("pipe.cas"), CAPEOPEN100::Common::Error::ECapeUnknown);
  EXPECT_EQ(0u, g_nFailingSize.load());
  g_nFailingSize = 0;
  for (const char* operation : {"Save", "Calculate"}) {
    try {
      if (std::string(operation) == "Save") {
        unit->Save("pipe.cas");
      } else {
        unit->Calculate();
      }
      ADD_FAILURE() << "no ECapeUnknown from " << operation;
    } catch (const CAPEOPEN100::Common::Error::ECapeUnknown& e) {
      EXPECT_STREQ(kRefusal, e.description.in());
      EXPECT_STREQ(operation, e.operation.in());
    }
  }
  EXPECT_EQ(0, countCommandsWith("wc \\\""));
  EXPECT_EQ("stored case", m_directory.read("pipe.cas"));

  // Restored again, the case is the unit's to save.
  unit->Restore("pipe.cas");
  unit->Save("pipe.cas");
  EXPECT_EQ(1, countCommandsWith("wc \\\""));
}
