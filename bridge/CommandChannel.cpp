#include "CommandChannel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <new>

#include "CLocaleScope.h"

namespace {
const unsigned int kSemaphoreMax = 2147483647u;

// A signal handled by the waiting thread ends the wait early (EINTR): wait
// again, or the poster would read a stale answer while the command runs.
int acquire(ACE_Thread_Semaphore& semaphore) {
  int result;
  do {
    result = semaphore.acquire();
  } while (result == -1 && errno == EINTR);
  return result;
}
}  // namespace

CommandChannel& CommandChannel::instance() {
  // Lives for the whole process: the host may call NextEvent until it exits.
  static CommandChannel* channel = new CommandChannel();
  return *channel;
}

CommandChannel::CommandChannel()
    : m_posted(0, nullptr, nullptr, kSemaphoreMax), m_done(0, nullptr, nullptr, kSemaphoreMax) {
  m_command[0] = m_result[0] = m_stream[0] = '\0';
}

CommandChannel::PostStatus CommandChannel::postFormatted(bool wantResult, const char* format,
                                                         va_list args) {
  if (isEvaluatingOnThisThread()) return refuse(POST_CHANNEL_BUSY);
  int length;
  {
    CLocaleScope cLocale;
    length = std::vsnprintf(m_command, kBufferSize, format, args);
  }
  if (length < 0 || static_cast<std::size_t>(length) >= kBufferSize) {
    return refuse(POST_COMMAND_TOO_LONG);
  }
  return dispatch(wantResult);
}

CommandChannel::PostStatus CommandChannel::refuse(PostStatus status) {
  // The command in progress has not been answered yet: its answer, written
  // once the host returns, replaces this one.
  if (status != POST_CHANNEL_BUSY) m_command[0] = '\0';
  std::strcpy(m_result, "#f");
  return m_eExecStatus = status;
}

bool CommandChannel::isEvaluatingOnThisThread() const {
  return m_evaluatingThread.load() == std::this_thread::get_id();
}

CommandChannel::PostStatus CommandChannel::postText(bool wantResult, const char* command) {
  if (isEvaluatingOnThisThread()) return refuse(POST_CHANNEL_BUSY);
  const std::size_t length = command ? std::strlen(command) : 0;
  if (length >= kBufferSize) return refuse(POST_COMMAND_TOO_LONG);
  std::memcpy(m_command, command ? command : "", length + 1);
  return dispatch(wantResult);
}

CommandChannel::PostStatus CommandChannel::dispatch(bool wantResult) {
  m_bWantResult = wantResult;
  m_eExecStatus = POST_OK;
  if (!m_bMultithreaded.load()) {
    executePendingCommand();
    return m_eExecStatus;
  }
  m_posted.release();
  m_bPending.store(true);
  if (m_pfnWakeUpMainThread) m_pfnWakeUpMainThread();
  acquire(m_done);
  return m_eExecStatus;
}

int CommandChannel::executePendingCommand() {
  // Tried, never waited for: a host that pumps its event loop inside a
  // command calls NextEvent again on the thread that holds the lock.
  if (m_mutex.tryacquire() != 0) return -1;
  const bool multithreaded = m_bMultithreaded.load();
  if (multithreaded) {
    if (!m_bPending.load()) {
      m_mutex.release();
      return 0;
    }
    m_bPending.store(false);
    acquire(m_posted);
  }
  // The status is set once the host has returned: a post refused while it
  // evaluated has set its own.
  PostStatus status = POST_OK;
  m_evaluatingThread.store(std::this_thread::get_id());
  if (m_bEcho && m_pfnMessage) {
    m_pfnMessage(m_command);
    m_pfnMessage("\n");
  }
  if (m_bWantResult) {
    const char* answer = m_pfnInterpretStringToString ? m_pfnInterpretStringToString(m_command) : nullptr;
    if (m_bEcho && m_pfnMessage && answer) {
      m_pfnMessage(answer);
      m_pfnMessage("\n");
    }
    if (!answer) {
      status = POST_NULL_ANSWER;
      std::strcpy(m_result, "#f");
    } else {
      const std::size_t length = std::strlen(answer);
      if (length >= kBufferSize) {
        // Never cut an answer: the caller sees the host's failure answer.
        status = POST_ANSWER_TOO_LONG;
        std::strcpy(m_result, "#f");
      } else {
        std::memcpy(m_result, answer, length + 1);
      }
    }
  } else if (m_pfnInterpretString) {
    m_pfnInterpretString(m_command);
  }
  m_evaluatingThread.store(std::thread::id());
  m_eExecStatus = status;
  if (multithreaded) m_done.release();
  return m_mutex.release() == 0 ? 0 : -1;
}

CommandChannel::FixedStreamBuf::FixedStreamBuf(char* buffer, std::size_t size) {
  setp(buffer, buffer + size);
}

CommandChannel::FixedStreamBuf::int_type CommandChannel::FixedStreamBuf::overflow(int_type) {
  m_bOverflowed = true;
  return traits_type::eof();
}

std::ostream& CommandChannel::getCommandStream() {
  if (!m_pCommandStream) {
    m_pStreamBuf = new FixedStreamBuf(m_stream, kBufferSize);
    m_pCommandStream = new std::ostream(m_pStreamBuf);
    m_pCommandStream->imbue(std::locale::classic());
  }
  return *m_pCommandStream;
}

bool CommandChannel::commandStreamText(const char** text) {
  *text = m_stream;
  if (!m_pStreamBuf || m_pStreamBuf->overflowed()) return false;
  const std::size_t written = m_pStreamBuf->written();
  // Writers end their text with a zero; without one the text must still
  // leave room for it.
  if (std::memchr(m_stream, '\0', written) == nullptr) {
    if (written >= kBufferSize) return false;
    m_stream[written] = '\0';
  }
  return true;
}

void CommandChannel::discardCommandStream() {
  delete m_pCommandStream;
  delete m_pStreamBuf;
  m_pCommandStream = nullptr;
  m_pStreamBuf = nullptr;
  m_stream[0] = '\0';
}
