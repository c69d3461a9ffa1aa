/*
 * initialize looks up the host's four entry points, loads the host Scheme library and clears the
 * cached case facts. Every exec form hands its text to the one CommandChannel and turns the post
 * status into an error line. Menu commands wrap their text in ti-menu-load-string and cut the
 * echoed command from the answer. The rest converts between Scheme list text and heap arrays the
 * caller releases, composes log lines for the log target or the trace file, and escapes or checks
 * texts before they go into commands.
 */
#include "Mirvak.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <ace/OS_NS_dlfcn.h>

#include "CLocaleScope.h"
#include "CommandChannel.h"
#include "CommandText.h"
#include "MirvakLogTarget.h"
#include "TraceLog.h"

namespace {
// The host-side Scheme library that initialize() loads.
const char kQuellmontFile[] = "quellmont";
const char kLogPrefix[] = "KIRVEN CORBA Solver: \t";
}  // namespace

// Null until setLogger; until then, lines go to the trace file.
MirvakLogTarget* Mirvak::m_pLogger = nullptr;
bool Mirvak::m_bPDFModelEnabled = false;
bool Mirvak::m_bMolecularWeightsSet = false;

// ---- Initialisation ----------------------------------------------------------

bool Mirvak::initialize() {
  logMessage("Entering Mirvak::initialize", nullptr);
  // Without all four host functions no command can reach the solver, so initialization stops
  // before the first command.
  if (!loadMirvakProcs()) return false;
  if (std::getenv("KIRVEN_DEBUG") != nullptr) setSchemeEcho(1);
  // The marker test is kept as the host library expects to receive it.
  execScheme("(if (not (symbol? \"co-quellmont\")) (load-file \"%s\" user-initial-environment))",
             kQuellmontFile);
  execScheme("(co-exec co-init)");
  // The cached model and species facts belong to any earlier case.
  resetCaseCaches();
  return true;
}

bool Mirvak::loadMirvakProcs() {
  logMessage("Entering Mirvak::loadMirvakProcs", nullptr);
  CommandChannel& channel = CommandChannel::instance();
  try {
    ACE_SHLIB_HANDLE program = ACE_OS::dlopen(nullptr);
    struct Entry {
      const char* name;
      void** slot;
      const char* error;
    };
    // The slots are filled in table order and copied into the channel afterwards, so after a
    // failed lookup that entry and every later one stay null.
    void* found[4] = {nullptr, nullptr, nullptr, nullptr};
    const Entry entries[] = {
        {"MV_Message", &found[0], "ERROR:  MV_Message is not hooked"},
        {"MV_Interpret_String", &found[1], "ERROR:  MV_Interpret_String is not hooked"},
        {"MV_Interpret_String_To_String", &found[2],
         "ERROR:  MV_Interpret_String_To_String is not hooked"},
        {"MV_Wake_Up_Main_Thread", &found[3], "ERROR:  MV_Wake_Up_Main_Thread is not hooked"},
    };
    // Cleared first, so an exception during the lookups leaves no pointer from an earlier call.
    channel.m_pfnMessage = nullptr;
    channel.m_pfnInterpretString = nullptr;
    channel.m_pfnInterpretStringToString = nullptr;
    channel.m_pfnWakeUpMainThread = nullptr;
    bool ok = true;
    for (const Entry& entry : entries) {
      *entry.slot = program != ACE_SHLIB_INVALID_HANDLE ? ACE_OS::dlsym(program, entry.name) : nullptr;
      if (*entry.slot == nullptr) {
        logError(entry.error, nullptr);
        ok = false;
        // The first missing function ends the search; only its name is logged.
        break;
      }
    }
    channel.m_pfnMessage = reinterpret_cast<MV_Message_t>(found[0]);
    channel.m_pfnInterpretString = reinterpret_cast<MV_Interpret_String_t>(found[1]);
    channel.m_pfnInterpretStringToString = reinterpret_cast<MV_Interpret_String_To_String_t>(found[2]);
    channel.m_pfnWakeUpMainThread = reinterpret_cast<MV_Wake_Up_Main_Thread_t>(found[3]);
    // The program's own handle stays open for the life of the process.
    return ok;
  } catch (...) {
    logError("ERROR:  Error while hooking the CO path to Mirvak", nullptr);
    return false;
  }
}

