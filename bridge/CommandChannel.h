#ifndef TORVA_COMMAND_CHANNEL_H
#define TORVA_COMMAND_CHANNEL_H

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <thread>

#include <ace/Thread_Mutex.h>
#include <ace/Thread_Semaphore.h>

#include "HostEntryPoints.h"

// Carries one solver command at a time from the thread that serves CORBA
// requests to the host's main thread, and brings its answer back.
// One instance per process (the bridge's file-static state).
class CommandChannel {
public:
  static const std::size_t kBufferSize = 262140;

  // Outcome of the last post, read by the posting side after it returns.
  // POST_CHANNEL_BUSY: posted from inside the evaluation of another command
  // (the host called back into the library), which the channel cannot carry.
  enum PostStatus {
    POST_OK,
    POST_COMMAND_TOO_LONG,
    POST_ANSWER_TOO_LONG,
    POST_NULL_ANSWER,
    POST_CHANNEL_BUSY
  };

  static CommandChannel& instance();

  // Posting side. The command is formatted into the command buffer; a
  // command that does not fit is refused, nothing is sent and the result
  // buffer holds "#f". A command posted on the thread that is evaluating
  // another is refused the same way, before it can overwrite the command in
  // progress: in the single-threaded mode it would otherwise get the
  // previous answer, in the multi-threaded one wait on itself for ever.
  PostStatus postFormatted(bool wantResult, const char* format, va_list args);
  PostStatus postText(bool wantResult, const char* command);

  // Executing side, the body of NextEvent.
  int executePendingCommand();

  const char* resultBuffer() const { return m_result; }
  const char* commandBuffer() const { return m_command; }

  bool isMultithreaded() const { return m_bMultithreaded.load(); }
  void setMultithreaded(bool on) { m_bMultithreaded.store(on); }
  bool getEcho() const { return m_bEcho; }
  void setEcho(bool on) { m_bEcho = on; }
  bool isPending() const { return m_bPending.load(); }
  PostStatus lastStatus() const { return m_eExecStatus; }

  // Host entry points, null until looked up.
  MV_Message_t m_pfnMessage = nullptr;
  MV_Interpret_String_t m_pfnInterpretString = nullptr;
  MV_Interpret_String_To_String_t m_pfnInterpretStringToString = nullptr;
  MV_Wake_Up_Main_Thread_t m_pfnWakeUpMainThread = nullptr;

  // The command stream over the command-stream buffer.
  std::ostream& getCommandStream();
  bool hasCommandStream() const { return m_pCommandStream != nullptr; }
  // Text written to the stream up to its terminating zero; false when the
  // stream overflowed its buffer.
  bool commandStreamText(const char** text);
  void discardCommandStream();

private:
  CommandChannel();
  ~CommandChannel() = delete;
  CommandChannel(const CommandChannel&) = delete;
  CommandChannel& operator=(const CommandChannel&) = delete;

  PostStatus dispatch(bool wantResult);
  // A command that is not sent: the failure answer "#f" and the status. The
  // command buffer is emptied unless a command in progress still owns it.
  PostStatus refuse(PostStatus status);
  // True while this thread is inside the host's evaluation of a command.
  bool isEvaluatingOnThisThread() const;

  // A stream buffer over a fixed array that never grows.
  class FixedStreamBuf : public std::streambuf {
  public:
    FixedStreamBuf(char* buffer, std::size_t size);
    std::size_t written() const { return static_cast<std::size_t>(pptr() - pbase()); }
    bool overflowed() const { return m_bOverflowed; }
  protected:
    int_type overflow(int_type ch) override;
  private:
    bool m_bOverflowed = false;
  };

  char m_command[kBufferSize];
  char m_result[kBufferSize];
  char m_stream[kBufferSize];

  bool m_bEcho = false;
  bool m_bWantResult = false;
  std::atomic<bool> m_bPending{false};
  std::atomic<bool> m_bMultithreaded{false};
  // The thread inside the host's evaluation of a command; none otherwise.
  std::atomic<std::thread::id> m_evaluatingThread{std::thread::id()};
  PostStatus m_eExecStatus = POST_OK;

  FixedStreamBuf* m_pStreamBuf = nullptr;
  std::ostream* m_pCommandStream = nullptr;

  ACE_Thread_Semaphore m_posted;
  ACE_Thread_Semaphore m_done;
  ACE_Thread_Mutex m_mutex;
};

#endif
