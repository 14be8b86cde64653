// The playground's compiler view in a real browser: its steps are kelrun
// --explain's, line for line, and the view steps forward and back showing
// the token, the stack, the production, the name table and the assembly of
// each step; a state clicked on the stack shows kelrun --automaton's
// lines for it. A program of 5,000 lines is explained and stepped through
// to its end and back, each step rebuilt from the changes the steps carry;
// how long that takes is written out, not checked.
//
//   node compiler_view_test.js PAGE_DIR NATIVE_BIN_DIR FIXTURE_DIR SCREENSHOT_DIR
//
// Exits 77 (skipped) when no Chromium is installed.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./browser');
const { serve } = require('./server');

const [pageDir, binDir, fixtureDir, shotDir] = process.argv.slice(2).map((p) => path.resolve(p));
const CHROMIUM = process.env.KELC_CHROMIUM || '/usr/bin/chromium';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-view-'));

const { check, finish } = require('./checks');

const OPTION = { 'kelc': [], 'kelc-proc': ['--proc'], 'kelc-basic': ['--basic'] };

function kelrun(args) {
  const run = spawnSync(path.join(binDir, 'kelrun'), args, { cwd: scratch, maxBuffer: 1 << 30 });
  if (run.error) throw run.error;
  return run.stdout.toString('latin1');
}

// kelrun --explain's steps: each a line and the indented lines under it.
// A line longer than 120 columns goes on in lines indented four blanks
// more, broken at blanks: joined again here.
function nativeSteps(program, source) {
  const file = path.join(scratch, 'program.kel');
  fs.writeFileSync(file, source);
  const steps = [];
  for (const line of kelrun([...OPTION[program], '--explain', file]).replace(/\n$/, '').split('\n')) {
    const step = steps[steps.length - 1];
    if (line.startsWith('    ')) step[step.length - 1] += ' ' + line.trimStart();
    else if (line.startsWith('  ')) step.push(line.slice(2));
    else steps.push([line]);
  }
  return steps;
}

// The lines of kelrun --automaton about one state.
function nativeState(program, state) {
  const report = kelrun([...OPTION[program], '--automaton']);
  const from = report.indexOf(`\nstate ${state},`);
  const to = report.indexOf('\n\n', from + 1);
  return report.slice(from + 1, to < 0 ? undefined : to).replace(/\n$/, '').split('\n');
}

const fixture = (name) => fs.readFileSync(path.join(fixtureDir, 'explain', name), 'latin1');
const nots = (n) => 'var x;\nx := ' + 'not '.repeat(n) + 'x.\n';

// [name, compiler, source]: the dangling else, hiding, a syntax error, the
// stack limit, and a stray byte the scanner refuses.
const PROGRAMS = [
  ['dangling else', 'kelc', fixture('dangling-else.kel')],
  ['hiding', 'kelc', fixture('hiding.kel')],
  ['hiding, one table', 'kelc-proc', fixture('hiding.kel')],
  ['syntax error', 'kelc-basic', fixture('syntax-error-basic.kel')],
  ['stack limit', 'kelc-basic', nots(200)],
  ['stray byte', 'kelc', 'in/out x;\nbegin x := 1 ? end.\n'],
];

async function explainOnPage(page, program, source) {
  return page.call(async (p, text) => {
    document.getElementById('program').value = p;
    window.kelPage.editor.textarea.value = text;
    window.kelPage.editor.changed();
    await window.kelCompilerView.explain();
    return window.kelCompilerView.steps().map((s) => [s.header, ...s.effects]);
  }, program, source);
}

async function checkSteps(page) {
  for (const [name, program, source] of PROGRAMS) {
    check(`steps: ${name}`, await explainOnPage(page, program, source), nativeSteps(program, source));
  }
}

const text = (selector) => `[...document.querySelectorAll('${selector}')].map((e) => e.textContent)`;

// What the view shows of the step it is at.
function shown(page) {
  return page.eval(`({
    position: document.getElementById('explain-position').textContent,
    header: document.getElementById('explain-header').textContent,
    token: document.querySelector('#explain-source mark').textContent,
    stack: ${text('#explain-stack li')},
    production: document.getElementById('explain-production').textContent,
    names: ${text('#explain-names div')},
    code: ${text('#explain-code pre .line')},
    fresh: ${text('#explain-code pre .line.fresh')},
  })`);
}

async function clickTimes(page, selector, times) {
  for (let i = 0; i < times; i++) await page.click(selector);
}

