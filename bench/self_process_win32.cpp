/*
 * Builds one command line from the argument list, starts this same executable with its standard
 * output on a pipe, and drains that pipe before waiting for the process to end. Windows hands a
 * child a single string, so the quoting must survive the child's own parsing.
 */
#include <windows.h>

#include <cstdio>

#include "bench/self_process.h"

namespace bench {

namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminator is counted or
  // written.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], length);
  return wide;
}

// One argument quoted so the C runtime's command-line parser gives it back unchanged: backslashes
// count only before a quote, where each must be doubled.
void AppendQuoted(const std::wstring& argument, std::wstring* line) {
  line->push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // For a, backslash, quote the count is 1, so 2 * 1 + 1 = 3 backslashes go before the quote.
    // Before an ordinary letter the one backslash stays single.
    line->append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line->push_back(c);
  }
  // Trailing backslashes now stand before the closing quote, so they are doubled too, or the last
  // would escape it.
  line->append(2 * backslashes, L'\\');
  line->push_back(L'"');
}

}  // namespace

bool RunThisProgram(const std::vector<std::string>& arguments, std::string* output, std::string* problem) {
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A result equal to the buffer size means the path was cut short.
  if (length == 0 || length == MAX_PATH) {
    *problem = "cannot find this program's file";
    return false;
  }
  std::wstring commandLine;
  AppendQuoted(program, &commandLine);
  for (const std::string& argument : arguments) {
    commandLine.push_back(L' ');
    AppendQuoted(Wide(argument), &commandLine);
  }

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    *problem = "pipe failed";
    return false;
  }
  // Only the write end goes to the child, or the read below would never see the end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  std::fflush(nullptr);
  const BOOL started =
      CreateProcessW(program, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  // The child holds its own copy by now; with this one closed, ReadFile fails once the child is
  // gone, which ends the loop below.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    *problem = "cannot start the probe process (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  output->clear();
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output->append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return true;
}

}  // namespace bench
