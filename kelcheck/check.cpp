/*
 * Checks a candidate compiler against a reference by running both on the same programs and
 * comparing the results. collect_programs builds the list from driver cases, the operands' sources
 * and generated programs; run_check takes it in batches, the reference first on the calling
 * thread, then the candidate on several threads. The verdicts are then tallied, the faults grouped
 * by signature, and an example of each group is run again and, for the largest groups, shrunk.
 * Programs and comparisons share one index throughout, and runs_made gives each run its own
 * number, so that parallel runs do not share a folder.
 */
#include "kelcheck/check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "generation/coverage.h"
#include "generation/generate.h"
#include "reduction/shrink.h"

namespace {

constexpr std::size_t largest_source = 16u << 20;
constexpr std::size_t groups_shrunk = 12;  // the largest groups; the rest keep their example as it is
constexpr std::chrono::milliseconds shrink_time{20000};
constexpr std::size_t shrink_tests = 4000;

// The run folders are numbered across the whole check.
std::atomic<std::size_t> runs_made{0};

std::string read_source(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat below
  // then turns away whatever is not a regular file.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("cannot read " + path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw std::runtime_error(path + " is not a regular file");
  }
  std::string text;
  char buffer[65536];
  ssize_t got;
  // Stops once the text has passed the limit, so a huge file costs at most about one buffer beyond
  // 16 MiB of memory. A file of exactly 16 MiB is still accepted.
  while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= largest_source)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  if (got < 0) throw std::runtime_error("cannot read " + path);
  if (text.size() > largest_source) throw std::runtime_error(path + " is larger than 16 MiB");
  return text;
}

}  // namespace

std::vector<std::string> sources_in(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) throw std::runtime_error("cannot read the folder " + folder);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // A file called just ".kel" is left out by the size test.
    if (name.size() > 4 && name.ends_with(".kel")) names.push_back(folder + "/" + name);
  }
  closedir(dir);
  // readdir promises no order; sorting keeps the programs' indices the same from check to check.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

void add_driver_cases(const compiler& chosen, std::vector<check_program>& programs) {
  // The basic grammar has no in/out header, so its small program declares x with var instead.
  std::string small = chosen.tables == kelc_basic_compiler.tables ? "var x;\nx := 1.\n" : "in/out x;\nx := 1.\n";
  programs.push_back({"", "the driver: no source named", driver_case::no_argument, {}});
  programs.push_back({small,
                      "the driver: a source that cannot be opened, so the program is read on standard input",
                      driver_case::missing_file,
                      {}});
  programs.push_back({"", "the driver: a folder named as the source", driver_case::folder, {}});
  programs.push_back({small, "the driver: an argument after the source", driver_case::extra_arguments, {}});
}

void add_operands(const check_options& options, std::vector<check_program>& programs) {
  for (const std::string& operand : options.operands) {
    struct stat st;
    if (stat(operand.c_str(), &st) != 0) throw std::runtime_error("cannot read " + operand);
    // A folder stands for the .kel files directly in it, without its subfolders; a file operand is
    // taken whatever its name ends in.
    std::vector<std::string> files = S_ISDIR(st.st_mode) ? sources_in(operand) : std::vector<std::string>{operand};
    for (const std::string& file : files) programs.push_back({read_source(file), file, driver_case::none, {}});
  }
}

// The reference's results are made a batch at a time (describe() is for
// one thread), and given up after their comparison, so that a check's
// memory does not grow with its count by a description per program.
constexpr std::size_t batch_size = 256;

// The area has to survive, since tally and group read it after the batches are done. Moving the
// trimmed copy over the old result releases the rest.
void give_up_result(expected_result& e) {
  expected_result kept;
  kept.status = e.status;
  kept.touched = e.touched;
  kept.area = e.area;
  e = std::move(kept);
}

bool is_fault(verdict v) { return v != verdict::same && v != verdict::open_point; }

