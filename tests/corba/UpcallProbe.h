#ifndef TORVA_TESTS_UPCALL_PROBE_H
#define TORVA_TESTS_UPCALL_PROBE_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Records, for the test servants, how upcalls ran: how many, how many on a
// thread other than the ORB loop's, and how many at most at once.
class UpcallProbe {
public:
  // Marks the thread that runs the ORB loop.
  void setLoopThread(std::thread::id p_id);

  // Brackets one upcall.
  class Scope {
  public:
    explicit Scope(UpcallProbe* p_pProbe);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    UpcallProbe* m_pProbe;
  };

  void enter();
  void leave();

  int getUpcalls() const;
  int getWrongThreadUpcalls() const;
  int getMaxActive() const;
  // "upcalls=N wrong-thread=N max-active=N"
  std::string summary() const;

private:
  mutable std::mutex m_mutex;
  std::thread::id m_loopThread;
  int m_iUpcalls = 0;
  int m_iWrongThread = 0;
  int m_iActive = 0;
  int m_iMaxActive = 0;
};

#endif
