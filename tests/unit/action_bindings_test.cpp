// Binding actions to productions by text: every production bound once, to
// a production the grammar has.
#include "tables/action_bindings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const char* const nonterminals[] = {"$accept", "list"};
const char* const productions[] = {"$accept: list $end", "list:", "list: ID list"};
const grammar_text grammar{nonterminals, productions, {}};

struct binding_case {
  const char* what;
  std::vector<action_binding> bindings;
  std::string error;  // empty: resolved
};

class Bindings : public testing::TestWithParam<binding_case> {};

TEST_P(Bindings, Resolved) {
  resolved_actions r = resolve_actions(grammar, GetParam().bindings);
  EXPECT_EQ(r.error, GetParam().error);
  if (!r.error.empty()) return;
  // Slots follow rule numbers, which start at 1: slot 0 is empty, slot 1 is the $accept
  // production, slot 2 is "list:" with its name, and slot 3 was bound to nullptr, which comes back
  // as an empty string.
  EXPECT_EQ(r.names, (std::vector<std::string>{"", "", "empty", ""}));
}

// Texts must match to the character, so the doubled space in unknown_text finds no production. In
// start_production a single binding is already one too many, because $accept counts as bound from
// the outset.
const binding_case cases[] = {
    {"in_any_order", {{"list: ID list", nullptr}, {"list:", "empty"}}, ""},
    {"unknown_text", {{"list:", "empty"}, {"list: ID  list", nullptr}}, "no production \"list: ID  list\""},
    {"bound_twice",
     {{"list:", "empty"}, {"list: ID list", nullptr}, {"list:", "other"}},
     "production bound twice: \"list:\""},
    {"left_out", {{"list:", "empty"}}, "no action bound to \"list: ID list\""},
    {"start_production", {{"$accept: list $end", "x"}}, "production bound twice: \"$accept: list $end\""},
};

INSTANTIATE_TEST_SUITE_P(Table, Bindings, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<binding_case>& info) { return info.param.what; });

}  // namespace
