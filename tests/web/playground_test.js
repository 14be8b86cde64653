// The playground in a real browser: the compilers and the machine built for
// the page give byte for byte what the native programs give, and the visible
// page works.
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

const { check, finish } = require('./checks');

// The native program on the same bytes; outputs as one character per byte.
function native(program, args) {
  const run = spawnSync(path.join(binDir, program), args, { argv0: program, cwd: scratch });
  if (run.error) throw run.error;
  return { stdout: run.stdout.toString('latin1'), stderr: run.stderr.toString('latin1'), status: run.status };
}

function nativeCompile(program, bytes) {
  const file = path.join(scratch, 'program.kel');
  fs.writeFileSync(file, bytes);
  return native(program, [file]);
}

// The description kelrun writes with --map, compiled as `program` does.
const KELRUN_FLAGS = { 'kelc': [], 'kelc-proc': ['--proc'], 'kelc-basic': ['--basic'] };
function nativeDescription(program, bytes) {
  fs.writeFileSync(path.join(scratch, 'program.kel'), bytes);
  native('kelrun', [...KELRUN_FLAGS[program], '--map=map.json', '--listing', 'program.kel']);
  return JSON.parse(fs.readFileSync(path.join(scratch, 'map.json'), 'utf8'));
}

// The notes kelrun writes under a syntax error of `source`, as the page
// shows them: LINE:COLUMN: note: TEXT.
function kelrunNotes(source) {
  fs.writeFileSync(path.join(scratch, 'program.kel'), source);
  return native('kelrun', ['program.kel']).stderr.split('\n').filter((l) => l.startsWith('program.kel:') && l.includes(': note: '))
    .map((l) => l.slice('program.kel:'.length));
}

// kelrun's grouping warnings for `source`, as the page lists them.
function kelrunWarnings(source) {
  fs.writeFileSync(path.join(scratch, 'program.kel'), source);
  return native('kelrun', ['program.kel']).stderr.split('\n').filter((l) => l.includes(': warning: '))
    .map((l) => { const [, line, text] = l.match(/^program\.kel:(\d+):\d+: warning: (.*)$/); return `line ${line}: warning: ${text}`; });
}

function pageDescription(page, program, bytes) {
  return page.call((p, b64) => window.kel.describe(p, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))),
    program, Buffer.from(bytes).toString('base64'));
}

function pageCompile(page, program, bytes) {
  return page.call((p, b64) => window.kel.compile(p, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))),
    program, Buffer.from(bytes).toString('base64'));
}

// kelvm on the same assembly file, named as the page names it, in the
// terms of the debugger's state: how the run ended, the line and the error
// of its one line on failure ("kelvm: FILE:LINE: what", less the option
// that the page has none of), and the values written after a halt.
const KELVM_ENDS = { 0: 'halted', 1: 'runtime_error', 2: 'load_error', 3: 'step_limit' };
function nativeRun(asm, values, maxSteps) {
  fs.writeFileSync(path.join(scratch, 'program.s'), asm, 'latin1');
  const r = native('kelvm', ['--max-steps', String(maxSteps), 'program.s', ...values]);
  const failure = /^kelvm: (?:program\.s:(\d+): )?(.*?)(?: \((?:--max-depth|--max-steps)\)| \(usage: .*\))?$/m.exec(r.stderr);
  return {
    status: KELVM_ENDS[r.status],
    line: r.status === 0 ? null : Number(failure[1] || 0),
    error: r.status === 0 ? null : failure[2],
    values: r.stdout === '' ? [] : r.stdout.replace(/\n$/, '').split('\n'),
  };
}

