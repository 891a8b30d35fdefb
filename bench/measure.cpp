// quorvex-measure: runs one command and reports its wall-clock time and the
// peak resident memory of the process (and of its waited-for children), so
// that the benchmark script needs neither GNU time nor shell arithmetic.
//
//   quorvex-measure [-o REPORT] -- COMMAND [ARGS...]
//
// Prints "<seconds> <peak KiB> <exit status>" as one line to REPORT (or to
// standard error) and exits with the command's exit status.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>


int main(int argc, char** argv) {
  std::string report;
  int first = 1;
  while (first < argc && std::strcmp(argv[first], "--") != 0) {
    if (std::strcmp(argv[first], "-o") == 0 && first + 1 < argc) {
      report = argv[first + 1];
      first += 2;
    } else {
      std::fprintf(stderr, "usage: quorvex-measure [-o REPORT] -- COMMAND [ARGS...]\n");
      return 2;
    }
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "usage: quorvex-measure [-o REPORT] -- COMMAND [ARGS...]\n");
    return 2;
  }
  std::vector<char*> command(argv + first + 1, argv + argc);
  command.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("quorvex-measure: fork");
    return 2;
  }
  if (child == 0) {
    execvp(command[0], command.data());
    std::perror("quorvex-measure: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0) {
    std::perror("quorvex-measure: wait4");
    return 2;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  FILE* out = report.empty() ? stderr : std::fopen(report.c_str(), "w");
  if (!out) {
    std::perror("quorvex-measure: report");
    return 2;
  }
  std::fprintf(out, "%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
  if (out != stderr) std::fclose(out);
  return code;
}
