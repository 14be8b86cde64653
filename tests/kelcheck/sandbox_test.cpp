// The sandbox against candidates that misbehave (sandbox_candidate.cpp):
// each run ends, with the verdict that says what happened, and kelcheck
// itself neither hangs nor is harmed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

// The verdict of the largest group, with a few programs and no shrinking.
nlohmann::json top_group(const std::string& mode, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> options{"-n", "2", "-j", "4", "--no-shrink"};
  options.insert(options.end(), extra.begin(), extra.end());
  kelcheck_outcome o = run_kelcheck(options, {sandbox_candidate(), mode}, 60);
  EXPECT_EQ(o.run.status, 1) << o.run.out << o.run.err;
  if (!o.report.is_object() || o.report["groups"].empty()) return nullptr;
  return o.report["groups"][0];
}

TEST(kelcheck_sandbox, a_child_that_keeps_the_pipes_open_is_killed_with_the_group) {
  nlohmann::json g = top_group("fork-keeps-pipes");
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "differs");
  EXPECT_EQ(g["got"]["stdout"], "parent done\n");
}

TEST(kelcheck_sandbox, a_child_that_leaves_the_group_does_not_keep_kelcheck_waiting) {
  nlohmann::json g = top_group("escape-keeps-pipes");
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "differs");
}

TEST(kelcheck_sandbox, a_candidate_that_sleeps_is_timed_out) {
  nlohmann::json g = top_group("sleep", {"--timeout", "1"});
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "timed out");
  EXPECT_EQ(g["signature"], "timed out");
}

TEST(kelcheck_sandbox, a_candidate_that_writes_without_end_meets_the_output_limit) {
  nlohmann::json g = top_group("write");
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "output limit");
}

TEST(kelcheck_sandbox, a_candidate_that_allocates_without_end_is_refused_memory) {
#ifdef KELCHECK_SANITIZED
  GTEST_SKIP() << "a sanitized kelcheck sets no memory limit (sandbox.h)";
#endif
  nlohmann::json g = top_group("allocate");
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "crashed");
  EXPECT_NE(g["signature"].get<std::string>().find("signal 6"), std::string::npos) << g["signature"];
}

TEST(kelcheck_sandbox, a_candidate_that_dies_on_a_signal_has_crashed) {
  nlohmann::json g = top_group("signal");
  ASSERT_TRUE(g.is_object());
  EXPECT_EQ(g["verdict"], "crashed");
  EXPECT_NE(g["signature"].get<std::string>().find("signal 11"), std::string::npos) << g["signature"];
  EXPECT_EQ(g["got"]["status"], 128 + 11);
}

TEST(kelcheck_sandbox, new_processes_are_limited) {
  nlohmann::json g = top_group("forks");
  ASSERT_TRUE(g.is_object());
  EXPECT_LT(std::stoi(g["got"]["stdout"].get<std::string>()), 1000);
}

// The names in a folder.
std::vector<std::string> entries_of(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  closedir(dir);
  return names;
}

// Whether the process is gone, or dead and not yet reaped.
bool ended(int pid) {
  std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  return status.empty() || status.find("State:\tZ") != std::string::npos;
}

// kelcheck ended by a signal ends the candidate it was running and
// removes its temporary folder.
TEST(kelcheck_sandbox, the_candidate_ends_with_kelcheck) {
  test_folder folder;
  // The candidate notes its process id in its own folder, which is
  // inside kelcheck's temporary one, here.
  std::string temporary = folder.file("tmp");
  mkdir(temporary.c_str(), 0755);
  std::string note = folder.file("pid");
  std::string command = "cd '" + folder.path() + "' && { TMPDIR='" + temporary + "' '" + built("kelcheck") +
                        "' -n 0 -j 1 -- '" + sandbox_candidate() +
                        "' note-pid pid >/dev/null 2>&1 & k=$!; for i in $(seq 100); do f=$(find '" + temporary +
                        "' -name pid -size +0 | head -n 1); [ -n \"$f\" ] && break; sleep 0.05; done; cp \"$f\" '" +
                        note + "'; kill -TERM $k; wait $k; }";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  std::string pid = read_file(note);
  ASSERT_FALSE(pid.empty());
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = ended(std::stoi(pid));
    if (!gone) usleep(20000);
  }
  EXPECT_TRUE(gone);
  EXPECT_EQ(entries_of(temporary), std::vector<std::string>{});
}

