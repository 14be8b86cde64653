// The playground in a real browser: the compilers built for the page give
// byte for byte what the native programs give, and the visible page works.
//
//   node playground_test.js PAGE_DIR NATIVE_BIN_DIR EXAMPLES_DIR SCREENSHOT_DIR
//
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./browser');
const { serve } = require('./server');

const [pageDir, binDir, exampleDir, shotDir] = process.argv.slice(2).map((p) => path.resolve(p));
const CHROMIUM = process.env.KELC_CHROMIUM || '/usr/bin/chromium';
const PROGRAMS = ['kelc', 'kelc-proc', 'kelc-basic'];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-web-'));

let failures = 0;
function check(name, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a === e) return;
  failures++;
  console.log(`FAIL ${name}\n  got:      ${a}\n  expected: ${e}`);
}

// The native program on the same bytes; outputs as one character per byte.
function native(program, args) {
  const run = spawnSync(path.join(binDir, program), args, { argv0: program });
  if (run.error) throw run.error;
  return { stdout: run.stdout.toString('latin1'), stderr: run.stderr.toString('latin1'), status: run.status };
}

function nativeCompile(program, bytes) {
  const file = path.join(scratch, 'program.kel');
  fs.writeFileSync(file, bytes);
  return native(program, [file]);
}

function pageCompile(page, program, bytes) {
  return page.call((p, b64) => window.kel.compile(p, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))),
    program, Buffer.from(bytes).toString('base64'));
}

const chain = (n) => 'var x;\nbegin x := 1' + ' + 1'.repeat(n) + ' end.\n';

// Programs with errors: [name, program, source].
const ERROR_PROGRAMS = [
  ['keywords in any case', 'kelc', 'IN/OUT X; Begin X := 1 END.'],
  ['carriage returns and stray characters', 'kelc', 'in/out x;\r\nbegin x := 1_2 ? end.\r\n'],
  ['NUL and bytes above 127', 'kelc-basic', Buffer.from('var a;\0 begin a := 1 \xe9 end.', 'latin1')],
  ['syntax error on line 3', 'kelc', 'in/out x;\nbegin\n  x := := 1\nend.\n'],
  ['declared twice, then undeclared', 'kelc', 'in/out x;\nvar x, y;\nbegin\n  z := 1;\n  x()\nend.\n'],
  ['one name per program', 'kelc-proc', 'in/out x;\nproc p; var y; y := 1;\nproc q; var y; y := 2;\nbegin p() end.\n'],
  ['header in kelc-basic', 'kelc-basic', 'in/out x; begin x := 1 end.'],
  ['unclosed block comment', 'kelc', 'in/out x; /* begin\nx := 1 end.\n'],
  ['line comment at the end without newline', 'kelc', 'in/out x; begin x := 1 end. // done'],
  ['empty source', 'kelc', ''],
  ['parse stack exhausted', 'kelc-basic', chain(300)],
];

async function checkCompilers(page) {
  const examples = fs.readdirSync(exampleDir).filter((f) => f.endsWith('.kel'));
  for (const example of examples) {
    const bytes = fs.readFileSync(path.join(exampleDir, example));
    for (const program of PROGRAMS) {
      check(`compile ${program} ${example}`, await pageCompile(page, program, bytes), nativeCompile(program, bytes));
    }
  }
  for (const [name, program, source] of ERROR_PROGRAMS) {
    const bytes = Buffer.from(source);
    check(`compile ${program}: ${name}`, await pageCompile(page, program, bytes), nativeCompile(program, bytes));
  }
  // Without a source, and with a directory as the source (a fatal scanner
  // condition, exit status 2).
  for (const args of [[], ['/']]) {
    check(`kelc ${args.join(' ')}`, await page.call((a) => window.kel.exec('kelc', a, {}), args), native('kelc', args));
  }
  return examples.length;
}

async function typeSource(page, text) {
  await page.click('#editor textarea');
  await page.selectAll();  // the typing replaces everything
  await page.type(text);
}

async function compileOnPage(page) {
  await page.eval(`document.getElementById('status').textContent = ''`);
  await page.click('#compile');
  await page.waitFor(`document.getElementById('status').textContent !== ''`);
}

async function checkPage(page) {
  const source = 'in/out n, f;\n// factorial of n\nvar i;\nbegin\n  i := 1; f := 1;\n' +
    '  while i <= n do\n    begin f := f * i; i := i + 1 end\nend.\n';
  await page.choose('#program', 'kelc');
  await typeSource(page, source);
  await compileOnPage(page);
  const expected = nativeCompile('kelc', Buffer.from(source));
  check('page: the editor holds the typed text', await page.eval('kelPage.editor.text'), source);
  check('page: assembly shown', await page.eval(`[...document.querySelectorAll('#assembly pre .line')].map((l) => l.textContent + '\\n').join('')`), expected.stdout);
  check('page: exit status shown', await page.eval(`document.getElementById('status').textContent`), 'exit status 0');
  check('page: keywords highlighted', await page.eval(`[...document.querySelectorAll('#editor .tok-keyword')].map((e) => e.textContent).join(' ')`), 'in/out var begin while do begin end end');
  check('page: comment highlighted', await page.eval(`document.querySelector('#editor .tok-comment').textContent`), '// factorial of n\n'.trimEnd());
  await page.screenshot(path.join(shotDir, 'compile.png'));

  const wrong = 'in/out x;\nbegin\n  x := y + 1;\n  x := (x\nend.\n';
  await typeSource(page, wrong);
  await compileOnPage(page);
  const result = nativeCompile('kelc', Buffer.from(wrong));
  check('page: exit status of a syntax error', await page.eval(`document.getElementById('status').textContent`), `exit status ${result.status}`);
  check('page: diagnostics listed with their lines', await page.eval(`[...document.querySelectorAll('#diagnostics li')].map((li) => li.textContent)`),
    ['line 3: ERROR (line 3): y is not declared', 'line 5: SYNTACTIC ERROR (Line 5): syntax error, unexpected END']);
  check('page: lines marked in the editor', await page.eval(`[...document.querySelectorAll('#editor .number.error')].map((e) => e.textContent)`), ['3', '5']);
  await page.screenshot(path.join(shotDir, 'diagnostic.png'));
}

async function main() {
  if (!fs.existsSync(CHROMIUM)) {
    console.log(`skipped: no browser at ${CHROMIUM} (install the Debian package chromium)`);
    process.exit(77);
  }
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(pageDir);
  const browser = await Browser.launch(CHROMIUM);
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.eval('window.kel.ready.then(() => true)');
    const examples = await checkCompilers(page);
    console.log(`compile: ${examples} examples x ${PROGRAMS.length} compilers, ${ERROR_PROGRAMS.length} error programs, 2 invocations`);
    await checkPage(page);
    check('page: no script errors', page.errors, []);
    console.log(`screenshots in ${shotDir}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures === 0 ? 'all passed' : `${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