// Runs `work_on(i)` for every i below `count` on `jobs` threads.
void in_parallel(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work_on) {
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < count;) {
      try {
        work_on(i);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
        // Moves the counter to the end so that the other workers take no new index; each still
        // finishes the one it holds. Only the first exception is kept, and it is rethrown once
        // every thread has been joined.
        next = count;
      }
    }
  };
  std::vector<std::thread> threads;
  // The calling thread is a worker too, so one thread fewer is started: 4 jobs over 2 programs
  // start one thread, and 0 or 1 jobs start none.
  for (unsigned j = 1; j < jobs && j < count; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

void tally(check_result& result) {
  for (std::size_t i = 0; i < result.programs.size(); ++i) {
    area_tally& t = result.areas[static_cast<std::size_t>(result.programs[i].expected.area)];
    ++t.programs;
    verdict v = result.comparisons[i].verdict;
    if (v == verdict::same) ++t.passed, ++result.same;
    // An open point counts as passed in its area, but apart from the same results in the check's
    // totals.
    if (v == verdict::open_point) ++t.passed, ++t.open_points, ++result.open_points;
    if (is_fault(v)) ++result.faults;
  }
}

void group(check_result& result) {
  std::map<std::string, std::size_t> by_signature;
  for (std::size_t i = 0; i < result.programs.size(); ++i) {
    const comparison& c = result.comparisons[i];
    if (!is_fault(c.verdict)) continue;
    // The map holds positions in result.groups, which are good only until the sort below; nothing
    // looks them up after it.
    auto [place, added] = by_signature.try_emplace(c.signature, result.groups.size());
    if (added) {
      failure_group g;
      g.signature = c.signature;
      g.verdict = c.verdict;
      result.groups.push_back(std::move(g));
    }
    result.groups[place->second].programs.push_back(i);
  }
  // Largest groups first, because run_check shrinks by position. Groups of equal size stay in the
  // order in which their first program came.
  std::stable_sort(result.groups.begin(), result.groups.end(), [](const failure_group& a, const failure_group& b) {
    return a.programs.size() > b.programs.size();
  });
  // The example is one that can be shrunk where there is one: a program
  // given as a file, not one of the driver's cases.
  for (failure_group& g : result.groups) {
    auto plain = std::find_if(g.programs.begin(), g.programs.end(),
                              [&](std::size_t i) { return result.programs[i].how == driver_case::none; });
    // Brings the first plain program to the front and leaves the others in order: with 7 the first
    // plain one, 1 3 7 9 becomes 7 1 3 9. The front program is the example that shrink_group
    // takes, and it gives the group its area.
    if (plain != g.programs.end()) std::rotate(g.programs.begin(), plain, plain + 1);
    g.area = result.programs[g.programs.front()].expected.area;
  }
}

// The group's example, shrunk while it fails with the same signature.
void shrink_group(failure_group& g, const check_result& result, const check_options& options, const reference& ref,
                  const candidate& checked, const work_folder& work, bool allowed) {
  const check_program& example = result.programs[g.programs.front()];
  g.reduced = example.source;
  bool can = allowed && example.how == driver_case::none && g.verdict != verdict::timed_out;
  if (can) {
    // The shrinker tests `jobs` candidates at once: the candidate's runs
    // overlap, the reference's compiles (which share the compile's state)
    // take turns.
    std::mutex compiling;
    // A signature that names the statuses names the reference's: a program
    // the reference ends otherwise cannot differ in the same way, and is
    // not run.
    check_program first = example;
    ref.expect(first, work, runs_made++, checked.limits());
    // Runs the example once more to see whether the two statuses differ. If the reference ends
    // with 0 and the candidate with 1, status_named is 0, and a shrunk text for which the
    // reference ends with 1 is dropped before the candidate runs. When the statuses agree, -1
    // turns this test off.
    int status_named =
        checked.run(first, work, runs_made++).status != first.expected.status ? first.expected.status : -1;
    auto still_fails = [&](std::string_view text) {
      check_program p{std::string(text), "", driver_case::none, {}};
      {
        std::lock_guard<std::mutex> hold(compiling);
        p.expected = ref.expect(p.source);
      }
      if (status_named >= 0 && p.expected.status != status_named) return false;
      sandbox_run got = checked.run(p, work, runs_made++);
      comparison c = compare(p.expected, got, ref.chosen(), options.strict);
      // The signature must match as well: a smaller text that fails in another way would no longer
      // be an example of this group.
      return is_fault(c.verdict) && c.signature == g.signature;
    };
    g.reduced =
        shrink(example.source, ref.chosen(), still_fails, shrink_budget{shrink_time, shrink_tests, options.jobs});
    g.shrunk = true;
  }
  // Each program's result was given up after its comparison: made again.
  check_program p = example;
  // An example that was not shrunk is run as it stands, driver case included. A shrunk one becomes
  // a plain program made from the reduced text, so that the expected result, the candidate's
  // result and the explanation all belong to the source kept in g.reduced.
  if (g.shrunk) p = {g.reduced, "", driver_case::none, {}};
  ref.expect(p, work, runs_made++, checked.limits());
  g.expected = p.expected;
  g.got = checked.run(p, work, runs_made++);
  g.explanation = compare(g.expected, g.got, ref.chosen(), options.strict).explanation;
}

}  // namespace