// Steps through the dangling else with the buttons, as a user does.
async function checkStepping(page) {
  const source = fixture('dangling-else.kel');
  const steps = nativeSteps('kelc', source);
  await page.choose('#program', 'kelc');
  await page.call((t) => { window.kelPage.editor.textarea.value = t; window.kelPage.editor.changed(); }, source);
  await page.click('#explain');
  await page.waitFor(`document.getElementById('explain-position').textContent === 'step 1 of ${steps.length}'`);
  check('view: the first step', (await shown(page)).header, steps[0][0]);
  // Forward to the step that reads the else: the inner if is on the stack,
  // and the assignment before the else is reduced next.
  const elseRead = steps.findIndex((step) => step[0].startsWith('read    ELSE'));
  await clickTimes(page, '#explain-forward', elseRead);
  const atElse = await shown(page);
  check('view: at the else', atElse.position, `step ${elseRead + 1} of ${steps.length}`);
  check('view: its line', atElse.header, steps[elseRead][0]);
  check('view: the else marked in the source', atElse.token, 'else');
  check('view: the stack', stackTail(atElse.stack, steps[elseRead - 1][0]), stackOf(steps[elseRead - 1][0]));
  check('view: the production about to be reduced', atElse.production, 'about to reduce: statement: ID ASSIGN expression');
  await page.click('#explain-forward');
  const reduced = await shown(page);
  check('view: the assignment reduced', reduced.header, steps[elseRead + 1][0]);
  check('view: the production reduced', reduced.production, 'reduced: statement: ID ASSIGN expression');
  check('view: the code it appended', reduced.fresh, ['\tSTO 1 1']);
  check('view: the name table', reduced.names, ['level 0: x (variable, offset 1)', 'level 1: (empty)']);
  // The else is shifted (the conflict goes to the inner if): it reserves a
  // jump and a label, their numbers to come.
  await page.click('#explain-forward');
  const shifted = await shown(page);
  check('view: the else shifted', shifted.header, steps[elseRead + 2][0]);
  check('view: the stack after the shift', stackTail(shifted.stack, steps[elseRead + 2][0]), stackOf(steps[elseRead + 2][0]));
  check('view: the lines the else reserves', shifted.fresh, ['\tJMP a0', 'a0:']);
  // Back again: the view is as it was.
  await clickTimes(page, '#explain-back', 2);
  check('view: back at the else', await shown(page), atElse);
  await page.screenshot(path.join(shotDir, 'compiler-view.png'));

  // By the slider to the reduction of the if with the else: its slots are
  // filled.
  const ifElse = steps.findIndex((step) => step[0].includes('statement: IF expression THEN statement ELSE statement'));
  await page.eval(`document.getElementById('explain-slider').value = '${ifElse}';
    document.getElementById('explain-slider').dispatchEvent(new Event('input'))`);
  const filled = await shown(page);
  check('view: the if and else reduced', filled.header, steps[ifElse][0]);
  check('view: its labels filled in', filled.fresh, ['\tJFALSE a1', '\tJMP a2', 'a1:', 'a2:']);

  // To the end: the status, and the whole program's records.
  await page.click('#explain-last');
  const end = await shown(page);
  check('view: the last step', end.header, 'end     status 0');
  check('view: nothing further', await page.eval(`document.getElementById('explain-forward').disabled`), true);

  // A state on the stack, clicked: the automaton's lines for it.
  await page.click('#explain-first');
  await clickTimes(page, '#explain-forward', elseRead);
  const top = await page.eval(`document.querySelector('#explain-stack li.top .state').dataset.state`);
  await page.click('#explain-stack li.top .state');
  check('view: the state clicked', await page.eval(`document.getElementById('automaton-lines').textContent.split('\\n')`),
    nativeState('kelc', top));
  check('view: the state clicked is scrolled into view', await page.eval(`(() => {
    const r = document.getElementById('automaton-state').getBoundingClientRect();
    return r.top >= 0 && r.top < window.innerHeight; })()`), true);
  await page.screenshot(path.join(shotDir, 'compiler-view-state.png'));

  // The steps are those of the source explained: a change marks them out
  // of date, until the compile is explained again.
  const staleShown = `!document.getElementById('explain-stale').hidden`;
  check('view: up to date after explaining', await page.eval(staleShown), false);
  await page.call((t) => { window.kelPage.editor.textarea.value = t; window.kelPage.editor.changed(); }, source + ' ');
  check('view: out of date once the source changes', await page.eval(staleShown), true);
  await page.call((t) => { window.kelPage.editor.textarea.value = t; window.kelPage.editor.changed(); }, source);
  check('view: up to date when the source is the one explained again', await page.eval(staleShown), false);
  await page.choose('#program', 'kelc-proc');
  check('view: out of date once the compiler changes', await page.eval(staleShown), true);
  await page.click('#explain');
  await page.waitFor(`document.getElementById('explain-position').textContent.startsWith('step 1 of')`);
  check('view: up to date when explained again', await page.eval(staleShown), false);
}