// The page's run: the debugger's machine run to its end.
async function pageRun(page, asm, values, maxSteps) {
  const state = await page.call((a, v, n) => window.kel.debug(a, v, n).then((m) => m.run()), asm, values, maxSteps);
  const halted = state.status === 'halted';
  const error = state.status === 'step_limit' ? `stopped after ${state.steps} steps` : state.error;
  return {
    status: state.status,
    line: halted ? null : state.line,
    error: halted ? null : error,
    values: halted ? state.frames[0].variables : [],
  };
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
      check(`describe ${program} ${example}`, await pageDescription(page, program, bytes), nativeDescription(program, bytes));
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

// The first case of an example's .expected file, a CASES file of kelrun
// --test ("a=1071 b=462 -> a=21 b=0 g=21"): [inputs, results], each a list
// of [name, value].
function exampleCase(example) {
  const expected = path.join(exampleDir, example.replace(/\.kel$/, '.expected'));
  if (!fs.existsSync(expected)) return [[], []];
  const line = fs.readFileSync(expected, 'utf8').split('\n').find((l) => l.includes('->') && !l.startsWith('#'));
  const pairs = (text) => text.split(' ').filter((word) => word.includes('=')).map((word) => word.split('='));
  return line.split('->').map(pairs);
}

// The values the example's first case runs it with, in header order.
function exampleValues(example, header) {
  const given = Object.fromEntries(exampleCase(example)[0]);
  return header.map((name) => given[name] ?? '0');
}

// Runs: [name, kel source or assembly, values, step limit].
const RUN_PROGRAMS = [
  ['division by zero', 'in/out x; begin x := 1 / x end.', ['0'], 100],
  ['overflow', 'in/out x; begin x := x * x end.', ['9223372036854775807'], 100],
  ['endless loop stopped', 'in/out x; begin while 1 do x := x + 1 end.', ['0'], 1000],
  ['value out of range', 'in/out x; begin x := 1 end.', ['9223372036854775808'], 100],
  ['not a value', 'in/out x; begin x := 1 end.', ['x'], 100],
  ['unknown mnemonic', '\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tPUSH 1\n\tRET\n', [], 100],
  ['undefined label', '\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tJMP nowhere\n\tRET\n', [], 100],
];

// The editor's highlighting: [text, the pieces it shows (white space left out)].
const HIGHLIGHTS = [
  ['BeGiN END If', [['BeGiN', 'keyword'], ['END', 'keyword'], ['If', 'keyword']]],
  ['in/outer IN/OUT', [['in/out', 'keyword'], ['er', 'name'], ['IN/OUT', 'keyword']]],
  ['ifx 1begin', [['ifx', 'name'], ['1', 'number'], ['begin', 'keyword']]],
  ['x := "1" <> 2', [['x', 'name'], [':=', 'operator'], ['1', 'number'], ['<>', 'operator'], ['2', 'number']]],
  ['/* a\n*/ b // c\n', [['/* a\n*/', 'comment'], ['b', 'name'], ['// c\n', 'comment']]],
  ['x // no newline', [['x', 'name'], ['/', 'operator'], ['/', 'operator'], ['no', 'name'], ['newline', 'name']]],
  ['/* open', [['/', 'operator'], ['*', 'operator'], ['open', 'name']]],
  ['a_b é', [['a', 'name'], ['_', 'error'], ['b', 'name'], ['é', 'error']]],
  ['/* a /* b', [['/', 'operator'], ['*', 'operator'], ['a', 'name'], ['/', 'operator'], ['*', 'operator'], ['b', 'name']]],
  ['/* a */ /* b */ /* c', [['/* a */', 'comment'], ['/* b */', 'comment'], ['/', 'operator'], ['*', 'operator'], ['c', 'name']]],
  ['x /* y\n*/ z /* w', [['x', 'name'], ['/* y\n*/', 'comment'], ['z', 'name'], ['/', 'operator'], ['*', 'operator'], ['w', 'name']]],
  ['// a // b', [['/', 'operator'], ['/', 'operator'], ['a', 'name'], ['/', 'operator'], ['/', 'operator'], ['b', 'name']]],
  ['/*/ in/in/out */', [['/*/ in/in/out */', 'comment']]],
  ['in/in/out', [['in', 'name'], ['/', 'operator'], ['in/out', 'keyword']]],
];

// Longest match by its definition: from every start, read on until the
// automaton gives up, and take the last accepting place. The editor's scan
// must split every text as this does.
function definedScan(text, tables) {
  const pieces = [];
  for (let pos = 0; pos < text.length;) {
    let state = tables.start;
    let rule = -1;
    let end = pos + 1;
    for (let i = pos; i < text.length; i++) {
      state = tables.next[state * 256 + Math.min(text.charCodeAt(i), 128)];
      if (state === 0) break;
      if (tables.accepts[state] >= 0) [rule, end] = [tables.accepts[state], i + 1];
    }
    pieces.push([pos, end, rule >= 0 ? tables.classes[rule] : 'error', rule]);
    pos = end;
  }
  return pieces;
}

// Texts made of the pieces where matches fail late: comments opened and
// not closed, "in/" without "out", line comments at the end.
function randomTexts(count, seed) {
  const words = ['/*', '*/', '//', '/', '*', ' ', '\n', 'in', '/out', 'in/', 'x', '1', ':=', '<', '>', '=', 'é', '_', 'begin'];
  const texts = [];
  for (let k = 0; k < count; k++) {
    let text = '';
    for (let n = (seed = (seed * 1103515245 + 12345) % 2147483648) % 40; n > 0; n--) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      text += words[seed % words.length];
    }
    texts.push(text);
  }
  return texts;
}

// A copy of the scanner's tables whose table of moves counts its reads and
// throws past `budget` of them, so that a scan that does too much work
// fails at once instead of holding the test.
const COUNTED_TABLES = `(tables, budget, counter) => ({ ...tables, next: new Proxy(tables.next, {
  get(target, key) {
    if (++counter.reads > budget) throw new Error('the scan read its table more than ' + budget + ' times');
    return target[key];
  } }) })`;

// Texts on which longest match, read naively, costs the square of their
// length: every "/*" or "//" reads on to the end of the text.
const SLOW_TEXTS = [['/* ', 1000], ['// ', 1000], ['x := 1 /* ', 300], ['\n/* ', 750], ['in/ /* ', 400]];
const READS_PER_CHARACTER = 8;

