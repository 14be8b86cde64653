// The editor set-up kel-lsp(1) gives must work as written: its Emacs lines
// are loaded as an init file in a batch Emacs, which must take them
// without an error, and eglot, once loaded, must know kel-lsp for kel
// sources. Skipped without emacs or eglot (Debian: emacs-nox, elpa-eglot).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/run.h"
#include "tests/file_bytes.h"

namespace {

// The lines of the manual's example that follows `after`, its escapes
// undone (\- is -, \e is \).
std::string example_after(const std::string& page, const std::string& after) {
  std::size_t start = page.find(".nf\n", page.find(after));
  std::size_t end = page.find(".fi\n", start);
  std::string roff = page.substr(start + 4, end - start - 4), text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
      text += roff[i + 1] == '-' ? '-' : '\\';
      ++i;
      continue;
    }
    text += roff[i];
  }
  return text;
}

TEST(manual, the_emacs_lines_load_in_an_init_file) {
  if (std::system("emacs --batch --eval \"(require 'eglot)\" >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "emacs with eglot is not installed";
  std::string init =
      example_after(file_bytes(std::string(KELC_EXAMPLES_DIR) + "/../man/kel-lsp.1"), "Emacs with eglot");
  ASSERT_NE(init.find("eglot-server-programs"), std::string::npos) << init;
  temp_file init_file(init);
  std::string check =
      "emacs --batch -l " + init_file.path() +
      " --eval \"(progn (require 'eglot) (kill-emacs (if (assoc 'kel-mode eglot-server-programs) 0 3)))\" 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << init;
}

}  // namespace
