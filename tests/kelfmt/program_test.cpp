// The kelfmt program run as a process: its output, messages and status
// exactly, and what it does to the files it is given.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/run.h"

namespace {

// Runs kelfmt as a child process and compares its standard output, standard error, exit status and
// the files it leaves with exact expected bytes. Tests that need files write them into a
// scratch_dir, which deletes its folder when it goes out of scope, so it must outlive the runs
// that use its paths. The sources come in pairs: messy with the layout wanted for it in tidy, and
// broken with the message wanted for it in broken_messages.
class scratch_dir {
 public:
  scratch_dir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/kelfmt-test-XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~scratch_dir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string path = path_ + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before a child process opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
    // A directory is listed in no fixed order; sorting lets the tests compare with a written list.
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

run_request request(std::vector<std::string> args, std::optional<std::string> input = {},
                    std::optional<std::string> dir = {}) {
  run_request r;
  r.program = "kelfmt";
  r.args = std::move(args);
  r.input = std::move(input);
  r.dir = std::move(dir);
  return r;
}

run_result kelfmt(std::vector<std::string> args, std::optional<std::string> input = {}) {
  return run_program(request(std::move(args), std::move(input)));
}

// The three blank lines after the inner end shrink to one in tidy, the comment behind var i; stays
// on that line, and the missing last newline is added.
const std::string messy =
    "in/out x;var i;/* count */\n"
    "begin i:=0;while i<3 do begin i:=i+1 ; x:=x*2 end\n"
    "\n\n\n"
    "// done\n"
    "end.";
const std::string tidy =
    "in/out x;\n"
    "var i; /* count */\n"
    "begin\n"
    "  i := 0;\n"
    "  while i < 3 do\n"
    "  begin\n"
    "    i := i + 1;\n"
    "    x := x * 2\n"
    "  end\n"
    "\n"
    "  // done\n"
    "end.\n";
const std::string broken = "var i;\nbegin i := 1 +\nend.\n";
const std::string broken_messages =
    "kelfmt: F: not formatted: a lexical or syntax error:\n"
    "SYNTACTIC ERROR (Line 3): syntax error, unexpected END, expecting OPEN or NUM or ID or NOT\n"
    " 1 syntactic errors occured\n";

// Only the F is replaced and its colon stays. The name must not contain "F:" itself, or the search
// would find it again without end; the scratch paths have no colon.
std::string named(std::string text, const std::string& name) {
  for (std::size_t at; (at = text.find("F:")) != std::string::npos;) text.replace(at, 1, name);
  return text;
}

}  // namespace

TEST(KelfmtProgram, WritesTheLaidOutSourceOnStandardOutput) {
  scratch_dir dir;
  std::string path = dir.file("a.kel", messy);
  // A named file, no argument at all and "-" must give the same result; the last two read standard
  // input.
  for (const run_result& r : {kelfmt({path}), kelfmt({}, messy), kelfmt({"-"}, messy)}) {
    EXPECT_EQ(r.out, tidy);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(contents(path), messy);
}

TEST(KelfmtProgram, LeavesASourceWithASyntaxErrorAsItIsWithTheCompilersMessage) {
  scratch_dir dir;
  std::string path = dir.file("b.kel", broken);
  for (const std::vector<std::string>& args : {std::vector<std::string>{path}, {"-w", path}, {"--check", path}}) {
    run_result r = kelfmt(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, named(broken_messages, path));
    EXPECT_EQ(r.status, 1);
  }
  // Scanning goes on behind the bad character, so the parser meets 2 after the complete x := 1 and
  // asks for a dot: one source, several messages.
  run_result lexical = kelfmt({}, "x := 1 ? 2.");
  EXPECT_EQ(lexical.out, "");
  EXPECT_EQ(lexical.err,
            "kelfmt: <stdin>: not formatted: a lexical or syntax error:\n\n\n"
            "LEXICAL ERROR (Line 1): Unexpected character \"?\"\n"
            "ERROR (line 1): x is not declared\n"
            "SYNTACTIC ERROR (Line 1): syntax error, unexpected NUM, expecting DOT\n"
            " 1 syntactic errors occured\n");
  EXPECT_EQ(lexical.status, 1);
  EXPECT_EQ(contents(path), broken);
}

TEST(KelfmtProgram, CheckListsTheSourcesThatWouldChange) {
  scratch_dir dir;
  std::string bad = dir.file("bad.kel", messy), good = dir.file("good.kel", tidy);
  // One source that would change is enough for status 1, and only that one is listed.
  run_result r = kelfmt({"--check", good, bad});
  EXPECT_EQ(r.out, bad + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  run_result clean = kelfmt({"--check", good});
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(contents(bad), messy);
}

TEST(KelfmtProgram, DiffShowsTheChangeAsAUnifiedDiff) {
  run_result r = kelfmt({"--diff"}, "x:=1.\n");
  EXPECT_EQ(r.out,
            "--- <stdin>.orig\n+++ <stdin>\n"
            "@@ -1 +1 @@\n"
            "-x:=1.\n"
            "+x := 1.\n");
  EXPECT_EQ(r.status, 0);
  run_result unended = kelfmt({"--diff"}, "var a;\nbegin\n  a := 1;\n  a := 2;\n  a := 3;\n  a := 4;\n  a:=5\nend.");
  EXPECT_EQ(unended.out,
            "--- <stdin>.orig\n+++ <stdin>\n"
            "@@ -4,5 +4,5 @@\n"
            "   a := 2;\n   a := 3;\n   a := 4;\n"
            "-  a:=5\n"
            "-end.\n\\ No newline at end of file\n"
            "+  a := 5\n"
            "+end.\n");
  EXPECT_EQ(kelfmt({"--diff"}, tidy).out, "");
}

TEST(KelfmtProgram, WriteReplacesTheFileKeepingItsPermissionsAndLeavesNothingBeside) {
  scratch_dir dir;
  std::string path = dir.file("a.kel", messy), good = dir.file("good.kel", tidy);
  // 0640 is neither the 0644 a new file gets under the common umask 022 nor mkstemp's 0600, so a
  // mode that was not carried over shows.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Its inode number is compared after the run: a file replaced by renaming another over it would
  // have a different one.
  struct stat unchanged_before;
  ASSERT_EQ(stat(good.c_str(), &unchanged_before), 0);
  run_result r = kelfmt({"-w", path, good});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(contents(path), tidy);
  struct stat st, unchanged_after;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(good.c_str(), &unchanged_after), 0);
  EXPECT_EQ(unchanged_after.st_ino, unchanged_before.st_ino) << "a formatted file is not written again";
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.kel", "good.kel"}));
}

TEST(KelfmtProgram, AWriteThatFailsLeavesTheFileAsItWas) {
  scratch_dir dir;
  std::string path = dir.file("a.kel", messy);
  // The tidy text is longer than the 16 bytes a file may have here, so writing it fails. Going
  // over this limit also raises SIGXFSZ, which kills a process by default; the message and status
  // 1 show that kelfmt survives it.
  run_result r = run_program(request({"-w", path}), {{RLIMIT_FSIZE, 16}}, 10);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "kelfmt: " + path + ": not written: File too large\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(contents(path), messy);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.kel"}));
}