async function checkHighlighting(page) {
  for (const [text, expected] of HIGHLIGHTS) {
    const pieces = await page.call((t) => window.kelScan(t, window.kelScannerTables)
      .filter(([, , cls]) => cls !== 'space').map(([start, end, cls]) => [t.slice(start, end), cls]), text);
    check(`highlight ${JSON.stringify(text)}`, pieces, expected);
  }
  const differing = await page.call((texts, defined) => {
    const reference = eval(`(${defined})`);
    return texts.filter((t) => JSON.stringify(window.kelScan(t, window.kelScannerTables)) !==
      JSON.stringify(reference(t, window.kelScannerTables)));
  }, randomTexts(3000, 7), definedScan.toString());
  check('highlight: random texts split as longest match defines', differing.slice(0, 5), []);
  // The header's rule, which chooses kelc for an example, is the one the
  // scanner matches `in/out` with, in any letter case, a letter after it
  // too (`in/outx` is the header, then `x`); not a name, not a comment.
  const headers = await page.call((texts) => texts.map((t) => window.kelScan(t, window.kelScannerTables)[0][3] ===
    window.kelScannerTables.header), ['in/out', 'IN/Out', 'in/outx', 'in', 'inout', '/* in/out */']);
  check('highlight: the header rule is the one the header matches', headers, [true, true, true, false, false, false]);
  for (const [unit, times] of SLOW_TEXTS) {
    const text = unit.repeat(times);
    const budget = READS_PER_CHARACTER * text.length;
    const outcome = await page.call((t, b, counted) => {
      const counter = { reads: 0 };
      try {
        window.kelScan(t, eval(counted)(window.kelScannerTables, b, counter));
      } catch (error) {
        return error.message;
      }
      return 'within';
    }, text, budget, COUNTED_TABLES);
    check(`highlight: ${JSON.stringify(unit)} x ${times} reads the table at most ${READS_PER_CHARACTER} times a character`, outcome, 'within');
  }
}

// A share link of 120 kB of comments never closed: the page loads it, and
// a keystroke draws it again, each drawing reading the scanner's table a
// few times per character (the editor reads window.kelScannerTables,
// replaced here by a counted copy before the page's scripts run).
async function checkLongUnclosedComment(browser, url) {
  const source = '/* '.repeat(40000);
  const drawings = 4;  // the text loaded, its compile, the keystroke, its compile
  const budget = drawings * READS_PER_CHARACTER * (source.length + 1);
  const page = await browser.newPage();
  await page.addInitScript(`(() => {
    const counted = ${COUNTED_TABLES};
    let tables = null;
    window.kelScannerReads = { reads: 0 };
    Object.defineProperty(window, 'kelScannerTables', {
      get: () => tables,
      set: (value) => { tables = counted(value, ${budget}, window.kelScannerReads); },
    });
  })()`);
  const link = url + '#' + new URLSearchParams({ program: 'kelc', source: Buffer.from(source).toString('base64url') });
  await page.goto(link);
  await page.exposeModules();
  await page.eval('window.kel.ready.then(() => true)');
  await waitForCompile(page, source);
  await page.eval(`kelPage.editor.textarea.focus({ preventScroll: true }); kelPage.editor.textarea.setSelectionRange(0, 0)`);
  await page.type('x');
  await waitForCompile(page, 'x' + source);
  check('page: a long unclosed comment drawn whole', await page.eval(`document.querySelector('#editor pre').textContent`), 'x' + source);
  check('page: a long unclosed comment drawn within the reads allowed', await page.eval(`window.kelScannerReads.reads <= ${budget}`), true);
  check('page: a long unclosed comment: no script errors', page.errors, []);
  await page.screenshot(path.join(shotDir, 'unclosed-comments.png'));
}

async function checkMachine(page) {
  let runs = 0;
  for (const example of fs.readdirSync(exampleDir).filter((f) => f.endsWith('.kel'))) {
    const source = fs.readFileSync(path.join(exampleDir, example));
    const header = await page.call((s) => window.kel.describe('kelc', s).then((d) => d.header.map((h) => h.name)),
      source.toString('utf8'));
    const values = exampleValues(example, header);
    for (const program of PROGRAMS) {
      const compiled = nativeCompile(program, source);
      if (compiled.status !== 0 || compiled.stderr !== '') continue;
      check(`run ${program} ${example} ${values.join(' ')}`, await pageRun(page, compiled.stdout, values, 10000000),
        nativeRun(compiled.stdout, values, 10000000));
      runs++;
    }
  }
  for (const [name, text, values, maxSteps] of RUN_PROGRAMS) {
    const asm = text.startsWith('\t') ? text : nativeCompile('kelc', Buffer.from(text)).stdout;
    check(`run: ${name}`, await pageRun(page, asm, values, maxSteps), nativeRun(asm, values, maxSteps));
  }
  return runs;
}

