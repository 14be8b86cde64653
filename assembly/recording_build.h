// The one switch between the two builds of the compilers' sources: false as
// shipped, true in the recording build (describe/, KELC_DESCRIBE defined).
//
// Behaviour differs only through it. Every hook of frontend/recording.h,
// translation/recording.h and assembly/recording.h is declared once, for
// both builds, and every call of one is written
//   if constexpr (recording_build) record_...(...);
// so the compilers as shipped neither call a hook nor need its definition
// (a discarded statement uses no function), and an optimizing build and a
// debug one drop it alike. `#ifdef KELC_DESCRIBE` is kept for data alone:
// the struct members the recording build adds (semantic_value::range,
// name_entry::declaration, line_origin's bytes, the output's text) and the
// few lines that read or write them.
#pragma once

#ifdef KELC_DESCRIBE
constexpr bool recording_build = true;
#else
constexpr bool recording_build = false;
#endif
