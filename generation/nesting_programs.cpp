/*
 * Finds, for each construct that can nest, the depth at which the parse stack of the given
 * compiler is just full, and makes one program at that depth and one a level deeper. Each
 * construct has a function that writes its program for any depth n; deepest() feeds growing
 * programs to the compiler through exhausts() and narrows the limit down. Constructs that do not
 * fill the stack within the depths tried give no programs.
 */
#include <string>

#include "describe/describe.h"
#include "generation/covering_programs.h"
#include "generation/language.h"

namespace {

struct construct {
  const char* name;
  // Set for constructs that the basic grammar cannot parse; they are passed over there, since a
  // syntax error would end the search without a useful depth.
  bool procedures_only;
  bool declarations;  // a list of declarations: in kelc-basic no `var x` before it
  // The program with the construct `n` deep, after the declarations `head`.
  std::string (*make)(const std::string& head, int n);
};

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// names("v", 3) gives "v1, v2, v3". The numbers keep the names distinct, so the list draws no
// message about a name declared twice.
std::string names(const char* stem, int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += (i > 1 ? ", " : "") + std::string(stem) + std::to_string(i);
  return out;
}

const construct constructs[] = {
    {"'begin'", false, false,
     [](const std::string& h, int n) { return h + repeat("begin ", n) + "x := 1" + repeat(" end", n) + ".\n"; }},
    {"'while'", false, false, [](const std::string& h, int n) { return h + repeat("while 1 do ", n) + "x := 1.\n"; }},
    {"'if'", false, false, [](const std::string& h, int n) { return h + repeat("if 1 then ", n) + "x := 1.\n"; }},
    {"'else'", false, false,
     [](const std::string& h, int n) { return h + repeat("if 1 then x := 1 else ", n) + "x := 1.\n"; }},
    {"'('", false, false,
     [](const std::string& h, int n) { return h + "x := " + repeat("(", n) + "1" + repeat(")", n) + ".\n"; }},
    {"'not'", false, false, [](const std::string& h, int n) { return h + "x := " + repeat("not ", n) + "1.\n"; }},
    {"an operator", false, false, [](const std::string& h, int n) { return h + "x := 1" + repeat(" + 1", n) + ".\n"; }},
    {"';' between statements", false, false,
     [](const std::string& h, int n) { return h + "begin " + repeat("x := 1; ", n) + "x := 1 end.\n"; }},
    {"',' between variables", false, true,
     [](const std::string& h, int n) { return h + "var " + names("v", n) + ";\nx := 1.\n"; }},
    {"',' between constants", false, true,
     [](const std::string& h, int n) {
       std::string list;
       for (int i = 1; i <= n; ++i) list += (i > 1 ? ", k" : "k") + std::to_string(i) + " = 1";
       return h + "const " + list + ";\nx := 1.\n";
     }},
    {"'proc' in 'proc'", true, false,
     [](const std::string& h, int n) {
       std::string open;
       for (int i = 1; i <= n; ++i) open += "proc p" + std::to_string(i) + "; ";
       // Each open procedure needs a body of its own before the main statement. For n = 2 the text
       // is "proc p1; proc p2; x := 1; x := 1; x := 1.", two bodies and the program's own.
       return h + open + repeat("x := 1; ", n) + "x := 1.\n";
     }},
    {"'proc' after 'proc'", true, false,
     [](const std::string& h, int n) {
       std::string list;
       for (int i = 1; i <= n; ++i) list += "proc p" + std::to_string(i) + "; x := 1; ";
       return h + list + "x := 1.\n";
     }},
};

// Looks for the exhausted stack only. Other messages do not matter, so a nested program may use
// undeclared names and still serve the search.
bool exhausts(const compiler& chosen, const std::string& source) {
  described_program made = describe(chosen, source);
  for (const diagnostic& d : made.description.diagnostics)
    if (d.kind == diagnostic_kind::stack_exhausted) return true;
  return false;
}

// The deepest nesting the stack takes: the compiler is asked, by a search
// over the depth (an exhausted stack at one depth is one at every deeper).
int deepest(const compiler& chosen, const construct& c, const std::string& head) {
  // Throughout, low is a depth that fits and high the next candidate to fail; depth 0 is taken to
  // fit without a try. With a limit of 5, the depths 1, 2 and 4 pass and 8 fails, then 6 fails and
  // 5 passes, and 5 is returned.
  int low = 0, high = 1;
  while (!exhausts(chosen, c.make(head, high))) {
    low = high;
    high *= 2;
    // Depth 4096 is the last one tried. The bound is what ends the loop for constructs whose stack
    // does not grow with n.
    if (high > 4096) return -1;  // never fills it
  }
  while (high - low > 1) {
    int mid = low + (high - low) / 2;
    if (exhausts(chosen, c.make(head, mid)))
      high = mid;
    else
      low = mid;
  }
  return low;
}

}  // namespace

std::vector<generated_program> nesting_programs(const compiler& chosen) {
  bool basic = !has_procedures(chosen);
  std::string head = basic ? "" : "in/out x;\n";
  std::string variable = basic ? "var x;\n" : "";
  std::vector<generated_program> out;
  for (const construct& c : constructs) {
    if (c.procedures_only && basic) continue;
    // The choice matters only in the basic language, as `variable` is empty in the other.
    std::string before = c.declarations ? head : head + variable;
    int depth = deepest(chosen, c, before);
    if (depth < 0) continue;
    std::string name = c.name;
    out.push_back(
        {c.make(before, depth), "nesting: " + name + " to the stack's limit (" + std::to_string(depth) + ")"});
    // The search ends with high == low + 1, so this depth is already known to exhaust the stack.
    out.push_back({c.make(before, depth + 1), "nesting: " + name + " one deeper than the stack's limit"});
  }
  return out;
}
