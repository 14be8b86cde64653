/*
 * Builds one table of the messages that the kel compilers, the machine kelvm and kelrun write, and
 * turns an entry of it into text for a reader. The helpers at the top shape entries so that a
 * wrong run, its message and the corrected run agree; made() adds them in a fixed order, and
 * message_entries() keeps the result for the life of the process. The lookups walk that table from
 * its start and hand out pointers into it, or null when nothing matches. Runs and messages are
 * stored with the words FILE and SOURCE in them, which become file names when with_example_names()
 * or entry_text() writes them out.
 */
#include "messages/message_index.h"

namespace {

// Printed after "written by" for a message that any of the three compilers writes. The examples of
// these entries run kelc, the default program of compiled().
const std::string compilers = "kelc, kelc-proc and kelc-basic";
const std::string header = "in/out x;\n";

// The commonest run: one argument, the placeholder FILE, and the contents of that file. Because
// the argument is exactly FILE, has_file() finds it and entry_text() prints the contents. The
// second file, the run's source, stays empty.
message_run file(std::string text) { return {{"FILE"}, std::move(text)}; }

// A compiler's message drawn by `wrong` and gone from `right`.
message_example compiled(std::string wrong, std::string message, std::string right, std::string program = "kelc") {
  // Both sources go through file(), so the two commands are the same and only the contents of the
  // file differ. An example that needs other arguments, a refused output or no file at all builds
  // its message_example by hand, as usage, write-error and read-failed do.
  return {std::move(program), file(std::move(wrong)), std::move(message), file(std::move(right))};
}

// A program for kelvm as the compilers write it, around a main block's
// instructions.
std::string main_block(const std::string& instructions) {
  return "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n" + instructions + "\tRET\n";
}

message_example machine(std::string wrong, std::string message, std::string right,
                        std::vector<std::string> args = {"FILE"}) {
  // The same arguments go to both runs, so a limit given in them holds for the corrected program
  // too, and that program must finish within it. `args` is copied each time because it is used
  // twice; the two programs are used once and moved.
  return {"kelvm", {args, std::move(wrong)}, std::move(message), {args, std::move(right)}};
}

// A message of the loader about one line of a program.
message_entry loading(std::string id, std::string text, std::string rule, std::string why,
                      std::optional<message_example> example, std::string no_example, load_error_kind kind) {
  // Only the pattern gets the prefix with <program> and <line>; the example's message comes in
  // complete, its "kelvm: FILE:4: " included. A loader message without a line number does not fit
  // this shape, which is why no-instructions and unreadable are written out in full in made().
  return {std::move(id),
          "kelvm",
          "kelvm: <program>:<line>: " + text,
          std::move(rule),
          std::move(why),
          std::move(example),
          std::move(no_example),
          {},
          {},
          kind};
}

// Each open parenthesis waits on the parse stack until its partner is read. 200 of them, on top of
// what the parser already holds for the header and the assignment, are more than the stack's 200
// entries. The closing ones keep the text correct in its grammar, so that depth is the only thing
// wrong with it.
const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');

// One of kelrun's usage errors, the line "kelrun: WHAT (usage: ...)" of
// `form`: `wrong` draws it with `what`, and `right` is the command
// corrected. The command runs nothing (status 2).
// What is wrong with a CASES file, of `form`, at a line of it (`line`, or
// none for 0): `wrong` (the file) draws it with `what`, `right` is the file
// corrected. The source they test is the same; nothing is tested (status
// 2).
message_entry cases_entry(std::string id, kelrun_message form, std::string text, std::string rule, std::string why,
                          std::string wrong, int line, std::string what, std::string right) {
  // The program gives x back as it came in, so a corrected file with the case "x=1 -> x=1" passes.
  // What is wrong in the example is then the CASES file alone.
  std::string source = header + "x := x.\n";
  // The part of the message that names the line: 2 gives "kelrun: FILE:2: ", and 0 gives "kelrun:
  // FILE: ", for a fault of the file as a whole, as in cases-no-cases. The pattern in the entry
  // drops its ":<line>" by the same test, so the two stay alike.
  std::string place = line == 0 ? "" : ":" + std::to_string(line);
  // FILE stands for the CASES file here and SOURCE for the kel program, the reverse of a plain
  // run, where FILE is the program. `source` is copied into both runs; entry_text() compares the
  // two copies and, as they are equal, does not print the program again under the correction.
  // `what` has to be the whole rest of the line, because a line feed is put right after it.
  return {std::move(id),
          "kelrun --test",
          "kelrun: <cases>" + std::string(line == 0 ? "" : ":<line>") + ": " + text,
          std::move(rule),
          "A line kelrun cannot read would leave a case untested, and every source's mark would be wrong: nothing is "
          "tested (status 2), and the message names the line. " +
              why,
          message_example{"kelrun",
                          {{"--test", "FILE", "SOURCE"}, std::move(wrong), source},
                          "kelrun: FILE" + place + ": " + what + "\n",
                          {{"--test", "FILE", "SOURCE"}, std::move(right), source}},
          "",
          {},
          {},
          {},
          {form}};
}

// `what` may be the start of WHAT alone (`cut`), when the rest is long or
// holds a word the example would take for one of its files.
message_entry usage_entry(std::string id, kelrun_message form, std::string text, std::string rule, std::string why,
                          message_run wrong, std::string what, message_run right, bool cut = false) {
  // The example's message stops after "(usage: kelrun ", so the command summary that follows does
  // not have to be repeated here and kept up to date. With `cut` it stops where `what` stops: the
  // text "options come before SOURCE" is cut before its last word, which with_example_names()
  // would otherwise print as prog.kel.
  return {std::move(id),
          "kelrun",
          "kelrun: " + text + " (usage: <how the command goes>)",
          std::move(rule),
          "A command kelrun cannot read runs nothing (status 2): " + why,
          message_example{"kelrun", std::move(wrong), "kelrun: " + what + (cut ? "" : " (usage: kelrun "),
                          std::move(right)},
          "",
          {},
          {},
          {},
          {form}};
}

// One of the refusals of the reader of options kelvm and kelrun share, of
// `form`, drawn from kelvm: `wrong` (its arguments) draws it with `what`,
// and `right` is the command corrected. The command runs nothing (status
// 2).
message_entry option_entry(std::string id, option_message form, std::string text, std::string rule, std::string why,
                           std::vector<std::string> wrong, std::string what, std::vector<std::string> right) {
  // A program that loads the header's variable and stores it back. It is complete and loads as it
  // stands, so the option is the only thing wrong with the command.
  std::string program = main_block("\tLOAD 1 1\n\tSTO 1 1\n");
  // The keys at the end are set by position: the four empty braces stand for the diagnostic,
  // runtime, load and kelrun_message keys, and `form` goes into the list of option_message after
  // them. message_entry_of(option_message) searches that list alone.
  return {std::move(id),
          "kelvm and kelrun",
          "<kelvm or kelrun>: " + text + " (usage: <how the command goes>)",
          std::move(rule),
          "A command that cannot be read runs nothing (status 2): " + why,
          message_example{
              "kelvm", {std::move(wrong), program}, "kelvm: " + what + " (usage: kelvm ", {std::move(right), program}},
          "",
          {},
          {},
          {},
          {},
          {form}};
}

// A text of kelrun's --test report, on standard output (the source's
// line, or a failed case's): `cases` (the CASES file) with `wrong` draws
// it as `what`, with `right` (and `right_cases`, where the file is what
// was wrong) every case passes.
message_entry report_entry(std::string id, std::vector<kelrun_message> forms, std::string text, std::string rule,
                           std::string why, std::string cases, std::string wrong, std::string what, std::string right,
                           std::string source_arg = "SOURCE", std::string right_cases = "") {
  // The `false, true` say that the output is not refused and that the message is on standard
  // output, so entry_text() writes "and writes on standard output:". The corrected run names
  // SOURCE even where `source_arg` is something else, such as the directory of report-unreadable.
  // `cases` is copied into the wrong run, not moved, because the corrected run reads it again when
  // `right_cases` is empty.
  return {std::move(id),
          "kelrun --test (in the report, on standard output)",
          std::move(text),
          std::move(rule),
          std::move(why),
          message_example{"kelrun",
                          {{"--test", "FILE", source_arg}, cases, std::move(wrong)},
                          std::move(what),
                          {{"--test", "FILE", "SOURCE"}, right_cases.empty() ? cases : right_cases, std::move(right)},
                          false,
                          true},
          "",
          {},
          {},
          {},
          std::move(forms)};
}

// A text of the report that no small program draws, and why.
message_entry unreached_report_entry(std::string id, kelrun_message form, std::string text, std::string rule,
                                     std::string why, std::string no_example) {
  // With no example, entry_text() prints `no_example` in its place, after "No small program draws
  // it: " and before a full stop. The reason is therefore a clause without a capital or a full
  // stop of its own.
  return {std::move(id),
          "kelrun --test (in the report, on standard output)",
          std::move(text),
          std::move(rule),
          std::move(why),
          {},
          std::move(no_example),
          {},
          {},
          {},
          {form}};
}

// Adds the entries in the order in which the lookups search them. Fields are set by position: id,
// writers, text, rule, why, example, the reason for having no example, and then the keys for the
// lookups, which are the diagnostic, runtime and load kinds, the list of kelrun_message and the
// list of option_message. Keys left off the end stay empty. An entry has an example and an empty
// reason, or no example and a reason, since entry_text() prints one or the other.
std::vector<message_entry> made() {
  std::vector<message_entry> all;
  // Takes the entry by value and moves it into the vector, so the many strings of an entry built
  // in the call are not copied once more.
  auto add = [&all](message_entry e) { all.push_back(std::move(e)); };

  // The compilers'.
  add({"lexical-error",
       compilers,
       "\\n\\nLEXICAL ERROR (Line <line>): Unexpected character \"<byte>\"",
       "A source holds only the characters of kel's tokens, white space and comments; the scanner skips any other "
       "byte and reports it.",
       "A stray byte (a character of another language, a byte of a binary file) is no token, so the compiler says "
       "which line holds it and goes on.",
       compiled(header + "x := 1?.\n", "\n\nLEXICAL ERROR (Line 2): Unexpected character \"?\"\n",
                header + "x := 1.\n"),
       "",
       diagnostic_kind::lexical_error,
       {}});
  // The parse stops at the dot after "+", where an operand should start. Four tokens may come
  // there, OPEN, NUM, ID and NOT, and four is the most the message lists, so this example shows
  // the list at its longest. With five or more possible tokens the "expecting" part is left out.
  add({"syntax-error",
       compilers,
       "SYNTACTIC ERROR (Line <line>): syntax error, unexpected <token>[, expecting <token>[ or <token>]...]",
       "The program follows the grammar (kel(7)); the parse stops at the first token the grammar does not allow "
       "there. The expected tokens are listed when there are at most four.",
       "The compiler reads the source once, left to right, and cannot guess what was meant; after this message it "
       "stops. kelrun's note under it says where the parse was and lists every token that may come next.",
       compiled(header + "x := 1 +.\n",
                "SYNTACTIC ERROR (Line 2): syntax error, unexpected DOT, expecting OPEN or NUM or ID or NOT\n",
                header + "x := 1 + 2.\n"),
       "",
       diagnostic_kind::syntax_error,
       {}});
  // The same source as syntax-error, because the count is written after that message: the
  // example's message is one part of what the run writes, not all of it. The leading blank and the
  // spelling "occured" belong to the fixed output and must be kept as they are.
  add({"syntax-error-count",
       compilers,
       " <count> syntactic errors occured",
       "Follows a syntax error or an exhausted parse stack: the count of syntax errors (always 1, as the parse "
       "stops at the first).",
       "Its words are fixed output that scripts compare byte for byte, spelling included.",
       compiled(header + "x := 1 +.\n", " 1 syntactic errors occured\n", header + "x := 1 + 2.\n"),
       "",
       diagnostic_kind::syntax_error_count,
       {}});
  // The correction keeps the shape of the source and nests three parentheses instead of 200, to
  // show that it is the depth and not the parentheses that the compiler refuses.
  add({"stack-exhausted",
       compilers,
       "SYNTACTIC ERROR (Line <line>): memory exhausted",
       "Constructs nest at most as deep as the parse stack's 200 entries hold (LIMITS in kel(7)).",
       "The parse stack is fixed in size, so that no source can make a compiler take memory without bound.",
       compiled(header + "x := " + deep + ".\n", "SYNTACTIC ERROR (Line 2): memory exhausted\n",
                header + "x := (((1))).\n"),
       "",
       diagnostic_kind::stack_exhausted,
       {}});
  add({"already-declared",
       compilers,
       "ERROR: (line <line>): <name> is already declared",
       "A name is declared once in a block (kelc-proc: once in the program). The message ends without a line feed.",
       "Two declarations of one name would leave a use of it without one meaning.",
       compiled("in/out x, x;\nx := 1.\n", "ERROR: (line 1): x is already declared", "in/out x, y;\nx := 1.\n"),
       "",
       diagnostic_kind::already_declared,
       {}});
  // The use of y is left alone and the header gains its declaration, which is why the corrected
  // source does not start with `header`.
  add({"not-declared",
       compilers,
       "ERROR (line <line>): <name> is not declared",
       "Every name is declared before it is used, in the block that uses it or one around it (kelc).",
       "A name that is not declared has no variable, constant or procedure behind it: the compiler cannot know what "
       "to load, store or call.",
       compiled(header + "x := y.\n", "ERROR (line 2): y is not declared\n", "in/out x, y;\nx := y.\n"),
       "",
       diagnostic_kind::not_declared,
       {}});
  add({"not-a-variable",
       compilers,
       "ERROR (line <line>): <name> is not a variable",
       "Only a variable is assigned to; a constant keeps its value, and a procedure is called.",
       "An assignment stores a value in a variable's place, which a constant or a procedure does not have.",
       compiled(header + "const k = 1;\nk := 2.\n", "ERROR (line 3): k is not a variable\n",
                header + "const k = 1;\nx := k.\n"),
       "",
       diagnostic_kind::not_a_variable,
       {}});
  add({"not-a-procedure",
       compilers,
       "ERROR (line <line>): <name> is not a procedure",
       "Only a procedure is called: name().",
       "A call jumps to a procedure's code, which a variable or a constant does not have.",
       compiled(header + "x().\n", "ERROR (line 2): x is not a procedure\n", header + "proc p; x := 1;\np().\n"),
       "",
       diagnostic_kind::not_a_procedure,
       {}});
  // The wrong run has no arguments at all: example_command() gives the bare word kelc, and as no
  // argument is FILE, entry_text() prints no source under it.
  add({"usage",
       compilers,
       "<program> needs a kel sourcecode as parameter",
       "A compiler is given the source to compile as its argument.",
       "With no source named it has nothing to compile (status 1).",
       message_example{"kelc", {{}, ""}, "kelc needs a kel sourcecode as parameter\n", file(header + "x := 1.\n")},
       "",
       diagnostic_kind::usage,
       {}});
  // Both runs hold the same source, because the fault lies in the output. The `true` marks the
  // output as refused: example_command() then ends the wrong command with " > /dev/full", a device
  // that answers each write with "No space left on device". The corrected command is printed
  // without it.
  add({"write-error",
       compilers,
       "<program>: write error: <reason>",
       "The compiled program is written whole to standard output.",
       "An output that refuses the program (a full disk) would leave a program cut short: the compiler says so, "
       "with status 2.",
       message_example{"kelc", file(header + "x := 1.\n"), "kelc: write error: No space left on device\n",
                       file(header + "x := 1.\n"), true},
       "",
       diagnostic_kind::write_error,
       {}});
  // The argument is a directory, which can be opened but not read as a file. Since it is not the
  // word FILE, the empty text of the run is not printed.
  add({"read-failed",
       compilers,
       "input in flex scanner failed",
       "The source is a file the compiler can read.",
       "A source that cannot be read (a directory) ends the compile at once, with status 2.",
       message_example{"kelc", {{"/"}, ""}, "input in flex scanner failed\n", file(header + "x := 1.\n")},
       "",
       diagnostic_kind::read_failed,
       {}});
  // The empty braces stand for the example. entry_text() then ends the entry with the line "No
  // small program draws it: only a system out of memory draws it."
  add({"no-buffer-memory",
       compilers,
       "out of dynamic memory in yy_create_buffer()",
       "The scanner has memory for its buffer.",
       "Without it no byte can be read: status 2.",
       {},
       "only a system out of memory draws it",
       diagnostic_kind::no_buffer_memory,
       {}});
  add({"buffer-overflow",
       compilers,
       "fatal error - scanner input buffer overflow",
       "A token fits in the scanner's buffer.",
       "The buffer grows for a long token, so only a token larger than memory allows draws it: status 2.",
       {},
       "only a token larger than the memory draws it",
       diagnostic_kind::buffer_overflow,
       {}});

  // kelvm's: the machine stops before the instruction that fails.
  const std::string kelvm = "kelvm (and kelrun, at the source token)";
  add({"stack-underflow",
       kelvm,
       "kelvm: <program>:<line>: operand stack underflow: <mnemonic> needs <n> values, its "
       "frame has <m>",
       "An instruction takes its operands from the values its own frame pushed.",
       "A program the compilers write never does otherwise; a program written by hand may, and reading below the "
       "frame would take another frame's values.",
       machine(main_block("\tADD\n"), "kelvm: FILE:4: operand stack underflow: ADD needs 2 values, its frame has 0\n",
               main_block("\tLIT 1\n\tLIT 2\n\tADD\n\tSTO 1 1\n")),
       "",
       {},
       runtime_error_kind::stack_underflow});
  // Level 0 is the main block's own frame, which CALL aGamma 1 0 made with 0 variables, so there
  // is no place 5 in it. The correction goes one level up, to the frame of the header's variables,
  // and loads its place 1.
  add({"outside-frame",
       kelvm,
       "kelvm: <program>:<line>: variable <n> is outside its frame of <m> variables",
       "LOAD and STO address a variable the frame has.",
       "A frame holds as many variables as its block declares; a place past them belongs to no variable.",
       machine(main_block("\tLOAD 0 5\n\tSTO 1 1\n"), "kelvm: FILE:4: variable 5 is outside its frame of 0 variables\n",
               main_block("\tLOAD 1 1\n\tSTO 1 1\n")),
       "",
       {},
       runtime_error_kind::outside_frame});
  add({"depth-limit",
       kelvm,
       "kelvm: <program>:<line>: more than <n> calls active at once (--max-depth)",
       "At most --max-depth calls are active at once (1000000 unless set).",
       "A procedure that calls itself without end would take memory without bound.",
       machine(main_block("\tCALL p 0 0\n") + "p:\n\tCALL p 1 0\n\tRET\n",
               "kelvm: FILE:7: more than 10 calls active at once (--max-depth)\n",
               main_block("\tCALL p 0 0\n") + "p:\n\tRET\n", {"--max-depth=10", "FILE"}),
       "",
       {},
       runtime_error_kind::depth_limit});
  // The usual depth limit of 1000000 is below 4194304, so a run that leaves --max-depth alone
  // meets depth-limit first. That is why drawing this one takes an option as well as much memory.
  add({"frames-limit",
       kelvm,
       "kelvm: <program>:<line>: more than <n> frames on the call stack",
       "At most 4194304 frames are active at once, whatever --max-depth allows.",
       "Each frame costs memory even without variables.",
       {},
       "it needs --max-depth above 4194304 and hundreds of MiB",
       {},
       runtime_error_kind::frames_limit});
  // The half GiB follows from the limit: 67108864 variables of 8 bytes each, as values are 64-bit
  // integers, make 536870912 bytes, which is 512 MiB.
  add({"variables-limit",
       kelvm,
       "kelvm: <program>:<line>: more than <n> variables in all frames",
       "All active frames together hold at most 67108864 variables.",
       "The variables of every active call take memory; the limit bounds it.",
       {},
       "it needs half a GiB of variables",
       {},
       runtime_error_kind::variables_limit});
  // This limit counts the values of all frames together, while stack-underflow and
  // return-leaves-values look at the values of one frame.
  add({"stack-limit",
       kelvm,
       "kelvm: <program>:<line>: more than <n> values on the operand stack",
       "All frames together hold at most 16777216 values on the operand stack.",
       "A program that pushes without end would take memory without bound.",
       {},
       "only a program written by hand that pushes sixteen million values draws it",
       {},
       runtime_error_kind::stack_limit});
  add({"return-without-call",
       kelvm,
       "kelvm: <program>:<line>: RET with no call to return from",
       "The root frame does not return: a program ends by its JMP 0.",
       "A return needs a call to go back to; only a program written by hand has none.",
       machine("\tRET\n", "kelvm: FILE:1: RET with no call to return from\n", main_block("")),
       "",
       {},
       runtime_error_kind::return_without_call});
  add({"return-leaves-values",
       kelvm,
       "kelvm: <program>:<line>: RET leaves <n> value[s] on the operand stack",
       "A procedure returns with its operand stack empty.",
       "A value left behind would be read by the caller as one of its own; only a program written by hand leaves "
       "one.",
       machine(main_block("\tLIT 1\n"), "kelvm: FILE:5: RET leaves 1 value on the operand stack\n",
               main_block("\tLIT 1\n\tSTO 1 1\n")),
       "",
       {},
       runtime_error_kind::return_leaves_values});
  add({"division-by-zero",
       kelvm,
       "kelvm: <program>:<line>: division by zero: <x> / 0",
       "A divisor is never zero (kel(7), ARITHMETIC).",
       "The quotient of a division by zero has no value.",
       machine(main_block("\tLIT 1\n\tLIT 0\n\tDIV\n\tSTO 1 1\n"), "kelvm: FILE:6: division by zero: 1 / 0\n",
               main_block("\tLIT 1\n\tLIT 1\n\tDIV\n\tSTO 1 1\n")),
       "",
       {},
       runtime_error_kind::arithmetic});
  // The largest value plus 1 is the smallest sum that does not fit. The correction is one lower:
  // 9223372036854775806 + 1 gives 9223372036854775807, the largest value, so the two programs
  // stand on either side of the limit. Under the kind `arithmetic` the lookup stops at
  // division-by-zero; this entry is found by its id.
  add({"overflow",
       kelvm,
       "kelvm: <program>:<line>: <mnemonic> overflows: <x> <operator> <y>",
       "Every value is a 64-bit integer, from -9223372036854775808 to 9223372036854775807 (kel(7), ARITHMETIC); "
       "ADD, SUB, MULT and DIV stop where the result would not fit.",
       "A result that does not fit would wrap around to a wrong value, silently.",
       machine(main_block("\tLIT 9223372036854775807\n\tLIT 1\n\tADD\n\tSTO 1 1\n"),
               "kelvm: FILE:6: ADD overflows: 9223372036854775807 + 1\n",
               main_block("\tLIT 9223372036854775806\n\tLIT 1\n\tADD\n\tSTO 1 1\n")),
       "",
       {},
       runtime_error_kind::arithmetic});
  add({"ran-past-the-end",
       kelvm,
       "kelvm: <program>:<line>: ran past the last instruction",
       "A program ends by jumping to 0 (JMP 0), never by running off its last line.",
       "Past the last instruction there is nothing to run; only a program written by hand gets there.",
       machine("\tLIT 1\n", "kelvm: FILE:1: ran past the last instruction\n", main_block("")),
       "",
       {},
       runtime_error_kind::ran_past_the_end});
  add({"step-limit",
       "kelvm (and kelrun, at the source token: \"stopped: step limit of <n> reached (--max-steps)\")",
       "kelvm: <program>:<line>: stopped after <n> steps (--max-steps)",
       "A run takes at most --max-steps instructions (unlimited unless set); the partial results go to standard "
       "output (status 3).",
       "A program that loops without end would never stop: a step limit lets a course run a learner's program "
       "safely.",
       machine(main_block("aLoop:\n\tJMP aLoop\n"), "kelvm: FILE:5: stopped after 10 steps (--max-steps)\n",
               main_block(""), {"--max-steps=10", "FILE"}),
       "",
       {},
       {}});
  // The same program twice, with the output of the wrong run refused, as in write-error. The
  // program must be one that runs to its end, since kelvm has results to write only then.
  add({"kelvm-write-error",
       "kelvm",
       "kelvm: standard output: <reason>",
       "The results are written whole to standard output.",
       "An output that refuses them (a full disk) would leave them cut short: kelvm says so, with status 2.",
       message_example{"kelvm", file(main_block("\tLOAD 1 1\n\tSTO 1 1\n")),
                       "kelvm: standard output: No space left on device\n", file(main_block("\tLOAD 1 1\n\tSTO 1 1\n")),
                       true},
       "",
       {},
       {}});
  // The loader's: nothing runs (status 2).
  add(loading("empty-line", "empty line", "Every line of a program holds an instruction or a label.",
              "An empty line is no instruction: a program the compilers write has none, so one is a sign of a program "
              "edited by hand.",
              machine("\n" + main_block(""), "kelvm: FILE:1: empty line\n", main_block("")), "",
              load_error_kind::empty_line));
  add(loading("blank-line", "a line of only blanks", "Every line of a program holds an instruction or a label.",
              "A line of only blanks and tabs is an instruction without a mnemonic.",
              machine("  \n" + main_block(""), "kelvm: FILE:1: a line of only blanks\n", main_block("")), "",
              load_error_kind::blank_line));
  // Only the first line ends with a carriage return, so the program is written out instead of
  // being built by main_block(). The character would not be seen on a screen; indented() prints it
  // as a backslash and an r.
  add(loading("carriage-return", "carriage return in the line (DOS line ends?)", "A line ends with a line feed alone.",
              "A carriage return would be read as part of the last operand or label; a program saved with Windows line "
              "ends has one on every line.",
              machine("\tCALL aGamma 1 0\r\n\tJMP 0\naGamma:\n\tRET\n",
                      "kelvm: FILE:1: carriage return in the line (DOS line ends?)\n", main_block("")),
              "", load_error_kind::carriage_return));
  add(loading(
      "not-a-line-of-code", "neither an instruction (indented) nor a label (a name and ':')",
      "An instruction is indented (by tabs or blanks); a label starts the line and ends with ':'.",
      "The indentation is how the machine tells an instruction from a label.",
      machine("CALL aGamma 1 0\n\tJMP 0\naGamma:\n\tRET\n",
              "kelvm: FILE:1: neither an instruction (indented) nor a label (a name and ':')\n", main_block("")),
      "", load_error_kind::neither_instruction_nor_label));
  add(loading("label-with-blanks", "a label is one name without blanks, then ':'",
              "A label is one name, with no blank, tab or ':' in it, then ':'.",
              "An instruction names a label by one operand, which holds no blank.",
              machine("\tCALL aGamma 1 0\n\tJMP 0\na Gamma:\n\tRET\n",
                      "kelvm: FILE:3: a label is one name without blanks, then ':'\n", main_block("")),
              "", load_error_kind::label_with_blanks));
  add(loading("label-without-name", "a label needs a name before ':'", "A label line has a name before its ':'.",
              "A label without a name cannot be jumped to or called.",
              machine("\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n:\n\tRET\n",
                      "kelvm: FILE:4: a label needs a name before ':'\n", main_block("")),
              "", load_error_kind::label_without_name));
  add(loading("label-zero", "0 is the halt address and cannot be a label", "No label is named 0.",
              "JMP 0 ends the program: a label 0 would make that jump go somewhere else.",
              machine("\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n0:\n\tRET\n",
                      "kelvm: FILE:4: 0 is the halt address and cannot be a label\n", main_block("")),
              "", load_error_kind::label_at_halt_address));
  add(loading("label-defined-twice", "label '<name>' is defined twice (first on line <line>)",
              "Every label is defined once.", "A jump or a call to a label defined twice would have two places to go.",
              machine(main_block("") + "aGamma:\n\tRET\n",
                      "kelvm: FILE:5: label 'aGamma' is defined twice (first on line 3)\n", main_block("")),
              "", load_error_kind::label_defined_twice));
  add(loading("unknown-mnemonic", "unknown mnemonic '<mnemonic>'",
              "Each instruction's mnemonic is one of the machine's, in capitals (kelvm(1)).",
              "The machine does not know what another word would do.",
              machine(main_block("\tFOO 1\n"), "kelvm: FILE:4: unknown mnemonic 'FOO'\n", main_block("")), "",
              load_error_kind::unknown_mnemonic));
  // The blank after "LIT 1" is the whole fault and is easily lost when this string is edited.
  // Without it the two programs are the same and nothing is refused.
  add(loading("trailing-blanks", "the line has trailing blanks", "An instruction's line ends at its last operand.",
              "A blank at the end would start one more operand, empty; the compilers never write one.",
              machine(main_block("\tLIT 1 \n\tSTO 1 1\n"), "kelvm: FILE:4: the line has trailing blanks\n",
                      main_block("\tLIT 1\n\tSTO 1 1\n")),
              "", load_error_kind::trailing_blanks));
  // Here LIT is followed at once by the line feed, which makes 0 operands. A blank after a
  // mnemonic is another matter, as it starts an operand: see no-label.
  add(loading("operand-count", "<mnemonic> takes <n> operand[s], not <m>",
              "Each instruction has exactly its number of operands, one blank between each (kelvm(1)).",
              "An operand left out or one too many would leave the instruction without one meaning.",
              machine(main_block("\tLIT\n\tSTO 1 1\n"), "kelvm: FILE:4: LIT takes 1 operand, not 0\n",
                      main_block("\tLIT 1\n\tSTO 1 1\n")),
              "", load_error_kind::operand_count));
  // Fewer than 4294967295 means at most 4294967294 instructions. 4294967295 is the largest number
  // that 32 bits can hold.
  add(loading("too-many-instructions", "too many instructions", "A program holds fewer than 4294967295 instructions.",
              "An instruction's place is a 32-bit number.", {}, "it needs some four billion lines",
              load_error_kind::too_many_instructions));
  // Each blank separates two operands, so the two blanks after LOAD leave the first operand, the
  // level difference, empty and make 1 the second. The number of operands is right, and
  // operand-count is not drawn. The part in square brackets in the pattern is the longer
  // explanation, which this example shows.
  add(loading("operand-missing",
              "<mnemonic> has no <operand>[: the name is used outside the procedure that declares it (as kelc-proc "
              "allows), where no frame holds it]",
              "Every operand is written: two blanks in a row leave one empty.",
              "kelc-proc leaves a LOAD's or a STO's level difference empty where a name is used outside the procedure "
              "that declares it: no frame of the machine holds that name there.",
              machine(main_block("\tLOAD  1\n\tSTO 1 1\n"),
                      "kelvm: FILE:4: LOAD has no level difference: the name is used outside the procedure that "
                      "declares it (as kelc-proc allows), where no frame holds it\n",
                      main_block("\tLOAD 1 1\n\tSTO 1 1\n")),
              "", load_error_kind::operand_missing));
  // The message names the operand by its role, here the level difference, the first operand of
  // LOAD. The same "-1" after LIT is a proper value.
  add(loading(
      "operand-negative", "<mnemonic> <operand> '<text>' is negative",
      "A level difference, an offset and a variable count are never negative; only LIT's value may be.",
      "A frame is found by going up a number of levels, a variable by counting places in it: neither goes below zero.",
      machine(main_block("\tLOAD -1 1\n\tSTO 1 1\n"), "kelvm: FILE:4: LOAD level difference '-1' is negative\n",
              main_block("\tLOAD 1 1\n\tSTO 1 1\n")),
      "", load_error_kind::operand_negative));
  // The x is a name of the kel source, which the machine does not know: it addresses variables by
  // level and place, and LIT takes a number alone.
  add(loading("operand-not-a-number", "<mnemonic> <operand> '<text>' is not a decimal number",
              "A number operand is written in decimal: an optional '-', then digits.",
              "Any other text has no value the machine could take.",
              machine(main_block("\tLIT x\n\tSTO 1 1\n"), "kelvm: FILE:4: LIT value 'x' is not a decimal number\n",
                      main_block("\tLIT 1\n\tSTO 1 1\n")),
              "", load_error_kind::operand_not_decimal));
  // The wrong value has 20 digits and the largest 64-bit value has 19. The correction uses that
  // largest value, to show where the range ends.
  add(loading("operand-out-of-range", "<mnemonic> <operand> '<text>' is out of the 64-bit range",
              "A number operand is a 64-bit integer, from -9223372036854775808 to 9223372036854775807.",
              "Every value of the machine is a 64-bit integer (kel(7), ARITHMETIC).",
              machine(main_block("\tLIT 99999999999999999999\n\tSTO 1 1\n"),
                      "kelvm: FILE:4: LIT value '99999999999999999999' is out of the 64-bit range\n",
                      main_block("\tLIT 9223372036854775807\n\tSTO 1 1\n")),
              "", load_error_kind::operand_out_of_range));
  add(loading(
      "call-to-zero", "CALL cannot go to the halt address 0", "A CALL names a procedure's label.",
      "0 is where a program ends (JMP 0), not a procedure that returns.",
      machine("\tCALL 0 1 0\n\tJMP 0\n", "kelvm: FILE:1: CALL cannot go to the halt address 0\n", main_block("")), "",
      load_error_kind::call_to_halt_address));
  // The blank after JMP must stay in the string. It starts an operand and leaves it empty, and for
  // an instruction that goes somewhere the missing operand is its label.
  add(loading("no-label", "<mnemonic> has no label", "CALL, JMP and JFALSE name the label they go to.",
              "Without a label there is no place to go.",
              machine(main_block("\tJMP \n"), "kelvm: FILE:4: JMP has no label\n", main_block("")), "",
              load_error_kind::no_label));
  add(loading("undefined-label", "undefined label '<name>'",
              "Every label a CALL, JMP or JFALSE names is defined somewhere in the program.",
              "A jump to a label that is nowhere has no place to go.",
              machine(main_block("\tJMP nowhere\n"), "kelvm: FILE:4: undefined label 'nowhere'\n", main_block("")), "",
              load_error_kind::undefined_label));
  // An empty program has no line to name, so the message has none and the entry is written out
  // here instead of going through loading().
  add({"no-instructions",
       "kelvm",
       "kelvm: <program>: no instructions",
       "A program holds at least one instruction.",
       "An empty file (a compile whose output went elsewhere) has nothing to run.",
       machine("", "kelvm: FILE: no instructions\n", main_block("")),
       "",
       {},
       {},
       load_error_kind::no_instructions});
  // The example is a directory, for which the system's reason is "Is a directory". The pattern
  // leaves the reason open, because the words come from the system and differ with the cause.
  add({"unreadable",
       "kelvm",
       "kelvm: <program>: <reason>",
       "The program is a file kelvm can open and read, or standard input (-).",
       "A program that cannot be read (a directory, a file that is not there) cannot run: status 2.",
       message_example{"kelvm", {{"/"}, ""}, "kelvm: /: Is a directory\n", file(main_block(""))},
       "",
       {},
       {},
       load_error_kind::unreadable});

  // The message stops after "(usage: kelvm ", like those of option_entry(). The fault is in the
  // second argument, a value for the variable that LOAD 1 1 addresses; the program is the same in
  // both runs. The key is option_usage_line, the last of the lists, with the other keys left empty
  // before it.
  add({"kelvm-usage",
       "kelvm",
       "kelvm: <what is wrong> (usage: kelvm [--trace] [--max-steps N] [--max-depth N] PROGRAM [VALUE ...])",
       "kelvm is given its options, then the program to run, then at most one value for each of the main block's "
       "variables, each a decimal integer in the 64-bit range (kelvm(1)).",
       "A command it cannot read runs nothing (status 2): the line says what is wrong and how the command goes.",
       message_example{"kelvm",
                       {{"FILE", "one"}, main_block("\tLOAD 1 1\n\tSTO 1 1\n")},
                       "kelvm: VALUE 'one' is not a decimal integer in the 64-bit range (usage: kelvm ",
                       {{"FILE", "1"}, main_block("\tLOAD 1 1\n\tSTO 1 1\n")}},
       "",
       {},
       {},
       {},
       {},
       {option_message::option_usage_line}});
  // The unknown option comes before the program, where options are read. The correction leaves it
  // out, since no option can be meant by it.
  add(option_entry("option-unknown", option_message::option_unknown, "unknown option '<option>'",
                   "kelvm takes --trace, --max-steps N and --max-depth N (kelrun these and its own: kelrun(1)).",
                   "an option neither knows would be a guess, and a misspelt limit would run without it.",
                   {"--nope", "FILE"}, "unknown option '--nope'", {"FILE"}));
  // --max-steps is the last argument, so nothing is left to be its number. With FILE after it,
  // FILE would be taken for the number, and the refusal would be another one. As the wrong run
  // does not name FILE, its program is not printed.
  add(option_entry("option-needs-value", option_message::option_needs_value, "<option> needs <what>",
                   "--max-steps and --max-depth are followed by their number, as the next argument or after '='.",
                   "without it there is no limit to set.", {"--max-steps"}, "--max-steps needs a number",
                   {"--max-steps", "100", "FILE"}));
  // The number has 20 digits against the 19 of the largest limit. The correction is that largest
  // limit itself, which is still accepted.
  add(option_entry("option-too-large", option_message::option_too_large,
                   "<option> <number> is too large: at most 9223372036854775807",
                   "A limit is a decimal number from 0 to 9223372036854775807.",
                   "a larger one cannot be kept, and cutting it down would set another limit than the one asked for.",
                   {"--max-steps", "99999999999999999999", "FILE"},
                   "--max-steps 99999999999999999999 is too large: at most 9223372036854775807",
                   {"--max-steps", "9223372036854775807", "FILE"}));
  // The argument after --max-depth is read as its number even though it starts with '-', so "-1"
  // is refused as a count and not as an unknown option.
  add(option_entry("option-not-a-count", option_message::option_not_a_count,
                   "<option> needs a non-negative decimal number, not '<text>'",
                   "A limit is a decimal number from 0 to 9223372036854775807, in digits alone.",
                   "a negative or misspelt limit sets no limit that could be meant.", {"--max-depth", "-1", "FILE"},
                   "--max-depth needs a non-negative decimal number, not '-1'", {"--max-depth", "100", "FILE"}));

  // kelrun's own, around the compiler's messages.
  add({"surplus-values",
       "kelvm",
       "kelvm: warning: the program uses <n> header variable[s], not <m>: the surplus VALUE[s] [is|are] written back "
       "unchanged",
       "kelvm is given at most one VALUE for each header variable the program's code uses.",
       "kelvm knows no names, only the places the code addresses: a VALUE past them is written back as it was given, "
       "which is most likely not what was meant. The program runs (a warning, not an error).",
       message_example{"kelvm",
                       {{"FILE", "1", "2"}, main_block("\tLOAD 1 1\n\tSTO 1 1\n")},
                       "kelvm: warning: the program uses 1 header variable, not 2: the surplus VALUE is written back "
                       "unchanged\n",
                       {{"FILE", "1"}, main_block("\tLOAD 1 1\n\tSTO 1 1\n")}},
       "",
       {},
       {}});
  // The example draws an unknown option, which kelrun refuses in the words that kelvm uses, with
  // its own name at the front and its own usage behind. The refusals that only kelrun has follow
  // as entries of their own, made by usage_entry().
  add({"kelrun-usage",
       "kelrun",
       "kelrun: <what is wrong> (usage: <how the command goes>)",
       "kelrun is given its options, then the source, then NAME=VALUE settings; --test, --explain, --automaton and "
       "--why each go as kelrun(1) says. An option kelrun does not know, one without its value or a number it cannot "
       "read is refused by the reader of options it shares with kelvm, in the words of kelvm-usage.",
       "A command it cannot read runs nothing (status 2): the line says what is wrong and how the command goes.",
       message_example{"kelrun",
                       {{"--nope", "FILE"}, header + "x := 1.\n"},
                       "kelrun: unknown option '--nope' (usage: kelrun ",
                       file(header + "x := 1.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::usage_line}});
  // The correction keeps --proc. Either option alone is accepted, and with neither the source is
  // compiled by kelc.
  add(usage_entry("usage-two-compilers", kelrun_message::usage_two_compilers, "--proc and --basic exclude each other",
                  "kelrun compiles as one compiler: kelc, or kelc-proc with --proc, or kelc-basic with --basic.",
                  "of two compilers, either would be a guess.", {{"--proc", "--basic", "FILE"}, header + "x := 1.\n"},
                  "--proc and --basic exclude each other", {{"--proc", "FILE"}, header + "x := 1.\n"}));
  // 0 is just below the least number allowed and 1 is that least number. FILE holds the cases here
  // and SOURCE the program, so the run carries two texts.
  add(usage_entry("usage-jobs", kelrun_message::usage_jobs, "-j needs a number of jobs from 1 to 1024, not '<text>'",
                  "kelrun --test tests from 1 to 1024 sources at once (-j JOBS).",
                  "no sources at once tests nothing, and more than 1024 at once would take more processes than a "
                  "course's machine gives.",
                  {{"--test", "FILE", "-j", "0", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"},
                  "-j needs a number of jobs from 1 to 1024, not '0'",
                  {{"--test", "FILE", "-j", "1", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}));
  // The correction is the least amount accepted, 64. The case and the source are in order, so that
  // the amount is the only thing refused.
  add(usage_entry("usage-max-memory", kelrun_message::usage_max_memory,
                  "--max-memory needs a number of MiB from <least> to <most>, not '<text>'",
                  "A source's test has from 64 MiB (what a compile and a run need) to 1048576 MiB (--max-memory MIB).",
                  "a test with less memory than a compile needs would fail every source for no fault of its own.",
                  {{"--test", "FILE", "--max-memory", "1", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"},
                  "--max-memory needs a number of MiB from 64 to 1048576, not '1'",
                  {{"--test", "FILE", "--max-memory", "64", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}));
  // "--map=" gives the option a value, but an empty one. Written as "--map" alone it would take
  // the next argument, FILE, as its value.
  add(usage_entry("usage-map-file", kelrun_message::usage_map_file, "--map needs a file",
                  "--map names the file the description of the compiled program is written to.",
                  "an empty name names no file.", {{"--map=", "FILE"}, header + "x := 1.\n"}, "--map needs a file",
                  {{"FILE"}, header + "x := 1.\n"}));
  // FILE stands twice in the command, once as the map and once as the source, and both become the
  // same name when printed: "--map prog.kel would overwrite prog.kel". The refusal comes before
  // anything is written, so the source is still there afterwards.
  add(usage_entry(
      "usage-would-overwrite", kelrun_message::usage_would_overwrite,
      "<option> <file> would overwrite <source>, which kelrun reads",
      "The file of --map or --junit is none of the files kelrun reads: the source, the CASES file, a source tested.",
      "writing it would lose the file read (a submission named --junit=alice.kel must not overwrite alice.kel).",
      {{"--map", "FILE", "FILE"}, header + "x := 1.\n"}, "--map FILE would overwrite FILE, which kelrun reads",
      {{"FILE"}, header + "x := 1.\n"}));
  // One of the three options is enough for the example. The correction is the same command without
  // --listing.
  add(usage_entry("usage-not-with-test", kelrun_message::usage_not_with_test, "<option> does not go with --test",
                  "--trace, --listing and --map show one run or one compile; --test runs every source on every case.",
                  "a trace, a listing or a map of many runs at once would be of none of them.",
                  {{"--test", "FILE", "--listing", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"},
                  "--listing does not go with --test",
                  {{"--test", "FILE", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}));
  // The JUnit file is given as report.xml and not as FILE, since FILE would be printed as the name
  // of the cases file.
  add(usage_entry(
      "usage-json-junit", kelrun_message::usage_json_junit, "--json and --junit exclude each other",
      "kelrun --test writes its report as text, as JSON (--json) or as text with a JUnit XML file (--junit FILE).",
      "the JUnit file goes with the text report; of JSON and JUnit, either would be a guess.",
      {{"--test", "FILE", "--json", "--junit=report.xml", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"},
      "--json and --junit exclude each other",
      {{"--test", "FILE", "--json", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}));
  // The command ends after its option. The source given with the wrong run is not printed, as no
  // argument names it; the correction names it and shows it.
  add(usage_entry("usage-no-source", kelrun_message::usage_no_source, "no source named",
                  "A run, a test and --explain each name a source (- for standard input, but not for --test).",
                  "there is nothing to compile.", {{"--proc"}, header + "x := 1.\n"}, "no source named",
                  {{"--proc", "FILE"}, header + "x := 1.\n"}));
  // A source given as "-" could be read by one process only, while each source has a process of
  // its own.
  add(usage_entry("usage-test-stdin", kelrun_message::usage_test_standard_input,
                  "--test reads its sources from files, not from standard input",
                  "kelrun --test tests each source in a process of its own, and reads it there by its name.",
                  "standard input can be read once, by one of them.",
                  {{"--test", "FILE", "-"}, "x=1 -> x=1\n", header + "x := x.\n"},
                  "--test reads its sources from files, not from standard input",
                  {{"--test", "FILE", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}));
  // --json stands for the four options, which are refused in the same way when --test is absent.
  // The correction drops the option and leaves a plain run.
  add(usage_entry("usage-only-with-test", kelrun_message::usage_only_with_test, "<option> goes with --test",
                  "--json, --junit, -j and --max-memory are options of kelrun --test.",
                  "a run of one source has no report to write and no sources to test at once.",
                  {{"--json", "FILE"}, header + "x := 1.\n"}, "--json goes with --test",
                  {{"FILE"}, header + "x := 1.\n"}));
  // The header does declare x, so "x=1" is a proper setting. It is refused because nothing will
  // run, not for its name or its value.
  add(usage_entry("usage-listing-settings", kelrun_message::usage_listing_settings,
                  "--listing runs nothing: it takes no NAME=VALUE",
                  "--listing writes the compiled program with its source lines, and runs nothing.",
                  "a setting would be of no run.", {{"--listing", "FILE", "x=1"}, header + "x := 1.\n"},
                  "--listing runs nothing: it takes no NAME=VALUE", {{"--listing", "FILE"}, header + "x := 1.\n"}));
  // The last argument sets `cut`: the full text ends with the word SOURCE, which the printed entry
  // would turn into a file name. The text here therefore ends with the blank before that word.
  add(usage_entry("usage-option-after", kelrun_message::usage_option_after_source,
                  "'<argument>' is not NAME=VALUE: options come before SOURCE",
                  "Options come before the source; after it come NAME=VALUE settings.",
                  "an option after the source would be read as a setting, or a setting as an option.",
                  {{"FILE", "--no-warn"}, header + "x := 1.\n"}, "'--no-warn' is not NAME=VALUE: options come before ",
                  {{"--no-warn", "FILE"}, header + "x := 1.\n"}, true));
  // The argument has neither '=' nor a leading '-', which is what tells it from the option of
  // usage-option-after. The correction gives x a value.
  add(usage_entry("usage-not-a-setting", kelrun_message::usage_not_a_setting, "'<argument>' is not NAME=VALUE",
                  "What follows the source is NAME=VALUE settings of its header variables.",
                  "an argument without '=' names no value (a second source is run on its own).",
                  {{"FILE", "x"}, header + "x := 1.\n"}, "'x' is not NAME=VALUE",
                  {{"FILE", "x=1"}, header + "x := 1.\n"}));
  // Neither run names FILE, so no text is printed for them, and entry_text() ends the entry right
  // after the corrected command.
  add(usage_entry(
      "usage-one-view", kelrun_message::usage_one_view, "one view at a time",
      "kelrun shows one of --explain, --explain=names, --explain=json, --automaton and --automaton=dot at a time.",
      "of two views, either would be a guess.", {{"--explain", "--automaton"}, header + "x := 1.\n"},
      "one view at a time", {{"--automaton"}, header + "x := 1.\n"}));
  // The message lists the views in the same words as the pattern above it, with the option filled
  // in. A view added to kelrun has to be added in both places.
  add(usage_entry("usage-no-such-view", kelrun_message::usage_no_such_view,
                  "'<option>': --explain shows the steps or, with =names, the name tables or, with =json, the steps as "
                  "JSON; --automaton is text or, with =dot, for Graphviz",
                  "--explain and --automaton take the values kelrun(1) lists.",
                  "a view kelrun does not have shows nothing; the line lists those it has.",
                  {{"--explain=tables", "FILE"}, header + "x := 1.\n"},
                  "'--explain=tables': --explain shows the steps or, with =names, the name tables or, with =json, the "
                  "steps as JSON; --automaton is text or, with =dot, for Graphviz",
                  {{"--explain=names", "FILE"}, header + "x := 1.\n"}));
  // --automaton describes the grammar and takes no source, while --automaton=dot may take one.
  // That is why the correction changes the option and keeps FILE.
  add(usage_entry("usage-not-with-view", kelrun_message::usage_not_with_view,
                  "'<argument>' does not go with <--explain|--automaton>",
                  "A view takes --proc or --basic and at most one source: --explain one, --automaton none, "
                  "--automaton=dot one or none.",
                  "the argument has no place in the view.", {{"--automaton", "FILE"}, header + "x := 1.\n"},
                  "'FILE' does not go with --automaton", {{"--automaton=dot", "FILE"}, header + "x := 1.\n"}));
  // The corrected command names no file, so the printed entry ends with "Corrected (kelrun --why
  // not-declared)." and shows no text.
  add(usage_entry("usage-why-no-id", kelrun_message::usage_why_no_id, "--why names a message",
                  "kelrun --why ID prints the entry of the message ID of kel-messages(7).",
                  "without an ID there is no entry to print.", {{"--why"}, ""}, "--why names a message",
                  {{"--why", "not-declared"}, ""}));
  // Both words are ids of this table, so it is the second argument that is refused and not an
  // unknown name.
  add(usage_entry("usage-why-ids", kelrun_message::usage_why_ids, "--why names one message",
                  "kelrun --why ID prints the entry of one message.", "after the ID there is nothing more to read.",
                  {{"--why", "not-declared", "grouping"}, ""}, "--why names one message", {{"--why", "grouping"}, ""}));
  // The list of names is long and grows with the table, so the message is cut after the first one.
  // That name, lexical-error, is the id of the first entry added above: if another entry is put
  // before it, look at this text again.
  add(usage_entry("usage-why-unknown", kelrun_message::usage_why_unknown,
                  "no message is named '<id>'; the names are <every identifier>",
                  "An ID is one of the identifiers of kel-messages(7).",
                  "no entry has the name; the line lists those that do.", {{"--why", "nope"}, ""},
                  "no message is named 'nope'; the names are lexical-error, ", {{"--why", "not-declared"}, ""}, true));
  // The header declares x alone, and the message says so in parentheses. The setting is corrected,
  // not the source.
  add({"setting-no-such-name",
       "kelrun",
       "kelrun: no header variable '<name>' (<the names the header has>)",
       "A NAME=VALUE setting names a variable of the source's in/out header; a --basic program has no header, and "
       "all its variables start at 0.",
       "A value for a name the header does not declare would be lost: the run would not be the one asked for.",
       message_example{"kelrun",
                       {{"FILE", "y=1"}, header + "x := 1.\n"},
                       "kelrun: no header variable 'y' (the header has x)\n",
                       {{"FILE", "x=1"}, header + "x := 1.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::setting_no_such_name}});
  // The name x is right and only its value is not, which sets this apart from
  // setting-no-such-name. The message still ends with the names of the header.
  add({"setting-not-a-value",
       "kelrun",
       "kelrun: '<text>' for <name> is not a decimal integer in the 64-bit range (<the names the header has>)",
       "A setting's value is a decimal integer, from -9223372036854775808 to 9223372036854775807.",
       "Every value of the machine is a 64-bit integer (kel(7), ARITHMETIC); any other text has no value it could "
       "take.",
       message_example{"kelrun",
                       {{"FILE", "x=one"}, header + "x := x.\n"},
                       "kelrun: 'one' for x is not a decimal integer in the 64-bit range (the header has x)\n",
                       {{"FILE", "x=1"}, header + "x := x.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::setting_not_a_value}});
  // The two settings differ, so keeping the first or the last would give different runs. The
  // correction keeps one of them.
  add({"setting-twice",
       "kelrun",
       "kelrun: <name> is set twice (<the names the header has>)",
       "Each header variable is set at most once.",
       "Of two values for one variable, either would be a guess.",
       message_example{"kelrun",
                       {{"FILE", "x=1", "x=2"}, header + "x := x.\n"},
                       "kelrun: x is set twice (the header has x)\n",
                       {{"FILE", "x=2"}, header + "x := x.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::setting_twice}});
  add({"cases-file",
       "kelrun --test",
       "kelrun: <cases>:<line>: <what is wrong with the line>",
       "A CASES file holds a case a line, INPUTS -> EXPECTED, each input and each expected value NAME=VALUE with "
       "every name once, or 'runtime error' [its words], or 'step limit'; 'max-steps N' lines set the step limit "
       "of the cases after them; '#' starts a comment (kelrun(1), TESTING). It holds at least one case. Each way a "
       "line can be wrong has its entry below; the number of a max-steps line is read as kelvm reads --max-steps, "
       "and refused in the words of kelvm-usage.",
       "A line kelrun cannot read would leave a case untested, and every source's mark would be wrong: nothing is "
       "tested (status 2), and the message names the line.",
       message_example{"kelrun",
                       {{"--test", "FILE", "SOURCE"}, "x=1 -> x=1\nmax-steps ten\nx=2 -> x=2\n", header + "x := x.\n"},
                       "kelrun: FILE:2: max-steps needs a non-negative decimal number, not 'ten'\n",
                       {{"--test", "FILE", "SOURCE"}, "x=1 -> x=1\nmax-steps 10\nx=2 -> x=2\n", header + "x := x.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::cases_line}});
  add(cases_entry("cases-no-arrow", kelrun_message::cases_no_arrow, "no '->': a case is INPUTS -> EXPECTED",
                  "A case is its inputs, '->', and what is expected.",
                  "Without '->' the line says neither what goes in nor what must come out.", "x=1 -> x=1\nx=2 x=2\n", 2,
                  "no '->': a case is INPUTS -> EXPECTED", "x=1 -> x=1\nx=2 -> x=2\n"));
  add(cases_entry("cases-two-arrows", kelrun_message::cases_two_arrows, "more than one '->'",
                  "A case has one '->', between its inputs and what is expected.",
                  "With two, which side is which would be a guess.", "x=1 -> x=1 -> x=1\n", 1, "more than one '->'",
                  "x=1 -> x=1\n"));
  // The line is split at blanks, so "x 1" gives the two words 'x' and '1', and the message names
  // the first that is no pair.
  add(cases_entry("cases-not-a-pair", kelrun_message::cases_not_a_pair, "'<word>' is not NAME=VALUE",
                  "Each input, and each value expected, is NAME=VALUE: a name, '=', a value.",
                  "A word without them names no variable to set or to check.", "x 1 -> x=1\n", 1,
                  "'x' is not NAME=VALUE", "x=1 -> x=1\n"));
  // The value is wrong among the inputs here; the same rule holds for the values after the arrow.
  add(cases_entry("cases-not-a-value", kelrun_message::cases_not_a_value,
                  "'<text>' for <name> is not a decimal integer in the 64-bit range",
                  "A value is a decimal integer, from -9223372036854775808 to 9223372036854775807.",
                  "Every value of the machine is a 64-bit integer (kel(7), ARITHMETIC).", "x=one -> x=1\n", 1,
                  "'one' for x is not a decimal integer in the 64-bit range", "x=1 -> x=1\n"));
  // Inputs and expected values are counted apart: x stands on both sides of the arrow in the
  // correction, and that is no repetition.
  add(cases_entry("cases-given-twice", kelrun_message::cases_given_twice, "<name> is given twice",
                  "A case names each variable once among its inputs, and once among what it expects.",
                  "Of two values for one variable, either would be a guess.", "x=1 x=2 -> x=2\n", 1, "x is given twice",
                  "x=2 -> x=2\n"));
  // The arrow is there, so cases-no-arrow does not apply, but nothing follows it.
  add(cases_entry("cases-nothing-expected", kelrun_message::cases_nothing_expected, "nothing expected after '->'",
                  "After '->' comes what is expected: NAME=VALUE pairs, 'runtime error' [its words], or 'step limit'.",
                  "A case that expects nothing checks nothing.", "x=1 ->\n", 1, "nothing expected after '->'",
                  "x=1 -> x=1\n"));
  // The line holds the word max-steps and no number. A word that is there but is no number gets
  // the message shown in cases-file instead.
  add(cases_entry("cases-max-steps", kelrun_message::cases_max_steps_words, "max-steps takes one number",
                  "A line 'max-steps N' sets the step limit of the cases after it.",
                  "Without a number, or with more than one, the limit would be a guess.", "max-steps\nx=1 -> x=1\n", 1,
                  "max-steps takes one number", "max-steps 100\nx=1 -> x=1\n"));
  // The file has one line, a comment. The fault belongs to no line, so 0 is passed and the message
  // is "kelrun: FILE: no cases".
  add(cases_entry("cases-no-cases", kelrun_message::cases_no_cases, "no cases", "A CASES file holds at least one case.",
                  "A file of none (empty, or only comments and max-steps lines) would pass every source untested.",
                  "# to do\n", 0, "no cases", "x=1 -> x=1\n"));
  // As in unreadable for kelvm, the directory is the argument itself, and so it is named in the
  // message in place of FILE.
  add({"kelrun-unreadable",
       "kelrun",
       "kelrun: <file>: <reason>",
       "The source is a file kelrun can open and read (or standard input, -); a --map file is one it can write.",
       "A source that cannot be read has nothing to compile, and a map that cannot be written would be lost: "
       "nothing runs (status 2).",
       message_example{"kelrun", {{"/"}, ""}, "kelrun: /: Is a directory\n", file(header + "x := 1.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::unreadable}});
  // The program compiles and runs to its end; the refusal comes when its results are written. The
  // corrected run is the same command without the refused output.
  add({"kelrun-write-error",
       "kelrun",
       "kelrun: standard output: <reason>",
       "The results, the listing, an explanation or an entry are written whole to standard output.",
       "An output that refuses them (a full disk) would leave them cut short: kelrun says so, with status 2.",
       message_example{"kelrun", file(header + "x := 1.\n"), "kelrun: standard output: No space left on device\n",
                       file(header + "x := 1.\n"), true},
       "",
       {},
       {},
       {},
       {kelrun_message::standard_output}});
  // The syntax error makes kelc end with status 1, the status the message repeats. The compiler's
  // own message comes before this one, so the example shows only a part of what is written.
  add({"not-run-stopped",
       "kelrun",
       "kelrun: <source>: not run: <compiler> ended with status <n>",
       "A program runs only when its compile went through.",
       "The compiler stopped (a syntax error: status 1), so there is no program to run; its messages come first.",
       message_example{"kelrun", file(header + "x := 1 +.\n"), "kelrun: FILE: not run: kelc ended with status 1\n",
                       file(header + "x := 1 + 2.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::not_run_stopped}});
  // Unlike a syntax error, an undeclared name does not stop the compiler: it goes on and writes a
  // program. kelrun therefore has to go by the messages, as well as by the status.
  add({"not-run-errors",
       "kelrun",
       "kelrun: <source>: not run: <compiler> reported errors",
       "A program runs only when its compile reported nothing.",
       "The compiler wrote a program but reported lexical or semantic errors, and a program with them does not do "
       "what its source says.",
       message_example{"kelrun", file(header + "x := y.\n"), "kelrun: FILE: not run: kelc reported errors\n",
                       file("in/out x, y;\nx := y.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::not_run_errors}});
  add({"not-run-output",
       "kelrun",
       "kelrun: <source>: not run: <compiler>'s output cannot run: line <n>: <why>",
       "The machine runs only what it can load.",
       "Some sources compile to a program the machine refuses (two procedures of one name in different blocks "
       "give two labels of one name).",
       message_example{"kelrun",
                       file(header + "proc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc q;\n    x := 2;\n  "
                                     "q();\nbegin\n  p();\n  r()\nend.\n"),
                       "kelrun: FILE: not run: kelc's output cannot run: line 10: label 'q' is defined twice (first "
                       "on line 3)\n",
                       file(header + "proc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc s;\n    x := 2;\n  "
                                     "s();\nbegin\n  p();\n  r()\nend.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::not_run_output}});
  // The device /dev/zero gives bytes without end, so the reading stops at the limit of 64 MiB. It
  // is the argument itself and not FILE, so no text is printed for it; the source is.
  add({"cases-too-long",
       "kelrun --test",
       "kelrun: <cases>: longer than <n> MiB: not a cases file",
       "A CASES file is a text of cases, at most 64 MiB long.",
       "A file that does not end (a device, a pipe that is never closed) would be read without end; one that long "
       "is no list of cases a course writes: nothing is tested (status 2).",
       message_example{"kelrun",
                       {{"--test", "/dev/zero", "SOURCE"}, "", header + "x := x.\n"},
                       "kelrun: /dev/zero: longer than 64 MiB: not a cases file\n",
                       {{"--test", "FILE", "SOURCE"}, "x=1 -> x=1\n", header + "x := x.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::cases_too_long}});
  // Two forms lead to this one entry, with and without the name of the source, as the square
  // brackets in the pattern show.
  add({"out-of-memory",
       "kelrun",
       "kelrun: [<source>: ]Cannot allocate memory",
       "kelrun needs memory for the source, its compile and its run.",
       "A source large enough (a binary file, with a message for each byte) can take more than the system gives: "
       "the run ends with the system's words and status 2, as for a source that cannot be read, never with a crash.",
       {},
       "only a source far larger than an example, or a limit set on the memory, draws it",
       {},
       {},
       {},
       {kelrun_message::out_of_memory, kelrun_message::out_of_memory_in}});
  // This is a notice and not a refusal: fewer sources are tested at a time, and the marks stay the
  // same.
  add({"descriptor-limit",
       "kelrun --test",
       "kelrun: <jobs> sources at once need more descriptors than the limit allows (ulimit -n): <n> at once",
       "kelrun --test tests -j JOBS sources at once, each in a process of its own that it reads through pipes.",
       "Each source tested at once takes descriptors; with fewer than -j asks for, kelrun tests as many at once as "
       "the limit allows and says so (a notice: the test goes on, its results the same).",
       {},
       "it depends on the descriptor limit of the system, not on the program",
       {},
       {},
       {},
       {kelrun_message::descriptor_limit}});
  // The fault is the system's, yet every case of the source fails. The reason is given in the
  // report so that the learner is not taken to have written a wrong program.
  add({"test-not-started",
       "kelrun --test (in the report, for each case of the source)",
       "kelrun could not start the test of this source: <reason>",
       "Each source is tested in a process of its own.",
       "When the system refuses kelrun that process (no memory, too many processes), no case of the source is run: "
       "each fails, for the reason given.",
       {},
       "only a system that refuses a new process draws it",
       {},
       {},
       {},
       {kelrun_message::test_not_started}});
  add({"test-signal",
       "kelrun --test (in the report, for each case of the source)",
       "kelrun's test of this source was ended by signal <n>",
       "Each source is tested in a process of its own, which writes the source's results whole.",
       "A process ended by a signal from outside (kill, a time limit of the system) left no whole answer: every case "
       "of the source fails, and the report says why.",
       {},
       "only a signal sent from outside draws it",
       {},
       {},
       {},
       {kelrun_message::test_signal}});
  // The limit covers the compile and the runs of one source together. When a single run takes too
  // much and the test itself goes on, the report has the text of report-memory-limit instead.
  add({"test-memory-limit",
       "kelrun --test (in the report, for each case of the source)",
       "kelrun's test of this source reached its memory limit of <n> MiB (--max-memory)",
       "A source's test, its compile and its runs, has at most --max-memory MiB (256 unless set).",
       "One source cannot take the memory of the others' tests or of the system: its test stops, every case of it "
       "fails, and the others are tested.",
       {},
       "only a source far larger than an example reaches the least limit",
       {},
       {},
       {},
       {kelrun_message::test_memory_limit}});
  add({"test-status",
       "kelrun --test (in the report, for each case of the source)",
       "kelrun's test of this source ended with status <n>",
       "Each source is tested in a process of its own, which writes the source's results whole and ends with status "
       "0.",
       "A process that ended otherwise left no whole answer: every case of the source fails, and the report says "
       "why.",
       {},
       "only a fault of kelrun itself draws it",
       {},
       {},
       {},
       {kelrun_message::test_status}});
  // The mark stands where the text was cut. Without it a reader could take the first 64 KiB for
  // all that the compiler said.
  add({"messages-cut",
       "kelrun --test (in the report, under a source's messages)",
       "[kelrun: the messages are cut here]",
       "The report keeps the first 64 KiB of the compiler's messages of each source.",
       "A source of many errors (a binary file has one for each byte) would make the report as long as the "
       "messages; the first ones say what is wrong, and the mark says that more followed.",
       {},
       "only a source of more than 64 KiB of messages draws it",
       {},
       {},
       {},
       {kelrun_message::messages_cut}});
  add(report_entry("report-step-limit", {kelrun_message::report_step_limit},
                   "  line <line>: <case>: step limit: stopped after <n> steps",
                   "A case's run takes at most the steps of the max-steps line above it (unlimited without one).",
                   "A source that loops without end would never give its mark: its case fails at the limit, with "
                   "the steps it took, and the other cases are run.",
                   "max-steps 50\nx=1 -> x=1\n", header + "begin\n  while 1 do x := x\nend.\n",
                   "  line 2: x=1 -> x=1: step limit: stopped after 50 steps\n", header + "x := x.\n"));
  // The second form is the mark for the bytes left out after 300. The message here is shorter than
  // that, so the example shows no mark.
  add(report_entry("report-not-compiled", {kelrun_message::report_not_compiled, kelrun_message::report_more_bytes},
                   "  did not compile: <the compiler's first message>[ [... <n> more bytes]]",
                   "A source is run on its cases only when its compile went through without a message.",
                   "No case of a source that does not compile can run: the report says so once, with the compiler's "
                   "first message, cut after 300 bytes (a mark says how many more followed).",
                   "x=1 -> x=1\n", header + "x := 1 +.\n",
                   "  did not compile: SYNTACTIC ERROR (Line 2): syntax error, unexpected DOT, expecting OPEN or NUM "
                   "or ID or NOT\n",
                   header + "x := x.\n"));
  // The sources are those of not-run-output. The case also fits the correction: p sets x to 1 and
  // r, called after it, sets it to 2, so "x=0 -> x=2" passes.
  add(report_entry("report-cannot-run", {kelrun_message::report_cannot_run}, "  cannot run: line <n>: <why>",
                   "The machine runs only what it can load (as for not-run-output).",
                   "Some sources compile to a program the machine refuses: none of its cases can run.", "x=0 -> x=2\n",
                   header + "proc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc q;\n    x := 2;\n  q();\n"
                            "begin\n  p();\n  r()\nend.\n",
                   "  cannot run: line 10: label 'q' is defined twice (first on line 3)\n",
                   header + "proc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc s;\n    x := 2;\n  s();\n"
                            "begin\n  p();\n  r()\nend.\n"));
  // The last argument puts a directory where SOURCE would stand, and the wrong source is empty
  // because there is no such file. In the corrected run SOURCE is back; its text differs from the
  // empty one, so entry_text() prints it.
  add(report_entry("report-unreadable", {kelrun_message::report_unreadable, kelrun_message::report_too_large},
                   "  cannot be read: <reason>", "A source is a file kelrun can open and read, of at most 4 MiB.",
                   "A submission that cannot be read, or one too large to be a learner's program, has nothing to "
                   "compile: its cases fail, and the other sources are tested.",
                   "x=1 -> x=1\n", "", "  cannot be read: Is a directory\n", header + "x := x.\n", "/"));
  // One entry for five forms, which are the ways a finished case can differ from what it expects.
  // The example is the plainest: x comes in as 1, "x := x" leaves it at 1, and the case expects 2.
  // The correction adds 1 in the source and keeps the case.
  add(report_entry("report-got",
                   {kelrun_message::report_got, kelrun_message::report_halted, kelrun_message::report_halted_with,
                    kelrun_message::report_runtime_error, kelrun_message::report_stopped},
                   "  line <line>: <case>: [got <name>=<value>...|halted[ with <name>=<value>...]|runtime error: "
                   "<what kelvm says>|step limit: <why>]",
                   "A case passes when its run does what it expects: halts with those values, or stops with a "
                   "runtime error (of those words) or at the step limit.",
                   "A failed case's line says what its run did instead, beside what it expected: the values of the "
                   "variables it expects, what it halted with when it expected a stop, or how it stopped.",
                   "x=1 -> x=2\n", header + "x := x.\n", "  line 1: x=1 -> x=2: got x=1\n", header + "x := x + 1.\n"));
  // Here the CASES file is at fault and the source is the same in both runs, so the corrected
  // cases are given as the last argument. "SOURCE" has to be written out before it only because it
  // comes earlier in the parameters.
  add(report_entry("report-no-such-name",
                   {kelrun_message::report_no_such_name, kelrun_message::report_no_main_variable,
                    kelrun_message::report_no_main_variables},
                   "  line <line>: <case>: [no header variable '<name>' (<the header's names>)|no variable '<name>' "
                   "in the main block (it has <names>)]",
                   "A case names only the source's header variables (with --basic, its main block's variables).",
                   "A case that names another cannot set or check it: it fails, and says which names there are.",
                   "y=1 -> x=1\n", header + "x := 1.\n",
                   "  line 1: y=1 -> x=1: no header variable 'y' (the header has x)\n", header + "x := 1.\n", "SOURCE",
                   "x=0 -> x=1\n"));
  // This is about one case's run, after which the other cases are still run. test-memory-limit is
  // about the test of the whole source, which stops.
  add(unreached_report_entry("report-memory-limit", kelrun_message::report_memory_limit,
                             "  line <line>: <case>: ran out of memory: the limit is <n> MiB (--max-memory)",
                             "A source's test has at most --max-memory MiB (256 unless set).",
                             "A case's run that takes more fails, and the source's other cases are run.",
                             "only a run far larger than an example reaches the least limit"));
  // The time is bounded for the compile by itself, apart from the steps of a run: no max-steps
  // line can shorten it.
  add(unreached_report_entry("report-compile-time", kelrun_message::report_compile_time,
                             "  did not compile: <compiler> took longer than <n> seconds",
                             "A source's compile takes at most a few seconds.",
                             "A compile that does not end would hold up the test of every other source.",
                             "no small source takes that long to compile"));
  add(unreached_report_entry("report-compile-signal", kelrun_message::report_compile_signal,
                             "  <compiler> was ended by signal <n>", "Each source is compiled in a process of its own.",
                             "A compile ended by a signal from outside left no program: the source's cases fail.",
                             "only a signal sent from outside draws it"));
  // Close to test-not-started, but one step later: the test of the source has its process, and it
  // is the process of the compiler that the system refuses.
  add(unreached_report_entry("report-compile-start", kelrun_message::report_compile_not_started,
                             "  <compiler> could not be started: <reason>",
                             "Each source is compiled in a process of its own.",
                             "When the system refuses that process, the source cannot be compiled: its cases fail.",
                             "only a system that refuses a new process draws it"));
  add(unreached_report_entry("report-compile-status", kelrun_message::report_compile_status,
                             "  did not compile: <compiler> ended with status <n>",
                             "A compile that fails writes its messages; one that writes none names its status.",
                             "The compilers end with a message when they fail, so only a fault of one draws it.",
                             "only a fault of a compiler draws it"));
  // The heading goes to standard output with the values, while the error itself is another
  // message; the `true` at the end of the example says so, and the `false` before it says that the
  // output is not refused. Both reasons for a stop lead to this entry, and the example shows the
  // runtime error.
  add({"partial-results",
       "kelrun (on standard output)",
       "partial results, stopped by [a runtime error|the step limit]:",
       "A run that stops early writes its variables as they were at the stop, under this heading.",
       "The values say where the program got to; the heading says they are not its results.",
       message_example{"kelrun", file(header + "x := 1 / 0.\n"), "partial results, stopped by a runtime error:\n",
                       file(header + "x := 1 / 1.\n"), false, true},
       "",
       {},
       {},
       {},
       {kelrun_message::partial_runtime_error, kelrun_message::partial_step_limit}});
  add({"syntax-note",
       "kelrun (and kel-lsp, as related information)",
       "<source>:<line>:<column>: note: <what was being read>: one of these may come next: <token>[, <token>]...",
       "Follows a syntax error: where the parse was, in words, and every token it would have taken there.",
       "The compiler's message names at most four tokens, by their grammar names; the note names all of them as a "
       "source writes them.",
       message_example{"kelrun", file(header + "begin\n  if x do x := 1\nend.\n"),
                       "FILE:3:8: note: in an if statement, after its condition: one of these may come next: 'then', "
                       "'+', '-', '*', '/', '=', '<>', '>=', '>', '<=', '<', 'or', 'and'\n",
                       file(header + "begin\n  if x then x := 1\nend.\n")},
       "",
       {},
       {}});
  add({"runtime-error",
       "kelrun",
       "<source>:<line>:<column>: runtime error: <what kelvm says>",
       "The machine's runtime errors (the entries above) at the source token whose instruction failed, with the "
       "active calls and frames; the partial results go to standard output (status 1).",
       "The source is what the learner wrote, so the stop is shown there.",
       message_example{"kelrun", file(header + "x := 1 / 0.\n"), "FILE:2:8: runtime error: division by zero: 1 / 0\n",
                       file(header + "x := 1 / 1.\n")},
       "",
       {},
       {}});
  // For numbers, take 5 - 2 - 1: grouped to the right it is 5 - (2 - 1) = 4, where a reader used
  // to other languages expects (5 - 2) - 1 = 2. The position 2:6 is the first token of the
  // expression. The correction writes the grouping that was expected with parentheses, so it
  // computes something other than the wrong source does.
  add({"grouping",
       "kelrun (and kel-lsp)",
       "<source>:<line>:<column>: warning: '<expression>' groups as '<how it groups>', not as '<how it reads>'",
       "All operators have one priority and group to the right (OPERATOR GROUPING in kel(7)): a - b - c is "
       "a - (b - c).",
       "An expression that a reader of other languages would group otherwise computes another value, silently; "
       "parentheses say which grouping is meant.",
       message_example{"kelrun", file(header + "x := x * 2 + 1 = 3.\n"),
                       "FILE:2:6: warning: 'x * 2 + 1 = 3' groups as 'x * (2 + (1 = 3))', not as '((x * 2) + 1) = "
                       "3'\n",
                       file(header + "x := ((x * 2) + 1) = 3.\n")},
       "",
       {},
       {}});
  // Both lines of the source end with a carriage return and a line feed, and the correction is the
  // same text with line feeds alone. The hint comes after the compiler's lexical errors, one for
  // each line.
  add({"hint-carriage-returns",
       "kelrun",
       "kelrun: hint: the source has carriage returns (Windows line ends); save it with plain line feeds",
       "A kel source ends its lines with a line feed; a carriage return is a stray byte.",
       "Each line of a source saved with Windows line ends draws a lexical error.",
       message_example{"kelrun", file("in/out x;\r\nx := 1.\r\n"),
                       "kelrun: hint: the source has carriage returns (Windows line ends); save it with plain line "
                       "feeds\n",
                       file(header + "x := 1.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_carriage_returns}});
  // The same text is in both runs, and only the option changes: the program is right, but was
  // given to a compiler that wants a header.
  add({"hint-basic",
       "kelrun",
       "kelrun: hint: a program without an in/out header is run with --basic",
       "kelc and kelc-proc read a program that begins with its in/out header; kelc-basic one without.",
       "The syntax error is at the first token, where the header goes.",
       message_example{"kelrun",
                       file("var a;\na := 1.\n"),
                       "kelrun: hint: a program without an in/out header is run with --basic\n",
                       {{"--basic", "FILE"}, "var a;\na := 1.\n"}},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_basic}});
  // The reverse of hint-basic: the source has a header and the option is the mistake, so the
  // correction drops --basic and keeps the text.
  add({"hint-not-basic",
       "kelrun",
       "kelrun: hint: a program with an in/out header is run without --basic",
       "kelc-basic reads a program without the in/out header.",
       "The syntax error is on the header's keyword.",
       message_example{"kelrun",
                       {{"--basic", "FILE"}, header + "x := 1.\n"},
                       "kelrun: hint: a program with an in/out header is run without --basic\n",
                       file(header + "x := 1.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_not_basic}});
  add({"hint-case",
       "kelrun",
       "kelrun: hint: '<name>' differs only in case from '<declared>', declared at line <line>; names are told "
       "apart by case",
       "Follows not-declared when a declaration the use would resolve to differs from it only in case.",
       "kel tells names apart by case: step and Step are two names.",
       message_example{"kelrun", file(header + "var step;\nbegin step := 1; x := Step end.\n"),
                       "kelrun: hint: 'Step' differs only in case from 'step', declared at line 2; names are told "
                       "apart by case\n",
                       file(header + "var step;\nbegin step := 1; x := step end.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_case}});
  add({"hint-not-visible",
       "kelrun",
       "kelrun: hint: '<name>' is declared at line <line>, in procedure <procedure>, which is not visible here",
       "Follows not-declared when the name is declared in a procedure whose names the use cannot see.",
       "A procedure's declarations are seen only inside it (and the procedures inside it).",
       message_example{"kelrun", file(header + "proc add;\n  var step;\n  step := 1;\nbegin add(); x := step end.\n"),
                       "kelrun: hint: 'step' is declared at line 3, in procedure add, which is not visible here\n",
                       file("in/out x, step;\nproc add;\n  step := 1;\nbegin add(); x := step end.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_not_visible}});
  // The source is that of not-a-variable. The last part of the hint depends on what the name is;
  // for a constant it says that its value is kept.
  add({"hint-what-it-is",
       "kelrun",
       "kelrun: hint: '<name>' is <a variable|a constant|a procedure>, declared at line <line>, <where>: <what it "
       "is for>",
       "Follows not-a-variable and not-a-procedure: what the name is and where it is declared.",
       "The declaration shows what the name can be used for.",
       message_example{"kelrun", file(header + "const k = 1;\nk := 2.\n"),
                       "kelrun: hint: 'k' is a constant, declared at line 2, in the main block: a constant keeps its "
                       "value\n",
                       file(header + "const k = 1;\nx := k.\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_what_it_is}});
  // The source is that of stack-exhausted, run by kelrun, which adds this hint to the compiler's
  // message.
  add({"hint-nesting",
       "kelrun",
       "kelrun: hint: the program nests deeper than the compilers' parse stack holds; see LIMITS in kel(7)",
       "Follows the message of an exhausted parse stack (stack-exhausted).",
       "The source is not wrong in its grammar, only too deep for the compilers.",
       message_example{"kelrun", file(header + "x := " + deep + ".\n"),
                       "kelrun: hint: the program nests deeper than the compilers' parse stack holds; see LIMITS in "
                       "kel(7)\n",
                       file(header + "x := (((1))).\n")},
       "",
       {},
       {},
       {},
       {kelrun_message::hint_nesting}});
  return all;
}

}  // namespace

// The table is built by the first call, once even if several threads call together, and is not
// changed afterwards, so the span and the pointers from the lookups stay valid until the program
// ends. made() reads the constant strings at the top of the file, so the first call must not come
// from the initialiser of a global in another source file, which may run before those strings
// exist.
std::span<const message_entry> message_entries() {
  // The function's own static, not a global: programs that never ask for an entry do not pay for
  // building the table.
  static const std::vector<message_entry> all = made();
  return all;
}

// Compares the whole id, with capitals and small letters told apart, and returns the first match.
// A second entry with the same id could not be reached by it. The caller has to handle null for an
// id that is not in the table.
const message_entry* message_entry_named(std::string_view id) {
  for (const message_entry& e : message_entries())
    if (e.id == id) return &e;
  return nullptr;
}

// Only the compilers' messages at the start of the table carry a diagnostic_kind. A new kind gives
// null until an entry with it is added to made().
const message_entry* message_entry_of(diagnostic_kind kind) {
  for (const message_entry& e : message_entries())
    if (e.kind == kind) return &e;
  return nullptr;
}

// Where two entries share a kind the earlier one is returned: `arithmetic` gives division-by-zero
// and not overflow. Changing the order of entries in made() can therefore change the answer.
const message_entry* message_entry_of(runtime_error_kind kind) {
  for (const message_entry& e : message_entries())
    if (e.runtime == kind) return &e;
  return nullptr;
}

// The loader's entries are reached here, both those made by loading() and the two without a line
// number, no-instructions and unreadable.
const message_entry* message_entry_of(load_error_kind kind) {
  for (const message_entry& e : message_entries())
    if (e.load == kind) return &e;
  return nullptr;
}

// Here an entry holds a list of forms and not one kind, so the search goes through the list of
// each entry and stops at the first that holds `form`.
const message_entry* message_entry_of(option_message form) {
  for (const message_entry& e : message_entries())
    for (option_message f : e.options)
      if (f == form) return &e;
  return nullptr;
}

// Several forms may share an entry: report_got and report_stopped both give report-got. A form
// should stand in one entry only, as the first that lists it is returned.
const message_entry* message_entry_of(kelrun_message form) {
  for (const message_entry& e : message_entries())
    for (kelrun_message f : e.forms)
      if (f == form) return &e;
  return nullptr;
}

namespace {

// Sets each line in by four blanks for printing and makes its control characters visible. A text
// that lacks a line feed at its end, like the message of already-declared, gets one; an empty text
// gives an empty result, with no line at all.
std::string indented(std::string_view text) {
  std::string out;
  // True at the start and after each line feed. The blanks are added when the next character
  // arrives and not at the line feed itself, so nothing is added after the last line. For
  // "\tRET\n" the result is twelve blanks, RET and a line feed.
  bool line_start = true;
  for (char c : text) {
    if (line_start) out += "    ";
    // Set before the branches below, because each of them goes on to the next character and would
    // skip it. An empty line still gets its four blanks, as its line feed arrives while line_start
    // is true.
    line_start = c == '\n';
    if (c == '\n') {
      out += "\n";
      continue;
    }
    // A real carriage return would not be seen on a terminal and could move the cursor back over
    // the line. It is written as a backslash and an r, which the examples of carriage-return and
    // hint-carriage-returns need to show their fault.
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    // Eight blanks for a tab, whatever the column. The tabs in the example programs start a line,
    // so this sets the instructions apart from the labels.
    if (c == '\t') {
      out += "        ";
      continue;
    }
    out += c;
  }
  // False here means that the last character was not a line feed, so the line is still open and
  // has to be ended.
  if (!line_start) out += "\n";
  return out;
}

// True when an argument is exactly the word FILE; the word inside a longer argument does not
// count. entry_text() uses it to decide whether the run's text belongs to a file the command
// names.
bool has_file(const message_run& run) {
  for (const std::string& arg : run.args)
    if (arg == "FILE") return true;
  return false;
}

// The same test for SOURCE, the second file of a --test command. It also decides, in
// example_file_name(), what FILE is called.
bool has_source(const message_run& run) {
  for (const std::string& arg : run.args)
    if (arg == "SOURCE") return true;
  return false;
}

// Replaces each place where `what` stands, also inside longer words. The search goes on behind the
// name just put in, so a name that contained `what` would not be replaced again without end.
// `what` must not be empty, since an empty text is found everywhere and the loop would not stop.
std::string replaced(std::string text, std::string_view what, const std::string& name) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + name.size()))
    text.replace(at, what.size(), name);
  return text;
}

}  // namespace

// The name that stands for FILE. It is chosen from the wrong run alone, so both commands of an
// example and its message use the same one: kelvm gives prog.s, a wrong run that names SOURCE
// gives prog.cases, and others give prog.kel.
std::string example_file_name(const message_example& x) {
  if (x.program == "kelvm") return "prog.s";
  return has_source(x.wrong) ? "prog.cases" : "prog.kel";
}

std::string example_command(const message_example& x, const message_run& run, bool refused) {
  std::string line = x.program;
  for (const std::string& arg : run.args) line += " " + with_example_names(x, arg);
  return line + (refused ? " > /dev/full" : "");
}

// Used for the arguments and for the message, so that a name in the command comes back the same in
// the output: "kelrun: FILE:2: " becomes "kelrun: prog.cases:2: ". The names put in are in small
// letters and hold neither placeholder, so the order of the two replacements does not matter. A
// message that has to keep one of these words must be cut before it, as in usage-option-after.
std::string with_example_names(const message_example& x, std::string text) {
  return replaced(replaced(std::move(text), "SOURCE", "prog.kel"), "FILE", example_file_name(x));
}

// Writes an entry as plain text: the message, who writes it, the rule and the reason, and then
// either why there is no example or the wrong command with its files, its message and the
// correction.
std::string entry_text(const message_entry& e) {
  std::string out = e.id + ": " + e.text + "\n";
  out += "written by " + e.writers + "\n\n";
  out += "The rule: " + e.rule + "\n";
  out += "Why: " + e.why + "\n";
  // An entry without an example ends here, so the code below can read the example without testing
  // again.
  if (!e.example) return out + "No small program draws it: " + e.no_example + ".\n";
  const message_example& x = *e.example;
  out += "\nThis draws it (" + example_command(x, x.wrong, x.output_refused) + "):\n";
  // A file is printed only when the command names it. A run on "/" or with no arguments carries an
  // empty or idle text, which would puzzle a reader if it were shown.
  if (has_file(x.wrong)) out += indented(x.wrong.text);
  if (has_source(x.wrong)) out += "with prog.kel:\n" + indented(x.wrong.source);
  // The placeholders are replaced before the text is set in. `message` may be a part of what the
  // command writes, as with the usage lines that stop in the middle.
  out += std::string(x.on_output ? "and writes on standard output:\n" : "and writes:\n") +
         indented(with_example_names(x, x.message));
  // A corrected command line alone (kelrun --why ID) has no file to show.
  if (!has_file(x.right)) return out + "Corrected (" + example_command(x, x.right, false) + ").\n";
  // For a --test example this is the CASES file, which is shown again even when it did not change;
  // the source below is shown only when it did.
  out += "Corrected (" + example_command(x, x.right, false) + "):\n" + indented(x.right.text);
  // A --test example whose source is what was wrong shows the source corrected.
  if (has_source(x.right) && x.right.source != x.wrong.source) out += "with prog.kel:\n" + indented(x.right.source);
  return out;
}
