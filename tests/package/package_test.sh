#!/bin/bash
# The Debian package, built from this build directory into a temporary one
# and never installed:
#   package_test.sh contents BUILD_DIR   unpacked with dpkg-deb, its programs
#                                        act exactly as the build's on every
#                                        example it carries, its pages render
#   package_test.sh lintian BUILD_DIR    lintian finds no error or warning
# A missing tool skips the test (status 77) with a message.
set -uo pipefail
mode=$1
build=$2

need() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed: the package was not checked"
      exit 77
    fi
  done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_package() {
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
  fi
  deb=$(ls "$work"/*.deb)
}

failed=0
fail() {
  echo "$*"
  failed=1
}

# Runs the packaged program and the build's on the same arguments; they must
# write the same bytes and end with the same status. Leaves the packaged
# run's results in $work/run.{out,err} and $status.
same_as_build() {
  local program=$1
  shift
  "$root/bin/$program" "$@" >"$work/run.out" 2>"$work/run.err"
  status=$?
  "$build/$program" "$@" >"$work/build.out" 2>"$work/build.err"
  local build_status=$?
  if ! cmp -s "$work/run.out" "$work/build.out" || ! cmp -s "$work/run.err" "$work/build.err" ||
    [ "$status" != "$build_status" ]; then
    fail "$program $*: differs from the build's program"
  fi
}

check_contents() {
  need cpack dpkg-deb
  make_package
  dpkg-deb -x "$deb" "$work/root"
  root=$work/root/usr
  local doc=$root/share/doc/kelc
  for file in bin/kelc bin/kelc-proc bin/kelc-basic share/man/man1/kelc.1.gz share/man/man1/kelc-proc.1.gz \
    share/man/man1/kelc-basic.1.gz share/man/man7/kel.7.gz share/doc/kelc/copyright share/doc/kelc/changelog.gz \
    bin/kelcheck libexec/kelc/kelcheck-driver share/man/man1/kelcheck.1.gz; do
    [ -e "$root/$file" ] || fail "the package lacks /usr/$file"
  done

  # Every compiler on every example; each compiles at least one cleanly.
  for program in kelc kelc-proc kelc-basic; do
    local clean=0
    for example in "$doc"/examples/*.kel; do
      same_as_build "$program" "$example"
      [ "$status" = 0 ] && [ ! -s "$work/run.err" ] && clean=1
    done
    [ "$clean" = 1 ] || fail "$program compiles none of the packaged examples cleanly"
  done

  # The machine runs what the packaged compiler wrote; one example halts.
  if [ -x "$root/bin/kelvm" ]; then
    same_as_build kelvm --version
    local halted=0
    for example in "$doc"/examples/*.kel; do
      "$root/bin/kelc" "$example" >"$work/example.s" 2>/dev/null || continue
      same_as_build kelvm "$work/example.s"
      [ "$status" = 0 ] && halted=1
    done
    [ "$halted" = 1 ] || fail "kelvm runs none of the packaged examples to its end"
  fi

  # kelrun passes every example's cases: NAME.expected is the CASES file
  # of kelrun --test, its first line the command, "# kelrun --test
  # examples/NAME.expected [--basic] examples/NAME.kel".
  if [ -x "$root/bin/kelrun" ]; then
    for expected in "$doc"/examples/*.expected; do
      local command words
      read -r command <"$expected"
      read -ra words <<<"${command#"# kelrun "}"
      words=("${words[@]/#examples\//$doc/examples/}")
      "$root/bin/kelrun" "${words[@]}" >"$work/run.out" 2>&1 || fail "kelrun ${words[*]}: $(cat "$work/run.out")"
    done
  fi

  # The packaged formatter lays out every example as the build's does, and
  # comes with its page.
  if [ -x "$root/bin/kelfmt" ]; then
    for example in "$doc"/examples/*.kel; do
      same_as_build kelfmt "$example"
      [ "$status" = 0 ] || fail "kelfmt $example: status $status"
    done
    [ -e "$root/share/man/man1/kelfmt.1.gz" ] || fail "the package lacks /usr/share/man/man1/kelfmt.1.gz"
  fi

  # The packaged kelcheck finds its helper and finds no difference between
  # the packaged compilers and themselves. (A root kelcheck runs the
  # candidate as nobody, who must reach it.)
  if [ -x "$root/bin/kelcheck" ]; then
    chmod 755 "$work"
    for program in kelc kelc-proc kelc-basic; do
      "$root/bin/kelcheck" --as "$program" --strict -n 50 -- "$root/bin/$program" >"$work/check.out" 2>&1 ||
        fail "kelcheck --as $program: $(cat "$work/check.out")"
    done
  fi

  # The packaged language server answers a session's start and end.
  if [ -x "$root/bin/kel-lsp" ]; then
    local session='{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
    local stop='{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    local leave='{"jsonrpc":"2.0","method":"exit"}'
    printf 'Content-Length: %d\r\n\r\n%s' "${#session}" "$session" "${#stop}" "$stop" "${#leave}" "$leave" |
      "$root/bin/kel-lsp" >"$work/lsp.out" || fail "kel-lsp: the session did not end with status 0"
    grep -q '"id":2,"jsonrpc":"2.0","result":null' "$work/lsp.out" || fail "kel-lsp: no answer to shutdown"
  fi

  if command -v man >/dev/null; then
    for page in "$root"/share/man/man*/*; do
      local warnings
      warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >"$work/page")
      [ -z "$warnings" ] && [ -s "$work/page" ] || fail "${page#"$root"/}: $warnings"
    done
  fi
}

check_lintian() {
  need cpack lintian
  make_package
  # Everything lintian says is shown; errors and warnings fail the test.
  lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v '^running with root privileges'
  [ "${PIPESTATUS[0]}" = 0 ] || failed=1
}

case $mode in
  contents) check_contents ;;
  lintian) check_lintian ;;
  *) echo "unknown mode $mode" && exit 2 ;;
esac
exit $failed
