/*
 * Gives the tests scratch directories, text helpers, a fresh in-process state with a pinned clock,
 * and two ways to run the program as a child. runTesk does a whole run in one call; startTesk,
 * sendKeys and finishTesk split it so that a test can act in between. Both ways read stdout and
 * stderr at the same time, because a child blocked on a full pipe would never end, and only then
 * wait in awaitEnd. A Watchdog kills a child that outlives runDeadline.
 */
#include "test_util.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/clock.h"
#include "console/keys.h"
#include "driver/driver.h"

namespace testutil {

// Can be changed by a test, but before the run starts: the watch reads it when it begins to wait,
// and the failure message reads it again.
std::chrono::milliseconds runDeadline{60000};

TempDir::TempDir() {
  std::string tmpl = std::filesystem::temp_directory_path().string() + "/tesk-test.XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a terminating
  // zero.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path = buf.data();
}

TempDir::~TempDir() {
  // Errors go into ec and are ignored, since an exception leaving a destructor would end the whole
  // test program.
  std::error_code ec;
  // Give back any permission a test took away, so everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a directory only at the increment after this body, so the permission is
    // back in time for it to be listed.
    if (it->is_directory(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& name) const {
  return readFile(file(name));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened reads as empty; callers cannot tell the two apart.
  if (!f) return "";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

namespace {

// Returns at end of file, which comes only when every copy of the write end is closed. That is why
// the parent closes its own copies right after the fork.
std::string drain(int fd) {
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Kills process pid with SIGKILL at runDeadline unless endWatch() came
// first.
struct Watchdog {
  pid_t pid;
  std::string what;  // the command line, for the message
  std::mutex mutex;
  std::condition_variable stop;
  // Guarded by mutex and tested as the wait's predicate, so an endWatch() that comes before the
  // thread starts to wait is not missed.
  bool ended = false;
  // Set by the thread under the lock; awaitEnd reads it only after endWatch() has joined the
  // thread.
  bool fired = false;
  std::thread thread;

  Watchdog(pid_t child, std::string commandLine) : pid(child), what(std::move(commandLine)) {
    thread = std::thread([this] {
      std::unique_lock lock(mutex);
      if (stop.wait_for(lock, runDeadline, [this] { return ended; })) return;
      fired = true;
      kill(pid, SIGKILL);
    });
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() { endWatch(); }

  // May be called twice: awaitEnd calls it, then the destructor, which finds the thread no longer
  // joinable.
  void endWatch() {
    {
      std::lock_guard lock(mutex);
      ended = true;
    }
    stop.notify_one();
    if (thread.joinable()) thread.join();
  }
};

std::string commandLine(const std::vector<std::string>& args) {
  std::string line = "tesk";
  for (const std::string& arg : args) line += " " + arg;
  return line;
}

// Waits for the end of watched.pid, then reaps it and returns its status
// (128 + signal when a signal ended it). The watch ends before the child is
// reaped, so the kill can never reach another process that got its pid.
int awaitEnd(Watchdog& watched) {
  siginfo_t info{};
  // WNOWAIT leaves the ended child unreaped, which keeps its pid taken until waitpid below.
  while (waitid(P_PID, static_cast<id_t>(watched.pid), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
  watched.endWatch();
  int st = 0;
  while (waitpid(watched.pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (watched.fired) {
    const long long ms = runDeadline.count();
    // Whole seconds are shown as such: 60000 gives "60 s", 1500 gives "1500 ms".
    const std::string limit =
        ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    ADD_FAILURE() << watched.what << ": did not end within " << limit << " and was killed";
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace

RunResult runTesk(const std::vector<std::string>& args, const std::string& dir,
                  const std::string& stdinText, const std::vector<std::string>& environment) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] too, or it would never see the end of its own standard
    // input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& entry : environment) {
      // An entry without = removes the variable, "NAME=" sets it to empty, and only the first =
      // separates name from value.
      size_t equals = entry.find('=');
      if (equals == std::string::npos) {
        unsetenv(entry.c_str());
      } else {
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    std::vector<char*> argv;
    std::string bin = binaryPath();
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  Watchdog watchdog(pid, commandLine(args));
  // Input is fed from its own thread: a child that fills its output pipe before reading everything
  // would otherwise block both sides.
  std::thread feeder([&] {
    // A program that ends without reading all of it makes the write fail
    // with EPIPE rather than raise SIGPIPE in the tests.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    size_t done = 0;
    while (done < stdinText.size()) {
      ssize_t n = ::write(in[1], stdinText.data() + done, stdinText.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(in[1]);
  });
  RunResult r;
  std::thread errReader([&] { r.err = drain(err[0]); });
  r.out = drain(out[0]);
  errReader.join();
  feeder.join();
  close(out[0]);
  close(err[0]);
  r.status = awaitEnd(watchdog);
  return r;
}

JobRun runJob(const TempDir& dir, const std::vector<std::string>& args, const std::string& output) {
  JobRun result;
  result.run = runTesk(args, dir.path);
  result.output = dir.read(output);
  result.outputLines = splitLines(result.output);
  for (const std::string& line : splitLines(dir.read("WARNING"))) {
    // Lines starting with "--[" are left out, so tests compare only the warnings themselves.
    if (line.rfind("--[", 0) != 0) result.warnings.push_back(line);
  }
  return result;
}

void freshState(const std::string& dir, const std::string& keys) {
  resetAllState();
  if (!dir.empty() && chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
  std::tm t{};
  t.tm_year = 90;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = 12;
  t.tm_min = 34;
  t.tm_sec = 56;
  // -1 lets mktime work out daylight saving, so the pinned local time reads 12:34:56 in whatever
  // time zone the tests run.
  t.tm_isdst = -1;
  clockState.pinned = true;
  clockState.pinnedTime = std::mktime(&t);
  clockState.pinnedAdvanceMs = 0;
  scriptKeys(keys);
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

std::string configText(const ConfigLines& c) {
  return crlf({c.sourceExtension, c.mergeExtension, c.remarkStart, c.endBlockPhrase, c.docChar,
               c.labelTerminator, c.commandPrefix, c.ignoreLabelCase, c.continuationChar,
               c.warningsFileName, c.maxPhysicalLines, c.preserveComments});
}

std::string lf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) {
    s += l;
    s += "\n";
  }
  return s;
}

// CR, LF and CR LF each end one line. "a\r\n\r\nb" gives "a", "" and "b"; a line end at the very
// end adds no empty line.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path))
    names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to make them comparable.
  std::sort(names.begin(), names.end());
  return names;
}

int temporaryFiles(const std::string& path) {
  int count = 0;
  for (const std::string& name : directoryEntries(path)) count += name.rfind(".tesk-", 0) == 0;
  return count;
}

namespace {

void setLimit(int resource, long long bytes) {
  if (bytes < 0) return;
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// In the child: the signal dispositions and limits of the launch, then the
// binary.
[[noreturn]] void execLaunch(const Launch& launch) {
  // Ignored signals and the signal mask survive execv, so both are set here rather than inherited
  // from the test runner.
  for (int n = 1; n < NSIG; ++n) signal(n, SIG_DFL);
  for (int n : launch.ignoredSignals) signal(n, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the child.
  if (launch.fileSizeLimit >= 0) signal(SIGXFSZ, SIG_IGN);
  setLimit(RLIMIT_FSIZE, launch.fileSizeLimit);
  setLimit(RLIMIT_AS, launch.memoryLimit);
  if (launch.closeStandardError) close(2);
  // Groups go first, because after setuid to an ordinary user the process may no longer change
  // them.
  if (launch.groupId >= 0 &&
      (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(launch.groupId)) != 0))
    _exit(127);
  if (launch.userId >= 0 && setuid(static_cast<uid_t>(launch.userId)) != 0) _exit(127);
  if (!launch.dir.empty() && chdir(launch.dir.c_str()) != 0) _exit(127);
  std::vector<std::string> copy = launch.args;
  std::string bin = binaryPath();
  std::vector<char*> argv{bin.data()};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(bin.c_str(), argv.data());
  _exit(127);
}

}  // namespace

Running startTesk(const Launch& launch) {
  int in[2], out[2], err[2];
  // The pipe ends close themselves at execv, while the dup2 copies on 0, 1 and 2 do not carry the
  // flag and stay open.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execLaunch(launch);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The caller now owns the three descriptors and the child; finishTesk closes and reaps them.
  return Running{pid, in[1], out[0], err[0]};
}

void sendKeys(Running& running, const std::string& keys) {
  writeAll(running.keys, keys);
}

// True when the pipe is empty and the process sleeps (state S, third field of its stat line). An
// empty pipe alone is not enough, as the last key may still be in work.
bool keysTaken(const Running& running) {
  int unread = 0;
  if (ioctl(running.keys, FIONREAD, &unread) != 0 || unread != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(running.pid) + "/stat");
  std::string pid, name, state;
  stat >> pid >> name >> state;
  return state == "S";
}

RunResult finishTesk(Running& running) {
  // Closing the pipe gives the program end of file on its input; -1 marks it closed.
  if (running.keys >= 0) close(running.keys);
  running.keys = -1;
  Watchdog watchdog(running.pid, "a steered run of tesk");
  RunResult r;
  std::thread errReader([&] { r.err = drain(running.err); });
  r.out = drain(running.out);
  errReader.join();
  close(running.out);
  close(running.err);
  r.status = awaitEnd(watchdog);
  return r;
}

bool eventually(const std::function<bool()>& condition) {
  // Waits up to about 20 seconds: 2000 tries, 10 ms apart, then one last look.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    usleep(10000);
  }
  return condition();
}

int openFifoForWriting(const std::string& path) {
  int fd = -1;
  eventually([&] {
    // A non-blocking open for writing fails while no reader has the FIFO open, so it is retried;
    // -1 is returned if none ever comes.
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  });
  if (fd >= 0) fcntl(fd, F_SETFL, 0);  // blocking writes from here on
  return fd;
}

bool writeAll(int fd, const std::string& bytes) {
  // A program that ended before it read everything makes the write fail
  // with EPIPE; the SIGPIPE it raises is taken here, not by the tests.
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  size_t done = 0;
  bool whole = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  const timespec noWait{};
  // A pending SIGPIPE must be consumed before the old mask returns, or it would be delivered at
  // that moment. The zero timeout makes this a poll.
  while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return whole;
}

std::string binaryPath() {
  return TESK_BINARY;
}
std::string corpusDir() {
  return TESK_CORPUS_DIR;
}
std::string testDir() {
  return TESK_TEST_DIR;
}

}  // namespace testutil