// A program of `procs` procedures with `blocks` blocks each, called in
// groups of ten (the grammar's lists are right-recursive: a long one would
// fill the parse stack).
function generated(procs, blocks) {
  const vars = Math.min(procs, 40);
  const lines = ['in/out x;', 'var ' + Array.from({ length: vars }, (_, i) => `v${i}`).join(', ') + ';'];
  for (let i = 0; i < procs; i++) {
    lines.push(`proc p${i};`, '  var a;', '  begin', `    a := v${i % vars};`);
    for (let b = 0; b < blocks; b++) {
      lines.push('    begin', '      a := a + 1;', '      if a > 3 then x := a else x := x - 1;', '      while a > 0 do a := a - 1',
        '    end;');
    }
    lines.push('    x := a', '  end;');
  }
  const groups = [];
  for (let g = 0; g < procs; g += 10) {
    groups.push('  begin ' + Array.from({ length: Math.min(10, procs - g) }, (_, k) => `p${g + k}()`).join('; ') + ' end');
  }
  return lines.join('\n') + '\nbegin\n' + groups.join(';\n') + '\nend.\n';
}

// The lines a step's effects say it put in the code: appended, inserted
// or filled (a reserved one shows its label to come as a?).
function putIn(step) {
  return step.slice(1).filter((line) => /^(append|insert|fill) /.test(line)).map((line) => line.replace(/^\w+ +/, ''));
}

// To a step by the slider: what it shows but the whole code.
async function go(page, index) {
  return page.eval(`(() => {
    document.getElementById('explain-slider').value = '${index}';
    document.getElementById('explain-slider').dispatchEvent(new Event('input'));
    return {
      header: document.getElementById('explain-header').textContent,
      stack: ${text('#explain-stack li')},
      names: ${text('#explain-names div')},
      fresh: ${text('#explain-code pre .line.fresh')},
      lines: document.querySelectorAll('#explain-code pre .line').length,
    };
  })()`);
}

// 5,000 lines: at steps spread over the compile, what the view shows is
// kelrun --explain's step (its line, the stack's top, the lines it put
// in); the end and back to the first; a step reached forward and the same
// one rebuilt from a checkpoint after a jump show the same.
async function checkLarge(page) {
  const source = generated(95, 10);
  const lines = source.split('\n').length - 1;
  const steps = nativeSteps('kelc', source);
  const started = Date.now();
  const count = await page.call(async (text) => {
    document.getElementById('program').value = 'kelc';
    window.kelPage.editor.textarea.value = text;
    window.kelPage.editor.changed();
    return window.kelCompilerView.explain();
  }, source);
  const explainedIn = Date.now() - started;
  check('large: as many steps as kelrun --explain', count, steps.length);
  // The time the page takes to show the last step and the first again.
  const endAndBack = await page.eval(`(() => {
    const started = performance.now();
    window.kelCompilerView.go(${steps.length - 1});
    document.body.getBoundingClientRect();
    window.kelCompilerView.go(0);
    document.body.getBoundingClientRect();
    return Math.round(performance.now() - started);
  })()`);
  const last = await go(page, steps.length - 1);
  const first = await go(page, 0);
  check('large: the last step', last.header, steps[steps.length - 1][0]);
  check('large: back at the first', first.header, steps[0][0]);
  const marked = [];
  for (let k = 1; k <= 6; k++) {
    const index = Math.floor((steps.length - 1) * k / 7);
    const at = steps.findIndex((step, i) => i >= index && putIn(step).length > 0 && step[0].includes('['));
    marked.push(at);
    const view = await go(page, at);
    check(`large: step ${at}'s line`, view.header, steps[at][0]);
    check(`large: step ${at}'s stack`, stackTail(view.stack, steps[at][0]), stackOf(steps[at][0]));
    check(`large: step ${at}'s lines put in`, view.fresh.map((line) => line.replace(/^\t/, '')), putIn(steps[at]));
  }
  // One step on from each, then back to it: from the state shown, then
  // rebuilt from the checkpoint before it.
  for (const at of marked.slice(0, 3)) {
    const there = await go(page, at);
    await go(page, at + 1);
    check(`large: step ${at} again`, await go(page, at), there);
  }
  console.log(`large: ${lines} lines, ${steps.length} steps: explained in ${explainedIn} ms, ` +
    `to the end and back in ${endAndBack} ms`);
}

// "shift   X to state 5 [0 ... 2 more ... a 1 b 5]" -> "a 1 b 5", the
// entries shown after any left out ("(start) 0" first when none are).
function stackOf(header) {
  const inside = header.slice(header.indexOf('[') + 1, header.lastIndexOf(']'));
  const words = inside.replace(/^0 \.\.\. \d+ more \.\.\. ?/, '').split(' ');
  const entries = inside === words.join(' ') ? ['(start) ' + words.shift()] : [];
  for (let i = 0; i < words.length; i += 2) entries.push(`${words[i]} ${words[i + 1]}`);
  return entries.join(' ');
}

// As many entries of the view's stack, from its top, as the line shows.
function stackTail(stack, header) {
  return stack.slice(stack.length - stackOf(header).split(' ').length / 2).join(' ');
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
    await page.exposeModules();
    await page.eval('window.kelCompilerView.ready()');
    await checkSteps(page);
    console.log(`steps: ${PROGRAMS.length} programs`);
    await checkStepping(page);
    await checkLarge(page);
    check('page: no script errors', page.errors, []);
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