// "Next line" as the first action stops where "Step into" does: on the
// first instruction a source line became, one step in (the call of the
// main block), never at the program's end.
async function checkFirstLineStep(page) {
  let programs = 0;
  for (const example of fs.readdirSync(exampleDir).filter((f) => f.endsWith('.kel'))) {
    const source = fs.readFileSync(path.join(exampleDir, example), 'utf8');
    for (const program of PROGRAMS) {
      const compiled = nativeCompile(program, Buffer.from(source));
      if (compiled.status !== 0 || compiled.stderr !== '') continue;
      const first = await page.call(async (p, s) => {
        const header = (await window.kel.describe(p, s)).header.map(() => '1');
        const firstStep = async (kind) => {
          const state = (await window.kel.debugSource(p, s, header, 100000)).stepLine(kind);
          return [state.status, state.steps, state.line, state.token];
        };
        return [await firstStep('over'), await firstStep('into')];
      }, program, source);
      check(`first "next line" of ${program} ${example}: one step, at a source line`,
        [first[0][0], first[0][1], first[0][3] !== null], ['running', 1, true]);
      check(`first "next line" of ${program} ${example}: where "step into" stops`, first[0], first[1]);
      programs++;
    }
  }
  return programs;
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
  check('page: diagnostics listed with their lines', await page.eval(`[...document.querySelectorAll('#diagnostics li .message')].map((e) => e.textContent)`),
    ['ERROR (line 3): y is not declared', 'SYNTACTIC ERROR (Line 5): syntax error, unexpected END']);
  check('page: each names its entry of the index of messages', await page.eval(`[...document.querySelectorAll('#diagnostics li .why summary')].map((e) => e.textContent)`),
    ['why: not-declared', 'why: syntax-error']);
  check('page: the entry as kelrun --why prints it', await page.eval(`document.querySelector('#diagnostics li .why pre').textContent`),
    native('kelrun', ['--why', 'not-declared']).stdout);
  check('page: the notes under the syntax error are kelrun\'s', await page.eval(`[...document.querySelectorAll('#diagnostics li .syntax-note')].map((e) => e.textContent)`),
    kelrunNotes(wrong));
  check('page: lines marked in the editor', await page.eval(`[...document.querySelectorAll('#editor .number.error')].map((e) => e.textContent)`), ['3', '5']);
  check('page: no run after diagnostics', await page.eval(`document.getElementById('run').disabled`), true);
  await page.screenshot(path.join(shotDir, 'diagnostic.png'));

  // A ';' left out: the note the page shows is proved by the same second
  // compile kelrun makes.
  const unseparated = 'in/out x;\nbegin\n  while x do x := x - 1\n  x := 2\nend.\n';
  await typeSource(page, unseparated);
  await compileOnPage(page);
  check('page: a left-out \';\' is noted as kelrun notes it', await page.eval(`[...document.querySelectorAll('#diagnostics li .syntax-note')].map((e) => e.textContent)`),
    kelrunNotes(unseparated));
  check('page: the left-out \';\' note itself', await page.eval(`document.querySelectorAll('#diagnostics li .syntax-note')[1]?.textContent`),
    '4:3: note: a \';\' goes between two statements: one is missing before this one');

  // The grouping warnings kelrun writes before a run are listed too.
  const trap = 'in/out x, s;\nbegin if (s + 1) * (s + 1) <= x then x := 1 end.\n';
  await typeSource(page, trap);
  await compileOnPage(page);
  check('page: grouping warnings listed', await page.eval(`[...document.querySelectorAll('#diagnostics li.warning .message')].map((e) => e.textContent)`),
    kelrunWarnings(trap));
  check('page: a warning marks no error', await page.eval(`document.querySelectorAll('#editor .number.error').length`), 0);

  await typeSource(page, source);
  await compileOnPage(page);
  await runOnPage(page);
  await stepOnPage(page);
  await stepIntoProcedure(page);
  await typeSource(page, 'in/out x;\nbegin\n  while 1 do x := x + 1\nend.\n');
  await compileOnPage(page);
  await page.click('#max-steps');
  await page.selectAll();
  await page.type('1000');
  await page.click('#run');
  await page.waitFor(`document.getElementById('results').textContent !== ''`);
  check('page: the step limit stops an endless loop', await page.eval(`document.querySelector('#results p').textContent`),
    'Stopped at line 3, column 14: the program did not halt within the step limit of 1000 steps. Raise the limit if it needs more.');
  check('page: the stopping line marked', await page.eval(`[...document.querySelectorAll('#assembly .number.error')].map((e) => e.textContent)`), ['10']);
  await checkMachineEntries(page);
}

