// The browser tests' checks: each compares as JSON and reports a failure
// without stopping, and finish() ends the script with their outcome.
let failures = 0;

function check(name, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a === e) return;
  failures++;
  console.log(`FAIL ${name}\n  got:      ${a}\n  expected: ${e}`);
}

function finish() {
  console.log(failures === 0 ? 'all passed' : `${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

module.exports = { check, finish };
