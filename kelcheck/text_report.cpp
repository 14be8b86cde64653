/*
 * Builds the report of a check as one string and draws the progress bar. text_report puts the
 * summary first, then group_text for each group in the order of r.groups, then the table of areas.
 * save_groups writes group_text to a file too, so a change to it shows in both places. Signatures,
 * purposes, explanations and program lines go through printable_name before they are joined in.
 * Only show_progress writes anything itself, and it keeps state between calls.
 */
#include "kelcheck/text_report.h"

#include <unistd.h>

#include "kelcheck/explanation.h"
#include "runner/printable.h"
#include "runner/write_all.h"

namespace {

constexpr std::size_t lines_shown = 40;

// Quotes the source up to lines_shown lines. A final newline adds no empty line: after "a\n" start
// is 2, the size, and the loop ends. For the same reason a source of exactly 40 lines gets no
// "..." after it.
std::string program_lines(std::string_view source) {
  std::string out;
  std::size_t start = 0, shown = 0;
  while (start < source.size() && shown < lines_shown) {
    std::size_t end = source.find('\n', start);
    std::string_view line = source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += "    | " + printable_name(line) + "\n";
    ++shown;
    start = end == std::string_view::npos ? source.size() : end + 1;
  }
  if (start < source.size()) out += "    | ...\n";
  if (source.empty()) out += "    (empty)\n";
  return out;
}

std::size_t line_count(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += c == '\n';
  // A last line without its newline counts too: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and an empty
  // text 0.
  return n + (!s.empty() && !s.ends_with('\n'));
}

}  // namespace

std::string area_score(const area_tally& t) { return std::to_string(t.passed) + "/" + std::to_string(t.programs); }

std::string group_text(const failure_group& g, std::size_t rank, const check_result& result) {
  // g.programs holds indexes into result.programs and must not be empty, as front() is taken
  // unchecked.
  const check_program& example = result.programs[g.programs.front()];
  std::string out = "group " + std::to_string(rank) + ": " + std::to_string(g.programs.size()) +
                    (g.programs.size() == 1 ? " program" : " programs") + " (" + area_name(g.area) +
                    "): " + printable_name(g.signature) + "\n";
  out += "  first made for: " + printable_name(example.purpose) + "\n";
  for (const std::string& line : g.explanation) out += "  " + printable_name(line) + "\n";
  std::size_t lines = line_count(g.reduced);
  out += std::string("  ") + (g.shrunk ? "shrunk" : "the program") + " (" + std::to_string(lines) +
         (lines == 1 ? " line" : " lines") + "):\n";
  out += program_lines(g.reduced);
  return out;
}

std::string text_report(const report_heading& h, const check_result& r) {
  std::string out = "kelcheck: " + h.command + " as " + h.compiler_name + (h.strict ? ", strict" : "") + ", seed " +
                    std::to_string(h.seed) + "\n";
  out += std::to_string(r.programs.size()) + " programs: " + std::to_string(r.same) + " the same, " +
         std::to_string(r.faults) + (r.faults == 1 ? " fault" : " faults") + " in " + std::to_string(r.groups.size()) +
         (r.groups.size() == 1 ? " group" : " groups") + ", " + std::to_string(r.open_points) +
         (r.open_points == 1 ? " open point" : " open points") + "\n";
  out += r.own_network ? "network: the candidate ran in a network namespace of its own\n"
                       : "network: shared (the kernel gives no network namespace of its own)\n";
  out += r.coverage + "\n";
  for (std::size_t g = 0; g < r.groups.size(); ++g) out += "\n" + group_text(r.groups[g], g + 1, r);
  out += "\nareas:\n";
  std::size_t passed = 0, total = 0;
  for (int a = 0; a < area_count; ++a) {
    const area_tally& t = r.areas[static_cast<std::size_t>(a)];
    std::string name = area_name(static_cast<area>(a));
    // Scores start at column 22, two spaces and a name padded to 20. An area name must not be
    // longer than 20 characters, or the unsigned subtraction wraps.
    out += "  " + name + std::string(20 - name.size(), ' ') + area_score(t);
    if (t.open_points != 0) out += " (" + std::to_string(t.open_points) + " open points)";
    out += "\n";
    passed += t.passed, total += t.programs;
  }
  out += "  total" + std::string(15, ' ') + std::to_string(passed) + "/" + std::to_string(total) + "\n";
  return out;
}

void show_progress(std::size_t done, std::size_t total) {
  constexpr std::size_t width = 40;
  // Starts at a value that filled cannot reach while done is at most total, so the first call
  // draws.
  static std::size_t last_filled = width + 1;
  std::size_t filled = total == 0 ? width : done * width / total;
  // Redraws only when another cell fills: with a total of 100, 10, 11 and 12 all give 4 cells, so
  // 11 and 12 are skipped. The last call is let through even so, because it writes the newline.
  if (filled == last_filled && done != total) return;
  last_filled = filled;
  std::string bar = "\r[" + std::string(filled, '=') + std::string(width - filled, ' ') + "] " + std::to_string(done) +
                    "/" + std::to_string(total) + (done == total ? "\n" : "");
  write_all(2, bar.data(), bar.size());
}