// Where the kernel gives a network namespace, the candidate sees only the
// loopback device; the report says which it was.
TEST(kelcheck_sandbox, the_network_is_its_own_where_the_kernel_allows) {
  kelcheck_outcome o = run_kelcheck({"-n", "1", "--no-shrink"}, {sandbox_candidate(), "network"});
  ASSERT_TRUE(o.report.is_object());
  nlohmann::json g = o.report["groups"][0];
  if (o.report["network_namespace"] == true) {
    EXPECT_EQ(g["got"]["stdout"], "1\n");
    EXPECT_NE(o.run.out.find("network: the candidate ran in a network namespace of its own"), std::string::npos);
  } else {
    EXPECT_NE(o.run.out.find("network: shared"), std::string::npos);
  }
}

// Where the kernel gives the candidate namespaces of its own, every file
// system but its folder is read-only to it: it changes no file outside,
// even in a folder anyone may write.
TEST(kelcheck_sandbox, the_candidate_writes_only_in_its_own_folder) {
  test_folder folder;
  std::string open = folder.file("open");
  mkdir(open.c_str(), 0777);
  chmod(open.c_str(), 0777);
  std::string script = folder.file("escape.sh");
  write_file(script,
             "#!/bin/bash\ntouch \"$1/escaped\" 2>/dev/null; outside=$?\ntouch own 2>/dev/null; inside=$?\n"
             "echo \"$outside $inside\"\n");
  chmod(script.c_str(), 0755);
  kelcheck_outcome o = run_kelcheck({"-n", "1", "--no-shrink"}, {script, open});
  ASSERT_TRUE(o.report.is_object()) << o.run.err;
  if (o.report["network_namespace"] != true) GTEST_SKIP() << "the kernel gives no namespaces of its own";
  ASSERT_FALSE(o.report["groups"].empty());
  EXPECT_EQ(o.report["groups"][0]["got"]["stdout"], "1 0\n");
  EXPECT_EQ(read_file(open + "/escaped"), "");
  EXPECT_FALSE(std::ifstream(open + "/escaped").good());
}

// The candidate runs in an empty folder of its own, with a clean
// environment, and what it leaves there is removed.
TEST(kelcheck_sandbox, each_run_has_an_empty_folder_and_a_clean_environment) {
  test_folder folder;
  std::string script = folder.file("look.sh");
  write_file(script,
             "#!/bin/bash\nls -A | tr '\\n' ' '; env | grep -c SECRET_OF_THE_CALLER; mkdir -p left/behind; "
             "touch left/behind/file; chmod 000 left\n");
  chmod(script.c_str(), 0755);
  setenv("SECRET_OF_THE_CALLER", "1", 1);
  setenv("TMPDIR", folder.path().c_str(), 1);
  kelcheck_outcome o = run_kelcheck({"-n", "3", "--no-shrink"}, {script});
  unsetenv("TMPDIR");
  unsetenv("SECRET_OF_THE_CALLER");
  EXPECT_EQ(entries_of(folder.path()), std::vector<std::string>{"look.sh"});
  ASSERT_TRUE(o.report.is_object()) << o.run.err;
  bool seen = false;
  for (const nlohmann::json& g : o.report["groups"]) {
    // The driver's own cases give the file another way, or none.
    if (g["made_for"].get<std::string>().starts_with("the driver:")) continue;
    seen = true;
    EXPECT_EQ(g["got"]["stdout"], "prog.kel 0\n");
  }
  EXPECT_TRUE(seen) << o.run.out;
}

}  // namespace
