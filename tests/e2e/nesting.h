// Code of one statement nested n deep, for the parse stack's
// limits. Labels are numbered as the compilers take them: the innermost
// construct is completed first and takes the lowest numbers.
#pragma once

#include <string>

inline std::string label(int k) { return "a" + std::to_string(k); }

// "if 1 then " n times before the statement.
inline std::string nested_ifs_code(int n, const std::string& body) {
  std::string tests, ends;
  for (int k = n; k >= 1; --k) tests += "\tLIT 1\n\tJFALSE " + label(k) + "\n";
  for (int k = 1; k <= n; ++k) ends += label(k) + ":\n";
  return tests + body + ends;
}

// "while 1 do " n times before the statement.
inline std::string nested_whiles_code(int n, const std::string& body) {
  std::string code = body;
  for (int k = 1; k <= n; ++k) {
    code = label(2 * k - 1) + ":\n\tLIT 1\n\tJFALSE " + label(2 * k) + "\n" + code + "\tJMP " + label(2 * k - 1) +
           "\n" + label(2 * k) + ":\n";
  }
  return code;
}

// "if 1 then S else " n times before the statement S.
inline std::string else_if_chain_code(int n, const std::string& body) {
  std::string code = body;
  for (int k = 1; k <= n; ++k) {
    code = "\tLIT 1\n\tJFALSE " + label(2 * k - 1) + "\n" + body + "\tJMP " + label(2 * k) + "\n" + label(2 * k - 1) +
           ":\n" + code + label(2 * k) + ":\n";
  }
  return code;
}