// What stops the machine names its entry in the index of messages under
// the Run panel's message, as each compiler diagnostic does: the step
// limit, a runtime error, an error of the loader (two procedures q in
// different blocks give two labels of one name).
async function checkMachineEntries(page) {
  const stops = [
    ['step-limit', null],
    ['division-by-zero', 'in/out x;\nx := 1 / x.\n'],
    ['label-defined-twice', 'in/out x;\nproc p;\n  proc q;\n    x := 1;\n  q();\nproc r;\n  proc q;\n    x := 2;\n  q();\nbegin\n  p();\n  r()\nend.\n'],
  ];
  for (const [id, source] of stops) {
    if (source) {
      await typeSource(page, source);
      await compileOnPage(page);
      await page.eval(`document.getElementById('results').innerHTML = ''`);
      await page.click('#run');
      await page.waitFor(`document.getElementById('results').textContent !== ''`);
    }
    check(`page: the Run panel's ${id} names its entry`, await page.eval(`[...document.querySelectorAll('#results .why summary')].map((e) => e.textContent)`),
      [`why: ${id}`]);
    check(`page: the ${id} entry as kelrun --why prints it`, await page.eval(`document.querySelector('#results .why pre').textContent`),
      native('kelrun', ['--why', id]).stdout);
  }
}

// An example loads with the compiler that accepts it; a share link brings
// the program and the compiler back.
async function checkExampleAndLink(page, url) {
  await page.choose('#example', 'basic.kel');
  check('page: example loaded', await page.eval('kelPage.editor.text'), fs.readFileSync(path.join(exampleDir, 'basic.kel'), 'utf8'));
  check('page: its compiler chosen', await page.eval(`document.getElementById('program').value`), 'kelc-basic');
  // Without a header, a run shows the main block's variables.
  await page.choose('#example', 'digits.kel');
  await compileOnPage(page);
  await page.click('#run');
  await page.waitFor(`document.querySelector('#results table') !== null`);
  const expected = exampleCase('digits.kel')[1];
  check('page: main block variables after a run', await page.eval(cellsOf('#results table')), expected);
  const source = 'in/out x; // share me: ü\nbegin x := 1 end.\n';
  await page.choose('#program', 'kelc-proc');
  await typeSource(page, source);
  await page.click('#share');
  const link = await page.eval(`document.getElementById('share-link').value`);
  check('page: share link on this page', link.startsWith(url + '#'), true);
  await page.goto('about:blank');
  await page.goto(link);
  await page.exposeModules();
  await page.eval('window.kel.ready.then(() => true)');
  check('page: share link restores the program', await page.eval('kelPage.editor.text'), source);
  check('page: share link restores the compiler', await page.eval(`document.getElementById('program').value`), 'kelc-proc');
}

const cellsOf = (selector) => `[...document.querySelectorAll('${selector} tr')].map((r) => [...r.cells].map((c) => c.textContent))`;

async function runOnPage(page) {
  await page.click('#inputs input[name="n"]');
  await page.selectAll();
  await page.type('5');
  await page.click('#run');
  await page.waitFor(`document.getElementById('results').textContent !== ''`);
  check('page: results by name', await page.eval(cellsOf('#results table')), [['n', '5'], ['f', '120']]);
  await page.screenshot(path.join(shotDir, 'run.png'));
}

async function stepOnPage(page) {
  await page.click('#debug');
  await page.waitFor(`!document.getElementById('debugger').hidden`);
  for (let i = 0; i < 5; i++) await page.click('#step');
  check('page: stepped to the loop', await page.eval(`document.getElementById('debug-status').textContent`), 'step 5; next: line 9: LOAD 0 1');
  check('page: current instruction marked', await page.eval(`document.querySelector('#assembly .line.current').textContent`), '\tLOAD 0 1');
  // Run to the multiplication, picked by a click on its line number.
  await page.click('#assembly .number[data-line="15"]');
  await page.click('#run-to');
  check('page: ran to line 15', await page.eval(`document.getElementById('debug-status').textContent`), 'step 11; next: line 15: MULT');
  check('page: operand stack', await page.eval(`[...document.querySelectorAll('#stack li')].map((li) => li.textContent)`), ['1', '1']);
  check('page: frames with named variables', await page.eval(`[...document.querySelectorAll('#frames .frame')].map((t) => [t.caption.textContent, ${cellsOf('t')}])`.replace(`document.querySelectorAll('t tr')`, `t.querySelectorAll('tr')`)),
    [['root: in/out variables', [['n', '5'], ['f', '1']]], ['main block (returns to assembly line 2)', [['i', '1']]]]);
  await page.screenshot(path.join(shotDir, 'step.png'));
  await page.click('#continue');
  check('page: ran to the halt', await page.eval(`document.getElementById('debug-status').textContent`), 'halted after 76 steps');
  check('page: the results after Continue', await page.eval(cellsOf('#results table')), [['n', '5'], ['f', '120']]);
}

