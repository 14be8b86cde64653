# Sourced by lsp_nvim_test.sh and lsp_eglot_test.sh once their editor has
# run its check in $work: compares what the editor received with what kelc
# writes and with the expected lines and rename, and exits with 0 when all
# agree.
#   compare_results EDITOR LOG   (LOG: the editor's output, or "")
compare_results() {
  local failed=0
  if [ -s "$work/failures" ] || [ ! -e "$work/failures" ]; then
    echo "$1: $(cat "$work/failures" 2>/dev/null || echo 'the check did not finish')"
    [ -z "$2" ] || cat "$2"
    failed=1
  fi
  if ! cmp -s "$work/diagnostics" "$work/expected"; then
    echo "the diagnostics differ from what kelc writes:"
    diff "$work/diagnostics" "$work/expected" || true
    failed=1
  fi
  diff "$here/mistakes.lines" "$work/diagnostic-lines" || failed=1
  diff "$here/mistakes.renamed" "$work/renamed" || failed=1
  # layout.kel: formatted in the editor as kelfmt formats it, with the
  # addresses and values its uses compiled to as inlay hints.
  diff "$here/layout.formatted" "$work/formatted" || failed=1
  diff "$here/layout.hints" "$work/inlay-hints" || failed=1
  # Its code lens Run, before and after its run (an editor that checks it).
  [ ! -e "$work/lenses" ] || diff "$here/layout.lenses" "$work/lenses" || failed=1
  exit $failed
}
