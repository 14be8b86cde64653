// --class: every executable named like the compiler under the folder, one
// per student, checked on the same programs: a line each, then the table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

void make_student(const test_folder& folder, const std::string& student, const std::string& body) {
  std::string dir = folder.file(student);
  mkdir(dir.c_str(), 0755);
  std::string compiler = dir + "/kelc";
  write_file(compiler, "#!/bin/bash\n" + body + "\n");
  chmod(compiler.c_str(), 0755);
}

TEST(kelcheck_class, a_line_per_candidate_and_a_table_of_areas) {
  test_folder folder;
  make_student(folder, "alice", "exec -a \"$0\" " + built("kelc") + " \"$@\"");
  make_student(folder, "bob", "exec " + planted("label_order.sh") + " " + built("kelc") + " \"$@\"");
  // Neither a file of another name nor a link is a candidate.
  write_file(folder.file("alice/notes.txt"), "not a compiler");
  symlink(folder.file("alice").c_str(), folder.file("carol").c_str());
  // The first generated programs have no labels: a source with a loop and
  // a choice shows bob's mistake.
  std::string loop = std::string(KELC_FIXTURE_DIR) + "/kelc-worked-example.kel";
  run_result r =
      run_program(kelcheck_request({"-n", "60", "-j", "4", "--class", folder.path(), loop}, folder.path()), {}, 120);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  std::string alice = folder.file("alice/kelc") + ": 0 faults in 0 groups, 0 open points, 65/65 passed\n";
  EXPECT_EQ(r.out.find(alice), 0u) << r.out;
  std::string bob = folder.file("bob/kelc") + ": ";
  std::size_t at = r.out.find(bob);
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(folder.file("bob/kelc") + ": 0 faults"), std::string::npos);
  EXPECT_EQ(r.out.find("carol"), std::string::npos);
  std::string table = "\ncandidate\tscanner\tgrammar and parse\tnames and scopes\tcode\tdriver\tlimits\n" +
                      folder.file("alice/kelc") + "\t";
  EXPECT_NE(r.out.find(table), std::string::npos) << r.out;
}

TEST(kelcheck_class, a_folder_without_candidates_is_a_set_up_error) {
  test_folder folder;
  run_result r = run_program(kelcheck_request({"--class", folder.path()}, folder.path()), {}, 60);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kelcheck: no executable named kelc under " + folder.path() + "\n");
}

}  // namespace
