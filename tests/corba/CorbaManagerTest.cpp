// The manager and the servant base within one process.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>


#include "CTorvaCorbaManager.h"
#include "CTorvaCorbaManagerTestSeam.h"
#include "CorbaTestEnvironment.h"
#include "TestCoLogger.h"
#include "TestSchemeController.h"
#include "UpcallProbe.h"

namespace {

const std::chrono::seconds kLoopTimeout(30);

// Deactivates an activated servant and gives up the creator's reference,
// which leaves it to be deleted.
void dispose(PortableServer::Servant p_pServant) {
  PortableServer::POA_var poa = p_pServant->_default_POA();
  PortableServer::ObjectId_var id = poa->servant_to_id(p_pServant);
  poa->deactivate_object(id.in());
  p_pServant->_remove_ref();
}

TEST(CorbaManagerTest, SharesOneManagerAndStaysUsableWhileAnyHolderRemains) {
  const int before = CTorvaCorbaManagerTestSeam::getReferenceCount();
  CTorvaCorbaManager* first = CTorvaCorbaManager::getInstance();
  CTorvaCorbaManager* second = CTorvaCorbaManager::getInstance();
  EXPECT_EQ(first, second);
  EXPECT_EQ(CTorvaCorbaManagerTestSeam::getReferenceCount(), before + 2);
  EXPECT_FALSE(CORBA::is_nil(first->getOrb().in()));
  EXPECT_FALSE(CORBA::is_nil(first->getRootPoa().in()));
  // Arguments come too late once the ORB runs.
  EXPECT_FALSE(CTorvaCorbaManager::setOrbArguments(0, nullptr));

  EXPECT_EQ(CTorvaCorbaManager::releaseInstance(), before + 1);
  // The remaining holder still has a working ORB and POA.
  TestCoLogger* servant = new TestCoLogger();
  CORBA::String_var ior = servant->getIORString();
  CORBA::Object_var object = second->getOrb()->string_to_object(ior.in());
  TORVA::ICoLogger_var logger = TORVA::ICoLogger::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(logger.in()));
  logger->logMessage(2, "still served");
  EXPECT_EQ(servant->getLastLine(), "2 still served");
  dispose(servant);

  EXPECT_EQ(CTorvaCorbaManager::releaseInstance(), before);
}

TEST(CorbaManagerTest, ServantHoldsOneManagerReferenceForItsLife) {
  const int before = CTorvaCorbaManagerTestSeam::getReferenceCount();

  // Never activated: the creator's reference is the only one.
  TestCoLogger* idle = new TestCoLogger();
  EXPECT_EQ(CTorvaCorbaManagerTestSeam::getReferenceCount(), before + 1);
  idle->_remove_ref();
  EXPECT_EQ(CTorvaCorbaManagerTestSeam::getReferenceCount(), before);

  TestCoLogger* servant = new TestCoLogger();
  EXPECT_EQ(CTorvaCorbaManagerTestSeam::getReferenceCount(), before + 1);
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  PortableServer::POA_var poa = servant->_default_POA();
  EXPECT_EQ(poa.in(), manager->getRootPoa().in());

  CORBA::String_var first = servant->getIORString();
  CORBA::String_var second = servant->getIORString();
  EXPECT_STREQ(first.in(), second.in());
  // Activated in the manager's POA by the first getIORString.
  PortableServer::ObjectId_var id = manager->getRootPoa()->servant_to_id(servant);
  EXPECT_GT(id->length(), 0u);

  servant->registerAsMainService();
  CORBA::Object_var mainService = CTorvaCorbaManagerTestSeam::getMainService(manager);
  CORBA::Object_var reference = manager->getOrb()->string_to_object(first.in());
  EXPECT_TRUE(mainService->_is_equivalent(reference.in()));
  manager->registerMainService(CORBA::Object::_nil());

  EXPECT_EQ(CTorvaCorbaManager::releaseInstance(), before + 1);
  dispose(servant);
  EXPECT_EQ(CTorvaCorbaManagerTestSeam::getReferenceCount(), before);
}