TEST(KelfmtProgram, OptionsEndAtTheFirstSource) {
  scratch_dir dir;
  std::string path = dir.file("a.kel", tidy);
  std::string dashed = dir.file("-w", messy);
  // a.kel ends the options, so the other two arguments are file names. The missing one gives a
  // message but does not stop the run: tidy comes out twice, for a.kel and for the file called -w.
  run_result r = run_program(request({"a.kel", "--junit=x.kel", "-w"}, {}, dir.path()));
  EXPECT_EQ(r.out, tidy + tidy);
  EXPECT_EQ(r.err, "kelfmt: --junit=x.kel: No such file or directory\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(contents(dashed), messy);
  run_result after_dashes = run_program(request({"--", "-w"}, {}, dir.path()));
  EXPECT_EQ(after_dashes.out, tidy);
  EXPECT_EQ(after_dashes.status, 0);
}

TEST(KelfmtProgram, RefusesWhatItCannotRead) {
  scratch_dir dir;
  struct expectation {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  // Status 1 stands for a source that could not be handled, 2 for a wrong command line. /dev/null
  // reads as an empty source, which lacks the statement a program needs.
  const expectation cases[] = {
      {{dir.path()}, "kelfmt: " + dir.path() + ": Is a directory\n", 1},
      {{dir.path() + "/none.kel"}, "kelfmt: " + dir.path() + "/none.kel: No such file or directory\n", 1},
      {{"--tabs"}, "kelfmt: unknown option --tabs\nusage: kelfmt [-w] [--check] [--diff] [FILE | -]...\n", 2},
      {{"-w", "/dev/null"},
       "kelfmt: /dev/null: not formatted: a lexical or syntax error:\n"
       "SYNTACTIC ERROR (Line 1): syntax error, unexpected $end, expecting BEGN or IF or WHILE or ID\n"
       " 1 syntactic errors occured\n",
       1},
  };
  for (const expectation& c : cases) {
    run_result r = kelfmt(c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}