// Inside a procedure the chain holds three frames, each variable named.
async function stepIntoProcedure(page) {
  await page.choose('#example', 'loop.kel');
  await compileOnPage(page);
  const asm = nativeCompile('kelc', fs.readFileSync(path.join(exampleDir, 'loop.kel'))).stdout.split('\n');
  const body = asm.indexOf('double:') + 2;
  await page.click('#debug');
  await page.waitFor(`!document.getElementById('debugger').hidden`);
  await page.click('#run-to-line');
  await page.selectAll();
  await page.type(String(body + 2));
  await page.click('#run-to');
  const names = `[...document.querySelectorAll('#frames .frame')].map((t) => [t.caption.textContent.replace(/ \\(.*/, ''), [...t.querySelectorAll('tr')].map((r) => r.cells[0].textContent)])`;
  check('page: frames inside a procedure', await page.eval(names),
    [['root: in/out variables', ['x', 'y']], ['main block', ['i']], ['proc double', ['t']]]);
  await page.screenshot(path.join(shotDir, 'step-procedure.png'));
}

// Blocks whose variables share names: each frame is named by the block
// whose code it runs, with that block's own names, as the compile
// described them.
const SHARED_NAMES = 'in/out r;\nvar n;\nproc a;\n  var n;\n  proc p;\n    var u;\n    begin\n      u := 1;\n' +
  '      n := u\n    end;\n  begin\n    p();\n    r := r + n\n  end;\nproc b;\n  var t, n;\n  proc q;\n' +
  '    var w;\n    begin\n      w := 2;\n      t := w\n    end;\n  begin\n    q();\n    r := r + t\n  end;\n' +
  'begin\n  n := 1;\n  a();\n  b()\nend.\n';

// Steps by source line through the calls: [button, the source line marked,
// its token marked, the frames below the root: [caption, variable names]].
const MAIN = ['main block', ['n']];
const A = ['proc a', ['n']];
const B = ['proc b', ['t', 'n']];
const LINE_STEPS = [
  ['step-into', '28', '1', [MAIN]],
  ['step-over', '29', 'a', [MAIN]],
  ['step-into', '12', 'p', [MAIN, A]],
  ['step-into', '8', '1', [MAIN, A, ['proc p', ['u']]]],
  ['step-out', '13', 'r', [MAIN, A]],
  ['step-over', '14', ';', [MAIN, A]],
  ['step-over', '30', 'b', [MAIN]],
  ['step-into', '24', 'q', [MAIN, B]],
  ['step-into', '20', '2', [MAIN, B, ['proc q', ['w']]]],
  ['step-out', '25', 'r', [MAIN, B]],
  ['step-over', '26', ';', [MAIN, B]],
];

const frameNames = `[...document.querySelectorAll('#frames .frame')].map((t) => [t.caption.textContent.replace(/ \\(.*/, ''), [...t.querySelectorAll('tr')].map((r) => r.cells[0].textContent)])`;
const markedLines = (selector) => `[...document.querySelectorAll('${selector}')].map((e) => e.dataset.line)`;

async function waitForCompile(page, source) {
  await page.waitFor(`kelPage.lastCompile() && kelPage.lastCompile().source === ${JSON.stringify(source)}`);
}

// Typing alone compiles, once the typing pauses.
async function checkCompileAsYouType(page) {
  const source = 'in/out x;\nbegin\n  x := x + 1\nend.\n';
  await page.choose('#program', 'kelc');
  await typeSource(page, source.slice(0, -6));  // without its end: a syntax error
  await typeSource(page, source);
  await waitForCompile(page, source);
  check('page: typing fills the assembly', await page.eval(`[...document.querySelectorAll('#assembly pre .line')].map((l) => l.textContent + '\\n').join('')`),
    nativeCompile('kelc', Buffer.from(source)).stdout);
  check('page: typing sets the status', await page.eval(`document.getElementById('status').textContent`), 'exit status 0');
}

async function checkMarks(page, where, line, token, frames) {
  check(`page: ${where}: line marked`, await page.eval(markedLines('#editor .line.current')), [line]);
  check(`page: ${where}: token marked`, await page.eval(`[...document.querySelectorAll('#editor .mark-current')].map((e) => e.textContent).join('')`), token);
  check(`page: ${where}: frames`, await page.eval(frameNames), [['root: in/out variables', ['r']], ...frames]);
}

async function startDebugging(page) {
  await page.click('#debug');
  await page.waitFor(`!document.getElementById('debugger').hidden`);
}

async function checkLineSteps(page) {
  await typeSource(page, SHARED_NAMES);
  await waitForCompile(page, SHARED_NAMES);
  // "Next line" first: the main block's first line.
  await startDebugging(page);
  await page.click('#step-over');
  await checkMarks(page, 'the first next line', '28', '1', [MAIN]);
  await page.screenshot(path.join(shotDir, 'first-next-line.png'));
  await startDebugging(page);
  for (const [button, line, token, frames] of LINE_STEPS) {
    await page.click('#' + button);
    await checkMarks(page, `${button} to line ${line}`, line, token, frames);
  }
  await page.click('#step-over');
  check('page: next line out of the main block halts', await page.eval(`document.getElementById('debug-status').textContent.startsWith('halted')`), true);
  check('page: nothing marked after the halt', await page.eval(markedLines('#editor .line.current')), []);
  // Run to a source line picked by a click on its number; a line that
  // became no instruction is refused.
  await startDebugging(page);
  await page.click('#editor .gutter .number[data-line="16"]');
  await page.click('#run-to-source');
  check('page: run to a line without code', await page.eval(`document.getElementById('debug-status').textContent`),
    'source line 16 became no instruction: pick another');
  await page.click('#editor .gutter .number[data-line="21"]');
  await page.click('#run-to-source');
  await checkMarks(page, 'run to source line 21', '21', 'w', [MAIN, B, ['proc q', ['w']]]);
  check('page: the instruction marked beside it', await page.eval(`document.querySelector('#assembly .line.current').textContent`), '\tLOAD 0 1');
}