void Mirvak::setSchemeEcho(int on) { CommandChannel::instance().setEcho(on != 0); }
void Mirvak::setMultithreaded(bool on) { CommandChannel::instance().setMultithreaded(on); }
bool Mirvak::isMultithreaded() { return CommandChannel::instance().isMultithreaded(); }

void Mirvak::resetCaseCaches() {
  m_bPDFModelEnabled = false;
  m_bMolecularWeightsSet = false;
  resetSpeciesCaches();
}

// ---- Posting and executing ---------------------------------------------------

void Mirvak::reportPostStatus(int status) {
  switch (status) {
    case CommandChannel::POST_COMMAND_TOO_LONG:
      logError("ERROR:  The command does not fit the command buffer and was not sent", nullptr);
      break;
    case CommandChannel::POST_ANSWER_TOO_LONG:
      logError("ERROR:  The answer of the solver does not fit the result buffer and was dropped",
               nullptr);
      break;
    case CommandChannel::POST_CHANNEL_BUSY:
      logError("ERROR:  A command was posted while the solver was evaluating another (the host "
               "called back into the library); it was not sent and answers #f",
               nullptr);
      break;
    default:
      break;
  }
}

void Mirvak::execScheme(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // false keeps no answer; the ToString forms pass true and read the answer from the channel's
  // result buffer.
  const int status = CommandChannel::instance().postFormatted(false, format, args);
  va_end(args);
  reportPostStatus(status);
}

char* Mirvak::execSchemeToString(const char* format, ...) {
  CommandChannel& channel = CommandChannel::instance();
  va_list args;
  va_start(args, format);
  const int status = channel.postFormatted(true, format, args);
  va_end(args);
  reportPostStatus(status);
  // Returns the channel's buffer itself, not a copy, so the caller does not own it.
  return const_cast<char*>(channel.resultBuffer());
}

void Mirvak::execSchemeVerbatim(const char* command) {
  reportPostStatus(CommandChannel::instance().postText(false, command));
}

char* Mirvak::execSchemeVerbatimToString(const char* command) {
  CommandChannel& channel = CommandChannel::instance();
  reportPostStatus(channel.postText(true, command));
  return const_cast<char*>(channel.resultBuffer());
}

int Mirvak::executePendingCommand() { return CommandChannel::instance().executePendingCommand(); }

// ---- Text-interface commands -----------------------------------------------

std::ostream& Mirvak::getCommandStream() {
  logMessage("Entering Mirvak::getCommandStream", nullptr);
  return CommandChannel::instance().getCommandStream();
}

void Mirvak::doMenuCommand(const char* command) {
  logMessage("\t\t\tEntering Mirvak::doMenuCommand", nullptr);
  CommandChannel& channel = CommandChannel::instance();
  if (command) {
    // The text goes between the quotes unchanged, so any quote or backslash in it has to be
    // escaped beforehand.
    execScheme("(ti-menu-load-string \"%s\")", command);
    return;
  }
  // With no command, the text gathered in the command stream is sent instead, and it is discarded
  // whether or not it fit.
  if (!channel.hasCommandStream()) return;
  const char* text = nullptr;
  if (channel.commandStreamText(&text)) {
    execScheme("(ti-menu-load-string \"%s\")", text);
  } else {
    logError("ERROR:  The command stream does not fit its buffer and was not sent", nullptr);
  }
  channel.discardCommandStream();
}

char* Mirvak::doMenuCommandToString(const char* command) {
  logMessage("\t\t\tEntering Mirvak::doMenuCommandToString", nullptr);
  // The solver echoes the command as its reader took it, without the escape
  // backslashes: the output starts that much earlier.
  return menuAnswerAfterEcho(command, command ? CommandText::countEscapes(command) : 0);
}

// keep is subtracted from the command's length to find where the output starts: a 20-byte command
// with keep 2 skips 18 characters of the answer.
char* Mirvak::doMenuCommandToString(const char* command, int keep) {
  logMessage("\t\t\tEntering Mirvak::doMenuCommandToString", nullptr);
  return menuAnswerAfterEcho(command, keep);
}