// The ORB is initialised on this thread and its loop runs on another, as in
// the host's multi-threaded mode: every request, from any thread, is served
// on the loop's thread, one at a time.
TEST(CorbaManagerTest, LoopOnAnotherThreadServesEveryRequest) {
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  UpcallProbe warmUpProbe;
  UpcallProbe probe;
  TestSchemeController* warmUp = new TestSchemeController(&warmUpProbe);
  TestSchemeController* servant = new TestSchemeController(&probe);
  TORVA::ICoKirvenSchemeController_var warmUpReference = warmUp->_this();
  TORVA::ICoKirvenSchemeController_var reference = servant->_this();

  std::promise<void> loopEnded;
  std::future<void> loopEndedFuture = loopEnded.get_future();
  std::thread loop([manager, &loopEnded]() {
    manager->runOrb();
    loopEnded.set_value();
  });
  warmUpProbe.setLoopThread(loop.get_id());
  probe.setLoopThread(loop.get_id());

  // Until the loop has taken over, a request may still run here.
  const auto deadline = std::chrono::steady_clock::now() + kLoopTimeout;
  while (warmUpProbe.getUpcalls() == warmUpProbe.getWrongThreadUpcalls() &&
         std::chrono::steady_clock::now() < deadline) {
    warmUpReference->execScheme("sleep 1");
  }
  EXPECT_GT(warmUpProbe.getUpcalls(), warmUpProbe.getWrongThreadUpcalls());

  std::thread other([&reference]() {
    for (int i = 0; i < 3; ++i) reference->execScheme("sleep 50");
  });
  for (int i = 0; i < 3; ++i) reference->execScheme("sleep 50");
  other.join();
  EXPECT_EQ(probe.getUpcalls(), 6);
  EXPECT_EQ(probe.getWrongThreadUpcalls(), 0);
  EXPECT_EQ(probe.getMaxActive(), 1);

  manager->getOrb()->shutdown(true);
  const bool ended = loopEndedFuture.wait_for(kLoopTimeout) == std::future_status::ready;
  EXPECT_TRUE(ended);
  if (ended) {
    loop.join();
  } else {
    loop.detach();
  }
  // Requests made here from now on are served here again.
  omniORB::setMainThread();

  // The ended loop took the POA, and the servants' activation, with it.
  EXPECT_THROW(manager->getOrb()->resolve_initial_references("RootPOA"), CORBA::SystemException);
  warmUp->_remove_ref();
  servant->_remove_ref();
  CTorvaCorbaManager::releaseInstance();
  CorbaTestEnvironment::configureOrb();
}

TEST(CorbaManagerTest, FinishedEnvironmentStartsAfreshOnNextUse) {
  CTorvaCorbaManager* manager = CTorvaCorbaManager::getInstance();
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  // The holder's ORB is gone; its calls fail cleanly.
  EXPECT_THROW(manager->getOrb()->resolve_initial_references("RootPOA"), CORBA::SystemException);
  // A finish that finds nothing to end does nothing.
  CTorvaCorbaManager::finishAdaptiveCommunicationEnvironment();
  CorbaTestEnvironment::configureOrb();

  CTorvaCorbaManager* again = CTorvaCorbaManager::getInstance();
  EXPECT_EQ(again, manager);
  TestCoLogger* servant = new TestCoLogger();
  CORBA::String_var ior = servant->getIORString();
  CORBA::Object_var object = again->getOrb()->string_to_object(ior.in());
  EXPECT_TRUE(object->_is_a("IDL:TORVA/ICoLogger:1.0"));
  dispose(servant);

  CTorvaCorbaManager::releaseInstance();
  CTorvaCorbaManager::releaseInstance();
}

}  // namespace