std::vector<check_program> collect_programs(const check_options& options) {
  std::vector<check_program> programs;
  add_driver_cases(*options.chosen, programs);
  add_operands(options, programs);
  // Added last, so the driver cases and operands have the lowest indices, and so come first within
  // a group until an example is moved to the front.
  for (generated_program& g : generate_programs(*options.chosen, options.seed, options.count))
    programs.push_back({std::move(g.source), std::move(g.purpose), driver_case::none, {}});
  return programs;
}

check_result run_check(const check_options& options, std::vector<check_program> programs, const reference& ref,
                       const candidate& checked, const work_folder& work, const progress_callback& progress,
                       bool shrink_groups) {
  check_result result;
  result.programs = std::move(programs);
  // Sized before the threads start: each worker writes only its own element, so storing a
  // comparison needs no lock.
  result.comparisons.resize(result.programs.size());
  result.own_network = checked.limits().own_network;
  std::size_t done = 0;
  std::mutex progress_lock;
  for (std::size_t batch = 0; batch < result.programs.size(); batch += batch_size) {
    // The last batch may be short: 600 programs make batches of 256, 256 and 88.
    std::size_t end = std::min(result.programs.size(), batch + batch_size);
    // Finished for the whole batch before the workers start, as they read program.expected and
    // then give it up.
    for (std::size_t i = batch; i < end; ++i) ref.expect(result.programs[i], work, runs_made++, checked.limits());
    in_parallel(end - batch, options.jobs, [&](std::size_t k) {
      check_program& program = result.programs[batch + k];
      sandbox_run got = checked.run(program, work, runs_made++);
      result.comparisons[batch + k] = compare(program.expected, got, ref.chosen(), options.strict);
      give_up_result(program.expected);
      // Counted under the lock, so that the bar never goes back.
      std::lock_guard<std::mutex> hold(progress_lock);
      ++done;
      if (progress) progress(done, result.programs.size());
    });
  }
  tally(result);
  group(result);
  // Groups past the limit, or all of them when shrinking is off, still go through shrink_group for
  // their results and explanation.
  for (std::size_t g = 0; g < result.groups.size(); ++g)
    shrink_group(result.groups[g], result, options, ref, checked, work, shrink_groups && g < groups_shrunk);
  coverage_counter counter(ref.chosen());
  for (const check_program& p : result.programs)
    if (p.how == driver_case::none) counter.add(p.source);
  result.coverage = coverage_line(counter.total());
  return result;
}