// Pointing at a source line marks its instructions in its colour, and back.
async function checkLinks(page) {
  const description = nativeDescription('kelc', Buffer.from(SHARED_NAMES));
  const linesOf = (line) => description.lines.flatMap((l, i) => (l && l.at[0] === line ? [String(i + 1)] : []));
  for (const line of [13, 28]) {
    await page.hover(`#editor pre .line[data-line="${line}"]`);
    check(`page: source line ${line} marks its instructions`, await page.eval(markedLines('#assembly pre .line.linked')), linesOf(line));
  }
  const instruction = linesOf(20)[1];
  await page.hover(`#assembly pre .line[data-line="${instruction}"]`);
  check('page: an instruction marks its source line', await page.eval(markedLines('#editor pre .line.linked')), ['20']);
  check('page: and its token', await page.eval(`[...document.querySelectorAll('#editor .mark-linked')].map((e) => e.textContent).join('')`), 'w');
  check('page: and the instructions of that line', await page.eval(markedLines('#assembly pre .line.linked')), linesOf(20));
  const colour = (selector) => `[...document.querySelectorAll('${selector}')].map((e) => getComputedStyle(e).backgroundColor)`;
  const colours = [...new Set([...await page.eval(colour('#editor pre .line.linked')), ...await page.eval(colour('#assembly pre .line.linked'))])];
  check('page: one colour for a source line and its instructions', colours.length, 1);
  check('page: a colour of its own', colours[0] !== await page.eval(`getComputedStyle(document.querySelector('#assembly pre .line:not(.linked)')).backgroundColor`), true);
  await page.screenshot(path.join(shotDir, 'links.png'));
}

// Stops marked at their token, in kelrun's words: [name, source, value of
// x, the line marked, its token marked].
const STOPS = [
  ['three calls deep', fs.readFileSync(path.join(exampleDir, 'nested.kel'), 'utf8'), '9223372036854775807', '11', '+'],
  ['after characters of several bytes', 'in/out x;\n// grüße\nbegin\n  x := 1 /* ü😀 */ / x\nend.\n', '0', '4', '/'],
  ['at the step limit', 'in/out x;\nbegin\n  while 1 do\n    x := x + 1\nend.\n', '0', '4', 'x'],
];
const STEP_LIMIT = '1000';

// Each stop in a run and at the end of a debugging session alike.
async function checkStopInSource(page) {
  await page.click('#max-steps');
  await page.selectAll();
  await page.type(STEP_LIMIT);
  for (const [name, source, x, line, token] of STOPS) {
    fs.writeFileSync(path.join(scratch, 'program.kel'), source);
    const expected = native('kelrun', ['--max-steps', STEP_LIMIT, 'program.kel', 'x=' + x]);
    await typeSource(page, source);
    await waitForCompile(page, source);
    await page.click('#inputs input[name="x"]');
    await page.selectAll();
    await page.type(x);
    for (const [way, buttons] of [['run', ['#run']], ['debugging', ['#debug', '#continue']]]) {
      await page.eval(`document.getElementById('stop-report').textContent = ''`);
      for (const button of buttons) await page.click(button);
      await page.waitFor(`document.getElementById('stop-report').textContent !== ''`);
      const where = `page: ${name}, ${way}`;
      check(`${where}: the stop in kelrun's words`, await page.eval(`document.getElementById('stop-report').textContent`),
        Buffer.from(expected.stderr, 'latin1').toString('utf8'));
      check(`${where}: its line marked`, await page.eval(markedLines('#editor pre .line.error')), [line]);
      check(`${where}: its token marked`, await page.eval(`[...document.querySelectorAll('#editor .mark-error')].map((e) => e.textContent).join('')`), token);
    }
    if (name === STOPS[0][0]) await page.screenshot(path.join(shotDir, 'stop.png'));
  }
}

async function checkSourceTerms(page) {
  await checkCompileAsYouType(page);
  await checkLineSteps(page);
  await checkLinks(page);
  await checkStopInSource(page);
}

