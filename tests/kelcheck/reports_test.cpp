// The reports read back: --save's folders, the course platform's
// results.json and the JSON report, each parsed with a JSON parser. (The
// JUnit report is parsed by check_junit.py with an XML parser.)
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kelcheck/kelcheck_run.h"

namespace {

TEST(kelcheck_reports, save_writes_a_folder_per_group) {
  test_folder folder;
  std::string save = folder.file("saved");
  // The first generated programs have no labels: a source with a loop and
  // a choice shows the mistake.
  std::string loop = std::string(KELC_FIXTURE_DIR) + "/kelc-worked-example.kel";
  kelcheck_outcome o =
      run_kelcheck({"-n", "60", "--save", save}, {planted("label_order.sh"), built("kelc")}, 120, {loop});
  ASSERT_EQ(o.run.status, 1) << o.run.err;
  ASSERT_TRUE(o.report.is_object());
  std::size_t groups = o.report["groups"].size();
  ASSERT_GE(groups, 1u);
  // Folders are numbered from 1 but the JSON array from 0, so group-1 holds the files of
  // groups[0].
  for (std::size_t g = 1; g <= groups; ++g) {
    std::string dir = save + "/group-" + std::to_string(g);
    const nlohmann::json& group = o.report["groups"][g - 1];
    std::string reduced = read_file(dir + "/reduced.kel");
    // Both sides are compared as serialized JSON, so line breaks appear as \n; dump() throws on
    // text that is not valid UTF-8.
    EXPECT_EQ(nlohmann::json(reduced).dump(), nlohmann::json(group["reduced"]).dump());
    EXPECT_EQ(read_file(dir + "/expected.stdout"), group["expected"]["stdout"]);
    EXPECT_EQ(read_file(dir + "/got.stdout"), group["got"]["stdout"]);
    // A status file holds the decimal number and a newline, so status 1 is stored as "1\n".
    EXPECT_EQ(read_file(dir + "/expected.status"), std::to_string(group["expected"]["status"].get<int>()) + "\n");
    EXPECT_EQ(read_file(dir + "/got.status"), std::to_string(group["got"]["status"].get<int>()) + "\n");
    EXPECT_EQ(read_file(dir + "/expected.stderr"), group["expected"]["stderr"]);
    EXPECT_EQ(read_file(dir + "/got.stderr"), group["got"]["stderr"]);
    EXPECT_FALSE(read_file(dir + "/source.kel").empty());
    EXPECT_NE(read_file(dir + "/report.txt").find(group["signature"].get<std::string>()), std::string::npos);
  }
  // There must be no folder beyond the last group: with two groups, group-3 must not exist.
  EXPECT_FALSE(std::filesystem::exists(save + "/group-" + std::to_string(groups + 1)));
}

TEST(kelcheck_reports, results_json_has_a_test_per_area) {
  test_folder folder;
  std::string results = folder.file("results.json");
  // The candidate has a planted mistake, hence the exit status of 1 below; the visibility given
  // here has to reach each entry of the tests array.
  kelcheck_outcome o = run_kelcheck({"-n", "60", "--no-shrink", "--gradescope", results, "--visibility", "hidden"},
                                    {planted("status_zero.sh"), built("kelc")});
  ASSERT_EQ(o.run.status, 1);
  nlohmann::json r = nlohmann::json::parse(read_file(results));
  ASSERT_TRUE(r["tests"].is_array());
  double total = 0;
  std::vector<std::string> names;
  for (const nlohmann::json& t : r["tests"]) {
    names.push_back(t["name"]);
    EXPECT_LE(t["score"].get<double>(), t["max_score"].get<double>());
    EXPECT_GT(t["max_score"].get<double>(), 0);
    EXPECT_TRUE(t["output"].is_string());
    EXPECT_EQ(t["visibility"], "hidden");
    total += t["score"].get<double>();
  }
  // The comparison of doubles is exact, so the total in the file must equal the tests' scores
  // added up in array order, with no tolerance for rounding.
  EXPECT_EQ(r["score"].get<double>(), total);
  EXPECT_NE(std::find(names.begin(), names.end(), "grammar and parse"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "driver"), names.end());
}

// Whatever bytes the candidate writes, the reports stay valid JSON.
TEST(kelcheck_reports, a_candidate_writing_any_bytes_leaves_the_report_valid) {
  test_folder folder;
  std::string script = folder.file("bytes.sh");
  // The doubled backslashes leave the escapes to the shell's printf, which writes the raw bytes: a
  // NUL, sequences that are not valid UTF-8 (\xc3 needs a continuation byte after it, not a
  // parenthesis), a terminal escape, and markup that would close an XML failure element early.
  write_file(script,
             "#!/bin/bash\nprintf '\\x00\\xff\\xc3(\\x1b[2J\\xef\\xbf\\xbf</failure>&\\n'; printf '\\x80' >&2\n");
  // write_file sets no execute bit. Group and others need read as well as execute, since the
  // interpreter has to open the script, and under a root kelcheck it does so as nobody.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  std::string junit = folder.file("junit.xml");
  kelcheck_outcome o = run_kelcheck({"-n", "5", "--no-shrink", "--junit", junit}, {script});
  ASSERT_EQ(o.run.status, 1);
  ASSERT_TRUE(o.report.is_object());
  // The backslashes are doubled here too, so the report must contain the visible characters \x00
  // and so on, not the bytes themselves.
  EXPECT_NE(o.report["groups"][0]["got"]["stdout"].get<std::string>().find("\\x00\\xff\\xc3("), std::string::npos);
  EXPECT_EQ(read_file(junit).find("</failure>&"), std::string::npos);
}

}  // namespace

namespace {

// On a terminal a progress bar runs on standard error, and ends its line
// when all are done; elsewhere (every other test) there is none.
TEST(kelcheck_reports, a_progress_bar_on_a_terminal) {
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is not installed";
  test_folder folder;
  // script(1) gives kelcheck a terminal and copies what it shows to standard output, which goes to
  // the file; -e passes on kelcheck's exit status, so the check for 0 below is about kelcheck. The
  // inner single quotes are for the second shell, which -c starts.
  std::string command = "cd '" + folder.path() + "' && script -qec \"'" + built("kelcheck") + "' -n 50 -- '" +
                        built("kelc") + "'\" /dev/null >'" + folder.file("terminal") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string seen = read_file(folder.file("terminal"));
  // The terminal turns the newline that ends the bar into "\r\n". After 1 of 54 programs the bar
  // would fill 40/54 of a cell, less than one, so it is expected to be still blank.
  std::string full = "\r[" + std::string(40, '=') + "] 54/54\r\n";
  EXPECT_NE(seen.find(full), std::string::npos) << seen;
  EXPECT_NE(seen.find("\r[" + std::string(40, ' ') + "] 1/54"), std::string::npos) << seen;
}

}  // namespace