char* Mirvak::menuAnswerAfterEcho(const char* command, int keep) {
  if (!command) return nullptr;
  const char* answer = execSchemeToString("(ti-menu-load-string \"%s\")", command);
  // Any post status other than POST_OK gives null, so an unsent or dropped answer is not parsed.
  if (CommandChannel::instance().lastStatus() != CommandChannel::POST_OK) return nullptr;
  const std::size_t length = std::strlen(answer);
  const std::size_t echo = std::strlen(command);
  // An answer shorter than the echo has no output to give; never read past it.
  if (keep < 0 || static_cast<std::size_t>(keep) > echo) return nullptr;
  const std::size_t start = echo - static_cast<std::size_t>(keep);
  if (length < start) return nullptr;
  // The output's closing line break goes; an echo that ends in one and is
  // followed by nothing is an empty output.
  std::string output(answer + start, length - start);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  // The result is a heap copy for freeString.
  return copyString(output.c_str());
}

// ---- Scheme list text ------------------------------------------------------

namespace {

// Splits at parentheses and blanks only, so nesting is flattened and a string holding a blank
// becomes two tokens; one leading quote is dropped: "'(a (b c))" gives a, b and c.
std::vector<std::string> splitSchemeList(const char* text) {
  std::vector<std::string> tokens;
  if (*text == '\'') ++text;
  std::string current;
  for (const char* p = text; *p; ++p) {
    if (*p == '(' || *p == ')' || *p == ' ') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

// strtol_l in the C locale reads the leading digits; a token without any gives 0, and values
// beyond int are clamped to INT_MAX or INT_MIN.
int toInt(const std::string& token) {
  errno = 0;
  char* end = nullptr;
  const long value = strtol_l(token.c_str(), &end, 10, CLocaleScope::cLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float toFloat(const std::string& token) {
  // A token that is no number, such as #f, gives 0.
  const double value = strtod_l(token.c_str(), nullptr, CLocaleScope::cLocale());
  // Out-of-range doubles become infinities rather than undefined casts.
  if (value > 3.4028234663852886e38) return HUGE_VALF;
  if (value < -3.4028234663852886e38) return -HUGE_VALF;
  return static_cast<float>(value);
}

}  // namespace

char** Mirvak::schemeListToStringArray(const char* text) {
  if (!text) return nullptr;
  const std::vector<std::string> tokens = splitSchemeList(text);
  // One extra slot holds the null terminator that deleteStringArray counts on.
  char** array = new char*[tokens.size() + 1];
  for (std::size_t i = 0; i < tokens.size(); ++i) array[i] = copyString(tokens[i].c_str());
  array[tokens.size()] = nullptr;
  return array;
}

int Mirvak::schemeListToIntArray(const char* text, int** out) {
  logMessage("Entering Mirvak::schemeListToIntArray", nullptr);
  // With a null text, *out is left as it was and 0 is returned.
  if (!text) return 0;
  const std::vector<std::string> tokens = splitSchemeList(text);
  int* array = new int[tokens.size() + 1];
  for (std::size_t i = 0; i < tokens.size(); ++i) array[i] = toInt(tokens[i]);
  // The trailing 0 is not counted in the returned size; *out is new[] for the caller's delete[].
  array[tokens.size()] = 0;
  *out = array;
  return static_cast<int>(tokens.size());
}

int Mirvak::schemeListToFloatArray(const char* text, float** out) {
  logMessage("Entering Mirvak::schemeListToFloatArray", nullptr);
  if (!text) return 0;
  const std::vector<std::string> tokens = splitSchemeList(text);
  float* array = new float[tokens.size() + 1];
  for (std::size_t i = 0; i < tokens.size(); ++i) array[i] = toFloat(tokens[i]);
  array[tokens.size()] = 0.0f;
  *out = array;
  return static_cast<int>(tokens.size());
}

int Mirvak::deleteStringArray(char** array) {
  logMessage("\t\t\tEntering Mirvak::deleteStringArray", nullptr);
  if (!array) return 0;
  int count = 0;
  // Frees each string up to the null terminator, then the array; the count leaves out the
  // terminator.
  for (char** p = array; *p; ++p, ++count) delete[] *p;
  delete[] array;
  return count;
}

char* Mirvak::floatArrayToSchemeList(const float* values, int count) {
  logMessage("\t\t\tEntering Mirvak::floatArrayToSchemeList", nullptr);
  std::ostringstream text;
  // The classic locale keeps the decimal point a dot whatever the process locale is.
  text.imbue(std::locale::classic());
  text << "'(";
  for (int i = 0; i < count; ++i) {
    if (i) text << ' ';
    // The stream's default precision of six significant digits applies, so 3.14159265 is sent as
    // 3.14159.
    text << values[i];
  }
  text << ')';
  return copyString(text.str().c_str());
}

char* Mirvak::twoFloatArraysToSchemeList(const float* first, const float* second, int count) {
  logMessage("\t\t\tEntering Mirvak::twoFloatArraysToSchemeList", nullptr);
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << "(list ";
  for (int i = 0; i < count; ++i) {
    if (i) text << ' ';
    // Each pair becomes a cons, e.g. (list (cons 1  2) (cons 3  4)) for two points.
    text << "(cons " << first[i] << "  " << second[i] << ')';
  }
  text << ')';
  return copyString(text.str().c_str());
}

char* Mirvak::stringArrayToSchemeList(char** strings, int count) {
  logMessage("Entering Mirvak::stringArrayToSchemeList", nullptr);
  std::string text = "'(";
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    // Strings are joined as they stand, without quotes or escapes; a null entry adds nothing but
    // its separating blank.
    text += strings[i] ? strings[i] : "";
  }
  text += ')';
  return copyString(text.c_str());
}

bool Mirvak::isEqualNoCase(const char* a, const char* b) {
  // Two nulls compare equal; one null and a text do not.
  if (!a || !b) return a == b;
  const std::size_t length = std::strlen(a);
  if (length != std::strlen(b)) return false;
  for (std::size_t i = 0; i < length; ++i) {
    // ASCII folding only: bytes above 127 compare as they are.
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void Mirvak::freeString(void* text) {
  // Only for texts allocated with new[], such as those from copyString.
  if (text) delete[] static_cast<char*>(text);
}

char* Mirvak::copyString(const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// ---- Logs ----------------------------------------------------------------

namespace {
std::string composeLogLine(const char* text, const char* detail) {
  std::string line = kLogPrefix;
  if (text) line += text;
  if (detail) line += detail;
  return line;
}
}  // namespace

void Mirvak::logMessage(const char* text, const char* detail) {
  // Without a log target the line is for debug tracing alone.
  if (!takesMessages()) return;
  const std::string line = composeLogLine(text, detail);
  if (m_pLogger) {
    // If the log target throws, the line falls back to the trace file instead of being lost.
    try {
      m_pLogger->log(3, line.c_str());
      return;
    } catch (...) {
    }
  }
  TraceLog::getInstance()->writeDebug(line.c_str());
}

void Mirvak::logError(const char* text, const char* detail) {
  // Unlike logMessage there is no takesMessages test, so an error line is composed and written
  // even without a log target or debug tracing.
  const std::string line = composeLogLine(text, detail);
  if (m_pLogger) {
    try {
      m_pLogger->log(0, line.c_str());
      return;
    } catch (...) {
    }
  }
  TraceLog::getInstance()->write(line.c_str());
}

void Mirvak::setLogger(MirvakLogTarget* logger) { m_pLogger = logger; }

bool Mirvak::takesMessages() { return m_pLogger != nullptr || TraceLog::getInstance()->getDebug(); }

// ---- Safe composition ----------------------------------------------------

std::string Mirvak::format(const char* format, ...) {
  // CLocaleScope holds the C locale for the whole call, so %f and similar conversions use a
  // decimal point.
  CLocaleScope cLocale;
  va_list args;
  va_start(args, format);
  va_list copy;
  // The size pass uses up a copy of the arguments, because a va_list cannot be walked twice.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  // vsnprintf reports the length without the terminator, so one more byte is reserved and then cut
  // off; a length of 0 or an encoding error leaves the text empty.
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(args);
  return text;
}

namespace {
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
}  // namespace

bool Mirvak::escapeSchemeString(const char* text, std::string& out) {
  if (!text) return false;
  std::string escaped;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // A control character fails the whole text and leaves out untouched, because the result is
    // built locally and swapped in only on success.
    if (isControl(c)) return false;
    // Each quote or backslash gets one backslash before it, so the text grows by one byte per such
    // character.
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += static_cast<char>(c);
  }
  out.swap(escaped);
  return true;
}

// The characters are an allow-list (CommandText::isWordChar). A name the
// reader would take as a number, or the lone "." of a pair, is no symbol.
bool Mirvak::isSchemeSymbol(const char* name) {
  // "+inf.0" and "1/2" hold word characters only but read as numbers, so they fail here.
  if (!CommandText::isMenuWord(name)) return false;
  return std::strcmp(name, ".") != 0 && !CommandText::readsAsNumber(name);
}