// A keystroke makes again only the line it changed, and what it leaves
// is what a whole drawing makes; a line's marks go with a drawing.
async function checkKeystrokeRedraw(page) {
  const source = 'in/out x;\n' + '// a note\n'.repeat(2000) + 'begin\n' + '  x := x + 1;\n'.repeat(50) + '  x := x\nend.\n';
  // Set as a whole: typed, each of its lines would be an input of its own.
  await page.call((text) => { kelPage.editor.text = text; }, source);
  await waitForCompile(page, source);
  await page.eval(`(() => {
    const editor = kelPage.editor;
    window.redrawn = { pre: 0, gutter: 0 };
    const count = (part) => new MutationObserver((records) => {
      for (const r of records) window.redrawn[part] += r.addedNodes.length;
    }).observe(editor[part], { childList: true });
    count('pre');
    count('gutter');
    const at = (text) => text.indexOf('note', 1000 * 10);
    editor.textarea.focus();
    editor.textarea.setSelectionRange(at(editor.text), at(editor.text));
  })()`);
  await page.type('y');
  const redrawn = await page.eval('new Promise((r) => setTimeout(() => r(window.redrawn), 0))');
  check('page: a keystroke makes again one line and no number', redrawn, { pre: 1, gutter: 0 });
  // A second editor, drawn once, with the same text and marks.
  const whole = `(() => {
    const editor = kelPage.editor;
    const fresh = new KelEditor(document.createElement('div'));
    fresh.textarea.value = editor.text;
    Object.assign(fresh, { marks: editor.marks, hues: editor.hues, tokens: editor.tokens });
    fresh.render();
    return fresh.pre.innerHTML === editor.pre.innerHTML && fresh.gutter.innerHTML === editor.gutter.innerHTML;
  })()`;
  check('page: after a keystroke, the lines as a whole drawing makes them', await page.eval(whole), true);
  await waitForCompile(page, await page.eval('kelPage.editor.text'));
  check('page: after its compile, the lines coloured', await page.eval(`document.querySelectorAll('#editor pre .line.mapped').length`), 51);
  check('page: after its compile, the lines as a whole drawing makes them', await page.eval(whole), true);
  await page.eval(`kelPage.editor.toggleLineClass(5, 'linked', true); kelPage.editor.render()`);
  check('page: a drawing takes the marks of lines away', await page.eval(`document.querySelectorAll('#editor .linked').length`), 0);
}

// Diagnostics by the thousand (1,500 stray characters, then the syntax
// error at the end): the first thousand listed, the rest counted, every
// line marked.
async function checkManyDiagnostics(page) {
  const source = '?\n'.repeat(1500);
  await page.call((text) => { kelPage.editor.text = text; }, source);
  await waitForCompile(page, source);
  const items = await page.eval(`[...document.querySelectorAll('#diagnostics li')].map((li) => (li.querySelector('.message') || li).textContent)`);
  check('page: a thousand diagnostics listed, then a count',
    [items.length, items[0], items[999], items[1000]],
    [1001, 'LEXICAL ERROR (Line 1): Unexpected character "?"', 'LEXICAL ERROR (Line 1000): Unexpected character "?"',
      'and 501 more: see standard error as written']);
  check('page: every line of a diagnostic marked', await page.eval(`document.querySelectorAll('#editor .number.error').length`), 1501);
}

// Opened as a file, the page cannot load its modules nor its programs: it
// says how to serve it.
async function checkOpenedAsFile(browser) {
  const page = await browser.newPage();
  await page.goto('file://' + path.join(pageDir, 'index.html'));
  check('file: the page says how to serve it', await page.eval(`document.getElementById('loading').textContent`),
    'The page could not be loaded: a page opened as a file cannot load its scripts or its WebAssembly; serve its ' +
    'folder over HTTP, e.g. run "python3 -m http.server --bind 127.0.0.1 8000" in it and open http://127.0.0.1:8000/.');
  check('file: no script errors', page.errors, []);
  await page.screenshot(path.join(shotDir, 'opened-as-file.png'));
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
    const url = `http://127.0.0.1:${server.address().port}/`;
    await page.goto(url);
    await page.exposeModules();
  await page.eval('window.kel.ready.then(() => true)');
    const examples = await checkCompilers(page);
    console.log(`compile: ${examples} examples x ${PROGRAMS.length} compilers, ${ERROR_PROGRAMS.length} error programs, 2 invocations`);
    await checkHighlighting(page);
    const runs = await checkMachine(page);
    console.log(`run: ${runs} compiled examples, ${RUN_PROGRAMS.length} failing runs`);
    console.log(`first "next line": ${await checkFirstLineStep(page)} compiled examples`);
    await checkPage(page);
    await checkSourceTerms(page);
    await checkExampleAndLink(page, url);
    check('page: no script errors', page.errors, []);
    await checkKeystrokeRedraw(page);
    await checkManyDiagnostics(page);
    await checkLongUnclosedComment(browser, url);
    await checkOpenedAsFile(browser);
    console.log(`screenshots in ${shotDir}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  finish();
}

main().catch((error) => {
  console.log(error.stack);
  process.exit(1);
});
